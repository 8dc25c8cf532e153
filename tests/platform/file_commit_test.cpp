// Files written through the file table: whole or not at all.  Failures come from the table's
// fault hook or from a real file-size limit in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime_error.h"
#include "tests/support/error_code.h"
#include "tests/support/outside_file.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_platform {
namespace {

namespace fs = std::filesystem;
using testing_support::error_code_of;
using testing_support::is_plain_file;
using testing_support::nothing_at;
using testing_support::OutsideFile;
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

// Both ways of writing a whole file meet links at the temporary name and at the final name: a
// link at the temporary name is removed and never written through, whether it names a file, a
// file not there yet or a folder; a link at the final name is replaced by the new file.  What
// the links name stays as it was.  The new file gets the permission bits of a new file, or
// those of the file that the final name stood for (the link's target's, read, never changed).
TEST(FileCommit, NoFileIsWrittenThroughALink) {
    const struct {
        const char* writer;
        std::function<void(FileTable&)> write;
        const char* temp;
    } writers[] = {
        {"open_file", [](FileTable& files) {
             files.open_file("NAME.VCC", FileMode::output, 1);
             files.write_text(1, "new");
             files.close_file(1);
         }, "NAME.$$$"},
        {"write_whole_file", [](FileTable& files) {
             files.write_whole_file(files.root() / "NAME.VCC", "new", "image");
         }, "NAME.VCC.$$$"},
    };
    const struct {
        const char* where;
        bool at_final_name;
        const char* names;   // what the link names, in the outside folder
    } links[] = {
        {"a file, at the temporary name", false, "PRIVATE"},
        {"nothing yet, at the temporary name", false, "NEW"},
        {"a folder, at the temporary name", false, "."},
        {"a file, at the final name", true, "PRIVATE"},
    };
    for (const auto& w : writers) {
        for (const auto& l : links) {
            SCOPED_TRACE(std::string(w.writer) + ": " + l.where);
            TempFolder dir;
            OutsideFile outside;
            const fs::path final_name = dir.path() / "NAME.VCC";
            fs::create_symlink(outside.folder() / l.names, dir.path() / (l.at_final_name ? "NAME.VCC" : w.temp));
            const mode_t mask = umask(022);
            FileTable files(dir.path());
            EXPECT_EQ(error_code_of([&] { w.write(files); }), 0);
            umask(mask);
            EXPECT_TRUE(outside.unchanged());
            EXPECT_TRUE(is_plain_file(final_name));
            EXPECT_EQ(dir.read("NAME.VCC"), "new");
            struct stat st {};
            ASSERT_EQ(stat(final_name.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, l.at_final_name ? 0600u : 0644u);
            EXPECT_TRUE(nothing_at(dir.path() / w.temp));
        }
    }
}

// A folder in the way of the temporary name stays: the next name of the series takes its place.
TEST(FileCommit, AFolderAtTheTemporaryNameGivesWayToTheNextName) {
    TempFolder dir;
    dir.write("NAME.VCC", kOld);
    fs::create_directories(dir.path() / "NAME.$$$" / "inside");
    FileTable files(dir.path());
    std::vector<std::string> temps;
    files.set_fault_hook([&](const std::string& step) {
        if (step == "write")
            for (const auto& e : fs::directory_iterator(dir.path())) temps.push_back(e.path().filename());
        return 0;
    });
    EXPECT_EQ(write_sheet(files), 0);
    EXPECT_EQ(dir.read("NAME.VCC").size(), 400u * 21u);
    EXPECT_TRUE(fs::is_directory(dir.path() / "NAME.$$$" / "inside"));
    EXPECT_NE(std::find(temps.begin(), temps.end(), "NAME.VCC.$$1"), temps.end());
    EXPECT_FALSE(fs::exists(dir.path() / "NAME.VCC.$$1"));
}

// A file opened for append is never appended to through a link: refused as a folder is.
TEST(FileCommit, AppendingThroughALinkIsRefused) {
    TempFolder dir;
    OutsideFile outside;
    outside.link_from(dir.path() / "LOG.TXT");
    FileTable files(dir.path());
    EXPECT_EQ(error_code_of([&] { files.open_file("LOG.TXT", FileMode::append, 1); }), 75);
    EXPECT_FALSE(files.is_open(1));
    EXPECT_TRUE(outside.unchanged());
    EXPECT_TRUE(fs::is_symlink(dir.path() / "LOG.TXT"));
}

}  // namespace
}  // namespace qm::testing_platform
