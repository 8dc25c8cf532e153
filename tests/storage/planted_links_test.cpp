// What stands at the temporary names of the files the worksheet program writes: a user's file, a
// link as a worksheet archive could bring one, another program's file being written.  Each
// writer leaves it as it was and writes its own file past it, as a file of its own.
#include "tests/support/outside_file.h"
#include "tests/support/program_run.h"

#include <iterator>
#include <memory>

namespace qm::testing_storage {
namespace {

namespace fs = std::filesystem;
using testing_support::is_plain_file;
using testing_support::nothing_at;
using testing_support::OutsideFile;
using testing_support::ProgramRun;

class PlantedLinks : public ProgramRun {
protected:
    void SetUp() override {
        ASSERT_EQ(start(), "");
        type("\"Totale\r");   // A1: a label, so every file holds something of the sheet
    }
};

// Each writer runs once with nothing in the way (the file it writes then is what it must
// write), then with a user's file and then with a link at its temporary name: both stay as they
// were, and the writer writes the same file past them.
TEST_F(PlantedLinks, EveryWriterLeavesWhatStandsAtItsTemporaryName) {
    const struct {
        const char* writer;
        const char* keys;
        const char* temp;
        const char* output;
    } writers[] = {
        // The screen image first, before a Save puts a name into the status line.
        {"the shell's screen image", "/SC", "VIDEO.VID.$$$", "VIDEO.VID"},
        {"Save", "/SSbudget\r", "TAVOLK/BUDGET.$$$", "TAVOLK/BUDGET.VCC"},
        {"DIF S", "/S#Sbudget\rC", "TAVOLK/BUDGET.$$$", "TAVOLK/BUDGET.DIF"},
        {"print file", "/PFOUT\rFA1\r", "OUT.$$$", "OUT.PRF"},
        {"printer device that is a file", "/PSOUT.TXT\rX/PPFA1\r", "OUT.$$$", "OUT.TXT"},
    };
    for (const auto& w : writers) {
        type(w.keys);
        const std::string wanted = read(w.output);
        ASSERT_FALSE(wanted.empty()) << w.writer;
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(w.writer) + (link ? ", a link" : ", a user's file"));
            OutsideFile outside;
            fs::remove(dir.path() / w.output);
            fs::remove(dir.path() / w.temp);
            if (link)
                outside.link_from(dir.path() / w.temp);
            else
                write(w.temp, "the user's own");
            type(w.keys);
            EXPECT_EQ(prompt_line(), "");
            EXPECT_TRUE(outside.unchanged());
            EXPECT_TRUE(is_plain_file(dir.path() / w.output));
            EXPECT_TRUE(read(w.output) == wanted);
            EXPECT_EQ(fs::is_symlink(dir.path() / w.temp), link);
            if (!link) {
                EXPECT_EQ(read(w.temp), "the user's own");
            }
            EXPECT_FALSE(plat->files().is_open(1));
        }
        fs::remove(dir.path() / w.temp);
    }
    put(0, 0, "LL0other");
    type("/SLbudget\r");   // the worksheet saved past the link loads back
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
}

// The chooser's list of names is written to TAVOLK.VID (in the run folder, through TAVOLK.$$$)
// and read back; the names offered are those of the folder, and a user's file or a link at the
// temporary name stays as it was.
TEST_F(PlantedLinks, TheChoosersListOfNamesLeavesWhatStandsAtItsTemporaryName) {
    write("TAVOLK/A.VCC", ">A1:(LL0)loaded\r\n");
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a user's file");
        OutsideFile outside;
        fs::remove(dir.path() / "TAVOLK.$$$");
        if (link)
            outside.link_from(dir.path() / "TAVOLK.$$$");
        else
            write("TAVOLK.$$$", "the user's own");
        put(0, 0, "");
        keys("/SL");
        key_code(key::right);
        then([&] { EXPECT_EQ(trim_right(row(1)), "A.VCC"); });
        type("\r");
        EXPECT_EQ(s.text_at(0, 0), "LL0loaded");
        EXPECT_TRUE(outside.unchanged());
        EXPECT_EQ(fs::is_symlink(dir.path() / "TAVOLK.$$$"), link);
        if (!link) {
            EXPECT_EQ(read("TAVOLK.$$$"), "the user's own");
        }
        EXPECT_FALSE(exists("TAVOLK.VID"));   // removed after the listing, as always
    }
}

// Two worksheet programs in one run folder write files of one temporary name (BUDGET.$$$ for
// BUDGET.VCC and BUDGET.DIF): the second exports the DIF while the first's Save is held at a
// step of its own.  Each file holds what its own program writes alone, and neither reports
// anything.
TEST_F(PlantedLinks, TwoProgramsWritingInOneFolderKeepTheirOwnFiles) {
    HeadlessPlatform other_plat(dir.path());
    auto other = std::make_unique<ProgramState>();
    other->plat = &other_plat;
    other_plat.type("\"Other\r");
    ASSERT_EQ(run([&] { start_program(*other); }), "");
    auto export_dif = [&] {
        other_plat.type("/S#Sbudget\rC");
        return run([&] { main_loop(*other); });
    };
    // What each writes alone.
    type("/SSbudget\r");
    const std::string sheet = read("TAVOLK/BUDGET.VCC");
    EXPECT_EQ(export_dif(), "");
    const std::string dif = read("TAVOLK/BUDGET.DIF");
    ASSERT_NE(sheet, "");
    ASSERT_NE(dif, "");
    for (const char* held_at : {"sync", "rename"}) {
        SCOPED_TRACE(std::string("the Save held at ") + held_at);
        fs::remove(dir.path() / "TAVOLK" / "BUDGET.VCC");
        fs::remove(dir.path() / "TAVOLK" / "BUDGET.DIF");
        bool exported = false;
        plat->files().set_fault_hook([&](const std::string& step) {
            if (step == held_at && !exported) {
                exported = true;
                EXPECT_EQ(export_dif(), "");
            }
            return 0;
        });
        type("/SSbudget\r");
        plat->files().set_fault_hook(nullptr);
        EXPECT_TRUE(exported);
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(trim_right(other_plat.text(24)), "");
        EXPECT_TRUE(read("TAVOLK/BUDGET.VCC") == sheet);
        EXPECT_TRUE(read("TAVOLK/BUDGET.DIF") == dif);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "TAVOLK"), fs::directory_iterator()), 2);
    }
}

}  // namespace
}  // namespace qm::testing_storage
