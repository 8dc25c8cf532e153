// Links planted at the temporary names of the files the worksheet program writes, as a
// worksheet archive could bring them: each writer removes the link, writes its file as a file of
// its own and leaves what the link names as it was.
#include "tests/support/outside_file.h"
#include "tests/support/program_run.h"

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

// Each writer runs once without a link (the file it writes then is what it must write), then
// with a link at its temporary name.
TEST_F(PlantedLinks, EveryWriterRemovesTheLinkAtItsTemporaryName) {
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
        SCOPED_TRACE(w.writer);
        OutsideFile outside;
        type(w.keys);
        const std::string wanted = read(w.output);
        ASSERT_FALSE(wanted.empty());
        fs::remove(dir.path() / w.output);
        outside.link_from(dir.path() / w.temp);
        type(w.keys);
        EXPECT_EQ(prompt_line(), "");
        EXPECT_TRUE(outside.unchanged());
        EXPECT_TRUE(is_plain_file(dir.path() / w.output));
        EXPECT_TRUE(read(w.output) == wanted);
        EXPECT_TRUE(nothing_at(dir.path() / w.temp));
        EXPECT_FALSE(plat->files().is_open(1));
    }
    put(0, 0, "LL0other");
    type("/SLbudget\r");   // the worksheet saved past the link loads back
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(0, 0), "LL0Totale");
}

// The chooser's list of names is written to TAVOLK.VID (in the run folder, through TAVOLK.$$$)
// and read back; the names offered are those of the folder.
TEST_F(PlantedLinks, TheChoosersListOfNamesRemovesTheLinkAtItsTemporaryName) {
    OutsideFile outside;
    outside.link_from(dir.path() / "TAVOLK.$$$");
    write("TAVOLK/A.VCC", ">A1:(LL0)loaded\r\n");
    keys("/SL");
    key_code(key::right);
    then([&] { EXPECT_EQ(trim_right(row(1)), "A.VCC"); });
    type("\r");
    EXPECT_EQ(s.text_at(0, 0), "LL0loaded");
    EXPECT_TRUE(outside.unchanged());
    EXPECT_TRUE(nothing_at(dir.path() / "TAVOLK.$$$"));
    EXPECT_FALSE(exists("TAVOLK.VID"));   // removed after the listing, as always
}

}  // namespace
}  // namespace qm::testing_storage
