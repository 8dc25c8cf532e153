// Save and Load through the Storage menu, driven by keys on the headless platform.
#include "app/main_loop.h"
#include "platform/number_text.h"
#include "platform/plain_files.h"
#include "screen/grid.h"
#include "tests/support/not_plain.h"
#include "tests/support/program_run.h"

namespace qm::testing_storage {
namespace {

using testing_support::ProgramRun;

const std::string kEsc = "\x1b";
const std::string kSettings80 = "/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n";

class SaveLoad : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
    // A label, a number and a formula, entered into the stores as an entry leaves them.
    void small_sheet() {
        s.write_text(0, 0, "LL0Totale");
        s.write_text(0, 1, "VG012");
        s.write_text(1, 1, "VG0A2*2");
        s.last_used_col = 1;
        s.last_used_row = 1;
    }
};

TEST_F(SaveLoad, SaveWritesTheRecordsOfANewFile) {
    small_sheet();
    s.width_of(3) = 14;
    EXPECT_EQ(type("/SSbudget\r"), "");
    EXPECT_EQ(read("TAVOLK/BUDGET.VCC"),
              ">B2:(VG0)A2*2\r\n>A2:(VG0)12\r\n>A1:(LL0)Totale\r\n"
              "/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/GCC14:D1\r\n/XM8\r\n/W1\r\n");
    EXPECT_EQ(s.sheet_name, "BUDGET");
    EXPECT_NE(row(25).find("BUDGET.VCC"), std::string::npos);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_FALSE(exists("TAVOLK/BUDGET.$$$"));
    EXPECT_FALSE(plat->files().is_open(1));
}

TEST_F(SaveLoad, SavePromptShowsAndOffersTheName) {
    keys("/SS");
    then([&] { EXPECT_EQ(prompt_line(), "Save: Nome file"); });
    type(kEsc);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_FALSE(exists("TAVOLK/.VCC"));

    s.sheet_name = "BUDGET";
    type("/SSNEW\r");   // typing overwrites the offered name
    EXPECT_EQ(s.sheet_name, "NEWGET");
    EXPECT_TRUE(exists("TAVOLK/NEWGET.VCC"));
    type("/SS\r");      // Enter alone keeps it
    EXPECT_EQ(s.sheet_name, "NEWGET");

    s.sheet_name = "";
    type("/SSABCDEFGHIJK\r");   // cut to 8 before ".VCC"
    EXPECT_TRUE(exists("TAVOLK/ABCDEFGH.VCC"));
    EXPECT_EQ(s.sheet_name, "ABCDEFGH");
}

TEST_F(SaveLoad, AnExistingFileIsOverwrittenOnlyAfterS) {
    write("TAVOLK/OLD.VCC", "old contents\r\n");
    small_sheet();
    keys("/SSOLD\r");
    then([&] { EXPECT_EQ(prompt_line(), "Il file esiste gi\x85: S per sovrascrivere"); });
    type("N");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(read("TAVOLK/OLD.VCC"), "old contents\r\n");
    EXPECT_EQ(s.sheet_name, "OLD");   // the declined name stays offered

    s.sheet_name = "";
    type("/SSOLD\rs");                // a lower-case answer counts as S
    EXPECT_EQ(read("TAVOLK/OLD.VCC").substr(0, 14), ">B2:(VG0)A2*2\r");
}

TEST_F(SaveLoad, AnExistingFileOfAnotherCaseGetsTheQuestionToo) {
    write("TAVOLK/old.vcc", "old\r\n");
    keys("/SSOLD\r");
    then([&] { EXPECT_EQ(prompt_line(), "Il file esiste gi\x85: S per sovrascrivere"); });
    type("X");
    EXPECT_EQ(read("TAVOLK/old.vcc"), "old\r\n");
}

TEST_F(SaveLoad, FailedSaveReportsAndLeavesTheOldFile) {
    // A missing folder.
    std::filesystem::remove_all(dir.path() / "TAVOLK");
    type("/SSX\r");
    EXPECT_EQ(prompt_line(), "Errore 76");
    EXPECT_FALSE(plat->files().is_open(1));

    // A folder of that name is no file to overwrite: no question, the error at once; the
    // folder stays as it was and no temporary file is left behind.  DIF S the same.
    for (const char* keys_typed : {"/SSKEEP\r", "/S#SKEEP\rC"}) {
        SCOPED_TRACE(keys_typed);
        std::filesystem::create_directories(dir.path() / "TAVOLK" / "KEEP.VCC" / "inside");
        std::filesystem::create_directories(dir.path() / "TAVOLK" / "KEEP.DIF" / "inside");
        s.write_text(0, 0, "");
        keys(keys_typed);
        then([&] { EXPECT_EQ(prompt_line(), "Errore 75"); });
        type("S\r");   // no answer to a question: a label
        EXPECT_EQ(s.text_at(0, 0), "LL0S");
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "TAVOLK" / "KEEP.VCC" / "inside"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "TAVOLK" / "KEEP.DIF" / "inside"));
        EXPECT_FALSE(exists("TAVOLK/KEEP.$$$"));
        EXPECT_FALSE(plat->files().is_open(1));
    }
    s.write_text(0, 0, "");

    // Afterwards a Save works again.
    type("/SSFINE\r");
    EXPECT_EQ(read("TAVOLK/FINE.VCC"), kSettings80);
}

