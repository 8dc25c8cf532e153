// Cell rendering on the grid and in the cursor slot.
#include "tests/screen/grid_fixture.h"

#include "platform/number_text.h"
#include "screen/grid.h"
#include "screen/cursor.h"

namespace qm::testing_screen {
namespace {

// One grid case: A1's stored text, value and flags, column A's width, and the exact text expected
// in A1's slot.
struct RenderCase {
    const char* name;
    const char* text;   // cell A1
    float value;
    int flags;
    int width;          // width of column A
    const char* shown;  // the slot of A1 on the grid
};

const RenderCase kCases[] = {
    {"general", "VG03.14159", 3.14159f, 7, 9, "  3.14159"},
    {"general half", "VG0.5", 0.5f, 7, 9, "       .5"},
    {"general seven digits", "VG01234567", 1234567, 7, 9, "  1234567"},
    {"general eight digits", "VG012345678", 12345678, 7, 9, " 12345678"},
    {"integer eight digits", "VI012345678", 12345678, 7, 9, " 12345678"},
    {"general exponent cut", "VG0123456789", 123456789.0f, 7, 9, " 1.23E+08"},
    {"general small", "VG0.0000123456", 0.0000123456f, 7, 9, " .0000123"},
    {"general wide integer", "VG0123456", 123456, 7, 6, " 1E+05"},
    {"general wide negative", "VG0-1234567", -1234567, 7, 7, " -1E+06"},
    {"general decimals cut", "VG02/3", 2.0f / 3.0f, 7, 6, " .6666"},
    {"integer half up", "VI02.5", 2.5f, 7, 9, "        3"},
    {"integer half down", "VI0-2.5", -2.5f, 7, 9, "       -3"},
    {"integer below half", "VI0.4", 0.4f, 7, 9, "        0"},
    {"money", "V$03.14159", 3.14159f, 7, 9, "     3.14"},
    {"money whole", "V$05", 5, 7, 9, "     5.00"},
    {"money half", "V$0.5", 0.5f, 7, 9, "     0.50"},
    {"money negative fraction", "V$0-.25", -0.25f, 7, 9, "    -0.25"},
    {"money cut not rounded", "V$0-1234.5678", -1234.5678f, 7, 9, " -1234.56"},
    {"money too wide", "V$01234567", 1234567, 7, 9, " 1234567."},
    {"money tiny fixed", "V$0.00001", 0.00001f, 7, 9, "     0.00"},
    {"money tiny exponent", "V$0.0000123456", 0.0000123456f, 7, 9, "     0.00"},
    {"money picture overflow", "V$012345678", 12345678, 7, 9, "%12345678"},
    {"money exponent", "V$01.5E9", 1.5e9f, 7, 9, "  1.5E+09"},
    {"money picture wide column", "V$012345678", 12345678, 7, 12, " 12345678.00"},
    {"bars", "V*03.7", 3.7f, 7, 9, " ***     "},
    {"bars clamped", "V*020", 20, 7, 9, " ********"},
    {"bars huge", "V*01E30", 1e30f, 7, 9, " ********"},
    {"bars negative", "V*0-3", -3, 7, 9, "         "},
    {"bars zero", "V*00", 0, 7, 9, "         "},
    {"label left", "LL0ABC", 0, 7, 9, "ABC      "},
    {"label right", "LR0ABC", 0, 7, 9, "      ABC"},
    {"label centre", "LC0ABC", 0, 7, 9, "   ABC   "},
    {"label cut", "LL0HELLO WORLD", 0, 7, 9, "HELLO WOR"},
    {"label repeated", "L-0=", 0, 7, 9, "========="},
    {"label unknown format", "LX0AB", 0, 7, 9, "AB       "},
    {"label over error flags", "LL0Hi", 1.7e38f, 71, 9, "Hi       "},
    {"empty", "", 0, 7, 9, "         "},
    {"error flag", "VG01/0", 1, 71, 9, "    ERROR"},
    {"na flag", "VG0@NA", 1, 135, 9, "       NA"},
    {"error value beats na", "VG0@NA", 1.7e38f, 135, 9, "    ERROR"},
    {"iserror shows value", "VG0@ISERROR(B1)", 1, 71, 9, "        1"},
    {"iserror of error value", "VG0@ISERROR(B1)", 1.7e38f, 7, 9, "    ERROR"},
    {"true", "VG0@TRUE", 1, 7, 9, "     TRUE"},
    {"false word", "VG0@FALSE", 0, 7, 9, "    FALSE"},
    {"comparison true", "VG0A2>B2", 1, 7, 9, "     TRUE"},
    {"comparison false", "VG0A2>B2", 0, 7, 9, "    FALSE"},
    {"comparison in product", "VG07*(2>1)", 7, 7, 9, "     TRUE"},
    {"if is a number", "VG0@IF(A2>0,1,0)", 1, 7, 9, "        1"},
    {"comparison fraction", "VG0A2>B2", 2.5f, 7, 9, "      2.5"},
    {"comparison negative", "VG0A2>B2", -1, 7, 9, "       -1"},
    {"true in narrow column", "VG0A2=B2", 1, 7, 3, "TRU"},
    {"hidden", "VG;42", 42, 7, 9, "*********"},
    {"hidden attribute 10", "LL:secret", 0, 7, 9, "*********"},
    {"lchoose error value", "VG0@LCHOOSE(1,C1:C9)", 1.7e38f, 7, 9, "    ERROR"},
    {"lchoose chosen cell", "VG0@LCHOOSE(3,C2:C9)", 2.3f, 7, 9, "      xyz"},
    {"lchoose chosen formula", "VG0@LCHOOSE(3,C2:C9)", 2.4f, 7, 9, "1+1      "},
    {"lchoose outside the sheet", "VG0@LCHOOSE(1,C1:C9)+500", 502.3f, 7, 9, "ERROR    "},
};

// The parameter is the screen width, 80 or 40.
class Render : public GridScreen, public ::testing::WithParamInterface<int> {};

// A1's slot starts at index 3, after the three row-number cells. On header row 3, the bar before
// column B sits at column 4+width, e.g. 13 for width 9.
TEST_P(Render, CellSlotsOnTheGridInBothWidths) {
    setup(GetParam());
    for (const RenderCase& c : kCases) {
        SCOPED_TRACE(c.name);
        put(0, 0, c.text, c.value, c.flags);
        // The @LCHOOSE cases depend on these two cells. With value 2.3 the slot shows C4's "xyz";
        // with 2.4 it shows C5's formula text "1+1", left-aligned.
        put(2, 3, "LR0xyz");     // C4, chosen by the @LCHOOSE cases
        put(2, 4, "VG01+1", 2);  // C5
        s.width_of(0) = static_cast<int16_t>(c.width);
        redraw_sheet(s);
        EXPECT_EQ(row(4).substr(3, c.width), c.shown);
        // The next column starts right after the slot, whatever the slot showed.
        EXPECT_EQ(chr_at(3, 4 + c.width), 179);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, Render, ::testing::Values(80, 40),
                         ::testing::PrintToStringParamName());

// A1 is empty and occupies columns 4 to 12. Marked B1 occupies 13 to 21 in the mark pair, C1
// starts at 22 in the cell pair, and column 1 of the row-number frame keeps the frame pair.
TEST_F(GridScreen, CellColoursFollowTheMarksAndTheBlanksAfterTheLastCell) {
    put(1, 0, "LL0marked");
    s.print_range_marks[store_index(1, 0)] = 1;
    redraw_sheet(s);
    EXPECT_EQ(attr(4, 4), kCellAttr);
    EXPECT_EQ(attr(4, 13), kMarkAttr);
    EXPECT_EQ(attr(4, 22), kCellAttr);
    EXPECT_EQ(attr(4, 80), kCellAttr);   // the row's tail in the last cell's pair
    EXPECT_EQ(attr(4, 1), kFrameAttr);
}

// With a money picture, picture_text gives all 12 characters "%12345678.00" for print.
// number_field cuts them to the 9-cell width, and the general format takes the integer picture
// instead.
TEST_F(GridScreen, PicturesAreCutOnTheScreenAndWholeInPrint) {
    const NumberRendering r = render_number(12345678, 9, "$");
    EXPECT_EQ(r.picture, kMoneyPicture);
    EXPECT_EQ(picture_text(s.number_picture_source, r, 9), "%12345678.00");
    EXPECT_EQ(number_field(s.number_picture_source, r, 9), "%12345678");
    const NumberRendering g = render_number(12345678, 9, "G");
    EXPECT_EQ(g.picture, kIntegerPicture);
    EXPECT_EQ(number_field(s.number_picture_source, g, 9), " 12345678");
}

// A number drawn through its picture leaves nothing behind for the cells drawn after it.
TEST_F(GridScreen, APictureIsNeverPrintedForTheNextCell) {
    // A1 is drawn through a picture, yet B1 and A2 still show only their own labels, padded to 9.
    put(0, 0, "VG012345678", 12345678);
    put(1, 0, "LL0plain");
    put(0, 1, "LL0below");
    redraw_sheet(s);
    EXPECT_EQ(row(4).substr(3, 9), " 12345678");
    EXPECT_EQ(row(4).substr(12, 9), "plain    ");
    EXPECT_EQ(row(5).substr(3, 9), "below    ");
}

// An unknown alignment code returns the text as given, trailing blanks included, without padding
// to 9. Repeating an empty text gives 9 blanks.
TEST(LabelRenderer, UnknownCodeLeavesTheTextUnpaddedAndRepeatOfNothingIsBlank) {
    EXPECT_EQ(render_label("AB   ", 9, "?"), "AB   ");
    EXPECT_EQ(render_label("", 9, "-"), std::string(9, ' '));
}

// The cursor slot decides in its own order: TRUE/FALSE, @LCHOOSE and pictures come before
// "NA"/"ERROR", and before the asterisks of a hidden cell.
struct SlotCase {
    // grid is A1 as the redrawn grid shows it; slot is A1 once the cursor is drawn on it.
    const char* name;
    const char* text;
    float value;
    int flags;
    const char* grid;
    const char* slot;
};

// For example, a comparison carrying the error flag shows ERROR on the grid but TRUE in the cursor
// slot. A hidden number shows asterisks in both, and a hidden error shows ERROR in both.
const SlotCase kSlotCases[] = {
    {"comparison with error flag", "VG0A2>B2", 1, 71, "    ERROR", "     TRUE"},
    {"picture with error flag", "VG012345678", 12345678, 71, "    ERROR", " 12345678"},
    {"lchoose error value", "VG0@LCHOOSE(1,C1:C9)", 1.7e38f, 7, "    ERROR", "ERROR    "},
    {"lchoose with na flag", "VG0@LCHOOSE(3,C2:C9)", 2.3f, 135, "       NA", "      xyz"},
    {"hidden comparison", "VG;A2>B2", 0, 7, "*********", "    FALSE"},
    {"hidden number", "VG;42", 42, 7, "*********", "*********"},
    {"hidden error", "VG;1/0", 1.7e38f, 71, "    ERROR", "    ERROR"},
    {"label", "LC0mid", 0, 7, "   mid   ", "   mid   "},
    {"label over na flags", "LL0x", 0, 135, "x        ", "x        "},
    {"number", "VG042", 42, 7, "       42", "       42"},
};

// C4 is placed once, for the @LCHOOSE cases. The cursor slot covers columns 4 to 12 in the
// highlight pair. Status cells 12 and 13 show the first two characters of the cell text, e.g.
// "VG".
TEST_F(GridScreen, CursorSlotOrderOfDecisions) {
    put(2, 3, "LR0xyz");
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(c.name);
        put(0, 0, c.text, c.value, c.flags);
        redraw_sheet(s);
        EXPECT_EQ(row(4).substr(3, 9), c.grid);
        // The work text is non-empty here; the blanked-cell test sets it empty instead.
        s.work_text = "x";
        show_cell_at_cursor(s);
        EXPECT_EQ(row(4).substr(3, 9), c.slot);
        EXPECT_EQ(attr(4, 4), kHighlightAttr);
        EXPECT_EQ(attr(4, 12), kHighlightAttr);
        EXPECT_EQ(status_cells().substr(11, 2), std::string(c.text).substr(0, 2));
    }
}

// With flags 71 but no text and an empty work text, the slot is nine blanks and status cells 12
// and 13 are blank.
TEST_F(GridScreen, CursorSlotForABlankedCell) {
    put(0, 0, "", 0, 71);
    s.work_text = "";
    show_cell_at_cursor(s);
    EXPECT_EQ(row(4).substr(3, 9), std::string(9, ' '));
    EXPECT_EQ(status_cells().substr(11, 2), "  ");
}

}  // namespace
}  // namespace qm::testing_screen

namespace qm::testing_screen {
namespace {

// A chosen row whose number ends in 0 still shows its own cell after a recalculation.
TEST_F(GridScreen, LchooseShowsTheExactChosenCell) {
    // C11 is the tenth cell of C2:C20 and C2 the first. The last-used bounds cover column index 2
    // and row index 20, so the range lies inside what recalculation sees.
    put(2, 10, "LR0ten");
    put(2, 1, "LR0one");
    put(0, 0, "VG0@LCHOOSE(10,C2:C20)");
    s.last_used_col = 2;
    s.last_used_row = 20;
    recalculate_sheet(s);
    // Both the grid and the cursor slot must show C11's "ten", never C2's "one".
    redraw_sheet(s);
    EXPECT_EQ(row(4).substr(3, 9), "      ten");
    s.work_text = "x";
    show_cell_at_cursor(s);
    EXPECT_EQ(row(4).substr(3, 9), "      ten");
}

}  // namespace
}  // namespace qm::testing_screen
