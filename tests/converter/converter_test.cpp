// The converter run on the headless platform: dumps in, worksheet files and copies out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "converter_fixtures.h"
#include "platform/platform.h"
#include "tests/support/not_plain.h"
#include "tests/support/outside_file.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_converter {
namespace {

namespace fs = std::filesystem;

// A run folder with a "TAVOLK" folder and a headless platform on it.
class Converter : public ::testing::Test {
protected:
    Converter() : plat(dir.path()) { fs::create_directories(dir.path() / "TAVOLK"); }
    // Types the name and runs the whole program to its end.
    void run(const std::string& name) {
        plat.type(name + "\r");
        run_converter(plat);
    }
    void dump(const std::string& name, const std::string& bytes) { dir.write("TAVOLK/" + name, bytes); }
    std::string out(const std::string& name) const { return dir.read("TAVOLK/" + name); }
    bool exists(const std::string& name) const { return fs::exists(dir.path() / "TAVOLK" / name); }
    std::vector<int> reported() const {
        std::vector<int> codes;
        for (const auto& e : plat.reported_errors) codes.push_back(e.code);
        return codes;
    }

    testing_support::TempFolder dir;
    HeadlessPlatform plat;
};

const std::string kHeader9 = "0,0,0,0,0,0,9\r\n";
const std::string kNoLayout = "1,N,0,0,0,0,0,0,0\r\n0,0,0,0\r\n";
// The copy's lines for an unsplit sheet without titles.
const std::string kCopyNoLayout = " 1 \rN\r 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r\n 0 \r 0 \r 0 \r 0 \r\n";

std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST_F(Converter, DumpsGiveTheExpectedWorksheetFileAndCopy) {
    for (const std::string name : {"SMALL", "FULL"}) {
        SCOPED_TRACE(name);
        HeadlessPlatform fresh(dir.path());
        dump(name + ".VCX", converter_fixture(name + ".VCX"));
        dump(name + ".VCC", "old worksheet file\r\n");   // replaced without a question
        dump(name + ".TTT", "old copy\r\n");
        fresh.type(name + "\r");
        run_converter(fresh);
        EXPECT_TRUE(fresh.reported_errors.empty());
        EXPECT_EQ(out(name + ".VCC"), converter_fixture(name + ".VCC"));
        EXPECT_EQ(out(name + ".TTT"), converter_fixture(name + ".TTT"));
        EXPECT_EQ(trimmed(fresh.text(1)), "? " + name);
        // The second message replaced the first whole, in 15 on 0.
        EXPECT_EQ(trimmed(fresh.text(24)), "Salvo i dati ....");
        EXPECT_EQ(fresh.screen().attribute_at(24, 1), 0x0F);
        EXPECT_EQ(trimmed(fresh.text(25).substr(0, 79)), "Press any key to continue");
        // The activity mark keeps its colour and the last character written: "*" after the
        // cell CR512, a blank after the empty last cell position.
        EXPECT_EQ(fresh.screen().char_at(25, 80), name == "FULL" ? '*' : ' ');
        EXPECT_EQ(fresh.screen().attribute_at(25, 80), 0x07);
        EXPECT_FALSE(fresh.files().is_open(kConverterFile));
    }
}

TEST_F(Converter, TheNameIsUsedExactlyAsTyped) {
    for (const std::string name : {"quarterly1", "Misto", ""}) {
        SCOPED_TRACE("name \"" + name + "\"");
        HeadlessPlatform fresh(dir.path());
        dump(name + ".VCX", converter_fixture("SMALL.VCX"));
        fresh.type(name + "\r");
        run_converter(fresh);
        EXPECT_TRUE(fresh.reported_errors.empty());
        EXPECT_EQ(out(name + ".VCC"), converter_fixture("SMALL.VCC"));
        EXPECT_EQ(out(name + ".TTT"), converter_fixture("SMALL.TTT"));
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path() / "TAVOLK")) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".TTT", ".VCC", ".VCX", "Misto.TTT", "Misto.VCC",
                                               "Misto.VCX", "quarterly1.TTT", "quarterly1.VCC",
                                               "quarterly1.VCX"}));
}