TEST_F(SaveLoad, SaveShowsTheCursorCellAgainHidingHiddenCells) {
    s.write_text(0, 0, "LL:secret");   // attribute 10: hidden
    type("/SSH\r");
    EXPECT_EQ(row(1).substr(0, 10), "*********" + std::string(" "));
    s.write_text(0, 0, "LL0plain");
    type("/SSH\rS");
    EXPECT_EQ(row(1).substr(0, 6), "plain ");
}

TEST_F(SaveLoad, LoadAppliesTheRecordsAndRecalculates) {
    write("TAVOLK/BUDGET.VCC",
          "/GCC14:D1\r\n"           // lost: the default width comes after it
          ">C3:(VG0)A1+1\r\n"
          "/GC10\r\n"
          "/GCC12:B1\r\n"
          "garbage line\r\n"
          "/WS \r\n"
          ">A1:(LL0)Nota: a)b\r\n"
          ">B5:(VG0)7\r\n"
          "/X>B2:>C3\r\n"
          "/GRM\r\n"
          "/XM6");                  // no line end at the end of the file
    type("/SLBUDGET\r");
    EXPECT_EQ(s.sheet_name, "BUDGET");
    EXPECT_EQ(s.text_at(2, 2), "VG0A1+1");
    EXPECT_EQ(s.text_at(0, 0), "LL0Nota: a)b");
    EXPECT_EQ(s.text_at(1, 4), "VG07");
    EXPECT_EQ(s.default_col_width, 10);
    EXPECT_EQ(s.width_of(1), 12);
    EXPECT_EQ(s.width_of(3), 10);
    EXPECT_EQ(s.left_col, 1);
    EXPECT_EQ(s.top_row, 1);
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 2);
    EXPECT_EQ(s.manual_recalc, 1);
    EXPECT_EQ(s.last_used_col, 2);
    EXPECT_EQ(s.last_used_row, 4);
    EXPECT_EQ(s.skip_external_call, -1);
    EXPECT_EQ(s.value_at(1, 4), 7.0f);   // recalculated although recalculation is manual
    EXPECT_FALSE(plat->files().is_open(1));
    EXPECT_NE(row(25).find("BUDGET.VCC"), std::string::npos);
}

TEST_F(SaveLoad, LoadOfAMissingFileLeavesTheSheet) {
    s.write_text(0, 0, "LL0keep");
    write("TAVOLK/OTHER.VCC", ">A1:(LL0)x\r\n");
    plat->tones_.clear();
    type("/SLNOPE\r");
    EXPECT_EQ(prompt_line(), "File non trovato");
    EXPECT_EQ(plat->tones_.size(), 1u);
    EXPECT_EQ(s.text_at(0, 0), "LL0keep");
    EXPECT_EQ(s.sheet_name, "NOPE");
    EXPECT_FALSE(plat->files().is_open(1));
    type("/SLOTHER\r");   // file 1 is free again
    EXPECT_EQ(s.text_at(0, 0), "LL0x");
}

