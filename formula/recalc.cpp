// Recalculation sweeps: every value cell of the used part in order, as the text store's record
// lists them, runs of lean cells by their programs (formula/lean_sweep.cpp), the others
// through the evaluator; a formula of numbers alone that a sweep settled waits for a change.  The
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

// What a sweep keeps while it runs: the cells' marks and sweep entries, with those of the texts
// written since the last sweep forgotten, the settled cells, and the calls that outside
// functions stand in for.  Whichever way the sweep ends, the range results it owes are worked
// out while the marks still tell the cells' types.
struct SweepGuard {
    ProgramState& s;
    FormulaMemory& m;
    SweepGuard(ProgramState& state, FormulaMemory& memory) : s(state), m(memory) {
        forget_written_texts();
        // The plain path (kept for comparison) reads the texts themselves.
        if (!m.use_compiled_formulas) return;
        // Made on first use; the entries in the sweep's order.
        per_cell(m.sweep_marks, 0);
        form_at(m, 0, 0);
        if (m.entries_by_rows != (s.calc_by_rows != 0)) {
            m.entries_by_rows = s.calc_by_rows != 0;
            m.sweep_entries.clear();
        }
        entry_at(m, 0, 0);
        m.in_sweep = true;
        m.shadowed_calls = shadowed_builtin_calls(s);
        // A settled cell's form was worked out with its column's width and the iteration count.
        if (m.settled_iter != s.iteration_count) {
            m.settled.clear();
            m.settled_iter = s.iteration_count;
        }
        for (int col = 0; col < kSheetCols; ++col) {
            if (m.settled_width[col] == s.width_or_zero(col)) continue;
            m.settled.clear_column(col);
            m.settled_width[col] = s.width_or_zero(col);
        }
    }
    ~SweepGuard() {
        settle_range_parts(s, m, kRangeAll);
        m.in_sweep = false;
        m.shadowed_calls = 0;
    }
    // What the engine keeps of each text written since the last sweep goes.
    void forget_written_texts() {
        const bool marks = !m.sweep_marks.empty(), entries = !m.sweep_entries.empty();
        s.cell_text.take_written([&](uint32_t index) {
            if (marks) m.sweep_marks[index] = 0;
            const int col = static_cast<int>(index / kColumnStride), row = static_cast<int>(index % kColumnStride);
            if (entries) m.sweep_entries[entry_index(m, col, row)].key = 0;
            m.settled.put(col, row, false);
        });
    }
};

// One sweep: its evaluation, its run of lean cells and the caller's window.  It visits the
// value cells of the text store's record, less the settled ones outside the caller's window.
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
    // One value cell of the sheet: a lean one by its program, the rest through the evaluator;
    // the caller hears of the cells inside its window, with the state as the evaluation left it.
    // A cell where a run of lean cells stopped short of the caller's window is no lean one.
    void visit(int col, int row, bool lean_tried) {
        if (lean_tried || !evaluate_lean_cell(run, col, row)) {
            leave_run(col, row);
            evaluate_stored(e, evaluation);
            run.taken_col = col;
            run.taken_row = row;
        }
        if (told_of(col, row)) {
            leave_run(col, row);
            reports.cell_computed(s, col, row);
        }
    }
    // Any cell of the used part, the sheet's or not (every_cell).
    void visit_any(int col, int row) {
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
    // The line `at` (a column or a row) of the record and of the settled cells, with the cells
    // of it that are told of when the line lies between `first` and `last`.
    SweepLine line_of(const uint64_t* values, const uint64_t* settled, int at, int first, int last,
                      int told_from, int told_to) const {
        SweepLine line{values, settled};
        if (reports.cell_computed && at >= first && at <= last) {
            line.told_from = told_from;
            line.told_to = told_to;
        }
        return line;
    }
    SweepLine column_line(int col) const {
        return line_of(s.cell_text.value_cells().column(col), e.m.settled.column(col), col,
                       reports.first_col, reports.last_col, reports.first_row, reports.last_row);
    }
    SweepLine row_line(int row) const {
        return line_of(s.cell_text.value_cells().row(row), e.m.settled.row(row), row,
                       reports.first_row, reports.last_row, reports.first_col, reports.last_col);
    }
    // An evaluation may widen the used part (to the cursor cell, on a name that is no cell):
    // the bounds are read afresh at each step.
    void by_columns() {
        for (int col = 0; col <= s.last_used_col; ++col) {
            const SweepLine line = column_line(col);
            for (int row = 0;; ++row) {
                row = evaluate_lean_cells_down(run, col, row, s.last_used_row, line);
                if (row > s.last_used_row) break;
                if (line.visits(row)) visit(col, row, !told_of(col, row));
            }
        }
    }
    void by_rows() {
        for (int row = 0; row <= s.last_used_row; ++row) {
            const SweepLine line = row_line(row);
            for (int col = 0;; ++col) {
                col = evaluate_lean_cells_across(run, row, col, s.last_used_col, line);
                if (col > s.last_used_col) break;
                if (line.visits(col)) visit(col, row, !told_of(col, row));
            }
        }
    }
    // Whether (col, row) comes after (col2, row2) in the sweep's order.
    bool after(int col, int row, int col2, int row2) const {
        return s.calc_by_rows == 0 ? (col != col2 ? col > col2 : row > row2) : (row != row2 ? row > row2 : col > col2);
    }
    // The sweep over the record ends as the visit of every cell would: the last value cell,
    // when a settled one was passed over, leaves its value and its text, and the result is 0
    // when the last cell is no value cell.
    void finish() {
        const CellBits& values = s.cell_text.value_cells();
        const int last_col = s.last_used_col, last_row = s.last_used_row;
        int col = -1, row = -1;   // the last value cell of the used part, in the sweep's order
        if (s.calc_by_rows == 0) {
            for (int c = last_col; c >= 0 && col < 0; --c)
                if (const int r = last_bit(values.column(c), last_row); r >= 0) col = c, row = r;
        } else {
            for (int r = last_row; r >= 0 && col < 0; --r)
                if (const int c = last_bit(values.row(r), last_col); c >= 0) col = c, row = r;
        }
        if (col >= 0 && after(col, row, run.taken_col, run.taken_row)) {
            run.owed_col = col;
            run.owed_row = row;
            s.eval_result = s.cell_value[store_index(col, row)];
            s.eval_error = 0;
        }
        if (!values.holds(last_col, last_row)) s.eval_result = 0;
    }
    // The used part reaching outside the sheet: every cell visited in turn.
    void every_cell() {
        if (s.calc_by_rows == 0) {
            for (int col = 0; col <= s.last_used_col; ++col)
                for (int row = 0; row <= s.last_used_row; ++row) visit_any(col, row);
        } else {
            for (int row = 0; row <= s.last_used_row; ++row)
                for (int col = 0; col <= s.last_used_col; ++col) visit_any(col, row);
        }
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
    if (!sweep.e.m.use_compiled_formulas) {
        sweep.plain();
    } else {
        start_lean_sweep(sweep.run);
        if (s.last_used_col >= kSheetCols || s.last_used_row >= kSheetRows)
            sweep.every_cell();
        else if (s.calc_by_rows == 0)
            sweep.by_columns(), sweep.finish();
        else
            sweep.by_rows(), sweep.finish();
    }
    settle_lean_cells(sweep.run);
    // The loops leave loop_col / loop_row one past; the last cell's are what callers see.
    s.loop_col = s.last_used_col;
    s.loop_row = s.last_used_row;
}

}  // namespace qm
