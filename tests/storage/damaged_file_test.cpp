// Damaged worksheet files and faults inside a command: a message on the prompt line, the
// program goes on, nothing of the sheet is lost.
#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>

#include "tests/support/outside_file.h"
#include "tests/support/program_run.h"

namespace qm::testing_storage {
namespace {

using testing_support::ProgramRun;

class DamagedFile : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
};

TEST_F(DamagedFile, TooShortCellRecordsAreRefusedAndTheProgramGoesOn) {
    struct {
        const char* file;
        const char* kept;   // A1's text after the Load ("" nothing stored)
    } cases[] = {
        {">A1:(V\r\n", ""},          // shorter than type, format and attribute
        {">A1:(\r\n", ""},
        {">A1:\r\n", ""},
        {">B1:(LL0)ok\r\n>A1:(V", ""},
        {">A1:(LL0\r\n", "LL0"},     // without the closing bracket: still a whole head
        {">A1:(L)\r\n", "L)"},       // as written from a text of one character
    };
    for (const auto& c : cases) {
        s.write_text(0, 0, "");
        write("TAVOLK/BAD.VCC", c.file);
        type("/SLBAD\r");
        EXPECT_EQ(s.text_at(0, 0), c.kept) << c.file;
        EXPECT_FALSE(plat->files().is_open(1)) << c.file;
    }
    // The program is still there: an entry and a recalculation work.
    type("=2*3\r!");
    EXPECT_EQ(s.text_at(s.cursor_col, s.cursor_row).substr(3), "2*3");
    write("TAVOLK/SHORT.VCC", ">A1:(V\r\n");
    type("/SLSHORT\r");
    EXPECT_EQ(prompt_line(), "Errore 5");
}

// The shortest records the writers make (from texts of one character) load, and the cells
// they give work like any other: a missing attribute character counts as none.
TEST_F(DamagedFile, TheShortestWrittenRecordsLoadAndTheirCellsWork) {
    write("TAVOLK/SHORT.VCC", ">C1:(V)\r\n>B1:(L)\r\n>A1:(LL0)after\r\n/X>A1:>B1\r\n");
    type("/SLSHORT\r");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(1, 0), "L)");
    EXPECT_EQ(s.text_at(2, 0), "V)");
    EXPECT_EQ(row(4).substr(0, 8), "  1after");   // read on past them and shown
    type("/E" "abc\r");                            // Edit on B1 keeps its format character
    EXPECT_EQ(s.text_at(1, 0), "L)0abc");
    go(2, 0);
    type("/APS");                                  // C1 protected: the attribute is added
    EXPECT_EQ(s.text_at(2, 0), "V)1");
    type("/SSSHORT\rS");
    EXPECT_EQ(read("TAVOLK/SHORT.VCC").substr(0, 41), ">C1:(V)1)\r\n>B1:(L)0)abc\r\n>A1:(LL0)after\r\n");
}

TEST_F(DamagedFile, AnyFaultReachingTheKeyLoopBecomesAMessage) {
    s.write_text(0, 0, "LL0keep");
    then([] { throw std::out_of_range("index past the end"); });
    type("");
    EXPECT_EQ(prompt_line(), "Errore 9");
    then([] { throw std::bad_alloc(); });
    type("");
    EXPECT_EQ(prompt_line(), "Errore 7");
    EXPECT_EQ(plat->program_faults, 2);   // told to the platform (the fuzzing harness stops there)
    then([] { raise_error(err::overflow, "a run-time error"); });
    type("");
    EXPECT_EQ(prompt_line(), "Errore 6");
    EXPECT_EQ(plat->program_faults, 2);   // run-time errors are the program's own messages
    EXPECT_EQ(s.text_at(0, 0), "LL0keep");
    type("=1\r");   // the loop goes on taking keys
    EXPECT_EQ(s.text_at(0, 0).substr(3), "1");
}

}  // namespace
}  // namespace qm::testing_storage

namespace qm::testing_storage {
namespace {

class FailedSave : public ProgramRun {
protected:
    void SetUp() override {
        ASSERT_EQ(start(), "");
        s.write_text(0, 0, "LL0new");
        write("TAVOLK/BUDGET.VCC", kOld);
    }
    const std::string kOld = ">A1:(LL0)old\r\n/X>A1:>A1\r\n";
};

TEST_F(FailedSave, AFullDiskShowsTheErrorAndKeepsTheOldFile) {
    plat->files().set_fault_hook([](const std::string& step) { return step == "flush" ? ENOSPC : 0; });
    type("/SSBUDGET\rS");
    EXPECT_EQ(prompt_line(), "Errore 61");
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC"), kOld);
    EXPECT_FALSE(exists("TAVOLK/BUDGET.$$$"));
    EXPECT_EQ(s.text_at(0, 0), "LL0new");
    plat->files().set_fault_hook(nullptr);
    type("/SSBUDGET\rS");
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC").substr(0, 14), ">A1:(LL0)new\r\n");
}

TEST_F(FailedSave, AReadOnlyFileIsRefusedAndStays) {
    const auto path = dir.path() / "TAVOLK" / "BUDGET.VCC";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    type("/SSBUDGET\rS");
    EXPECT_EQ(prompt_line(), "Errore 70");
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC"), kOld);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// A link at the worksheet's name is no read-only file, whatever it names: a link to a read-only
// file gives way to a new worksheet of a new file's permissions, and the file it named stays
// as it was, its permissions included.
TEST_F(FailedSave, ALinkToAReadOnlyFileIsReplacedByANewFile) {
    namespace fs = std::filesystem;
    testing_support::OutsideFile outside;
    fs::permissions(outside.path(), fs::perms::owner_read);
    const auto path = dir.path() / "TAVOLK" / "BUDGET.VCC";
    fs::remove(path);
    outside.link_from(path);
    const mode_t mask = umask(022);
    type("/SSBUDGET\rS");
    umask(mask);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_TRUE(testing_support::is_plain_file(path));
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC").substr(0, 14), ">A1:(LL0)new\r\n");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0644));
    EXPECT_EQ(fs::status(outside.path()).permissions(), fs::perms::owner_read);
    fs::permissions(outside.path(), fs::perms(0600));
    EXPECT_TRUE(outside.unchanged());
}

// A file at the temporary name, what a killed Save left or a user's own, is never listed as a
// worksheet and never touched: the Save writes past it.
TEST_F(FailedSave, AFileAtTheTemporaryNameIsLeftAloneAndNeverListed) {
    write("TAVOLK/BUDGET.$$$", ">A1:(LL0)half");
    keys("/SL");
    then([&] { EXPECT_EQ(s.listed_count, 1); });   // the chooser lists BUDGET alone
    type("\x1b");
    type("/SSBUDGET\rS");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC").substr(0, 14), ">A1:(LL0)new\r\n");
    EXPECT_EQ(read("TAVOLK/BUDGET.$$$"), ">A1:(LL0)half");
}

}  // namespace
}  // namespace qm::testing_storage
