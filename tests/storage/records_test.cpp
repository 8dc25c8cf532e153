// The worksheet file's record writer and reader, in both programs' forms.
#include <functional>

#include "converter/converter.h"
#include "formula/reference.h"
#include "screen/display.h"
#include "storage/worksheet_records.h"
#include "tests/support/sheet_by_hand.h"

namespace qm::testing_storage {
namespace {

using testing_support::StorageState;

using Records = StorageState;

// Fixes the separator at ":" before writing, so the expected texts never depend on what the state
// held before; each line the writer hands over gets "\r\n" appended, as write_worksheet_records
// puts it in the file.
std::string written(ProgramState& s, const RecordWriteOptions& o) {
    std::string out;
    s.field_sep = ":";
    build_worksheet_records(s, o, [&](const std::string& line) { out += line + "\r\n"; });
    return out;
}

// The worksheet program's forms.
std::string written(ProgramState& s) { return written(s, worksheet_writing(s)); }

// Applies the lines in order; a line that throws stops the rest, and the lines before it stay
// applied.
void apply_lines(ProgramState& s, const std::vector<std::string>& lines,
                 const RecordReadOptions& o) {
    s.field_sep = ":";
    for (const std::string& l : lines) apply_worksheet_record(s, l, o);
}

// Uses the worksheet program's reading options, built from the state itself.
void apply_lines(ProgramState& s, const std::vector<std::string>& lines) {
    apply_lines(s, lines, worksheet_reading(s));
}

// With no cell the writer gives the six settings records alone; /XM8 follows wide_mode 1 here, and
// wide_mode 0 gives /XM4 in the test of the settings below.
TEST_F(Records, EmptySheetGivesOnlyTheSettings) {
    EXPECT_EQ(written(s), "/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n");
}

// Only the used extent is scanned, from B5 back to A1, and empty cells give no record, so F6 and
// B1 are left out; /X>B3:>AB100 is the origin (column 1, row 2) then the cursor (column 27, row
// 99), each named one-based.
TEST_F(Records, CellsOfTheUsedExtentFromBottomRightBackToA1) {
    s.write_text(1, 1, "VG0A1+2");
    s.write_text(0, 4, "LL0Totale");
    s.write_text(0, 0, "LR0a:b) c");   // ":" and ")" are written as they are
    s.write_text(1, 4, "LL");           // shorter than its prefix
    s.write_text(5, 5, "LL0outside");   // beyond the used extent
    s.last_used_col = 1;
    s.last_used_row = 4;
    s.left_col = 1;
    s.top_row = 2;
    s.cursor_col = 27;
    s.cursor_row = 99;
    EXPECT_EQ(written(s),
              ">B5:(LL)\r\n>A5:(LL0)Totale\r\n>B2:(VG0)A1+2\r\n>A1:(LR0)a:b) c\r\n"
              "/X>B3:>AB100\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n");
}

// A /GCC record is written only for a column whose width differs from the default, wherever it
// stands: column 3 (D), column 4 (E) and column 95 (CR). Both title records share the anchor B4
// (column 1, row 3), and a split replaces /W1 with its /WV line and the /WS of windows_synced -1.
TEST_F(Records, SettingsRecordsInTheirOrder) {
    s.manual_recalc = 1;
    s.calc_by_rows = 1;
    s.default_col_width = 12;
    for (auto& w : s.column_width) w = 12;
    s.width_of(3) = 7;
    s.width_of(95) = 32;   // outside the used extent too
    s.width_of(4) = 9;     // differs from the default of 12
    s.wide_mode = 0;
    s.split_kind = "V";
    s.split_col_count = 5;
    s.split_cell_col = 3;
    s.win2_left_col = 0;
    s.windows_synced = -1;
    s.title_rows = 2;
    s.title_cols = 1;
    s.title_left_col = 1;
    s.title_top_row = 3;
    EXPECT_EQ(written(s),
              "/X>A1:>A1\r\n/GRM\r\n/GOR\r\n/GC12\r\n/GCC7:D1\r\n/GCC9:E1\r\n/GCC32:CR1\r\n"
              "/XM4\r\n/WV5:D1:A1\r\n/WS\r\n/TH2:B4\r\n/TV1:B4\r\n");

    // A horizontal split with windows_synced 0 gives /WH and /WU, and with title_rows at 0 the /TH
    // record is dropped.
    s.split_kind = "H";
    s.split_col_count = 0;
    s.split_row_count = 6;
    s.windows_synced = 0;
    s.title_rows = 0;
    const std::string out = written(s);
    EXPECT_NE(out.find("/XM4\r\n/WH6:D1:A1\r\n/WU\r\n/TV1:B4\r\n"), std::string::npos) << out;
}

// In the converter's form, cells are taken from the whole store and not only the used extent, and
// /XM follows layout_wide_mode. A vertical kind whose counts are both zero gives neither a /W
// record nor /W1.
TEST_F(Records, ConverterFormColumnByColumnWithoutOneWindowRecord) {
    const RecordWriteOptions conv = converter_write_options();
    s.write_text(1, 0, "LL0b");
    s.write_text(0, 511, "LL0a");   // written though the used extent is A1
    s.layout_wide_mode = 0;       // wide_mode stays 1
    s.split_kind = "V";           // both counts 0: no window record at all
    EXPECT_EQ(written(s, conv), ">A512:(LL0)a\r\n>B1:(LL0)b\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM4\r\n");

    // With both counts nonzero, one line holds both, the column count first, and -2 is written as
    // 2.
    s.split_col_count = 3;
    s.split_row_count = -2;       // a negative count loses its minus
    EXPECT_NE(written(s, conv).find("/XM4\r\n/WV3/WH2:A1:A1\r\n/WU\r\n"), std::string::npos);
}

// The file number is opened and closed around the writer, which only writes to it.
TEST_F(Records, WriterWritesCrLfLinesToTheFile) {
    s.write_text(0, 0, "VG012");
    FileTable& files = plat->files();
    files.open_file("OUT.VCC", FileMode::output, 1);
    write_worksheet_records(s, files, 1, worksheet_writing(s));
    files.close_file(1);
    EXPECT_EQ(read("OUT.VCC"), ">A1:(VG0)12\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n");
}

// Each case: lines read into a fresh sheet, then a check of the state.
struct ReadCase {
    const char* what;
    std::vector<std::string> lines;
    // Runs after all the lines of the case, on the state they left.
    std::function<void(const ProgramState&)> check;
};

// Each case has its own fresh sheet, so no case sees what another one set.
TEST_F(Records, ReaderAppliesEachRecord) {
    const ReadCase cases[] = {
        {"ignored lines", {"/WS ", "/XM6", "", "/gra", "/GRAX", "x"},
         [](const ProgramState& st) {
             // None of these lines throws: "/WS " has a trailing space, /XM6 names no mode, and
             // lower-case or longer keys match no record, so the defaults stay.
             EXPECT_EQ(st.windows_synced, 0);
             EXPECT_EQ(st.layout_wide_mode, 1);
             EXPECT_EQ(st.manual_recalc, 0);
         }},
        {"modes", {"/GRM", "/GOR", "/WS", "/XM4"},
         [](const ProgramState& st) {
             EXPECT_EQ(st.manual_recalc, 1);
             EXPECT_EQ(st.calc_by_rows, 1);
             EXPECT_EQ(st.windows_synced, -1);
             EXPECT_EQ(st.layout_wide_mode, 0);
         }},
        {"window and cursor", {"/X>B3:>D10"},
         [](const ProgramState& st) {
             // Names read one-based become zero-based fields: B3 gives column 1, row 2, and D10
             // gives column 3, row 9.
             EXPECT_EQ(st.left_col, 1);
             EXPECT_EQ(st.top_row, 2);
             EXPECT_EQ(st.cursor_col, 3);
             EXPECT_EQ(st.cursor_row, 9);
         }},
        {"default then one column", {"/GC12", "/GCC7:C1", "/GCC10:D37"},
         [](const ProgramState& st) {
             // /GC sets the default and every column at once, and each later /GCC changes one
             // column; the row in its name (D37) plays no part.
             EXPECT_EQ(st.default_col_width, 12);
             EXPECT_EQ(st.column_width[0], 12);
             EXPECT_EQ(st.column_width[2], 7);
             EXPECT_EQ(st.column_width[3], 10);
             EXPECT_EQ(st.column_width[95], 12);
         }},
        {"a column width before the default is lost", {"/GCC7:C1", "/GC12"},
         [](const ProgramState& st) { EXPECT_EQ(st.column_width[2], 12); }},
        {"widths narrower than the commands make, as converted files hold", {"/GC1", "/GCC4:B1"},
         [](const ProgramState& st) {
             // The reader accepts widths down to 1 for the default and 4 for a column.
             EXPECT_EQ(st.column_width[0], 1);
             EXPECT_EQ(st.column_width[1], 4);
         }},
        {"the largest locked titles and split the commands make", {"/TH21:A2", "/TV13:A1", "/WV12:B1:A1"},
         [](const ProgramState& st) {
             EXPECT_EQ(st.title_rows, 21);
             EXPECT_EQ(st.title_cols, 13);
             EXPECT_EQ(st.split_col_count, 12);
         }},
        {"widths a line can show and titles as many as the sheet holds",
         {"/GC79", "/GCC40:B1", "/TH512:A1", "/TV95:A1", "/WV75:BX1:A1"},
         [](const ProgramState& st) {
             // These are the upper bounds the reader takes: 79, 512, 95 and 75 pass, while the bad
             // cases below show that 80, 513, 96 and 76 are refused.
             EXPECT_EQ(st.column_width[0], 79);
             EXPECT_EQ(st.column_width[1], 40);
             EXPECT_EQ(st.title_rows, 512);
             EXPECT_EQ(st.title_cols, 95);
             EXPECT_EQ(st.split_col_count, 75);
         }},
        {"titles share one anchor", {"/TV2:A1", "/TH3:B5"},
         [](const ProgramState& st) {
             // A second title record moves the shared anchor to B5 (column 1, row 4) and leaves
             // the other count, 2, as it was.
             EXPECT_EQ(st.title_cols, 2);
             EXPECT_EQ(st.title_rows, 3);
             EXPECT_EQ(st.title_left_col, 1);
             EXPECT_EQ(st.title_top_row, 4);
         }},
        {"titles of the other screen mode cancel titles and split",
         {"/WV3:F1:A1", "/XM4", "/TH2:A3"},
         [](const ProgramState& st) {
             // The hook set below, reset_windows_on_mode_change, runs after /TH. Once /XM4 has
             // changed the mode, it clears the titles and the split, the title just read included.
             EXPECT_EQ(st.title_rows, 0);
             EXPECT_EQ(st.split_kind, "N");
             EXPECT_EQ(st.window_split, 0);
             EXPECT_EQ(st.split_col_count, 0);
         }},
        {"vertical split", {"/WV3:F1:B2"},
         [](const ProgramState& st) {
             // F1 gives split_cell_col 5 and row 0, and the second window's origin B2 gives column
             // 1, row 1.
             EXPECT_EQ(st.split_kind, "V");
             EXPECT_EQ(st.window_split, -1);
             EXPECT_EQ(st.split_col_count, 3);
             EXPECT_EQ(st.split_cell_col, 5);
             EXPECT_EQ(st.split_cell_row, 0);
             EXPECT_EQ(st.win2_left_col, 1);
             EXPECT_EQ(st.win2_top_row, 1);
         }},
        {"a split line with both counts gives both", {"/WH4:A5:A1", "/WV3/WH2:F5:A1"},
         [](const ProgramState& st) {
             // The later line replaces the earlier split; /WV first sets the kind to V, and both
             // counts are kept.
             EXPECT_EQ(st.split_kind, "V");
             EXPECT_EQ(st.split_col_count, 3);
             EXPECT_EQ(st.split_row_count, 2);
         }},
        {"one window cancels the split", {"/WH4:A5:A1", "/W1"},
         [](const ProgramState& st) {
             EXPECT_EQ(st.split_kind, "N");
             EXPECT_EQ(st.window_split, 0);
             EXPECT_EQ(st.split_row_count, 0);
         }},
        {"cell records", {">A1:(LL0)Total", ">B2:(LL0)Note: see A1", ">C3:(LR0)", ">BA7:(VG0)1+1", ">A4:(LL)"},
         [](const ProgramState& st) {
             // The three characters after "(" are always the prefix, whatever they hold. So
             // ">A4:(LL)" gives "LL)" with an empty body, and ">C3:(LR0)" gives just "LR0". The
             // used extent grows to BA7, column 52 and row 6.
             EXPECT_EQ(st.cell_text[store_index(0, 0)], "LL0Total");
             EXPECT_EQ(st.cell_text[store_index(1, 1)], "LL0Note: see A1");
             EXPECT_EQ(st.cell_text[store_index(2, 2)], "LR0");
             EXPECT_EQ(st.cell_text[store_index(52, 6)], "VG01+1");
             EXPECT_EQ(st.cell_text[store_index(0, 3)], "LL)");
             EXPECT_EQ(st.last_used_col, 52);
             EXPECT_EQ(st.last_used_row, 6);
         }},
        {"a lower-case name decodes to column 32", {">a1:(LL0)x", ">CR512:(LL0)y"},
         [](const ProgramState& st) {
             // Column letters decode as (first - 'A' + 1) * 26 + (second - 'A') for two letters,
             // so CR gives 3 * 26 + 17 = 95. One letter gives letter - 'A', so 'a' gives 97 - 65 =
             // 32.
             EXPECT_EQ(st.cell_text[store_index(32, 0)], "LL0x");
             EXPECT_EQ(st.cell_text[store_index(95, 511)], "LL0y");
         }},
        {"settings records without their ':' are ignored", {"/TH3", "/X>B2", "/GCC7", "/WV3"},
         [](const ProgramState& st) {
             // A settings record with no ':' is skipped without an error, and the defaults stay.
             EXPECT_EQ(st.title_rows, 0);
             EXPECT_EQ(st.left_col, 0);
             EXPECT_EQ(st.column_width[0], 9);
             EXPECT_EQ(st.split_kind, "N");
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramState st;
        st.plat = plat.get();
        fresh_sheet(st, 80);
        // These are the worksheet program's options, with the title hook added that the
        // mode-change case needs.
        RecordReadOptions o = worksheet_reading(st);
        o.after_title_record = reset_windows_on_mode_change;
        apply_lines(st, c.lines, o);
        c.check(st);
    }
}

// Code 5 is for a cell record with no name or no ':' after it, and code 9 for a name or value the
// sheet or screen cannot hold. Numbers are cut to their low 16 bits before the check, so 70000
// becomes 4464 and is then refused.
TEST_F(Records, BadNamesAndValuesRaiseErrorsAndChangeNothing) {
    struct Bad { const char* line; int code; };
    const Bad cases[] = {
        {">1A:(LL0)x", 9},  {">CS1:(LL0)x", 9},     {">A513:(LL0)x", 9}, {">:(LL0)x", 5},
        {">A1(LL0)x", 5},   {"/GCC7:CS1", 9},       {"/X>A600:>A1", 9},  {"/X>A1:>CS3", 9},
        {"/TH2:A0", 9},     {"/WV2:A1:ZZ1", 9},
        // values the sheet or the screen cannot hold (numbers keep their low 16 bits first)
        {"/GC", 9},         {"/GC70000", 9},        {"/GC80", 9},        {"/GCC0:B1", 9},
        {"/GCC-4:B1", 9},   {"/GCC80:B1", 9},       {"/WV76:B1:A1", 9},  {"/WV0:B1:A1", 9},
        {"/WH20:A2:A1", 9}, {"/WH-1:A2:A1", 9},     {"/TV-2:A1", 9},     {"/TH513:A500", 9},
        // every column locked leaves none to scroll
        {"/TV96:A1", 9},
        // a second window that would not start inside the main window's columns or rows
        {"/WH5:A100:A1", 9}, {"/WH5:A21:A1", 9},    {"/WH5:A1:A1", 9},   {"/WH5:A3:A4", 9},
        {"/WV3:A1:A1", 9},  {"/WV3:C1:D1", 9},      {"/WV3:CA1:A1", 9},
    };
    // Each line goes into a fresh sheet; it must throw a RuntimeError with the listed code and
    // leave every checked field at its fresh value.
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.line);
        ProgramState st;
        st.plat = plat.get();
        fresh_sheet(st, 80);
        try {
            apply_lines(st, {c.line});
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, c.code);
        }
        EXPECT_EQ(st.left_col, 0);
        EXPECT_EQ(st.title_rows, 0);
        EXPECT_EQ(st.split_kind, "N");
        EXPECT_EQ(st.last_used_col, 0);
        EXPECT_EQ(st.default_col_width, 9);
        EXPECT_EQ(st.column_width[1], 9);
        EXPECT_EQ(st.split_col_count, 0);
        EXPECT_EQ(st.split_row_count, 0);
        EXPECT_EQ(st.title_cols, 0);
    }
}

// The converter's reader skips /W1, takes A600 as row 599 with no range check, and grows no used
// extent on a cell record.
TEST_F(Records, ConverterReaderIgnoresOneWindowAndTakesNamesAsTheyAre) {
    const RecordReadOptions conv = converter_read_options();
    s.split_kind = "V";
    s.split_col_count = 2;
    apply_lines(s, {"/W1", "/X>A600:>A1", ">C3:(LL0)x"}, conv);
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ(s.split_col_count, 2);
    EXPECT_EQ(s.top_row, 599);
    EXPECT_EQ(s.last_used_col, 0);
    apply_lines(s, {"/WH3:A1:A1"}, conv);
    // /WH is taken as a kind only: window_split stays 0.
    EXPECT_EQ(s.window_split, 0);
    EXPECT_EQ(s.split_kind, "H");
    // Widths and counts are taken as they are too, in their low 16 bits.
    apply_lines(s, {"/GC", "/GCC70000:B1", "/WV200:A1:A1", "/TH500:A1"}, conv);
    // "/GC" with no number gives 0, and 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(s.default_col_width, 0);
    EXPECT_EQ(s.column_width[0], 0);
    EXPECT_EQ(s.column_width[1], 4464);
    EXPECT_EQ(s.split_col_count, 200);
    EXPECT_EQ(s.title_rows, 500);
}

// The reader parses a cell name where it stands; it leaves the parser's exchange fields as
// decode_reference leaves them for the same name, odd names included.
TEST_F(Records, CellNamesLeaveTheParsersFieldsAsDecodeReferenceDoes) {
    // The expected fields come from decode_reference, set up as the reader would set it: the body
    // holds the name, scan_char its first character, and loop_i is 1.
    for (const std::string name : {"A1", "CR512", "b7", "AB", "A", "A0", "Z99999", "A32768", "@5",
                                   "AZ1x", "A1 B", "[3", "\xff" "2", "1A", "AAA9"}) {
        SCOPED_TRACE(name);
        ProgramState want;
        want.cell_body = name;
        want.scan_char = name.substr(0, 1);
        want.loop_i = 1;
        decode_reference(want);
        try {
            apply_lines(s, {">" + name + ":(LL0)x"});
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, 9);   // a name outside the sheet
        }
        EXPECT_EQ(s.eval_col, want.eval_col);
        EXPECT_EQ(s.eval_row, want.eval_row);
        EXPECT_EQ(s.ref_old_text, want.ref_old_text);
        EXPECT_EQ(s.loop_i, want.loop_i);
        EXPECT_EQ(s.scan_char, want.scan_char);
        EXPECT_EQ(s.cell_body, name);
    }
}

