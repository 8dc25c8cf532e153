// Files written through the file table: whole or not at all.  Failures come from the table's
// fault hook or from a real file-size limit in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "tests/support/error_code.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_platform {
namespace {

namespace fs = std::filesystem;
using testing_support::error_code_of;
using testing_support::TempFolder;

const std::string kOld = ">A1:(LL0)old\r\n/X>A1:>A1\r\n";

// Writes many records to NAME.VCC and closes it; the error number raised, 0 when none.
int write_sheet(FileTable& files) {
    return error_code_of([&] {
        files.open_file("NAME.VCC", FileMode::output, 1);
        try {
            for (int i = 0; i < 400; ++i) files.write_text(1, ">A1:(LL0)new record\r\n");
            files.close_file(1);
        } catch (...) {
            files.discard_file(1);
            throw;
        }
    });
}

TEST(FileCommit, AFailureAtAnyStepKeepsTheOldFile) {
    struct {
        const char* step;
        int os_error, code;
    } cases[] = {
        {"write", ENOSPC, 61}, {"flush", ENOSPC, 61}, {"sync", EIO, 75},
        {"close", EDQUOT, 61}, {"rename", EACCES, 70}, {"flush", EFBIG, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TempFolder dir;
        dir.write("NAME.VCC", kOld);
        FileTable files(dir.path());
        files.set_fault_hook([&](const std::string& step) { return step == c.step ? c.os_error : 0; });
        EXPECT_EQ(write_sheet(files), c.code);
        EXPECT_EQ(dir.read("NAME.VCC"), kOld);
        EXPECT_FALSE(fs::exists(dir.path() / "NAME.$$$"));
        EXPECT_FALSE(files.is_open(1));
        // Without the fault the same file is written whole.
        files.set_fault_hook(nullptr);
        EXPECT_EQ(write_sheet(files), 0);
        EXPECT_EQ(dir.read("NAME.VCC").size(), 400u * 21u);
    }
}

TEST(FileCommit, AFileSizeLimitKeepsTheOldFile) {
    TempFolder dir;
    dir.write("NAME.VCC", kOld);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileTable files(dir.path());
        _exit(write_sheet(files));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 61);
    EXPECT_EQ(dir.read("NAME.VCC"), kOld);
    EXPECT_FALSE(fs::exists(dir.path() / "NAME.$$$"));
}

TEST(FileCommit, PermissionsAreKeptAndAReadOnlyFileIsRefused) {
    TempFolder dir;
    dir.write("NAME.VCC", kOld);
    const fs::path path = dir.path() / "NAME.VCC";
    chmod(path.c_str(), 0640);
    FileTable files(dir.path());
    EXPECT_EQ(write_sheet(files), 0);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    dir.write("NAME.VCC", kOld);
    chmod(path.c_str(), 0444);
    EXPECT_EQ(write_sheet(files), 70);
    EXPECT_EQ(dir.read("NAME.VCC"), kOld);
    chmod(path.c_str(), 0644);
}

TEST(FileCommit, AWholeFileIsWrittenTheSameWay) {
    TempFolder dir;
    dir.write("IMAGE.BLD", "old");
    FileTable files(dir.path());
    files.set_fault_hook([](const std::string& step) { return step == "close" ? ENOSPC : 0; });
    EXPECT_EQ(error_code_of([&] { files.write_whole_file(dir.path() / "IMAGE.BLD", "new", "image"); }), 61);
    EXPECT_EQ(dir.read("IMAGE.BLD"), "old");
    files.set_fault_hook(nullptr);
    files.write_whole_file(dir.path() / "IMAGE.BLD", "new", "image");
    EXPECT_EQ(dir.read("IMAGE.BLD"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// A scratch file for another program is written in place: no temporary file, no sync, no
// rename, but every step checked.
TEST(FileCommit, AScratchFileIsWrittenInPlaceAndChecked) {
    TempFolder dir;
    FileTable files(dir.path());
    std::vector<std::string> steps;
    files.set_fault_hook([&](const std::string& step) {
        steps.push_back(step);
        return 0;
    });
    files.write_scratch_file("DATA.DAT", "new");
    EXPECT_EQ(dir.read("DATA.DAT"), "new");
    EXPECT_EQ(steps, (std::vector<std::string>{"write", "flush", "close"}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    const struct {
        const char* step;
        int os_error, code;
    } cases[] = {{"write", ENOSPC, 61}, {"flush", EDQUOT, 61}, {"close", EIO, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        files.set_fault_hook([&](const std::string& step) { return step == c.step ? c.os_error : 0; });
        EXPECT_EQ(error_code_of([&] { files.write_scratch_file("DATA.DAT", "more"); }), c.code);
    }
    files.set_fault_hook(nullptr);
    const fs::path path = dir.path() / "DATA.DAT";
    dir.write("DATA.DAT", "old");
    chmod(path.c_str(), 0444);
    EXPECT_EQ(error_code_of([&] { files.write_scratch_file("DATA.DAT", "new"); }), 70);
    EXPECT_EQ(dir.read("DATA.DAT"), "old");
    chmod(path.c_str(), 0644);
    fs::create_directories(dir.path() / "FOLDER.DAT");
    EXPECT_EQ(error_code_of([&] { files.write_scratch_file("FOLDER.DAT", "new"); }), 75);
}

}  // namespace
}  // namespace qm::testing_platform
