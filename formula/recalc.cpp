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
            if (carries_error_status(text)) m |= FormulaFields::kMarkError;
            if (carries_na_status(text)) m |= FormulaFields::kMarkNa;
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

void propagate_error_flags(ProgramState& s) {
    const int from = ProgramState::cell_index(s.arg_col, s.arg_row);
    const int to = ProgramState::cell_index(s.eval_col, s.eval_row);
    int16_t& target = s.cell_flags[to];
    bool error = false, na = false;
    if (!s.sweep_marks.empty()) {
        const uint8_t m = s.sweep_marks[static_cast<size_t>(from)];
        error = (m & FormulaFields::kMarkError) != 0;
        na = (m & FormulaFields::kMarkNa) != 0;
    } else if (const std::string& source = s.cell_text[from]; holds_byte(source, '@')) {
        error = carries_error_status(source);
        na = carries_na_status(source);
    }
    if (from != to) {
        int16_t f = s.cell_flags[from];
        if (f > 127) na = true;
        else if (f > 63) error = true;
    }
    if (error) {
        if (target <= 63) target = static_cast<int16_t>(target + kFlagError);
        s.special_display = -1;
        return;
    }
    if (na) {
        if (target <= 127) target = static_cast<int16_t>(target + kFlagNa);
        s.special_display = -1;
        return;
    }
    if (s.special_display != 0) return;
    if (target > 127) target = static_cast<int16_t>(target - kFlagNa);
    if (target > 63) target = static_cast<int16_t>(target - kFlagError);
}

void evaluate_stored_cell(ProgramState& s, CellComputed computed) {
    s.eval_accumulator[0] = 0;
    const std::string& stored = s.text_at(s.loop_col, s.loop_row);
    if (stored.empty() || stored[0] != 'V') return;
    if (stored.size() > 3)
        s.work_text.assign(stored, 3);
    else
        s.work_text.clear();
    s.eval_col = s.loop_col;
    s.eval_row = s.loop_row;
    evaluate_formula(s);
    float& value = s.value_at(s.loop_col, s.loop_row);
    value = s.eval_error != 0 ? kErrorValue : s.eval_accumulator[0];
    if (computed) computed(s, s.loop_col, s.loop_row);
}

void recalculate_cells(ProgramState& s, CellComputed computed) {
    if (s.eval_accumulator.size() < kEvalLevels) s.eval_accumulator.resize(kEvalLevels, 0.0f);
    {
        SweepGuard guard(s);
        if (s.calc_by_rows == 0) {
            for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                    evaluate_stored_cell(s, computed);
        } else {
            for (s.loop_row = 0; s.loop_row <= s.last_used_row; ++s.loop_row)
                for (s.loop_col = 0; s.loop_col <= s.last_used_col; ++s.loop_col)
                    evaluate_stored_cell(s, computed);
        }
        // The loops leave loop_col / loop_row one past; the last cell's are what callers see.
        s.loop_col = s.last_used_col;
        s.loop_row = s.last_used_row;
    }
    flush_exchange_file(s);
}

}  // namespace qm
