// Recalculation sweeps and the ERROR / NA status carried from cell to cell.  The sweep tells
// its caller each value cell it computed; drawing them is the screen's part.
#include <exception>
#include <string>

#include "core/routines.h"
#include "formula/engine.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// Marks the sweep as running; a sweep stopped by a run-time error still leaves the range
// exchange file up to date (the normal end writes it itself, so that a failing write is
// reported).
struct SweepGuard {
    ProgramState& s;
    int exceptions = std::uncaught_exceptions();
    explicit SweepGuard(ProgramState& st) : s(st) { s.sweeping = true; }
    ~SweepGuard() {
        s.sweeping = false;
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
    const std::string& source = s.text_at(s.arg_col, s.arg_row);
    int16_t& target = s.flags_at(s.eval_col, s.eval_row);
    bool error = false, na = false;
    if (source.find('@') != std::string::npos) {
        error = carries_error_status(source);
        na = carries_na_status(source);
    }
    if (s.arg_col != s.eval_col || s.arg_row != s.eval_row) {
        int16_t f = s.flags_at(s.arg_col, s.arg_row);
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
    s.work_text = mid(stored, 4);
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