// A named pipe or a device at the worksheet's name is no worksheet: neither waited on nor read,
// it gives Load's message at once and the sheet stays.  A file larger than any worksheet is not
// read either.
TEST_F(SaveLoad, LoadOfANamedPipeADeviceOrAnOversizedFileLeavesTheSheet) {
    using testing_support::NotPlain;
    s.write_text(0, 0, "LL0keep");
    for (const auto kind : {NotPlain::pipe, NotPlain::link_to_device, NotPlain::device, NotPlain::link_to_pipe}) {
        SCOPED_TRACE(NotPlain::name(kind));
        NotPlain not_plain;
        std::filesystem::remove(dir.path() / "TAVOLK" / "ODD.VCC");
        if (!not_plain.plant(kind, dir.path() / "TAVOLK" / "ODD.VCC")) continue;   // no device nodes here
        type("/SLODD\r");
        EXPECT_EQ(prompt_line(), "File non trovato");
        EXPECT_EQ(s.text_at(0, 0), "LL0keep");
        EXPECT_FALSE(plat->files().is_open(1));
    }
    std::filesystem::remove(dir.path() / "TAVOLK" / "ODD.VCC");
    write("TAVOLK/ODD.VCC", ">A1:(LL0)x\r\n");
    std::filesystem::resize_file(dir.path() / "TAVOLK" / "ODD.VCC", kLargestFile + 1);   // sparse: takes no room
    type("/SLODD\r");
    EXPECT_EQ(prompt_line(), "File non trovato");
    EXPECT_EQ(s.text_at(0, 0), "LL0keep");
}

TEST_F(SaveLoad, BadRecordsStopTheLoadWithAMessage) {
    write("TAVOLK/BAD.VCC", ">B2:(LL0)first\r\n>1A:(LL0)x\r\n>C3:(LL0)never\r\n");
    type("/SLBAD\r");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(s.text_at(1, 1), "LL0first");
    EXPECT_EQ(s.text_at(2, 2), "");
    EXPECT_EQ(s.last_used_col, 1);
    EXPECT_FALSE(plat->files().is_open(1));

    write("TAVOLK/EMPTYNAM.VCC", ">:(LL0)x\r\n");
    type("/SLEMPTYNAM\r");
    EXPECT_EQ(prompt_line(), "Errore 5");

    // A hostile origin or cursor is refused; the sheet stays usable.
    write("TAVOLK/FAR.VCC", "/X>A1:>A9999\r\n");
    type("/SLFAR\r");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(s.cursor_row, 0);
}

TEST_F(SaveLoad, LoadKeepsOtherCellsInsideTheUsedExtent) {
    s.write_text(5, 40, "LL0stays");
    write("TAVOLK/SMALL.VCC", ">A1:(LL0)x\r\n");
    type("/SLSMALL\r");
    EXPECT_EQ(s.text_at(5, 40), "LL0stays");
    EXPECT_EQ(s.last_used_col, 5);
    EXPECT_EQ(s.last_used_row, 40);
    type("/SSSMALL\rS");
    EXPECT_NE(read("TAVOLK/SMALL.VCC").find(">F41:(LL0)stays\r\n"), std::string::npos);
}

TEST_F(SaveLoad, LoadNameFromTheListWithRightAndEnter) {
    write("TAVOLK/AAA.VCC", ">A1:(LL0)a\r\n");
    write("TAVOLK/BBB.VCC", ">A1:(LL0)b\r\n");
    keys("/SL");
    then([&] { EXPECT_EQ(prompt_line(), "Load: Nome file (--\x10 scorre dir)"); });
    key_code(key::right);
    then([&] { EXPECT_EQ(row(1).substr(0, 8), "AAA.VCC "); });
    key_code(key::right);
    type("\r");
    EXPECT_EQ(s.sheet_name, "BBB");
    EXPECT_EQ(s.text_at(0, 0), "LL0b");
    EXPECT_FALSE(exists("TAVOLK.VID"));
}

TEST_F(SaveLoad, LoadNameTypedOnAStaleTopLine) {
    // No file in the folder: the editor starts empty over row 1, which shows a long text.
    type("\"Hello world\r");
    ASSERT_EQ(row(1).substr(0, 11), "Hello world");
    type("/SLAB\r");
    EXPECT_EQ(s.sheet_name, "AB");
    EXPECT_EQ(prompt_line(), "File non trovato");
    type("/SL" + kEsc);
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(SaveLoad, SaveThenLoadGivesTheSameSheet) {
    small_sheet();
    s.write_text(40, 300, "LR1right");
    s.last_used_col = 40;
    s.last_used_row = 300;
    s.width_of(40) = 20;
    s.calc_by_rows = 1;
    type("/SSROUND\r");
    const std::string saved = read("TAVOLK/ROUND.VCC");

    const auto texts = s.cell_text;
    s.cell_text.make(s.cell_text.size());
    s.width_of(40) = 9;
    s.calc_by_rows = 0;
    type("/SLROUND\r");
    EXPECT_EQ(s.cell_text, texts);
    EXPECT_EQ(s.width_of(40), 20);
    EXPECT_EQ(s.calc_by_rows, 1);
    EXPECT_EQ(s.value_at(1, 1), 24.0f);
    type("/SSROUND\rS");
    EXPECT_EQ(read("TAVOLK/ROUND.VCC"), saved);
}

}  // namespace
}  // namespace qm::testing_storage

