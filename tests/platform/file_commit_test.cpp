// Files written through the file table: whole or not at all.  Failures come from the table's
// fault hook or from a real file-size limit in a child process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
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

// The two ways a temporary file is made: without a name, linked in once it is whole, or, where
// the file system cannot make a file without a name, under its temporary name at once.
enum class Temp { unnamed, named };
const Temp kBothKinds[] = {Temp::unnamed, Temp::named};
const char* kind_name(Temp t) { return t == Temp::unnamed ? "unnamed" : "named"; }

// A fault hook that makes the temporary file as `kind` says, then fails `step` with os_error.
std::function<int(const std::string&)> hook(Temp kind, const std::string& fail_step = "", int os_error = 0) {
    return [=](const std::string& step) {
        if (kind == Temp::named && step == "unnamed") return EOPNOTSUPP;
        return step == fail_step ? os_error : 0;
    };
}

// Whether this system makes temporary files without a name: a write that names its file only
// at the end passes the "link" step.
bool makes_unnamed_files() {
    TempFolder dir;
    FileTable files(dir.path());
    bool linked = false;
    files.set_fault_hook([&](const std::string& step) {
        linked = linked || step == "link";
        return 0;
    });
    files.write_whole_file(dir.path() / "PROBE", "x", "probe");
    return linked;
}

// Everything in the folder, by name.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileCommit, AFailureAtAnyStepKeepsTheOldFile) {
    struct {
        Temp kind;
        const char* step;
        int os_error, code;
    } cases[] = {
        {Temp::unnamed, "write", ENOSPC, 61}, {Temp::unnamed, "flush", ENOSPC, 61},
        {Temp::unnamed, "sync", EIO, 75},     {Temp::unnamed, "close", EDQUOT, 61},
        {Temp::unnamed, "rename", EACCES, 70}, {Temp::unnamed, "flush", EFBIG, 61},
        // No file left to make on the disk, or no room for the name, is a full disk.
        {Temp::unnamed, "unnamed", ENOSPC, 61}, {Temp::unnamed, "link", ENOSPC, 61},
        {Temp::unnamed, "create", EDQUOT, 61},  {Temp::named, "create", ENOSPC, 61},
        {Temp::named, "write", ENOSPC, 61},     {Temp::named, "rename", EACCES, 70},
    };
    const bool unnamed_files = makes_unnamed_files();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kind_name(c.kind)) + " " + c.step);
        if (std::string(c.step) == "link" && !unnamed_files) continue;   // nothing to name here
        TempFolder dir;
        dir.write("NAME.VCC", kOld);
        FileTable files(dir.path());
        files.set_fault_hook(hook(c.kind, c.step, c.os_error));
        EXPECT_EQ(write_sheet(files), c.code);
        EXPECT_EQ(dir.read("NAME.VCC"), kOld);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"NAME.VCC"});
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

