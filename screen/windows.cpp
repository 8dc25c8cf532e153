// Split windows and locked titles.
#include "screen/windows.h"

#include "core/program_state.h"

namespace qm {

void compute_active_pane_bounds(ProgramState& s) {
    // Start from the whole sheet, so a split_kind other than "V" or "H" leaves the active window
    // covering every cell.
    s.pane_col1 = 0;
    s.pane_col2 = s.max_col;
    s.pane_row1 = 0;
    s.pane_row2 = s.max_row;
    const bool second = s.active_pane != 0;
    if (s.split_kind == "V") {
        // The split cell belongs to the second window: with split_cell_col 5, the second window
        // spans columns 5..max_col and the first spans 0..4.
        if (second) s.pane_col1 = s.split_cell_col;
        else s.pane_col2 = static_cast<int16_t>(s.split_cell_col - 1);
    }
    if (s.split_kind == "H") {
        if (second) s.pane_row1 = s.split_cell_row;
        else s.pane_row2 = static_cast<int16_t>(s.split_cell_row - 1);
    }
}

}  // namespace qm
