// The scanner (formula/scanner.cpp): one evaluation from the rewritten text, read from left
// to right, and the steps that the compiled forms and the lean programs share with it.
#pragma once
#include <cstdint>
#include <string>

#include "formula/evaluation.h"
#include "formula/recalc.h"

namespace qm {

// Evaluates s.work_text for cell (eval_col, eval_row) with e (evaluate_formula).
void evaluate(Evaluation& e, const FormulaReports& reports);

// Reading the rewritten text; positions count from 1.
// Code of the byte at pos of text, 0 one past the end; error 5 further out.
int code_at(const std::string& text, int pos);
// The @-name whose "@" stands at x: its characters up to its "(" or the text's end, blanks left
// out; x ends on its last character.  False when the text ends right after the "@".
bool read_function_name_at(const std::string& text, int& x, std::string& name);
// The cell name whose first letter `first` stands at x: column and row number (from 1, kept to
// 16 bits), x left on its last character.  False when its second character is neither a letter
// nor a digit.
bool read_cell_name_at(const std::string& text, int& x, int first, int& col, int16_t& row);
// Whether a cell name read by read_cell_name_at names a cell of the sheet.
inline bool names_sheet_cell(int col, int row) {
    return col >= 0 && col <= kSheetCols - 1 && row >= 1 && row <= kSheetRows;
}
// The number whose first character (a digit, "." or the unary minus) stands at x: its value
// with its signs and "%", whether the text ends with it, and otherwise the position after it
// (after its "%"), where its operator step runs.
struct NumberToken {
    float value = 0;
    bool at_end = false;
    int next = 0;
};
NumberToken read_number_at(const std::string& text, int x);

// Scanner steps.
// The operand meets the level's pending operator (after the call waiting on the level, if
// any); the operator just read becomes the level's pending one.
void apply_pending_operator(Evaluation& e);
// The operand: reference (col, row) read, its status carried.
void take_reference(Evaluation& e, int16_t col, int16_t row);
// The operator just read (a range takes its start from the last reference).
void take_operator(Evaluation& e, Operator op);
// A "(" (the call whose name the scanner read, function_code, waits on the level below).
void open_level(Evaluation& e);
// A ")": the level's value is the operand of the level below.
void close_level(Evaluation& e);
// The end of the formula: the last operand is closed and the levels checked.  Always true
// (the scan is over).
bool end_of_formula(Evaluation& e);
// Scans e.text after position e.x to its end.
void scan(Evaluation& e);
// Inside a catch of a run-time error: an overflow ends the operator step with the error value
// on the current level and the evaluation goes on; any other error is thrown on.
void end_step_on_overflow(Evaluation& e, const RuntimeError& error);
// Ends the evaluation on formula error `code` (into eval_error), reported with the refused
// character bad_char; stop_on_formula_error: on the error eval_error already holds.
[[noreturn]] void formula_error(Evaluation& e, int code, int bad_char = 0);
[[noreturn]] void stop_on_formula_error(int bad_char = 0);

// The ERROR and NA status carried to the evaluated cell: its flags and whether a status was
// carried (special_display), as an evaluation or a lean program works them out.
struct CarriedStatus {
    int flags;
    int special = 0;
    // mark: the referenced cell's marks (kMarkError, kMarkNa); g: its flags (0 for the cell
    // itself).
    __attribute__((always_inline)) void carry(uint8_t mark, int g) {
        // Most often neither the cell read nor the flags so far hold a status: nothing to do.
        if (((mark & (kMarkError | kMarkNa)) | ((g | flags) & ~63)) == 0) [[likely]]
            return;
        bool error = (mark & kMarkError) != 0;
        bool na = (mark & kMarkNa) != 0;
        if (g > 127) na = true;
        else if (g > 63) error = true;
        if (error) {
            if (flags <= 63) flags += kFlagError;
            special = -1;
        } else if (na) {
            if (flags <= 127) flags += kFlagNa;
            special = -1;
        } else if (special == 0 && flags > 63) {
            if (flags > 127) flags -= kFlagNa;
            if (flags > 63) flags -= kFlagError;
        }
    }
};

// The ERROR and NA status of the cell (arg_col, arg_row), by its text and its flags, carried to
// the cell being evaluated.
inline void propagate_error_flags(Evaluation& e) {
    ProgramState& s = e.s;
    const int from = ProgramState::cell_index(e.arg_col, e.arg_row);
    const int to = ProgramState::cell_index(s.eval_col, s.eval_row);
    const uint8_t mark = !e.m.in_sweep ? status_marks(s.cell_text[from])
                                                 : sweep_mark(s, e.m, static_cast<size_t>(from));
    int16_t& target = s.cell_flags[to];
    CarriedStatus status{target, e.special_display};
    status.carry(mark, from != to ? s.cell_flags[from] : 0);
    target = static_cast<int16_t>(status.flags);
    e.special_display = static_cast<int16_t>(status.special);
}

}  // namespace qm