// A dump that cannot be opened or read to its titles ends the run after the report: no file
// is created or emptied afterwards, and a stale worksheet file is never copied.
TEST_F(Converter, UnreadableDumpsEndTheRunAndTouchNoFile) {
    struct Case {
        const char* what;
        std::string dump;   // "" for no dump at all, "|" a named pipe, "@" a link to a device
        int error;
        bool reading_shown;
    };
    const std::vector<Case> cases = {
        {"missing", "", 53, false},
        {"a named pipe", "|", 75, false},   // neither waited on nor read
        {"a link to a device", "@", 75, false},
        {"cut after the flags", kHeader9 + "0,1,2,7\r\n", 62, true},
        {"no end of the cell list", kHeader9 + "0,1,2,7,LL0x\r\n", 62, true},
        {"no end of the width list", kHeader9 + "-1\r\n1,12,2,5\r\n", 62, true},
        {"cut in the window record", kHeader9 + "-1\r\n-1\r\n1,N,0,0\r\n", 62, true},
        {"byte 26 before the titles", kHeader9 + "-1\r\n-1\r\n1,N,0,0,0,0,0,0,0\r\n\x1a" "0,0,0,0\r\n", 62, true},
    };
    for (const auto& c : cases) {
        for (bool go_on : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (go_on ? ", continued" : ", declined"));
            for (const char* ext : {".VCX", ".TTT"}) fs::remove(dir.path() / "TAVOLK" / ("D" + std::string(ext)));
            testing_support::NotPlain not_plain;
            if (c.dump == "|") not_plain.plant(testing_support::NotPlain::pipe, dir.path() / "TAVOLK" / "D.VCX");
            if (c.dump == "@") not_plain.plant(testing_support::NotPlain::link_to_device, dir.path() / "TAVOLK" / "D.VCX");
            if (c.dump.size() > 1) dump("D.VCX", c.dump);
            dump("D.VCC", "stale\r\n");
            HeadlessPlatform fresh(dir.path());
            fresh.continue_after_error = go_on;
            fresh.type("D\r");
            run_converter(fresh);
            ASSERT_EQ(fresh.reported_errors.size(), 1u);
            EXPECT_EQ(fresh.reported_errors[0].code, c.error);
            EXPECT_EQ(out("D.VCC"), "stale\r\n");
            EXPECT_FALSE(exists("D.TTT"));
            EXPECT_EQ(trimmed(fresh.text(24)), c.reading_shown ? "Lettura in corso ...." : "");
            EXPECT_EQ(trimmed(fresh.text(25).substr(0, 79)), go_on ? "Press any key to continue" : "");
            EXPECT_FALSE(fresh.files().is_open(kConverterFile));
        }
    }
}

// An output file that cannot be opened ends the run too: a worksheet file that was not
// written is not read back, a stale one included.
TEST_F(Converter, UnwritableOutputsEndTheRun) {
    for (const std::string blocked : {"D.VCC", "D.TTT"}) {
        SCOPED_TRACE(blocked);
        fs::remove_all(dir.path() / "TAVOLK");
        dump("D.VCX", converter_fixture("SMALL.VCX"));
        if (blocked == "D.TTT") dump("D.VCC", "stale\r\n");
        fs::create_directories(dir.path() / "TAVOLK" / blocked);   // no file can take its place
        HeadlessPlatform fresh(dir.path());
        fresh.type("D\r");
        run_converter(fresh);
        ASSERT_EQ(fresh.reported_errors.size(), 1u);
        EXPECT_NE(fresh.reported_errors[0].code, 0);
        if (blocked == "D.VCC") {
            EXPECT_FALSE(exists("D.TTT"));
            EXPECT_EQ(trimmed(fresh.text(24)), "Lettura in corso ....");
        } else {
            EXPECT_EQ(out("D.VCC"), converter_fixture("SMALL.VCC"));
        }
        EXPECT_EQ(trimmed(fresh.text(25).substr(0, 79)), "Press any key to continue");
    }
}