namespace qm::testing_storage {
namespace {

class SaveLoadMore : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
    // Cursor keys after a Load: none of them may leave an error on the prompt line.
    void cursor_keys_work(const std::string& what) {
        for (const std::string& k : {key::right, key::up, key::left, key::pgdn, key::home,
                                     key::ctrl_end, key::ctrl_home, key::down, key::right}) {
            key_code(k);
            then([this, what, k] { EXPECT_EQ(prompt_line(), "") << what << " key " << k.size(); });
        }
        EXPECT_EQ(run([&] { main_loop(s); }), "") << what;
        EXPECT_EQ(plat->keys_not_yet_typed(), 0u) << what;
    }
};

TEST_F(SaveLoadMore, FortyColumnsFormatsAndAttributes) {
    write("TAVOLK.INI", " 25 \r\n 40 \r\n 0 \r\nC:\r\nLPT1:\r\n 0 \r\n 0 \r\n");
    reset_program_state(s);
    ASSERT_EQ(start(), "");
    s.write_text(0, 0, "V$1A2/3");
    s.write_text(1, 0, "LC5centro");
    s.write_text(2, 0, "V*;7");   // attribute 11: protected and hidden
    s.last_used_col = 2;
    s.default_col_width = 6;
    for (auto& w : s.column_width) w = 6;
    s.width_of(0) = 9;
    type("/SSQUARANTA\r");
    EXPECT_EQ(read("TAVOLK/QUARANTA.VCC"),
              ">C1:(V*;)7\r\n>B1:(LC5)centro\r\n>A1:(V$1)A2/3\r\n"
              "/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC6\r\n/GCC9:A1\r\n/XM4\r\n/W1\r\n");
}

TEST_F(SaveLoadMore, EmptyAndShortFilesLoad) {
    s.manual_recalc = 1;
    write("TAVOLK/EMPTY.VCC", "");
    type("/SLEMPTY\r");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.manual_recalc, 1);
    EXPECT_EQ(s.last_used_col, 0);
    EXPECT_EQ(s.last_used_row, 0);

    // Cut off inside a record: the records before it stay, the cut one is refused.
    write("TAVOLK/CUT.VCC", ">B1:(LL0)uno\r\n>A3:(L");
    type("/SLCUT\r");
    EXPECT_EQ(s.text_at(1, 0), "LL0uno");
    EXPECT_EQ(s.text_at(0, 2), "");
    EXPECT_EQ(prompt_line(), "Errore 5");
    write("TAVOLK/EOF.VCC", ">D1:(LL0)si\r\n\x1a>D2:(LL0)no\r\n");
    type("/SLEOF\r");
    EXPECT_EQ(s.text_at(3, 0), "LL0si");
    EXPECT_EQ(s.text_at(3, 1), "");
}