// What stands at a writer's temporary name is never its own: a user's file, a link (to a file,
// to nothing yet, to a folder) or a folder stays exactly as it was, and the writer writes its
// file under the next name of the series, which it takes and gives up again.
TEST(FileCommit, NothingAtATemporaryNameIsTouched) {
    const struct {
        const char* writer;
        std::function<void(FileTable&)> write;
        const char* temp;
        const char* next;
    } writers[] = {
        {"open_file", [](FileTable& files) {
             files.open_file("NAME.VCC", FileMode::output, 1);
             files.write_text(1, "new");
             files.close_file(1);
         }, "NAME.$$$", "NAME.VCC.$$1"},
        {"write_whole_file", [](FileTable& files) {
             files.write_whole_file(files.root() / "NAME.VCC", "new", "image");
         }, "NAME.VCC.$$$", "NAME.VCC.$$1"},
    };
    const struct {
        const char* what;
        std::function<void(const fs::path& at, const OutsideFile& outside)> plant;
    } planted[] = {
        {"a user's file", [](const fs::path& at, const OutsideFile&) {
             std::ofstream(at) << "the user's own";
         }},
        {"a link to a file", [](const fs::path& at, const OutsideFile& o) { o.link_from(at); }},
        {"a link to nothing yet", [](const fs::path& at, const OutsideFile& o) {
             fs::create_symlink(o.folder() / "NEW", at);
         }},
        {"a link to a folder", [](const fs::path& at, const OutsideFile& o) {
             fs::create_symlink(o.folder(), at);
         }},
        {"a folder", [](const fs::path& at, const OutsideFile&) { fs::create_directories(at / "inside"); }},
    };
    for (const auto& w : writers) {
        for (const Temp kind : kBothKinds) {
            for (const auto& p : planted) {
                SCOPED_TRACE(std::string(w.writer) + ", " + kind_name(kind) + ": " + p.what);
                TempFolder dir;
                OutsideFile outside;
                const fs::path temp = dir.path() / w.temp;
                p.plant(temp, outside);
                const auto before = fs::symlink_status(temp).type();
                const std::string link_target = fs::is_symlink(temp) ? fs::read_symlink(temp).string() : "";
                std::vector<std::string> at_rename;
                FileTable files(dir.path());
                files.set_fault_hook([&](const std::string& step) {
                    if (step == "rename") at_rename = names_in(dir.path());
                    return hook(kind)(step);
                });
                EXPECT_EQ(error_code_of([&] { w.write(files); }), 0);
                EXPECT_EQ(dir.read("NAME.VCC"), "new");
                EXPECT_TRUE(is_plain_file(dir.path() / "NAME.VCC"));
                EXPECT_NE(std::find(at_rename.begin(), at_rename.end(), w.next), at_rename.end());
                EXPECT_TRUE(nothing_at(dir.path() / w.next));
                EXPECT_EQ(fs::symlink_status(temp).type(), before);
                if (!link_target.empty()) {
                    EXPECT_EQ(fs::read_symlink(temp).string(), link_target);
                }
                if (before == fs::file_type::regular) {
                    EXPECT_EQ(dir.read(w.temp), "the user's own");
                }
                if (before == fs::file_type::directory) {
                    EXPECT_TRUE(fs::is_directory(temp / "inside"));
                }
                EXPECT_TRUE(outside.unchanged());
            }
        }
    }
}

// Names of the series that stand taken, as a killed writer may leave them, only move a writer
// further along it; it never stops for them.
TEST(FileCommit, TakenTemporaryNamesMoveAWriterAlongTheSeries) {
    for (const Temp kind : kBothKinds) {
        SCOPED_TRACE(kind_name(kind));
        TempFolder dir;
        dir.write("NAME.$$$", "left");
        for (int n = 1; n <= 20; ++n) dir.write("NAME.VCC.$$" + std::to_string(n), "left");
        FileTable files(dir.path());
        std::vector<std::string> at_rename;
        files.set_fault_hook([&](const std::string& step) {
            if (step == "rename") at_rename = names_in(dir.path());
            return hook(kind)(step);
        });
        EXPECT_EQ(write_sheet(files), 0);
        EXPECT_EQ(dir.read("NAME.VCC").size(), 400u * 21u);
        EXPECT_NE(std::find(at_rename.begin(), at_rename.end(), "NAME.VCC.$$21"), at_rename.end());
        EXPECT_EQ(names_in(dir.path()).size(), 22u);
        EXPECT_EQ(dir.read("NAME.$$$"), "left");
        EXPECT_EQ(dir.read("NAME.VCC.$$20"), "left");
    }
}

// Two programs writing in one folder, their files of one temporary name ("B.$$$" for B.VCC and
// B.DIF): the second writes its file whole while the first is held at a step of its own (its
// file synced and about to be named, or named and about to be renamed).  Each file ends up
// holding what its own writer wrote, and neither reports a fault.
TEST(FileCommit, TwoWritersOfOneTemporaryNameKeepTheirOwnFiles) {
    const std::string sheet(5000, 's'), dif(3000, 'd');
    auto write = [](FileTable& files, const char* name, const std::string& bytes) {
        return error_code_of([&] {
            files.open_file(name, FileMode::output, 1);
            files.write_text(1, bytes);
            files.close_file(1);
        });
    };
    for (const Temp kind : kBothKinds) {
        for (const char* held_at : {"sync", "rename"}) {
            SCOPED_TRACE(std::string(kind_name(kind)) + ", held at " + held_at);
            TempFolder dir;
            FileTable first(dir.path()), second(dir.path());
            second.set_fault_hook(hook(kind));
            int second_code = -1;
            first.set_fault_hook([&](const std::string& step) {
                if (step == held_at) second_code = write(second, "B.DIF", dif);
                return hook(kind)(step);
            });
            EXPECT_EQ(write(first, "B.VCC", sheet), 0);
            EXPECT_EQ(second_code, 0);
            EXPECT_EQ(dir.read("B.VCC"), sheet);
            EXPECT_EQ(dir.read("B.DIF"), dif);
            EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"B.DIF", "B.VCC"}));
        }
    }
}

