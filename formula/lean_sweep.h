// A sweep's run of lean cells, taken by their lean programs (formula/lean_sweep.cpp).
#pragma once
#include <algorithm>
#include <cstdint>

#include "formula/compiled.h"
#include "formula/memory.h"

namespace qm {

struct LeanSweep {
    Evaluation& e;   // the sweep's evaluation: its levels serve the lean programs
    // The last lean cell, whose text is still owed to work_text (-1: none).
    int owed_col = -1, owed_row = -1;
    // The last value cell that the sweep took, lean or one by one (-1: none yet).
    int taken_col = -1, taken_row = -1;
    uint64_t keys[kSheetCols] = {};   // each column's entry_key (start_lean_sweep)
};

// The value cells that a sweep visits on one line of the sheet (a column's rows or a row's
// columns): those of the text store's record, less the settled ones (FormulaMemory::settled)
// outside the stretch told_from..told_to, the cells the caller hears of, which it visits one
// by one.
struct SweepLine {
    const uint64_t* values;    // the record's words of the line
    const uint64_t* settled;   // the settled cells' words of the line
    int told_from = 1, told_to = 0;

    // Word w of the cells visited.
    uint64_t word(int w) const {
        const int lo = std::max(told_from, w * 64), hi = std::min(told_to, w * 64 + 63);
        const uint64_t told = lo > hi ? 0 : (~uint64_t{0} >> (63 - (hi - lo))) << (lo - w * 64);
        return values[w] & ~(settled[w] & ~told);
    }
    bool visits(int at) const { return (word(at / 64) >> (at % 64)) & 1; }
};

// Sets the run up for a sweep (its marks and entries made, the written texts heard of).
void start_lean_sweep(LeanSweep& run);
// Inside a sweep: evaluates the value cell (col, row) and stores its value as evaluate_stored
// would, when its compiled form is lean and current (worked out first when it is not); false
// (nothing changed) otherwise.  The evaluation's text is left owed in `run`.
bool evaluate_lean_cell(LeanSweep& run, int col, int row);
// evaluate_lean_cell on the cells that `line` (column col) visits from row to last_row (inside
// the sheet); stops at the first that it cannot take or that the caller hears of, and returns
// its row (last_row + 1 when it took them all).
int evaluate_lean_cells_down(LeanSweep& run, int col, int row, int last_row, const SweepLine& line);
// The same along row `row`, from column col to last_col.
int evaluate_lean_cells_across(LeanSweep& run, int row, int col, int last_col, const SweepLine& line);
// Ends the run: puts the owed text of the last lean cell into work_text.
void settle_lean_cells(LeanSweep& run);

}  // namespace qm
