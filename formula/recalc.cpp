// Recalculation sweeps and the ERROR / NA status carried from cell to cell.  The sweep tells
// its caller each value cell it computed; drawing them is the screen's part.
#include <exception>
#include <string>

#include "core/program_state.h"
#include "formula/engine.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// Every mark still to be worked out.
void take_sweep_marks(ProgramState& s) { s.sweep_marks.assign(s.cell_text.size(), 0); }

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

uint8_t take_sweep_mark(ProgramState& s, size_t index) {
    const std::string& text = s.cell_text[index];
    uint8_t m = FormulaFields::kMarkKnown;
    if (!text.empty() && text[0] == 'V') m |= FormulaFields::kMarkValue;
    if (holds_byte(text, '@')) {
        bool error, na;
        carried_status(text, error, na);
        if (error) m |= FormulaFields::kMarkError;
        if (na) m |= FormulaFields::kMarkNa;
    }
    s.sweep_marks[index] = m;
    return m;
}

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
        LeanSweep run;
        // The cells evaluated one by one tell their formula errors; the window's cells are
        // told of below.
        FormulaReports evaluation = reports;
        evaluation.cell_computed = nullptr;
        // One cell: lean ones straight from their texts, the rest through the evaluator; the
        // caller hears of the cells inside its window, with the state as the evaluation left it.
        // Ends the run of lean cells before (col, row) is taken one by one.
        auto leave_run = [&](int col, int row) {
            settle_lean_cells(s, run);
            s.loop_col = static_cast<int16_t>(col);
            s.loop_row = static_cast<int16_t>(row);
        };
        auto visit = [&](int col, int row) __attribute__((always_inline)) {
            const size_t index = static_cast<size_t>(row) * kSheetCols + col;
            if (col < kSheetCols && row < kSheetRows &&
                (s.cell_text[index].empty() || s.cell_text[index][0] != 'V')) {
                s.eval_accumulator[0] = 0;
                return;
            }
            if (col >= kSheetCols || row >= kSheetRows || !evaluate_lean_cell(s, run, col, row)) {
                leave_run(col, row);
                evaluate_stored_cell(s, evaluation);
            }
            if (reports.cell_computed && col >= reports.first_col && col <= reports.last_col &&
                row >= reports.first_row && row <= reports.last_row) {
                leave_run(col, row);
                reports.cell_computed(s, col, row);
            }
        };
        // An evaluation may widen the used part (a name that is no cell): the bounds are read
        // afresh at each step.
        if (!s.use_compiled_formulas) {
            // The plain path (kept for comparison): every cell through the evaluator.
            if (s.calc_by_rows == 0) {
                for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                    for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                        evaluate_stored_cell(s, reports);
            } else {
                for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                    for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                        evaluate_stored_cell(s, reports);
            }
        } else if (s.calc_by_rows == 0) {
            for (int col = 0; col <= s.last_used_col; ++col) {
                // Runs of lean cells down the column in one go; the others, and the ones the
                // caller hears of, one by one.
                const bool told = reports.cell_computed && col >= reports.first_col && col <= reports.last_col;
                for (int row = 0; row <= s.last_used_row; ++row) {
                    if (col < kSheetCols && s.last_used_row < kSheetRows) {
                        row = evaluate_lean_cells_down(s, run, col, row, s.last_used_row,
                                                       told ? reports.first_row : 1, told ? reports.last_row : 0);
                        if (row > s.last_used_row) break;
                    }
                    visit(col, row);
                }
            }
        } else {
            for (int row = 0; row <= s.last_used_row; ++row)
                for (int col = 0; col <= s.last_used_col; ++col) visit(col, row);
        }
        settle_lean_cells(s, run);
        // The loops leave loop_col / loop_row one past; the last cell's are what callers see.
        s.loop_col = s.last_used_col;
        s.loop_row = s.last_used_row;
    }
    flush_exchange_file(s);
}

}  // namespace qm