TEST_F(SaveLoadMore, OddSettingsFromAFileAreRefusedAndTheProgramGoesOn) {
    // Values no command makes and the sheet or the screen cannot hold: the Load stops at that
    // record with the message of a bad record, the record changes nothing, and the sheet stays
    // usable.
    const std::string before = ">A1:(LL0)x\r\n/X>CR500:>CR512\r\n";
    const std::string after = "\r\n/WS\r\n>B2:(LL0)never\r\n";
    const std::vector<std::string> files = {
        "/WV200:A1:A1\r\n/WS\r\n",
        "/X>CR512:>CR512\r\n/GC32767\r\n",
        before + "/GC" + after,          before + "/GC70000" + after,
        before + "/GCC200:B1" + after,   before + "/GCC-4:C1" + after,
        before + "/GCC0:C1" + after,     before + "/GCC80:C1" + after,
        before + "/WV-3:A1:A1" + after,  before + "/WV76:B1:A1" + after,
        before + "/WH20:A2:A1" + after,  before + "/WH0:A2:A1" + after,
        before + "/WH5:A100:A1" + after, before + "/WV3:A1:B1" + after,
        before + "/TH513:A1" + after,    before + "/TV96:A1" + after,
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        write("TAVOLK/ODD.VCC", file);
        EXPECT_EQ(type("/SLODD\r"), "");
        EXPECT_EQ(prompt_line(), "Errore 9");
        EXPECT_EQ(s.text_at(1, 1), "");
        EXPECT_EQ(s.default_col_width, 9);
        for (int c = 0; c <= s.max_col; ++c) ASSERT_EQ(s.width_of(c), 9) << c;
        EXPECT_EQ(s.split_kind, "N");
        EXPECT_EQ(s.windows_synced, 0);
        EXPECT_EQ(s.title_rows, 0);
        EXPECT_EQ(s.title_cols, 0);
        EXPECT_FALSE(plat->files().is_open(1));
        cursor_keys_work(file);
    }
    EXPECT_EQ(type("/SSODD\rS"), "");
    EXPECT_NE(read("TAVOLK/ODD.VCC").find("/GC9\r\n/XM8\r\n/W1\r\n"), std::string::npos)
        << read("TAVOLK/ODD.VCC");
}

// Whatever window settings Save writes load back the same, so that Save, Load and Save give
// the same bytes.  A split record after another leaves one split, the last; a line with both
// counts (as files written before may hold) keeps both.
TEST_F(SaveLoadMore, WindowSettingsComeBackFromWhatSaveWrites) {
    struct Case {
        const char* records;   // loaded first
        const char* saved;     // the window and title records Save then writes
        const char* kind;
    } cases[] = {
        {"/WV3:F1:A1\r\n/WS\r\n", "/WV3:F1:A1\r\n/WS\r\n", "V"},
        {"/WH5:A16:A1\r\n/WU\r\n", "/WH5:A16:A1\r\n/WU\r\n", "H"},
        {"/WV3:F1:A1\r\n/WH5:A16:A1\r\n/WU\r\n", "/WH5:A16:A1\r\n/WU\r\n", "H"},
        {"/WH5:A16:A1\r\n/WV3:F1:A1\r\n/WS\r\n", "/WV3:F1:A1\r\n/WS\r\n", "V"},
        {"/WV3/WH5:A16:A1\r\n/WU\r\n", "/WV3/WH5:A16:A1\r\n/WU\r\n", "H"},
        {"/WV3/WH5:F1:A1\r\n/WS\r\n", "/WV3/WH5:F1:A1\r\n/WS\r\n", "V"},
        {"/TH2:A1\r\n/TV1:A1\r\n", "/W1\r\n/TH2:A1\r\n/TV1:A1\r\n", "N"},
        {"/WH5:A16:A1\r\n/WS\r\n/TH2:A1\r\n", "/WH5:A16:A1\r\n/WS\r\n/TH2:A1\r\n", "H"},
    };
    const std::string head = ">A1:(VG0)5\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n";
    auto settings = [this] {
        return std::vector<int>{s.window_split,  s.split_col_count, s.split_row_count,
                                s.split_cell_col, s.split_cell_row, s.win2_left_col,
                                s.win2_top_row,   s.windows_synced, s.title_rows,
                                s.title_cols,     s.title_left_col, s.title_top_row};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        clear_window_split(s);
        clear_locked_titles(s);
        write("TAVOLK/WIN.VCC", head + c.records);
        type("/SLWIN\r");
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(s.split_kind, c.kind);
        const std::vector<int> loaded = settings();
        type("/SSWIN\rS");
        const std::string saved = read("TAVOLK/WIN.VCC");
        EXPECT_EQ(saved.substr(saved.find("/XM8\r\n") + 6), c.saved);
        type("/SLWIN\r");
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(s.split_kind, c.kind);
        EXPECT_EQ(settings(), loaded);
        type("/SSWIN\rS");
        EXPECT_EQ(read("TAVOLK/WIN.VCC"), saved);
    }
}

