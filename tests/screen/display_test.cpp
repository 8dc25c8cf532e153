// The screen geometry and the layout reset on a change of width mode, on a bare program state.
#include <gtest/gtest.h>

#include "core/program_state.h"
#include "screen/display.h"

namespace qm::testing_screen {
namespace {

// Rows come back as 25 from the 50 set. On the colour segment, 40 columns keep the narrow mode,
// and any other setting, 60 or 0 included, becomes 80 and wide. The monochrome segment gives 80
// even when 40 is asked.
TEST(SetScreenGeometry, WidthByDisplayKindAndSetting) {
    struct Case { double segment; int cols; int want_cols, want_wide; };
    const Case cases[] = {{kColourTextSegment, 40, 40, 0}, {kColourTextSegment, 80, 80, 1},
                          {kColourTextSegment, 60, 80, 1}, {kColourTextSegment, 0, 80, 1},
                          {kMonochromeSegment, 40, 80, 1}};
    for (const Case& c : cases) {
        ProgramState s;
        s.video_segment = c.segment;
        s.screen_rows = 50;
        s.screen_cols = static_cast<int16_t>(c.cols);
        set_screen_geometry(s);
        EXPECT_EQ(s.screen_rows, 25);
        EXPECT_EQ(s.screen_cols, c.want_cols) << c.cols;
        EXPECT_EQ(s.wide_mode, c.want_wide) << c.cols;
    }
}

// The layout as the converter holds it: the shared SheetState alone.
SheetState companion_layout() {
    // Every field holds a distinct non-zero value, so a reset or kept field shows in the sums
    // below. The title fields add to 1 + 2 + 5 + 6 = 14, and the split cell and second window to 7
    // + 8 + 9 + 10 = 34.
    SheetState c;
    c.wide_mode = 1;
    c.window_split = -1;
    c.split_col_count = 3;
    c.split_row_count = 4;
    c.split_kind = "V";
    c.title_cols = 1;
    c.title_rows = 2;
    c.title_left_col = 5;
    c.title_top_row = 6;
    c.split_cell_col = 7;
    c.split_cell_row = 8;
    c.win2_left_col = 9;
    c.win2_top_row = 10;
    c.windows_synced = -1;
    return c;
}

// The layout is set against wide_mode 1. Layouts 0 and 2 are reset to no split, kind "N" and no
// titles, while layout 1 keeps them. layout_wide_mode, the split cell, the second window and
// windows_synced stay in every case.
TEST(ResetWindowsOnModeChange, GivesUpSplitAndTitlesOnlyForAnotherMode) {
    for (int layout : {0, 1, 2}) {
        SheetState c = companion_layout();
        c.layout_wide_mode = static_cast<int16_t>(layout);
        reset_windows_on_mode_change(c);
        const bool reset = layout != 1;
        EXPECT_EQ(c.window_split, reset ? 0 : -1) << layout;
        EXPECT_EQ(c.split_kind, reset ? "N" : "V") << layout;
        EXPECT_EQ(c.split_col_count, reset ? 0 : 3) << layout;
        EXPECT_EQ(c.split_row_count, reset ? 0 : 4) << layout;
        EXPECT_EQ(c.title_cols + c.title_rows + c.title_left_col + c.title_top_row, reset ? 0 : 14);
        // Kept whatever the mode.
        EXPECT_EQ(c.layout_wide_mode, layout);
        EXPECT_EQ(c.split_cell_col + c.split_cell_row + c.win2_left_col + c.win2_top_row, 34);
        EXPECT_EQ(c.windows_synced, -1);
    }

    // The same call on a whole program state clears the titles when the modes differ, but leaves
    // the active pane and the scroll flag alone.
    ProgramState s;
    s.wide_mode = 0;
    s.layout_wide_mode = 1;
    s.title_rows = 3;
    s.active_pane = 1;
    s.scroll_left_flag = -1;
    reset_windows_on_mode_change(s);
    EXPECT_EQ(s.title_rows, 0);
    EXPECT_EQ(s.active_pane, 1);
    EXPECT_EQ(s.scroll_left_flag, -1);
}

}  // namespace
}  // namespace qm::testing_screen