// Both outputs go through the temporary name D.$$$, and neither touches what stands there: a
// user's file of that name, or a link planted there, whether it stands before the run or is
// planted while the worksheet file is written.  Both files are written as files of their own.
TEST_F(Converter, OutputsLeaveWhatStandsAtTheTemporaryName) {
    for (const bool link : {false, true}) {
        for (const bool meanwhile : {false, true}) {
            SCOPED_TRACE(std::string(link ? "a link" : "a user's file") + (meanwhile ? ", planted meanwhile" : ""));
            fs::remove_all(dir.path() / "TAVOLK");
            testing_support::OutsideFile outside;
            dump("D.VCX", converter_fixture("SMALL.VCX"));
            const fs::path temp = dir.path() / "TAVOLK" / "D.$$$";
            auto plant = [&] {
                if (link)
                    outside.link_from(temp);
                else
                    std::ofstream(temp) << "the user's own";
            };
            HeadlessPlatform fresh(dir.path());
            bool planted = !meanwhile;
            if (meanwhile) {
                fresh.files().set_fault_hook([&](const std::string& step) {
                    if (!planted && step == "sync") {
                        plant();
                        planted = true;
                    }
                    return 0;
                });
            } else {
                plant();
            }
            fresh.type("D\r");
            run_converter(fresh);
            EXPECT_TRUE(planted);
            EXPECT_TRUE(fresh.reported_errors.empty());
            EXPECT_TRUE(outside.unchanged());
            for (const char* name : {"D.VCC", "D.TTT"})
                EXPECT_TRUE(testing_support::is_plain_file(dir.path() / "TAVOLK" / name)) << name;
            EXPECT_EQ(out("D.VCC"), converter_fixture("SMALL.VCC"));
            EXPECT_EQ(out("D.TTT"), converter_fixture("SMALL.TTT"));
            EXPECT_EQ(fs::is_symlink(temp), link);
            if (!link) {
                EXPECT_EQ(out("D.$$$"), "the user's own");
            }
        }
    }
}

// A setting that gives no cell name (a column far left of A) is reported; the worksheet file
// keeps the records before it and the copy is still written from the dump's settings.
TEST_F(Converter, ASettingWithoutACellNameIsReportedAndTheRunGoesOn) {
    dump("N.VCX", "0,0,-100,0,0,0,9\r\n0,0,1,7,LL0a\r\n-1\r\n-1\r\n" + kNoLayout);
    run("N");
    EXPECT_EQ(reported(), std::vector<int>{5});
    EXPECT_EQ(out("N.VCC"), ">A1:(LL0)a\r\n");
    EXPECT_EQ(out("N.TTT"), " 0 \r 0 \r-100 \r 0 \r 0 \r 0 \r 9 \r\n 0 \r 0 \r 1 \r 7 \r\nLL0a\r\n"
                            "-1 \r\n-1 \r\n" + kCopyNoLayout);
}

// A cell text of one character is written as ">B1:(L)", read back as "L)" and copied.
TEST_F(Converter, AOneCharacterCellTextIsConvertedAndCopied) {
    dump("ONE.VCX", kHeader9 + "1,0,0,7,L\r\n-1\r\n-1\r\n" + kNoLayout);
    run("ONE");
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(out("ONE.VCC"), ">B1:(L)\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n");
    EXPECT_EQ(out("ONE.TTT"), " 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 9 \r\n 1 \r 0 \r 0 \r 7 \r\nL)\r\n"
                              "-1 \r\n-1 \r\n" + kCopyNoLayout);
}

TEST_F(Converter, MissingFolderIsReportedAndNothingIsWritten) {
    fs::remove_all(dir.path() / "TAVOLK");
    run("D");
    EXPECT_EQ(reported(), std::vector<int>{76});
    EXPECT_FALSE(fs::exists(dir.path() / "TAVOLK"));
}

TEST_F(Converter, AClosedWindowEndsTheNameInputAtOnce) {
    struct ClosingPlatform : HeadlessPlatform {
        using HeadlessPlatform::HeadlessPlatform;
        void idle_wait(std::chrono::milliseconds) override { throw ProgramClosed{}; }
    } closing(dir.path());
    dump("D.VCX", converter_fixture("SMALL.VCX"));
    closing.type("D");   // no Enter
    run_converter(closing);
    EXPECT_FALSE(exists("D.VCC"));
    EXPECT_EQ(trimmed(closing.text(25).substr(0, 79)), "");
}

