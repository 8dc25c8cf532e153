// The grid redraw: header row, row numbers, column fit counts, pictures and screen bounds.
#include "tests/screen/grid_fixture.h"
#include "screen/grid.h"
#include "screen/cursor.h"

namespace qm::testing_screen {
namespace {

// Character 179 is the vertical bar that opens every header cell and closes the header row.
const std::string kBar(1, static_cast<char>(179));

// Builds a header cell of width w: the bar, then w - 1 blanks with the letters placed at w / 2, or
// at w / 2 - 1 for two letters. For w = 9, A sits at index 4 (bar, three blanks, A, four blanks)
// and AA at 3 and 4.
std::string header_cell(const std::string& letters, int w, bool two = false) {
    std::string t = kBar + std::string(static_cast<size_t>(w - 1), ' ');
    const int h = w / 2;
    if (two)
        t.replace(static_cast<size_t>(h - 1), 2, letters);
    else
        t.replace(static_cast<size_t>(h), letters.size(), letters);
    return t;
}

// Eight columns of nine after the three-character row numbers end at screen column 75, so the bar
// falls on 76 and four blanks finish the 80.
TEST_F(GridScreen, NewSheetAtEightyColumns) {
    put(0, 0, "LL0Title");
    put(7, 19, "VG042", 42);
    redraw_sheet(s);
    EXPECT_EQ(s.shown_col_count, 8);
    std::string header = "   ";
    for (char c = 'A'; c <= 'H'; ++c) header += header_cell(std::string(1, c), 9);
    header += kBar + "    ";
    EXPECT_EQ(row(3), header);
    EXPECT_EQ(row(4), "  1Title" + std::string(72, ' '));
    EXPECT_EQ(row(13).substr(0, 3), " 10");
    EXPECT_EQ(row(23).substr(0, 3), " 20");
    // H20 is on screen row 23 and H's slot starts 3 + 7 × 9 = 66 cells in, so 42 right-aligned in
    // it ends at offset 74.
    EXPECT_EQ(row(23).substr(66, 10), "       42 ");
    EXPECT_EQ(attr(3, 1), kFrameAttr);
    EXPECT_EQ(attr(3, 80), kFrameAttr);
    EXPECT_EQ(attr(23, 3), kFrameAttr);
    EXPECT_EQ(row(1), std::string(80, ' '));
    EXPECT_EQ(status_cells().substr(4, 2), "AC");
    EXPECT_EQ(status_cells().substr(1, 2), "00");
    EXPECT_EQ(s.work_text, "");
}

// Setting the two calculation flags changes the marks from AC to MR on the next redraw.
TEST_F(GridScreen, ModeMarksAfterEveryRedraw) {
    s.calc_by_rows = 1;
    s.manual_recalc = 1;
    redraw_sheet(s);
    EXPECT_EQ(status_cells().substr(4, 2), "MR");
    EXPECT_EQ(attr(25, 71), 15 + 16 * 4);   // the field keeps its colours
}

// At 40 columns, four slots of nine end at column 39 and the bar takes column 40.
TEST_F(GridScreen, FortyColumnsShowFourColumns) {
    setup(40);
    EXPECT_EQ(s.shown_col_count, 4);
    EXPECT_EQ(s.visible_cols, 4);
    std::string header = "   ";
    for (char c = 'A'; c <= 'D'; ++c) header += header_cell(std::string(1, c), 9);
    EXPECT_EQ(row(3), header + kBar);
    EXPECT_EQ(row(4).size(), 40u);
}

// 3 + 20 + 20 + 20 + 16 = 79, so the bar lands exactly in column 80. The row must not wrap, and
// D's right-aligned label ends at offset 78.
TEST_F(GridScreen, WidthsFillingTheLineEndWithTheBarInTheLastColumn) {
    const int widths[] = {20, 20, 20, 16};   // 3 + 76 = 79
    for (int c = 0; c < 4; ++c) s.width_of(c) = static_cast<int16_t>(widths[c]);
    put(3, 1, "LR0end");
    redraw_sheet(s);
    EXPECT_EQ(s.shown_col_count, 4);
    EXPECT_EQ(chr_at(3, 80), 179);
    EXPECT_EQ(row(5).substr(0, 3), "  2");   // the next row still starts in column 1
    EXPECT_EQ(row(5).substr(76, 3), "end");
}

TEST_F(GridScreen, CursorJustRightOfTheShownColumnsMovesTheWindow) {
    s.cursor_col = 8;   // column I, with A to H shown
    redraw_sheet(s);
    EXPECT_EQ(s.left_col, 1);
    EXPECT_EQ(row(3).substr(3, 9), header_cell("B", 9));
    EXPECT_EQ(row(3).substr(66, 9), header_cell("I", 9));
}

// Across the cases, the default count is the screen width (80, or 40 with wide_mode 0) over the
// column width, rounded down (80 / 6 → 13, 40 / 13 → 3). The recount instead fits whole columns
// into the width less four (76 / 6 → 12, 36 / 13 → 2).
TEST_F(GridScreen, DefaultWidthCountsAndPictures) {
    struct Case { int width, wide, default_visible, counted; const char* int_pic; const char* money_pic; };
    const Case cases[] = {
        {9, 1, 8, 8, "#########", "######.##"},
        {6, 1, 13, 12, "######", "###.##"},
        {7, 1, 11, 10, "#######", "####.##"},
        {12, 1, 6, 6, "   #########", "#########.##"},
        {13, 0, 3, 2, "    #########", " #########.##"},
        {32, 1, 2, 2, "                       #########", "                    #########.##"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        s.wide_mode = static_cast<int16_t>(c.wide);
        s.default_col_width = static_cast<int16_t>(c.width);
        apply_default_col_width(s);
        EXPECT_EQ(s.visible_cols, c.default_visible);
        // The pictures a number of that width goes out through.
        EXPECT_EQ(integer_picture(s.number_picture_source, c.width), c.int_pic);
        EXPECT_EQ(money_picture_of(integer_picture(s.number_picture_source, c.width)), c.money_pic);
        // The default width reaches the last column, CR, index 95.
        EXPECT_EQ(s.width_of(95), c.width);
        count_visible_cols(s);
        EXPECT_EQ(s.visible_cols, c.counted);
    }
}

// From CM (index 90) only six columns remain, so six are counted though eight would fit, and the
// bar follows them at 3 + 6 × 9 + 1 = 58.
TEST_F(GridScreen, FitCountNearTheLastColumn) {
    s.left_col = 90;   // CM: only CM to CR remain
    count_shown_cols(s);
    EXPECT_EQ(s.shown_col_count, 6);
    redraw_sheet(s);
    EXPECT_EQ(row(3).substr(3, 9), header_cell("CM", 9, true));
    EXPECT_EQ(row(3).substr(48, 9), header_cell("CR", 9, true));
    EXPECT_EQ(chr_at(3, 58), 179);
}

// A header of width 1 or 2 is only the letters, with no bar. A marked header puts * right after
// the letter, and column 96 lies past CR and gives an empty string.
TEST_F(GridScreen, ColumnHeaderCells) {
    struct Case { int col, width; const char* text; };
    const Case cases[] = {
        {0, 9, "\xB3   A    "}, {26, 9, "\xB3  AA    "}, {95, 6, "\xB3 CR  "},
        {1, 1, "B"}, {27, 2, "AB"},
    };
    for (const Case& c : cases) {
        s.width_of(c.col) = static_cast<int16_t>(c.width);
        EXPECT_EQ(build_column_header(s, c.col, '\xB3'), c.text) << c.col;
    }
    s.plat->screen().set_cursor_position(10, 1);
    s.width_of(0) = 9;
    draw_marked_column_header(s, 0);
    EXPECT_EQ(row(10).substr(0, 9), "\xB3   A*   ");
    EXPECT_EQ(build_column_header(s, 96, '\xB3'), "");   // above the last column: nothing
}

// Old text is printed first, so the blank rows below prove the redraw overwrote it. From top_row
// 500, the sheet's last row, 511, is shown as 512 on screen row 15, and rows 16 to 23 lie past it.
TEST_F(GridScreen, RowNumbersAtTheEndOfTheSheet) {
    for (int r = 1; r <= 23; ++r) plat->screen().set_cursor_position(r, 1), plat->screen().print_text("old");
    s.top_row = 500;
    redraw_sheet(s);
    EXPECT_EQ(row(4).substr(0, 3), "501");
    EXPECT_EQ(row(15).substr(0, 3), "512");
    // Past the sheet: no number, empty cells in the colours of an empty row.
    for (int r = 16; r <= 23; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' ')) << r;
        EXPECT_EQ(attr(r, 1), kFrameAttr) << r;
        EXPECT_EQ(attr(r, 4), kCellAttr) << r;
        EXPECT_EQ(attr(r, 75), kCellAttr) << r;
    }
    EXPECT_EQ(attr(15, 75), kCellAttr);
    EXPECT_EQ(attr(15, 80), attr(16, 80));
}

// Widths that a damaged file can carry never push the grid past its rows or scroll the screen.
TEST_F(GridScreen, OddWidthsStayInsideTheGrid) {
    // The prompt and status rows are recorded first so the redraw can be checked not to touch
    // them.
    plat->screen().set_cursor_position(24, 1);
    plat->screen().print_text("prompt line");
    const std::string status = row(25);
    s.width_of(0) = -150;   // lets the next column count
    s.width_of(1) = 200;
    put(1, 19, "LL0" + std::string(150, 'x'));
    put(1, 0, "LR0right");
    redraw_sheet(s);
    EXPECT_EQ(row(24).substr(0, 11), "prompt line");
    EXPECT_EQ(row(25), status);
    EXPECT_EQ(row(3).substr(0, 4), "   \xB3");
    // With A's width negative, B's text starts right after the row number, and its 150 x's are cut
    // at the screen edge, leaving 77.
    EXPECT_EQ(row(23), " 20" + std::string(77, 'x'));
    EXPECT_EQ(row(4).substr(0, 3), "  1");
    // Going to B20 clears the prompt row and changes the status row only from offset 66 on; the
    // highlight runs from column 4 to the screen edge.
    go(1, 19);
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(25), status.substr(0, 66) + row(25).substr(66));
    EXPECT_EQ(attr(23, 4), kHighlightAttr);
    EXPECT_EQ(attr(23, 80), kHighlightAttr);
    EXPECT_EQ(attr(24, 1), 7);
    // Moving to C20 leaves column 80 in the cell colours again, so the wide highlight is fully
    // taken back.
    go(2, 19);
    EXPECT_EQ(attr(23, 80), kCellAttr);
}

