// Recalculation sweeps and the ERROR / NA status carried from cell to cell.  The sweep tells
// its caller each value cell it computed; drawing them is the screen's part.
#include <exception>
#include <string>

#include "core/routines.h"
#include "formula/engine.h"
#include "platform/number_text.h"

namespace qm {

namespace {

void take_sweep_marks(ProgramState& s) {
    const size_t cells = s.cell_text.size();
    s.sweep_marks.resize(cells);
    for (size_t i = 0; i < cells; ++i) {
        const std::string& text = s.cell_text[i];
        uint8_t m = !text.empty() && text[0] == 'V' ? FormulaFields::kMarkValue : 0;
        if (holds_byte(text, '@')) {
            bool error, na;
            carried_status(text, error, na);
            if (error) m |= FormulaFields::kMarkError;
            if (na) m |= FormulaFields::kMarkNa;
        }
        s.sweep_marks[i] = m;
    }
}

// Marks the sweep as running; a sweep stopped by a run-time error still leaves the range
// exchange file up to date (the normal end writes it itself, so that a failing write is
// reported).
struct SweepGuard {
    ProgramState& s;
    int exceptions = std::uncaught_exceptions();
    explicit SweepGuard(ProgramState& st) : s(st) {
        s.sweeping = true;
        // The plain path (kept for comparison) reads the texts themselves.
        if (s.use_compiled_formulas) take_sweep_marks(s);
    }
    ~SweepGuard() {
        s.sweeping = false;
        s.sweep_marks.clear();
        if (std::uncaught_exceptions() > exceptions) {
            try {
                flush_exchange_file(s);
            } catch (...) {
            }
        }
    }
};

}  // namespace

void evaluate_stored_cell(ProgramState& s, const FormulaReports& reports) {
    s.eval_accumulator[0] = 0;
    const std::string& stored = s.text_at(s.loop_col, s.loop_row);
    if (stored.empty() || stored[0] != 'V') return;
    if (stored.size() > 3)
        s.work_text.assign(stored, 3);
    else
        s.work_text.clear();
    s.eval_col = s.loop_col;
    s.eval_row = s.loop_row;
    evaluate_formula(s, reports);
    float& value = s.value_at(s.loop_col, s.loop_row);
    value = s.eval_error != 0 ? kErrorValue : s.eval_accumulator[0];
    if (reports.cell_computed) reports.cell_computed(s, s.loop_col, s.loop_row);
}

void recalculate_cells(ProgramState& s, const FormulaReports& reports) {
    if (s.eval_accumulator.size() < kEvalLevels) s.eval_accumulator.resize(kEvalLevels, 0.0f);
    {
        SweepGuard guard(s);
        if (s.calc_by_rows == 0) {
            for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                    evaluate_stored_cell(s, reports);
        } else {
            for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                    evaluate_stored_cell(s, reports);
        }
        // The loops leave loop_col / loop_row one past; the last cell's are what callers see.
        s.loop_col = s.last_used_col;
        s.loop_row = s.last_used_row;
    }
    flush_exchange_file(s);
}

}  // namespace qm
