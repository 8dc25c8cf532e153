// Split windows and locked titles: their drawing over the main window, the cursor's window,
// the active window's bounds and the switch between the two windows.
#pragma once

namespace qm {

struct ProgramState;

// Drawn on top of the main window when set up.
void draw_main_window_titles(ProgramState& s);
void draw_second_window(ProgramState& s);
// On a split, whether the cursor cell lies in the second window (cursor_in_second_window -1).
void check_cursor_in_second_window(ProgramState& s);
// ";" and Tab: the other window of a split becomes the active one.
void switch_window_pane(ProgramState& s);
// pane_col1..pane_col2, pane_row1..pane_row2 := the active window's part of the sheet (the
// whole sheet on one window), from split_kind and active_pane alone.
void compute_active_pane_bounds(ProgramState& s);

}  // namespace qm
