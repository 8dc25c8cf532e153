// Recalculation sweeps: every value cell of the used part in order, a run of lean cells
// straight from their texts (formula/lean_sweep.cpp), the others through the evaluator.  The
// sweep tells its caller each value cell it computed; drawing them is the screen's part.  The
// range exchange file is left for an outside function to write out before it reads it.
#include "formula/recalc.h"

#include <string>

#include "formula/evaluation.h"
#include "formula/functions.h"
#include "formula/lean_sweep.h"
#include "formula/ranges.h"
#include "formula/scanner.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// What a sweep keeps while it runs: the cells' marks, to be worked out, and the calls that
// outside functions stand in for.  Whichever way the sweep ends, the range results it owes are
// worked out while the marks still tell the cells' types.
struct SweepGuard {
    ProgramState& s;
    FormulaMemory& m;
    SweepGuard(ProgramState& state, FormulaMemory& memory) : s(state), m(memory) {
        // The plain path (kept for comparison) reads the texts themselves.
        if (!m.use_compiled_formulas) return;
        const size_t cells = s.cell_text.size();
        m.sweep_marks.assign(cells, 0);
        m.shadowed_calls = shadowed_builtin_calls(s);
        // Made on first use.
        form_at(m, 0, 0);
        entry_at(m, 0, 0);
    }
    ~SweepGuard() {
        settle_range_parts(s, m, kRangeAll);
        m.sweep_marks.clear();
        m.shadowed_calls = 0;
    }
};

// One sweep: its evaluation, its run of lean cells and the caller's window.
struct Sweep {
    ProgramState& s;
    const FormulaReports& reports;
    FormulaReports evaluation;   // the cells evaluated one by one tell their formula errors
    Evaluation e;
    LeanSweep run{e};

    Sweep(ProgramState& state, const FormulaReports& told)
        : s(state), reports(told), evaluation(told), e(state, true) {
        evaluation.cell_computed = nullptr;
    }
    bool told_of(int col, int row) const {
        return reports.cell_computed && col >= reports.first_col && col <= reports.last_col &&
               row >= reports.first_row && row <= reports.last_row;
    }
    // Ends the run of lean cells before (col, row) is taken one by one.
    void leave_run(int col, int row) {
        settle_lean_cells(run);
        s.loop_col = static_cast<int16_t>(col);
        s.loop_row = static_cast<int16_t>(row);
    }
    // One cell: a lean one straight from its text, the rest through the evaluator; the caller
    // hears of the cells inside its window, with the state as the evaluation left it.
    void visit(int col, int row) {
        const bool inside = col < kSheetCols && row < kSheetRows;
        if (inside && !value_cell_text(s.cell_text[store_index(col, row)])) {
            s.eval_result = 0;
            return;
        }
        if (!inside || !evaluate_lean_cell(run, col, row)) {
            leave_run(col, row);
            evaluate_stored(e, evaluation);
        }
        if (told_of(col, row)) {
            leave_run(col, row);
            reports.cell_computed(s, col, row);
        }
    }
    // An evaluation may widen the used part (a name that is no cell): the bounds are read
    // afresh at each step.
    void by_columns() {
        for (int col = 0; col <= s.last_used_col; ++col) {
            // Runs of lean cells down the column in one go; the others, and the ones the
            // caller hears of, one by one.
            const bool told = reports.cell_computed && col >= reports.first_col && col <= reports.last_col;
            for (int row = 0; row <= s.last_used_row; ++row) {
                if (col < kSheetCols && s.last_used_row < kSheetRows) {
                    row = evaluate_lean_cells_down(run, col, row, s.last_used_row, told ? reports.first_row : 1,
                                                   told ? reports.last_row : 0);
                    if (row > s.last_used_row) break;
                }
                visit(col, row);
            }
        }
    }
    void by_rows() {
        for (int row = 0; row <= s.last_used_row; ++row)
            for (int col = 0; col <= s.last_used_col; ++col) visit(col, row);
    }
    // The plain path (kept for comparison): every cell through the evaluator.
    void plain() {
        if (s.calc_by_rows == 0) {
            for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row) evaluate_stored(e, reports);
        } else {
            for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col) evaluate_stored(e, reports);
        }
    }
};

}  // namespace

uint8_t take_sweep_mark(const ProgramState& s, FormulaMemory& m, size_t index) {
    const std::string& text = s.cell_text[index];
    uint8_t mark = kMarkKnown | status_marks(text);
    if (value_cell_text(text)) mark |= kMarkValue;
    m.sweep_marks[index] = mark;
    return mark;
}

void evaluate_stored(Evaluation& e, const FormulaReports& reports) {
    ProgramState& s = e.s;
    s.eval_result = 0;
    const std::string& stored = s.text_at(s.loop_col, s.loop_row);
    if (!value_cell_text(stored)) return;
    if (stored.size() > 3)
        s.work_text.assign(stored, 3);
    else
        s.work_text.clear();
    s.eval_col = s.loop_col;
    s.eval_row = s.loop_row;
    evaluate(e, reports);
    float& value = s.value_at(s.loop_col, s.loop_row);
    value = s.eval_error != 0 ? kErrorValue : s.eval_result;
    if (reports.cell_computed) reports.cell_computed(s, s.loop_col, s.loop_row);
}

void evaluate_stored_cell(ProgramState& s, const FormulaReports& reports) {
    Evaluation e(s);
    evaluate_stored(e, reports);
}

void recalculate_cells(ProgramState& s, const FormulaReports& reports) {
    Sweep sweep(s, reports);
    SweepGuard guard(s, sweep.e.m);
    if (!sweep.e.m.use_compiled_formulas)
        sweep.plain();
    else if (s.calc_by_rows == 0)
        sweep.by_columns();
    else
        sweep.by_rows();
    settle_lean_cells(sweep.run);
    // The loops leave loop_col / loop_row one past; the last cell's are what callers see.
    s.loop_col = s.last_used_col;
    s.loop_row = s.last_used_row;
}

}  // namespace qm
