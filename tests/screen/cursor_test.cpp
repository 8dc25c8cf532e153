// The cursor cell: top line, status field, highlight, movement, scrolling and edge tones.
#include "tests/screen/grid_fixture.h"
#include "screen/cursor.h"

namespace qm::testing_screen {
namespace {

// The status field keeps the cell name in five cells from offset 6. The letters come from the
// zero-based column (26 → AA, 95 → CR) and the number from the one-based row (9 → 10). So "AA10 "
// pads on the right, "CR512" fills all five cells, and a one-letter name starts with a blank, as
// in " B7  ".
TEST_F(GridScreen, StatusFieldNamesTheCursorCell) {
    struct Case { int col, row; const char* name; };
    const Case cases[] = {{26, 9, "AA10 "}, {95, 511, "CR512"}, {1, 6, " B7  "}, {25, 99, " Z100"}};
    for (const Case& c : cases) {
        go(c.col, c.row);
        EXPECT_EQ(status_cells().substr(6, 5), c.name) << c.name;
        EXPECT_EQ(status_cells()[13], ' ');   // activity mark idle again
    }
}

// Each case starts a fresh sheet, goes to the from cell, then asks for the want cell, which may
// lie off the sheet. The cursor is clamped to column 95 and row 511 and the window follows it. A
// request off the sheet sounds one tone.
TEST_F(GridScreen, MovesAtTheSheetEdges) {
    struct Case {
        const char* name;
        int from_col, from_row, want_col, want_row;
        int col, row, top_row, left_col;
        size_t tones;
    };
    // Worked numbers: paging to row 529 stops on 511 with top_row 492 = 511 - 19, so the last of
    // the 20 shown rows is the sheet's last row. A jump to 40,100 gives top 81 = 100 - 19 and left
    // 33 = 40 - 7, which puts the cursor in the last shown row and column. Jumping back up and
    // left makes the cursor the first shown row and column.
    const Case cases[] = {
        {"up on row 1", 0, 0, 0, -1, 0, 0, 0, 0, 1},
        {"left on column A", 0, 0, -1, 0, 0, 0, 0, 0, 1},
        {"right on CR", 95, 0, 96, 0, 95, 0, 0, 88, 1},
        {"paging past the last row", 0, 500, 0, 529, 0, 511, 492, 0, 1},
        {"down from the last shown row", 0, 19, 0, 20, 0, 20, 1, 0, 0},
        {"right from the last shown column", 7, 0, 8, 0, 8, 0, 0, 1, 0},
        {"jump far", 0, 0, 40, 100, 40, 100, 81, 33, 0},
        {"jump back", 40, 100, 2, 3, 2, 3, 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for every case, so no case inherits the window left by the one before.
        setup(80);
        go(c.from_col, c.from_row);
        // Only tones of the second move are counted; every first move stays inside the sheet.
        plat->tones_.clear();
        go(c.want_col, c.want_row);
        EXPECT_EQ(s.cursor_col, c.col);
        EXPECT_EQ(s.cursor_row, c.row);
        EXPECT_EQ(s.top_row, c.top_row);
        EXPECT_EQ(s.left_col, c.left_col);
        // ASSERT stops the case before tones_[0] is read when no tone was made.
        ASSERT_EQ(tones(), c.tones);
        if (c.tones) {
            EXPECT_EQ(plat->tones_[0].hz, 44);
            EXPECT_EQ(plat->tones_[0].ticks, 1);
        }
        // The cursor slot is highlighted where the grid shows the cell.
        const int x = 4 + 9 * (s.cursor_col - s.left_col);
        // Screen row 4 shows top_row, so the cursor's screen row is 4 plus its distance from
        // top_row.
        EXPECT_EQ(attr(4 + s.cursor_row - s.top_row, x), kHighlightAttr);
        EXPECT_EQ(attr(4 + s.cursor_row - s.top_row, x + 8), kHighlightAttr);
        EXPECT_EQ(s.work_text, "");
    }
}

// sound_flag -1 silences the edge tone and 1 brings it back, so only the second refused move is
// heard.
TEST_F(GridScreen, SilencedToneAndScrollUpOneRow) {
    s.sound_flag = -1;
    go(0, -1);
    EXPECT_EQ(tones(), 0u);
    s.sound_flag = 1;
    go(-1, 0);
    EXPECT_EQ(tones(), 1u);
    // Up from the first shown row of a scrolled window scrolls by one row.
    go(0, 30);
    // Going to row 30 from the top puts it in the last shown row: 30 - 19 = 11.
    EXPECT_EQ(s.top_row, 11);
    go(0, 10);
    EXPECT_EQ(s.top_row, 10);
    EXPECT_EQ(s.cursor_row, 10);
    // Row numbers are shown one-based, so top_row 10 shows " 11" on the first grid row.
    EXPECT_EQ(row(4).substr(0, 3), " 11");
    EXPECT_EQ(attr(4, 4), kHighlightAttr);
    // After the scroll the old cursor row sits on screen row 5 in the cell colours, so it was
    // redrawn without the highlight.
    EXPECT_EQ(attr(5, 4), kCellAttr);
}

// A2 holds a label. Stepping from the last shown row, 19, to 20 scrolls by one, so screen row 4
// now shows sheet row 2 and row 23 shows 21 under the highlight.
TEST_F(GridScreen, DownScrollRedrawsTheWindow) {
    put(0, 1, "LL0second");
    go(0, 19);
    go(0, 20);
    EXPECT_EQ(row(4), "  2second" + std::string(71, ' '));
    EXPECT_EQ(row(23).substr(0, 3), " 21");
    EXPECT_EQ(attr(23, 4), kHighlightAttr);
    EXPECT_EQ(attr(22, 4), kCellAttr);
}

// Moving from A1 to B2 inside the window must leave every character on rows 2 to 24 as it was.
// Colours may change only in the two cursor slots, and row 24's colours are not compared.
TEST_F(GridScreen, AMoveInsideTheWindowRedrawsNoCell) {
    put(1, 1, "VG0@SUM(A1:A3)", 6);
    put(0, 2, "LL0keep");
    TextScreen& scr = plat->screen();
    // 4000 bytes are the 80 × 25 cells, each a character byte followed by a colour byte.
    const auto before = scr.image_bytes(0, 4000);
    go(1, 1);
    const auto after = scr.image_bytes(0, 4000);
    for (int r = 2; r <= 24; ++r) {
        for (int c = 1; c <= 80; ++c) {
            // For row 4, column 4 the offset is (3 × 80 + 3) × 2 = 486, the character; 487 is its
            // colour.
            const size_t at = static_cast<size_t>(((r - 1) * 80 + c - 1) * 2);
            // The old slot is A1's nine cells on row 4; the new one is B2's, one slot over on row
            // 5 (columns 13 to 21).
            const bool old_slot = r == 4 && c >= 4 && c <= 12;
            const bool new_slot = r == 5 && c >= 13 && c <= 21;
            EXPECT_EQ(after[at], before[at]) << r << "," << c;
            if (old_slot) {
                EXPECT_EQ(after[at + 1], kCellAttr);
            } else if (new_slot) {
                EXPECT_EQ(after[at + 1], kHighlightAttr);
            } else if (r != 24) {
                EXPECT_EQ(after[at + 1], before[at + 1]) << r << "," << c;
            }
        }
    }
    EXPECT_EQ(row(1), "@SUM(A1:A3)" + std::string(69, ' '));
    // Cells 6 to 12 hold B2's name and then its two type-and-format characters.
    EXPECT_EQ(status_cells().substr(6, 7), " B2  VG");
}

// Row 1 shows the cell text after its three leading characters, and the status field shows the
// first two. A third character of ';' or ':' hides the text behind one asterisk per column of
// width, and an empty cell shows a blank line and two blanks.
TEST_F(GridScreen, TopLineShowsTheCursorCell) {
    struct Case { const char* text; int width; std::string top; const char* type_format; };
    const std::string long_formula = "1+" + std::string(100, '2');
    const Case cases[] = {
        {"LL0hello", 9, "hello", "LL"},
        {"VG;1+2", 6, "******", "VG"},   // hidden: as many asterisks as the column is wide
        {"LL:x", 9, "*********", "LL"},
        {"", 9, "", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put(3, 4, c.text);
        // The width is set after put and before go, so the asterisk count follows it: six for the
        // first hidden case.
        s.width_of(3) = static_cast<int16_t>(c.width);
        go(3, 4);
        EXPECT_EQ(row(1), c.top + std::string(80 - c.top.size(), ' '));
        EXPECT_EQ(status_cells().substr(11, 2), c.type_format);
    }
    put(3, 4, "VG0" + long_formula);
    go(3, 4);
    // The formula is 102 characters long; the 80-column top line shows only the first 80.
    EXPECT_EQ(row(1), long_formula.substr(0, 80));
    // After the top line is drawn, the screen colours are left at 7 on 0.
    EXPECT_EQ(plat->screen().foreground(), 7);
    EXPECT_EQ(plat->screen().background(), 0);
}

// At 40 columns the 43-character label spills onto row 2. Going to column E (index 4) shifts
// left_col to 1, so E takes the fourth slot: 4 + 9 × (4 - 1) = 31 to 39.
TEST_F(GridScreen, FortyColumnTopLineTakesTwoRows) {
    setup(40);
    const std::string text = std::string(40, 'a') + "bbb";
    put(2, 0, "LL0" + text);
    go(2, 0);
    EXPECT_EQ(row(1), std::string(40, 'a'));
    EXPECT_EQ(row(2), "bbb" + std::string(37, ' '));
    EXPECT_EQ(status_cells().substr(6, 5), " C1  ");
    go(4, 0);   // one past the four shown columns
    EXPECT_EQ(s.left_col, 1);
    EXPECT_EQ(attr(4, 31), kHighlightAttr);
    EXPECT_EQ(attr(4, 39), kHighlightAttr);
}

// Rows 0 to 2 are locked titles from row 0, so row 3 is the first row that can hold the cursor. A
// step up into the titles is held there without a tone.
TEST_F(GridScreen, LockedTitleRows) {
    s.title_rows = 3;
    s.title_top_row = 0;
    go(0, 3);
    go(0, 2);   // into the titles: back to the first scrolling row, no tone
    EXPECT_EQ(s.cursor_row, 3);
    EXPECT_EQ(s.top_row, 0);
    EXPECT_EQ(tones(), 0u);
    s.top_row = 1;   // row 4 hidden under the titles
    go(0, 4);
    // With the window scrolled by one row, moving up to row 3 sets top_row back to 0.
    go(0, 3);
    EXPECT_EQ(s.cursor_row, 3);
    EXPECT_EQ(s.top_row, 0);
    EXPECT_EQ(tones(), 0u);
}

TEST_F(GridScreen, PlaceWindowAtCursorWithTitles) {
    s.title_cols = 2;
    s.title_rows = 2;
    s.cursor_col = 30;
    s.cursor_row = 60;
    place_window_at_cursor(s);
    // Back by the title columns and rows, then the redraw brings the cursor column, just
    // right of the shown ones, back into view.
    EXPECT_EQ(s.left_col, 30 - 7);
    EXPECT_EQ(s.top_row, 60 - 19 - 1);
    // The locked columns A and B cover X and Y; the locked rows 1 and 2 cover 41 and 42.
    EXPECT_EQ(row(3).substr(3, 9), "\xB3   A*   ");
    // The third slot, 21 cells in, holds Z: the first column to the right of the covered X and Y.
    EXPECT_EQ(row(3).substr(21, 9), "\xB3   Z    ");
    EXPECT_EQ(row(4).substr(0, 3), "* 1");
    // Row 6 is the first scrolling grid row below the two title rows: top_row 40 + 2 = 42, shown
    // one-based as 43.
    EXPECT_EQ(row(6).substr(0, 3), " 43");
}

}  // namespace
}  // namespace qm::testing_screen
