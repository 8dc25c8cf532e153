// The recalculation sweeps (formula/recalc.cpp): a stored cell evaluated, and the sweep's marks
// of the cells.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "formula/evaluation.h"
#include "formula/functions.h"

namespace qm {

// Evaluates the value cell (loop_col, loop_row) with e (evaluate_stored_cell).
void evaluate_stored(Evaluation& e, const FormulaReports& reports);

// The ERROR and NA marks (kMarkError, kMarkNa) that a cell's text carries by the functions it
// names.
inline uint8_t status_marks(const std::string& text) {
    if (!holds_byte(text, '@')) return 0;
    bool error = false, na = false;
    carried_status(text, error, na);
    return static_cast<uint8_t>((error ? kMarkError : 0) | (na ? kMarkNa : 0));
}
// The sweep mark of the cell at index, worked out from its text.
[[gnu::cold]] uint8_t take_sweep_mark(const ProgramState& s, FormulaMemory& m, size_t index);
// Inside a sweep (in_sweep): the cell's sweep mark, worked out on first use.
inline uint8_t sweep_mark(const ProgramState& s, FormulaMemory& m, size_t index) {
    const uint8_t mark = m.sweep_marks[index];
    return (mark & kMarkKnown) ? mark : take_sweep_mark(s, m, index);
}

}  // namespace qm
