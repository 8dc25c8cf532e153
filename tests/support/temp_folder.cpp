/*
 * Gives each TempFolder its own folder below the system temporary folder, named by process id and
 * a counter shared by every instance. The folder is emptied and made at construction and removed
 * at destruction, and write and read work on paths below it.
 */
#include "tests/support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

namespace qm::testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("qm_test_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    // Anything already at that name is removed first, so the folder always starts empty.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error-code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempFolder::write(const std::string& relative, const std::string& bytes) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string TempFolder::read(const std::string& relative) const {
    std::ifstream f(path_ / relative, std::ios::binary);
    if (!f) return "";
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace qm::testing_support