// Every line end the file reader knows, a long record before a short one, a last record
// without its line end.
TEST_F(Records, ReaderTakesEachLineOfTheFileWhole) {
    // One record of 5000 characters comes first, then lines ended by CRLF, LF, CR and LF-CR, and a
    // last line with no end at all.
    const std::string long_text(5000, 'x');
    write("IN.VCC", ">A1:(LL0)" + long_text + "\r\n>A2:(LL0)ab\n>A3:(LL0)c\r>A4:(LL0)d\n\r/GRM\r\n>B1:(LL0)e");
    FileTable& files = plat->files();
    files.open_file("IN.VCC", FileMode::input, 1);
    read_worksheet_records(s, files, 1, worksheet_reading(s));
    EXPECT_EQ(s.text_at(0, 0), "LL0" + long_text);
    EXPECT_EQ(s.text_at(0, 1), "LL0ab");
    EXPECT_EQ(s.text_at(0, 2), "LL0c");
    EXPECT_EQ(s.text_at(0, 3), "LL0d");
    EXPECT_EQ(s.text_at(1, 0), "LL0e");
    EXPECT_EQ(s.manual_recalc, 1);
    // record_line keeps the last line read, and A4 sets last_used_row to 3.
    EXPECT_EQ(s.record_line, ">B1:(LL0)e");
    EXPECT_EQ(s.last_used_row, 3);
}

// Writing, reading into a fresh sheet and writing again must give the same bytes.
TEST_F(Records, WrittenRecordsReadBackToTheSameSheet) {
    s.write_text(2, 3, "VG0A1*2");
    s.write_text(0, 0, "LC1Titolo: x)");
    s.last_used_col = 2;
    s.last_used_row = 3;
    s.width_of(2) = 14;
    s.cursor_col = 2;
    s.cursor_row = 3;
    s.split_kind = "H";
    s.split_row_count = 5;
    s.split_cell_row = 10;
    s.windows_synced = -1;
    s.title_cols = 1;
    const std::string text = written(s);

    ProgramState back;
    back.plat = plat.get();
    fresh_sheet(back, 80);
    std::vector<std::string> lines;
    // Every written line ends in "\r\n", so find always succeeds, and at lands exactly on the end
    // after the last line.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    apply_lines(back, lines);
    EXPECT_EQ(back.cell_text, s.cell_text);
    EXPECT_EQ(back.column_width, s.column_width);
    EXPECT_EQ(written(back), text);
}

}  // namespace
}  // namespace qm::testing_storage