// Cells and width pairs outside the stores, and numbers too large for their fields, are
// reported and skipped whole; everything after them is read in step.
TEST_F(Converter, OutOfRangeRecordsAreSkippedWhole) {
    dump("BAD.VCX",
         "70000,0,0,0,0,0,9\r\n"        // a header item too large: reported, the field stays 0
         "96,0,1,7,LL0col96\r\n"
         "0,512,1,7,LL0row512\r\n"
         "0,-1,1,7,LL0rowminus\r\n"
         "0,1,1E39,7,LL0big\r\n"
         "0,2,1,40000,LL0flags\r\n"
         "99999,0,1,7,LL0colbig\r\n"
         "0,3,4,7,LL0good\r\n"
         "-1\r\n"
         "-2,5,2,99999,96,3,3,4,-1\r\n" + kNoLayout);
    run("BAD");
    EXPECT_EQ(reported(), (std::vector<int>{6, 9, 9, 9, 6, 6, 6, 9, 6, 9}));
    EXPECT_EQ(out("BAD.TTT"), " 0 \r 0 \r 0 \r 0 \r 0 \r 0 \r 9 \r\n"
                              " 0 \r 3 \r 4 \r 7 \r\nLL0good\r\n-1 \r\n"
                              " 3 \r 4 \r-1 \r\n" + kCopyNoLayout);
    EXPECT_EQ(out("BAD.VCC"), ">A4:(LL0)good\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/GCC4:D1\r\n/XM8\r\n");
}

// An empty sheet whose split and titles were made for 40 columns: the split and titles go,
// the split cell, second window origin and scrolling stay for the copy.
TEST_F(Converter, LayoutForFortyColumnsLosesSplitAndTitles) {
    dump("E.VCX", "0,0,0,0,1,0,7\r\n-5\r\n-1\r\n0,V,3,0,2,0,4,5,-1\r\n1,2,3,4\r\n");
    run("E");
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(out("E.VCC"), "/X>A1:>A1\r\n/GRM\r\n/GOC\r\n/GC7\r\n/XM4\r\n");
    EXPECT_EQ(out("E.TTT"), " 0 \r 0 \r 0 \r 0 \r 1 \r 0 \r 7 \r\n-1 \r\n-1 \r\n"
                            " 1 \rN\r 0 \r 0 \r 2 \r 0 \r 4 \r 5 \r-1 \r\n 0 \r 0 \r 0 \r 0 \r\n");
}

// The phases by hand: the state after the read-back, and the copy read as a dump again.
class ConverterPhases : public Converter {
protected:
    ConverterPhases() {
        s.plat = &plat;
        set_up_converter(s);
    }
    ConverterState s;
};

TEST_F(ConverterPhases, ACopyReadAsADumpGivesTheSameSheet) {
    dump("FULL.VCX", converter_fixture("FULL.VCX"));
    s.sheet_name = "FULL";
    read_sheet_dump(s);
    write_worksheet_file(s);
    read_back_worksheet_file(s);
    write_dump_copy(s);
    EXPECT_EQ(s.text_at(0, 2), "LL)");   // a short text gains the bracket on the way
    EXPECT_EQ(s.text_at(1, 0), "VF2.5");
    EXPECT_EQ(s.value_at(1, 0), 0.5f);
    EXPECT_EQ(s.flags_at(1, 0), 3);
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ(testing_support::record_against_texts(s), "");   // the read-back keeps the record

    dump("COPY.VCX", out("FULL.TTT"));
    ConverterState again;
    again.plat = &plat;
    set_up_converter(again);
    again.sheet_name = "COPY";
    read_sheet_dump(again);
    EXPECT_TRUE(plat.reported_errors.empty());
    EXPECT_EQ(again.cell_text, s.cell_text);
    EXPECT_EQ(again.cell_value, s.cell_value);
    EXPECT_EQ(again.cell_flags, s.cell_flags);
    EXPECT_EQ(again.column_width, s.column_width);
    auto fields = [](const ConverterState& c) {
        return std::vector<int>{c.cursor_col, c.cursor_row, c.left_col, c.top_row, c.manual_recalc,
                                c.calc_by_rows, c.default_col_width, c.layout_wide_mode,
                                c.split_col_count, c.split_row_count, c.split_cell_col,
                                c.split_cell_row, c.win2_left_col, c.win2_top_row, c.windows_synced,
                                c.title_cols, c.title_rows, c.title_left_col, c.title_top_row};
    };
    EXPECT_EQ(fields(again), fields(s));
    EXPECT_EQ(again.split_kind, s.split_kind);
}

