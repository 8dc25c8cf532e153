// A sweep's run of lean cells, taken straight from their stored texts by their lean programs
// (formula/lean_sweep.cpp).
#pragma once

#include "formula/compiled.h"

namespace qm {

struct LeanSweep {
    Evaluation& e;   // the sweep's evaluation: its levels serve the lean programs
    // The last lean cell, whose text is still owed to work_text (-1: none).
    int owed_col = -1, owed_row = -1;
};

// Inside a sweep (its marks taken): evaluates the value cell (col, row) and stores its value
// as evaluate_stored would, when its compiled form is lean and current (worked out first when
// it is not); false (nothing changed) otherwise.  The evaluation's text is left owed in `run`.
bool evaluate_lean_cell(LeanSweep& run, int col, int row);
// evaluate_lean_cell down column col from row to last_row (inside the sheet), passing over
// the cells that are no value cells as a sweep does; stops at the first value cell that it
// cannot take or whose row is within told_from..told_to, and returns its row (last_row + 1
// when it took them all).
int evaluate_lean_cells_down(LeanSweep& run, int col, int row, int last_row, int told_from, int told_to);
// Ends the run: puts the owed text of the last lean cell into work_text.
void settle_lean_cells(LeanSweep& run);

}  // namespace qm
