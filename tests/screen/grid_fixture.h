// A worksheet on the headless screen for the grid, rendering and cursor tests: set up by hand
// with a colour set whose pairs all differ, made a new sheet and drawn.
#pragma once
#include <string>

#include "core/program_state.h"
#include "screen/display.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/render.h"
#include "tests/support/headless_run.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_screen {

constexpr int kCellAttr = 7 + 16 * 1;        // cell pair 7 on 1
constexpr int kFrameAttr = 0 + 16 * 7;       // frame pair 0 on 7
constexpr int kHighlightAttr = 15 + 16 * 4;  // highlight pair 15 on 4
constexpr int kMarkAttr = 14 + 16 * 2;       // mark pair 14 on 2

class GridScreen : public testing_support::HeadlessRun {
protected:
    void SetUp() override { setup(80); }

    // A new sheet on a screen `cols` wide, drawn with the cursor on A1.
    void setup(int cols) {
        fresh_sheet(cols);
        s.cell_fg = 7, s.cell_bg = 1, s.frame_fg = 0, s.frame_bg = 7;
        s.highlight_fg_color = 15, s.highlight_bg_color = 4, s.mark_fg = 14, s.mark_bg = 2;
        s.cursor_col = s.cursor_row = 0;
        detect_display(s);
        init_new_sheet(s);
        redraw_sheet(s);
        show_cursor_cell(s);
    }
};

}  // namespace qm::testing_screen
