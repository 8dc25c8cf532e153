// Split windows and locked titles.  Until they are drawn, the main window stands alone: the
// titles and the second window draw nothing, and ";" and Tab on a split loaded from a file
// leave the active window as it is.
#include "core/program_state.h"
#include "screen/grid.h"

namespace qm {

void draw_main_window_titles(ProgramState&) {}

void draw_second_window(ProgramState&) {}

void check_cursor_in_second_window(ProgramState& s) {
    s.cursor_in_second_window = 0;
    if (s.window_split != -1) return;
    if (s.split_kind == "V" &&
        s.cursor_col - s.left_col >= s.wide_mode + (s.visible_cols - 1 - s.split_col_count) + 2)
        s.cursor_in_second_window = -1;
    if (s.split_kind == "H" && s.cursor_row - s.top_row >= (s.screen_rows - 5) - s.split_row_count)
        s.cursor_in_second_window = -1;
}

void switch_window_pane(ProgramState&) {}

}  // namespace qm