// A 100-wide column fits no whole slot, so shown_col_count is 0, yet D is still drawn, cut at the
// screen edge. Its letter sits at 3 + 100 / 2 = 53, and its label shows only the first 77 y's.
TEST_F(GridScreen, AColumnWiderThanTheScreenIsShownCut) {
    s.width_of(3) = 100;
    put(3, 0, "LR0" + std::string(99, 'y') + "z");
    s.left_col = 3;
    s.cursor_col = 3;
    redraw_sheet(s);
    show_cursor_cell(s);
    EXPECT_EQ(s.left_col, 3);
    EXPECT_EQ(s.shown_col_count, 0);
    EXPECT_EQ(row(3), "   \xB3" + std::string(49, ' ') + "D" + std::string(26, ' '));
    EXPECT_EQ(row(4), "  1" + std::string(77, 'y'));
    EXPECT_EQ(attr(4, 80), kHighlightAttr);
    EXPECT_EQ(row(5), "  2" + std::string(77, ' '));
}

// The newline, carriage return and form feed are written as characters into A20's slot. Row 24
// stays blank and row 4 still shows row 1, so nothing moved the cursor or scrolled.
TEST_F(GridScreen, ControlBytesInALabelAreShownNotObeyed) {
    put(0, 19, std::string("LL0a\nb\rc\x0c" "d"));
    s.top_row = 0;
    redraw_sheet(s);
    EXPECT_EQ(row(23).substr(3, 9), std::string("a\nb\rc\x0c" "d  "));
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(row(4).substr(0, 3), "  1");
}

}  // namespace
}  // namespace qm::testing_screen