// A writer's rename moves only its own file: when something else took its temporary name
// meanwhile, the write fails with a message (75), the name keeps what stands there and the
// old file stays.
TEST(FileCommit, ARenameMovesOnlyTheWritersOwnFile) {
    for (const Temp kind : kBothKinds) {
        SCOPED_TRACE(kind_name(kind));
        TempFolder dir;
        dir.write("NAME.VCC", kOld);
        FileTable files(dir.path());
        files.set_fault_hook([&](const std::string& step) {
            if (step == "rename") {
                fs::remove(dir.path() / "NAME.$$$");
                dir.write("NAME.$$$", "someone else's");
            }
            return hook(kind)(step);
        });
        EXPECT_EQ(write_sheet(files), 75);
        EXPECT_EQ(dir.read("NAME.VCC"), kOld);
        EXPECT_EQ(dir.read("NAME.$$$"), "someone else's");
    }
}

// A link at the final name gives way to a new file of a new file's permission bits, whatever it
// names: a file of another mode, a read-only file, nothing.  What it names is neither read nor
// changed.  A named pipe there is refused (75) and stays.
TEST(FileCommit, ALinkAtTheFinalNameGivesWayToANewFile) {
    const struct {
        const char* writer;
        std::function<void(FileTable&)> write;
    } writers[] = {
        {"open_file", [](FileTable& files) {
             files.open_file("NAME.VCC", FileMode::output, 1);
             files.write_text(1, "new");
             files.close_file(1);
         }},
        {"write_whole_file", [](FileTable& files) {
             files.write_whole_file(files.root() / "NAME.VCC", "new", "image");
         }},
    };
    for (const auto& w : writers) {
        for (const mode_t target_mode : {0600, 0755, 0444, 0}) {
            SCOPED_TRACE(std::string(w.writer) + ", a link to a file of mode " + std::to_string(target_mode));
            TempFolder dir;
            TempFolder outside;
            if (target_mode != 0) {
                outside.write("TARGET", "private");
                ::chmod((outside.path() / "TARGET").c_str(), target_mode);
            }
            const fs::path final_name = dir.path() / "NAME.VCC";
            fs::create_symlink(outside.path() / "TARGET", final_name);
            const mode_t mask = umask(022);
            FileTable files(dir.path());
            EXPECT_EQ(error_code_of([&] { w.write(files); }), 0);
            umask(mask);
            EXPECT_TRUE(is_plain_file(final_name));
            EXPECT_EQ(dir.read("NAME.VCC"), "new");
            struct stat st {};
            ASSERT_EQ(stat(final_name.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0644u);
            if (target_mode != 0) {
                EXPECT_EQ(outside.read("TARGET"), "private");
                ASSERT_EQ(stat((outside.path() / "TARGET").c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, target_mode);
            } else {
                EXPECT_TRUE(nothing_at(outside.path() / "TARGET"));
            }
        }
        SCOPED_TRACE(std::string(w.writer) + ", a named pipe");
        TempFolder dir;
        ASSERT_EQ(mkfifo((dir.path() / "NAME.VCC").c_str(), 0644), 0);
        FileTable files(dir.path());
        EXPECT_EQ(error_code_of([&] { w.write(files); }), 75);
        EXPECT_EQ(fs::symlink_status(dir.path() / "NAME.VCC").type(), fs::file_type::fifo);
        EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"NAME.VCC"});
    }
}

}  // namespace
}  // namespace qm::testing_platform
