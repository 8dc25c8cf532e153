// A private file outside the run folder for a planted link to name, as a worksheet archive
// could bring one: known bytes, permission bits 0600.  unchanged() tells whether a writer left
// it exactly as it was.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace qm::testing_support {

class OutsideFile {
public:
    OutsideFile() {
        folder_.write("PRIVATE", kBytes);
        ::chmod(path().c_str(), 0600);
    }
    std::filesystem::path path() const { return folder_.path() / "PRIVATE"; }
    const std::filesystem::path& folder() const { return folder_.path(); }
    // Plants a link at `link` naming the file.
    void link_from(const std::filesystem::path& link) const { std::filesystem::create_symlink(path(), link); }
    // The same bytes, the same permission bits, still a file of its own, and nothing new beside
    // it in its folder.
    bool unchanged() const {
        struct stat st {};
        const auto entries = std::distance(std::filesystem::directory_iterator(folder_.path()),
                                           std::filesystem::directory_iterator());
        return folder_.read("PRIVATE") == kBytes && ::lstat(path().c_str(), &st) == 0 &&
               S_ISREG(st.st_mode) && (st.st_mode & 07777) == 0600 && entries == 1;
    }

private:
    static constexpr const char* kBytes = "private bytes\n";
    TempFolder folder_;
};

// Whether the entry at p is a regular file itself (not a link to one).
inline bool is_plain_file(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec));
}

// Whether nothing at all stands at p, not even a link.
inline bool nothing_at(const std::filesystem::path& p) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}

}  // namespace qm::testing_support