// A horizontal split loaded after a vertical one (loaded or made with the keys) leaves no
// column count behind: the main window scrolls at its own last column, and Save then Load
// gives the horizontal split back.
TEST_F(SaveLoadMore, AHorizontalSplitAfterAVerticalOneStaysHorizontal) {
    const std::string head = ">A1:(VG0)5\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n";
    write("TAVOLK/VERT.VCC", head + "/WV3:F1:A1\r\n/WS\r\n");
    for (const bool by_keys : {true, false}) {
        SCOPED_TRACE(by_keys ? "split with the keys" : "vertical split loaded");
        write("TAVOLK/HORZ.VCC", head + "/WH5:D16:A1\r\n/WU\r\n");
        if (by_keys) {   // at F1 of the unsplit sheet
            for (int i = 0; i < 5; ++i) key_code(key::right);
            type("/WV");
            key_code(key::home);
            type("");
        } else {
            type("/SLVERT\r");
        }
        ASSERT_EQ(s.split_kind, "V");
        type("/SLHORZ\r");
        ASSERT_EQ(prompt_line(), "");
        EXPECT_EQ(s.split_kind, "H");
        EXPECT_EQ(s.split_col_count, 0);
        EXPECT_EQ(s.split_row_count, 5);
        const std::string lower_header = row(19);   // the lower window's header row
        EXPECT_EQ(lower_header.substr(0, 8), row(3).substr(0, 8));
        for (int i = 1; i < s.visible_cols; ++i) key_code(key::right);
        type("");
        EXPECT_EQ(s.cursor_col, s.visible_cols - 1);
        EXPECT_EQ(s.left_col, 0);   // no scroll before the window's last column

        type("/SSHORZ\rS");
        const std::string saved = read("TAVOLK/HORZ.VCC");
        EXPECT_EQ(saved.substr(saved.find("/XM8\r\n") + 6), "/WH5:D16:A1\r\n/WU\r\n");
        type("/SLHORZ\r");
        EXPECT_EQ(s.split_kind, "H");
        EXPECT_EQ(s.split_col_count, 0);
        EXPECT_EQ(row(19), lower_header);
    }
}

// A Load stopped by a bad record, a cell record or a settings record, leaves the cells read
// before it recalculated and shown with its message.
TEST_F(SaveLoadMore, AStoppedLoadLeavesTheCellsReadShown) {
    const std::string cells = ">A2:(VG0)A1+1\r\n>A1:(VG0)5\r\n";
    struct Case { std::string rest; const char* message; } cases[] = {
        {"/X>A1:>A1\r\n/WV200:A1:A1\r\n/WS\r\n", "Errore 9"},   // a split refused
        {">1A:(LL0)x\r\n>C3:(LL0)never\r\n", "Errore 9"},           // no cell name
        {">ZZ1:(LL0)x\r\n", "Errore 9"},                               // outside the sheet
        {">B1:(V\r\n>C3:(LL0)never\r\n", "Errore 5"},               // too short
        {">:(LL0)x\r\n", "Errore 5"},                                  // an empty name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        for (int r : {0, 1}) {
            s.write_text(0, r, "");
            s.value_at(0, r) = 0;
        }
        redraw_sheet(s);
        ASSERT_EQ(trim_right(row(5)), "  2");
        write("TAVOLK/HALF.VCC", cells + c.rest);
        type("/SLHALF\r");
        EXPECT_EQ(prompt_line(), c.message);
        EXPECT_EQ(s.value_at(0, 1), 6.0f);
        EXPECT_EQ(row(4).substr(0, 12), "  1        5");
        EXPECT_EQ(row(5).substr(0, 12), "  2        6");
        EXPECT_EQ(s.text_at(2, 2), "");
        EXPECT_EQ(s.split_kind, "N");
        EXPECT_FALSE(plat->files().is_open(1));
    }
}

TEST_F(SaveLoadMore, WideColumnsAndASplitFromAFileLeaveTheProgramWorking) {
    // Allowed on their own, together they leave the main window no column: the values in
    // the widened columns are recalculated without a screen write past the line, and the
    // cursor keys never move the window off the sheet.
    write("TAVOLK/WIDE.VCC", ">H1:(VG0)8\r\n>CR1:(VG0)H1+1\r\n/X>A1:>CR1\r\n/GC32\r\n/GCC3:A1\r\n"
                             "/WV12:B1:A1\r\n/WS\r\n");
    EXPECT_EQ(type("/SLWIDE\r"), "");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.value_at(95, 0), 9.0f);
    EXPECT_EQ(s.width_of(0), 3);
    EXPECT_EQ(s.split_col_count, 12);
    cursor_keys_work("WIDE");
}

