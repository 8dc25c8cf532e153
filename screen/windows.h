// Split windows and locked titles: the second window and the locked title rows and columns
// drawn over the main window, the cursor's window, the active window's bounds and the switch
// between the two windows.
#pragma once

namespace qm {

struct ProgramState;

// pane_col1..pane_col2, pane_row1..pane_row2 := the active window's part of the sheet (the
// whole sheet on one window), from split_kind and active_pane alone.
void compute_active_pane_bounds(ProgramState& s);

}  // namespace qm
