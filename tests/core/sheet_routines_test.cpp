// The sheet routines on a bare program state.
#include <gtest/gtest.h>

#include "core/sheet_routines.h"

namespace qm::testing_core {
namespace {

// Stores sized for 96 columns by 512 rows, with max_col and max_row at the last indices; tests
// that touch cell texts or widths need them, while the others use a bare state.
ProgramState with_stores() {
    ProgramState s;
    s.max_col = 95;
    s.max_row = 511;
    s.cell_text.make(96 * 512);
    s.cell_flags.assign(96 * 512, 0);
    s.column_width.assign(96, 0);
    return s;
}

TEST(MakeCellName, ColumnLettersThenBareRowDigits) {
    struct Case { int col, row; const char* name; };
    // Rows print as row+1 without a sign, so -5 gives 4 and -1 gives 0, and 32767 gives 32768 with
    // no 16-bit wrap; columns from 26 on take two letters.
    const Case cases[] = {{0, 0, "A1"},      {25, 99, "Z100"}, {26, 0, "AA1"},  {27, 0, "AB1"},
                          {51, 9, "AZ10"},   {52, 0, "BA1"},   {95, 511, "CR512"},
                          {3, -5, "D4"},     {0, -1, "A0"},    {1, 32767, "B32768"}};
    ProgramState s;
    for (const Case& c : cases) {
        s.name_col = static_cast<int16_t>(c.col);
        s.name_row = static_cast<int16_t>(c.row);
        make_cell_name(s);
        EXPECT_EQ(s.cell_name, c.name) << c.col << "," << c.row;
    }
    s.name_col = -66;
    EXPECT_THROW(make_cell_name(s), RuntimeError);
}

TEST(ReadCellAttr, ThirdCharacterReadUnsigned) {
    struct Case { ByteString text; int attr; };
    const Case cases[] = {{"", -48},    {"L", 0},     {"LR0abc", 0},          {"VG5", 5},
                          {"LL:x", 10}, {"VI?1", 15}, {"LL\xE9x", 233 - 48}};
    // The text is written at the cursor cell, which is the cell read_cell_attr reads; the
    // attribute is the third byte minus 48, taken unsigned, so 0xE9 gives 185.
    ProgramState s = with_stores();
    s.cursor_col = 7;
    s.cursor_row = 300;
    for (const Case& c : cases) {
        s.write_text(7, 300, c.text);
        read_cell_attr(s);
        EXPECT_EQ(s.cell_attr, c.attr) << c.text;
    }
}

TEST(NoteUsedExtent, RaisesEachCoordinateSeparately) {
    ProgramState s;
    s.last_used_col = 5;
    s.last_used_row = 2;
    s.cursor_col = 3;
    s.cursor_row = 9;
    // Each coordinate is raised to the cursor's only when the cursor's is larger, so column 5
    // stays with the cursor at 3, and a cursor at 0,0 lowers neither.
    note_used_extent(s);
    EXPECT_EQ(s.last_used_col, 5);
    EXPECT_EQ(s.last_used_row, 9);
    s.cursor_col = 0;
    s.cursor_row = 0;
    note_used_extent(s);
    EXPECT_EQ(s.last_used_col, 5);
    EXPECT_EQ(s.last_used_row, 9);
}

TEST(SetPrinterCodes, StringsByPrinterType) {
    const std::string esc = "\x1b";
    struct Case { int type; std::string on, off, comp, norm; };
    const Case cases[] = {{0, "", "", "", ""},
                          {5, "", "", "", ""},
                          {-1, "", "", "", ""},
                          {1, esc + "E", esc + "F", "\x0f", "\x12"},
                          {2, esc + "(s7B", esc + "(s0B", esc + "&k2S", esc + "&k0S"}};
    ProgramState s;
    for (const Case& c : cases) {
        // A stale value is put in first, so the empty strings for types 0, 5 and -1 show the codes
        // are cleared and not left over.
        s.bold_on = "stale";
        s.printer_type = static_cast<int16_t>(c.type);
        set_printer_codes(s);
        EXPECT_EQ(s.bold_on, c.on) << c.type;
        EXPECT_EQ(s.bold_off, c.off) << c.type;
        EXPECT_EQ(s.prn_compressed, c.comp) << c.type;
        EXPECT_EQ(s.prn_normal, c.norm) << c.type;
        EXPECT_EQ(s.prn_end, "\x0c") << c.type;
        // Every printer type also sets the memory total to the same 655360.
        EXPECT_EQ(s.memory_total, 655360.0f);
    }
}

TEST(ResetColumnWidths, EveryColumnGetsTheGlobalWidth) {
    ProgramState s = with_stores();
    s.default_col_width = 12;
    reset_column_widths(s);
    EXPECT_EQ(s.width_of(0), 12);
    EXPECT_EQ(s.width_of(95), 12);
}

}  // namespace
}  // namespace qm::testing_core