TEST_F(ConverterPhases, WriterDecidesSplitAndTitlesByTheirCounts) {
    s.sheet_name = "W";
    s.default_col_width = 9;
    for (auto& w : s.column_width) w = 9;
    s.width_of(2) = -3;   // written without its sign
    s.layout_wide_mode = 1;
    s.write_text(0, 511, "LL0a");
    s.write_text(1, 0, "LL");
    // Unsplit, no titles, other window fields set: no window or title records.
    s.split_cell_col = 4;
    s.win2_left_col = 2;
    s.windows_synced = -1;
    s.title_left_col = 1;
    write_worksheet_file(s);
    const std::string common = ">A512:(LL0)a\r\n>B1:(LL)\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/GCC3:C1\r\n/XM8\r\n";
    EXPECT_EQ(out("W.VCC"), common);

    s.split_col_count = 3;
    s.split_row_count = -2;
    s.split_kind = "H";   // not consulted
    s.windows_synced = 0;
    s.title_rows = 2;
    write_worksheet_file(s);
    EXPECT_EQ(out("W.VCC"), common + "/WV3/WH2:E1:C1\r\n/WU\r\n/TH2:B1\r\n");
    s.title_cols = 1;
    write_worksheet_file(s);
    EXPECT_EQ(out("W.VCC"), common + "/WV3/WH2:E1:C1\r\n/WU\r\n/TH2:B1\r\n/TV1:B1\r\n");
}

// The read-back lands on the dump's state: only what a record carries changes.
TEST_F(ConverterPhases, ReadBackOverwritesOnlyWhatTheRecordsCarry) {
    s.sheet_name = "R";
    s.split_kind = "V";
    s.split_col_count = 4;
    s.split_row_count = 6;
    s.windows_synced = -1;
    s.write_text(5, 5, "LL0kept");
    s.value_at(0, 0) = 3;
    s.flags_at(0, 0) = 5;
    dump("R.VCC",
         "/W1\r\n"
         "\r\n"
         "/ws\r\n"
         "/WS \r\n"
         ">CS1:(LL0)outside\r\n"
         ">A513:(LL0)outside\r\n"
         ">A1:(LL0)Total\r\n"
         ">B2:(LL0)Note: see A1\r\n"
         ">A2:(LL)\r\n"
         ">BA7:(LL0)x\r\n"
         ">A3:\r\n"
         "/GCC14:D1\r\n"
         "/GC12\r\n"
         "/GCC7:C1\r\n"
         "/GCC10:D37\r\n"
         "/GCC5:CS1\r\n"
         "/X>B3:>D10\r\n"
         "/TV2:A1\r\n"
         "/TH3:B5\r\n"
         "/WV3/WH2:F5:A1\r\n");
    s.write_text(0, 2, "LL0gone");
    read_back_worksheet_file(s);
    EXPECT_EQ(reported(), (std::vector<int>{9, 9, 5, 9}));   // ">A3:" holds no cell text
    EXPECT_EQ(s.windows_synced, -1);
    EXPECT_EQ(s.text_at(0, 0), "LL0Total");
    EXPECT_EQ(s.value_at(0, 0), 3);
    EXPECT_EQ(s.flags_at(0, 0), 5);
    EXPECT_EQ(s.text_at(1, 1), "LL0Note: see A1");
    EXPECT_EQ(s.text_at(0, 1), "LL)");
    EXPECT_EQ(s.text_at(52, 6), "LL0x");
    EXPECT_EQ(s.text_at(0, 2), "LL0gone");
    EXPECT_EQ(s.text_at(5, 5), "LL0kept");
    EXPECT_EQ(s.default_col_width, 12);
    EXPECT_EQ(s.width_of(2), 7);
    EXPECT_EQ(s.width_of(3), 10);
    EXPECT_EQ(s.width_of(95), 12);
    EXPECT_EQ((std::vector<int>{s.left_col, s.top_row, s.cursor_col, s.cursor_row}),
              (std::vector<int>{1, 2, 3, 9}));
    EXPECT_EQ((std::vector<int>{s.title_cols, s.title_rows, s.title_left_col, s.title_top_row}),
              (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ((std::vector<int>{s.split_col_count, s.split_row_count, s.split_cell_col,
                                s.split_cell_row, s.win2_left_col, s.win2_top_row}),
              (std::vector<int>{3, 2, 5, 4, 0, 0}));
    EXPECT_FALSE(plat.files().is_open(kConverterFile));
}

TEST_F(ConverterPhases, ReadBackOfAFileWithoutSplitLeavesNoSplitKind) {
    s.sheet_name = "R";
    s.split_kind = "V";
    s.split_col_count = 4;
    dump("R.VCC", "\x1a/WV3:C1:A1\r\n");
    read_back_worksheet_file(s);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_EQ(s.split_col_count, 4);
}

}  // namespace
}  // namespace qm::testing_converter
