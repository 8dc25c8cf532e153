/*
 * Out-of-line SheetState members, plus the resets for the window split and locked titles and the
 * cell-name maker.
 */
#include "core/sheet_state.h"

#include <cstdlib>
#include <string>

#include "core/pure_functions.h"
#include "platform/runtime_error.h"

namespace qm {

void SheetState::cell_outside_sheet() { raise_error(err::subscript_out_of_range, "cell store"); }

int16_t& SheetState::width_of(int col) {
    // The bound is the vector's size, not max_col, so any allocated column passes.
    if (col < 0 || col >= static_cast<int>(column_width.size()))
        raise_error(err::subscript_out_of_range, "column_width");
    return column_width[col];
}

void clear_window_split(SheetState& s) {
    s.window_split = 0;
    s.split_kind.assign(1, 'N');
    s.split_col_count = 0;
    s.split_row_count = 0;
}

void clear_locked_titles(SheetState& s) {
    s.title_cols = 0;
    s.title_rows = 0;
    s.title_left_col = 0;
    s.title_top_row = 0;
}

void make_cell_name(SheetState& s) {
    // The row is held 0-based: adding 1 and taking the absolute value turns name_row 0 into "1"
    // and -3 into "2".
    const long row = std::labs(static_cast<long>(s.name_row) + 1);
    s.cell_name = column_letters(s.name_col) + std::to_string(row);
}

}  // namespace qm
