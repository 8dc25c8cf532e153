// Split windows and locked titles drawn over the main window, read back from screen memory.
#include "tests/screen/grid_fixture.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/split_window.h"

namespace qm::testing_screen {
namespace {

const std::string kBar(1, static_cast<char>(179));
constexpr int kSecondFrameAttr = 0 + 16 * 7;   // the second window's frame, whatever the set
constexpr int kOwnFrameAttr = 1 + 16 * 3;      // a frame pair unlike it

class SplitScreen : public GridScreen {
protected:
    void SetUp() override {
        GridScreen::SetUp();
        s.frame_fg = 1;
        s.frame_bg = 3;
    }
    // The split as the Window command leaves it, with the cursor on the split cell.
    void split(const char* kind, int col, int row) {
        s.cursor_col = static_cast<int16_t>(col);
        s.cursor_row = static_cast<int16_t>(row);
        s.split_cell_col = s.cursor_col;
        s.split_cell_row = s.cursor_row;
        s.win2_left_col = s.left_col;
        s.win2_top_row = s.top_row;
        s.window_split = -1;
        s.win2_needs_init = -1;
        s.split_kind = kind;
        if (s.split_kind == "V")
            s.split_col_count = static_cast<int16_t>(s.left_col + s.visible_cols - col);
        else
            s.split_row_count = static_cast<int16_t>(s.top_row + 20 - row);
        redraw_sheet(s);
        move_cursor(s);
    }
    void lock(int rows_to, int cols_to) {
        s.title_rows = static_cast<int16_t>(rows_to);
        s.title_cols = static_cast<int16_t>(cols_to);
        s.title_top_row = s.top_row;
        s.title_left_col = s.left_col;
    }
    // Screen rows 24 and 25 as they stand, to see that no drawing reached them.
    std::string bottom() const { return row(24) + row(25); }
};

TEST_F(SplitScreen, VerticalSplitLiesWhereTheSplitColumnStood) {
    put(3, 0, "VG042", 42);
    put(7, 19, "LR0end");
    split("V", 3, 0);
    EXPECT_EQ(s.cursor_col, 2);   // back into the left window at the first drawing
    EXPECT_EQ(s.win2_needs_init, 0);
    // Labels in columns 28 to 30 over the left part, D to H from column 31, the closing bar.
    std::string header = "   ";
    for (char c = 'D'; c <= 'H'; ++c) header += kBar + "   " + std::string(1, c) + "    ";
    EXPECT_EQ(row(3).substr(27, 49), header + kBar);
    EXPECT_EQ(row(3).substr(0, 27), "   " + (kBar + "   A    ") + (kBar + "   B    ") + (kBar + "   C "));
    EXPECT_EQ(row(4).substr(27, 12), "  1       42");
    EXPECT_EQ(row(23).substr(27, 3), " 20");
    EXPECT_EQ(row(23).substr(66, 9), "      end");
    EXPECT_EQ(attr(3, 28), kSecondFrameAttr);
    EXPECT_EQ(attr(3, 40), kSecondFrameAttr);
    EXPECT_EQ(attr(4, 30), kSecondFrameAttr);
    EXPECT_EQ(attr(4, 1), kOwnFrameAttr);
    EXPECT_EQ(attr(5, 31), kCellAttr);
    // The cursor on C is highlighted in the main window, up to the right window's labels.
    EXPECT_EQ(attr(4, 22), kHighlightAttr);
    EXPECT_EQ(attr(4, 27), kHighlightAttr);
}

TEST_F(SplitScreen, HorizontalSplitHeaderStandsOnTheSplitRow) {
    put(0, 5, "LL0six");
    split("H", 0, 5);
    EXPECT_EQ(s.cursor_row, 4);
    EXPECT_EQ(s.split_row_count, 15);
    EXPECT_EQ(row(9).substr(0, 13), "   " + kBar + "   A    " + kBar);
    EXPECT_EQ(row(10).substr(0, 6), "  6six");
    EXPECT_EQ(row(23).substr(0, 3), " 19");
    EXPECT_EQ(row(8).substr(0, 3), "  5");   // the upper window keeps its rows
    EXPECT_EQ(attr(9, 1), kSecondFrameAttr);
    EXPECT_EQ(attr(9, 80), kSecondFrameAttr);
    EXPECT_EQ(attr(10, 3), kSecondFrameAttr);
    EXPECT_EQ(attr(8, 3), kOwnFrameAttr);
}

TEST_F(SplitScreen, SecondWindowShowsWhatTheMainWindowHides) {
    // Row 7 appears in both windows: at the top of the scrolled main window and in the lower
    // window, which keeps its rows.
    put(1, 5, "LL0pick");
    put(0, 6, "VG:5", 5);                      // hidden
    put(1, 6, "VG01>0", 1);                    // logical
    put(2, 6, "VG0@LCHOOSE(1,A1,B6)", 1.5f);   // picks B6
    put(3, 6, "VG01/0", 0, 135);               // not available
    put(4, 6, "VG07", 7);
    s.print_range_marks[store_index(4, 6)] = 1;
    split("H", 0, 5);
    s.top_row = 6;
    redraw_sheet(s);
    EXPECT_EQ(row(4).substr(3, 45), "*********     TRUEpick            NA        7");
    EXPECT_EQ(row(11).substr(3, 45), "        5        1      1.5       NA        7");
    EXPECT_EQ(attr(4, 40), kMarkAttr);
    EXPECT_EQ(attr(11, 40), kMarkAttr);
    EXPECT_EQ(attr(11, 4), kCellAttr);
}

TEST_F(SplitScreen, SynchronisedScrollingFollowsTheMainWindow) {
    put(4, 0, "LL0one");
    put(4, 30, "LL0thirty");
    split("V", 3, 0);
    s.top_row = 30;
    redraw_sheet(s);
    EXPECT_EQ(row(4).substr(27, 3), "  1");   // independent: the split's own rows
    EXPECT_EQ(row(4).substr(39, 3), "one");
    s.windows_synced = -1;
    redraw_sheet(s);
    EXPECT_EQ(s.win2_top_row, 30);
    EXPECT_EQ(row(4).substr(27, 3), " 31");
    EXPECT_EQ(row(4).substr(39, 6), "thirty");
}

TEST_F(SplitScreen, LockedRowsCoverTheTopOfTheRightWindow) {
    s.top_row = 8;
    lock(11, 0);   // rows 9 to 11
    put(5, 8, "LL0nine");
    split("V", 3, 12);
    EXPECT_EQ(row(4).substr(27, 3), "* 9");
    EXPECT_EQ(row(5).substr(27, 3), " 10");
    EXPECT_EQ(row(6).substr(27, 3), " 11");
    EXPECT_EQ(row(7).substr(27, 3), " 12");
    EXPECT_EQ(row(4).substr(48, 4), "nine");
    EXPECT_EQ(row(4).substr(0, 3), "* 9");    // and the main window's own
    EXPECT_EQ(attr(4, 1), kOwnFrameAttr);
    EXPECT_EQ(attr(4, 28), kSecondFrameAttr);
}

TEST_F(SplitScreen, EveryColumnOfTheRightWindowFitsTheLineLockedRowsToo) {
    put(6, 0, "LL0seven");
    put(7, 0, "LL0eight");
    put(7, 5, "LL0eight");
    lock(1, 0);
    split("V", 3, 5);
    // The main window scrolled to narrow columns shows 12, so the right window runs from D to
    // L; H, 30 wide, would end past the line.
    for (int c = 10; c <= 25; ++c) s.width_of(c) = 6;
    s.width_of(7) = 30;
    s.left_col = 10;
    redraw_sheet(s);
    // D to G from column 31 to 66; no bar; blanks to the line's end, locked row too.
    EXPECT_EQ(row(3).substr(57, 9), kBar + "   G    ");
    EXPECT_EQ(row(3).substr(66), std::string(14, ' '));
    EXPECT_EQ(row(4).substr(57), "seven" + std::string(18, ' '));
    EXPECT_EQ(row(9).substr(66), std::string(14, ' '));
}

TEST_F(SplitScreen, LockedColumnsOfTheLowerWindow) {
    s.left_col = 2;
    lock(0, 4);   // C and D
    put(2, 10, "LL0c11");
    put(4, 10, "LL0e11");
    split("H", 4, 6);
    // Header row 4 + 6 - 0: the marked headers over the first columns, the rest stays.
    EXPECT_EQ(row(10).substr(0, 21), "   " + kBar + "   C*   " + kBar + "   D*   ");
    EXPECT_EQ(row(10).substr(21, 9), kBar + "   E    ");
    EXPECT_EQ(row(15).substr(0, 6), " 11c11");
    EXPECT_EQ(attr(15, 1), kSecondFrameAttr);
}

TEST_F(SplitScreen, AWindowThatNoLongerFitsGivesUpSplitAndTitles) {
    split("V", 3, 0);
    lock(1, 1);
    for (int c = 0; c < 3; ++c) s.width_of(c) = 25;   // 75 columns before D, D is 9 wide
    const std::string before = row(3);
    draw_second_window(s);
    EXPECT_EQ(s.layout_wide_mode, 2);
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_EQ(s.window_split, 0);
    EXPECT_EQ(s.title_rows, 0);
    EXPECT_EQ(s.title_cols, 0);
    EXPECT_EQ(tones(), 0u);
    EXPECT_EQ(row(3), before);   // nothing redrawn now
    EXPECT_EQ(s.split_cell_col, 3);
}

TEST_F(SplitScreen, ARightWindowWhoseLabelsWouldPassTheLineIsGivenUp) {
    // Narrow columns from a file: D, 2 wide, would end on the line, its labels would not.
    split("V", 3, 0);
    s.width_of(3) = 2;
    for (int c = 0; c < 3; ++c) s.width_of(c) = 26;
    draw_second_window(s);
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_EQ(s.layout_wide_mode, 2);
    EXPECT_EQ(tones(), 0u);

    // One column less to the left: the labels end in the line's last column, no column fits.
    s.layout_wide_mode = s.wide_mode;
    s.split_kind = "V";
    s.window_split = -1;
    s.width_of(0) = 25;
    draw_second_window(s);
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ(row(4).substr(77), "  1");
    EXPECT_EQ(row(3).substr(77), "   ");
    EXPECT_EQ(attr(4, 78), kSecondFrameAttr);
    EXPECT_EQ(bottom().substr(0, 80), std::string(80, ' '));
}

TEST_F(SplitScreen, MainWindowTitlesStayWhileTheSheetScrolls) {
    put(0, 0, "LL0corner");
    put(0, 40, "LL0row41");
    put(6, 0, "LL0head");
    lock(1, 1);   // row 1 and column A
    s.top_row = 40;
    s.left_col = 5;
    s.cursor_col = 6;
    s.cursor_row = 41;
    redraw_sheet(s);
    EXPECT_EQ(row(3).substr(0, 13), "   " + kBar + "   A*   " + kBar);
    EXPECT_EQ(row(4).substr(0, 12), "* 1corner   ");
    EXPECT_EQ(row(4).substr(12, 4), "head");   // G1: the locked row shows the window's columns
    EXPECT_EQ(row(5).substr(0, 8), " 42     ");
    EXPECT_EQ(row(23).substr(0, 3), " 60");
    EXPECT_EQ(attr(3, 5), kOwnFrameAttr);
    EXPECT_EQ(attr(5, 1), kOwnFrameAttr);
    EXPECT_EQ(attr(5, 4), kCellAttr);
    put(0, 41, "LL0row42");
    redraw_sheet(s);
    EXPECT_EQ(row(5).substr(0, 8), " 42row42");
}

TEST_F(SplitScreen, ScrollLeftFlagComparesTheFirstFreeColumnWithTheLastLocked) {
    struct Case { int width_c, flag; };
    for (const Case& c : {Case{6, -1}, Case{12, 1}, Case{9, 0}}) {
        s.width_of(2) = static_cast<int16_t>(c.width_c);
        lock(0, 2);
        redraw_sheet(s);
        EXPECT_EQ(s.scroll_left_flag, c.flag) << c.width_c;
    }
}

TEST_F(SplitScreen, LockedTitlesLargerThanTheWindowAreCutAtItsEdges) {
    // As a loaded file may hold them: more locked rows than the grid shows, a locked column
    // wider than the line.
    const std::string low = bottom();
    s.width_of(0) = 79;
    put(0, 30, "LL0wide");
    put(1, 0, "LL0b");
    lock(25, 2);
    s.top_row = 0;
    redraw_sheet(s);
    EXPECT_EQ(bottom(), low);
    EXPECT_EQ(row(4).substr(0, 3), "* 1");
    EXPECT_EQ(row(23).substr(0, 3), " 20");   // the 20th locked row
    EXPECT_EQ(row(3).substr(3, 4), kBar + "   ");
    EXPECT_EQ(row(5).substr(0, 3), "* 2");   // nothing of row 1 wrapped onto it
    s.cursor_row = 30;
    move_cursor(s);
    EXPECT_EQ(trim_right(row(24)), "");
    EXPECT_EQ(row(25).substr(0, 66), low.substr(80, 66));
}

TEST_F(SplitScreen, PaneSwitchGoesIntoTheSecondWindowAndBack) {
    lock(3, 0);   // rows 1 to 3
    split("V", 3, 7);
    s.cursor_col = 1;
    s.cursor_row = 9;
    move_cursor(s);
    switch_window_pane(s);
    EXPECT_EQ(s.active_pane, 1);
    EXPECT_EQ(s.cursor_col, 3);
    EXPECT_EQ(s.cursor_row, 3);   // below the locked rows
    EXPECT_EQ(status_cells()[0], '*');
    EXPECT_EQ(s.left_col, 1);   // the main window keeps the cursor column out of the split's
    switch_window_pane(s);
    EXPECT_EQ(s.active_pane, 0);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 9);
    EXPECT_EQ(status_cells()[0], ' ');
    EXPECT_EQ(s.left_col, 1);   // and does not scroll back
}

TEST_F(SplitScreen, ActivePaneBoundsFollowTheSplitKindAlone) {
    struct Case { const char* kind; int pane, col1, col2, row1, row2; };
    const Case cases[] = {
        {"N", 1, 0, 95, 0, 511}, {"V", 0, 0, 2, 0, 511}, {"V", 1, 3, 95, 0, 511},
        {"H", 0, 0, 95, 0, 199}, {"H", 1, 0, 95, 200, 511},
    };
    s.split_cell_col = 3;
    s.split_cell_row = 200;
    s.window_split = 0;   // not consulted
    for (const Case& c : cases) {
        s.split_kind = c.kind;
        s.active_pane = static_cast<int16_t>(c.pane);
        compute_active_pane_bounds(s);
        EXPECT_EQ((std::vector<int>{s.pane_col1, s.pane_col2, s.pane_row1, s.pane_row2}),
                  (std::vector<int>{c.col1, c.col2, c.row1, c.row2}))
            << c.kind << c.pane;
    }
}

}  // namespace
}  // namespace qm::testing_screen