TEST_F(SaveLoadMore, WidthsAndTitlesBeyondTheCommandsLoadWhole) {
    // As the converter writes them from dumps: a column wider than the line, more locked rows
    // than the window shows.  Every record is read, the sheet recalculated and drawn, the wide
    // column cut at the line's end.
    write("TAVOLK/DUMP.VCC", ">C1:(VG0)A1*2\r\n>B1:(LL0)" + std::string(60, 'w') + "x\r\n>A1:(VG0)21\r\n"
                             "/X>A1:>A30\r\n/GRA\r\n/GOC\r\n/GC9\r\n/GCC79:B1\r\n/XM8\r\n/W1\r\n"
                             "/TH25:A1\r\n/TV1:A1\r\n");
    EXPECT_EQ(type("/SLDUMP\r"), "");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.width_of(1), 79);
    EXPECT_EQ(s.title_rows, 25);
    EXPECT_EQ(s.title_cols, 1);
    EXPECT_EQ(s.value_at(2, 0), 42.0f);
    EXPECT_EQ(row(4).substr(0, 12), "* 1       21");
    // B, the first column of the scrolled window, runs under the locked A to the line's end.
    key_code(key::right);
    EXPECT_EQ(type(""), "");
    EXPECT_EQ(s.left_col, 1);
    EXPECT_EQ(row(4).substr(0, 12), "* 1       21");
    EXPECT_EQ(row(4).substr(12), std::string(51, 'w') + "x" + std::string(16, ' '));
    EXPECT_EQ(row(5).substr(0, 3), "* 2");
    cursor_keys_work("DUMP");
    EXPECT_EQ(trim_right(row(24)), "");
}

TEST_F(SaveLoadMore, PaneKeysSwitchWindowsOnASplitFromAFile) {
    // A split read from a file is drawn and its windows are entered with ";" and left with Tab.
    write("TAVOLK/SPLIT.VCC", ">A1:(VG0)8\r\n/X>A1:>B2\r\n/WV3:D1:A1\r\n/WS\r\n");
    EXPECT_EQ(type("/SLSPLIT\r"), "");
    ASSERT_EQ(s.window_split, -1);
    EXPECT_EQ(row(3).substr(27, 4), "   \xb3");   // the right-hand window's corner and header
    EXPECT_EQ(type(";"), "");
    EXPECT_EQ(s.active_pane, 1);
    EXPECT_EQ(s.cursor_col, 3);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(type("\t"), "");
    EXPECT_EQ(s.active_pane, 0);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.value_at(0, 0), 8.0f);
}

}  // namespace
}  // namespace qm::testing_storage

namespace qm::testing_storage {
namespace {

class Chooser : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
};

TEST_F(Chooser, BrowsingEndsPastTheLastName) {
    write("TAVOLK/AAA.VCC", ">A1:(LL0)a\r\n");
    keys("/SL");
    key_code(key::right);
    key_code(key::right);   // past the last name: an empty line, browsing ends
    then([&] { EXPECT_EQ(trim_right(row(1)), ""); });
    key_code(key::right);   // ignored now
    keys("\r");             // Enter with nothing shown does nothing
    type("\x1b");           // Esc hands an empty text to the editor, which Esc abandons
    EXPECT_EQ(s.sheet_name, "");
    EXPECT_FALSE(exists("TAVOLK.VID"));
}

TEST_F(Chooser, EscKeepsTheShownNameForEditing) {
    write("TAVOLK/FOO.VCC", ">A1:(LL0)foo\r\n");
    write("TAVOLK/FOOBAR.VCC", ">A1:(LL0)foobar\r\n");
    keys("/SL");
    key_code(key::right);
    type("\x1b" "BAR\r");   // FOO without its extension, the cursor after it
    EXPECT_EQ(s.sheet_name, "FOOBAR");
    EXPECT_EQ(s.text_at(0, 0), "LL0foobar");
}

TEST_F(Chooser, MoreThanEightyNamesEndTheCommand) {
    for (int i = 0; i < 81; ++i) write("TAVOLK/F" + std::to_string(100 + i) + ".VCC", "");
    type("/SL");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_FALSE(plat->files().is_open(1));
    EXPECT_TRUE(s.file_list.empty());
    write("TAVOLK/F200.VCC", "");
    std::filesystem::remove(dir.path() / "TAVOLK/F100.VCC");
    std::filesystem::remove(dir.path() / "TAVOLK/F101.VCC");
    type("/SLF200\r");   // 80 names: the chooser works again
    EXPECT_EQ(s.sheet_name, "F200");
    EXPECT_EQ(prompt_line(), "");
}

}  // namespace
}  // namespace qm::testing_storage

