// Test helpers: a temporary run folder with a headless platform and a program state on it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/program_state.h"
#include "platform/platform.h"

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

// GoogleTest fixture: `dir` is a temp folder, `plat` a headless platform on it, `s` a program
// state pointing at it.
class HeadlessRun : public ::testing::Test {
protected:
    HeadlessRun() : plat(std::make_unique<HeadlessPlatform>(dir.path())) { s.plat = plat.get(); }
    void write(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
    std::string read(const std::string& name) const { return dir.read(name); }
    std::string row(int r) const { return plat->text(r); }

    TempFolder dir;
    std::unique_ptr<HeadlessPlatform> plat;
    ProgramState s;
};

}  // namespace qm::testing_support
