// A temporary run folder for tests.
#pragma once
#include <filesystem>
#include <string>

namespace qm::testing_support {

// A fresh, empty folder below the system's temporary folder, removed again at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes bytes to a file below the folder (folders made as needed).
    void write(const std::string& relative, const std::string& bytes) const;
    // The bytes of a file below the folder; "" when it does not exist.
    std::string read(const std::string& relative) const;
private:
    std::filesystem::path path_;
};

}  // namespace qm::testing_support
