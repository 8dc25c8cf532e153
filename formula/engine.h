// The formula engine's routines: evaluation, rewriting, the @-functions, ranges and the
// recalculation sweeps.  formula/ may include core/ and platform/ only; it reports the cells it
// computed and the formula errors it met (FormulaReports) and leaves drawing them to screen/.
#pragma once
#include <string>
#include <string_view>

#include "core/program_state.h"
#include "formula/functions.h"
#include "formula/reference.h"

namespace qm {

// Formula error codes.
namespace ferr {
constexpr int bad_expression = 1;      // "ESPRESSIONE ERRATA"
constexpr int bad_function = 2;        // "FUNZIONE ERRATA"
constexpr int bad_variable = 3;        // "VARIABILE ERRATA"
constexpr int no_such_cell = 4;        // "CELLA INESISTENTE"
constexpr int too_many_parens = 5;     // "TROPPE PARENTESI"
constexpr int unbalanced_parens = 6;   // "PARENTESI SBILANCIATE"
constexpr int bad_character = 7;       // "'" c "' NON AMMESSO"
}  // namespace ferr

// Byte codes that the rewriting hands to the scanner.
constexpr unsigned char kUnaryMinus = 196;
constexpr unsigned char kGreaterEqual = 242;
constexpr unsigned char kLessEqual = 243;
constexpr unsigned char kNotEqual = 247;

// Cell flags.
constexpr int16_t kFlagsPlain = 7;
constexpr int16_t kFlagError = 64;
constexpr int16_t kFlagNa = 128;

// A rewritten text longer than this is reported as too many parentheses.
constexpr size_t kMaxRewrittenLength = 1u << 20;
// "#" inlinings per evaluation before the rest is left for the scanner to refuse.
constexpr int kMaxHashInlinings = 1000;


// Whether text holds the byte c; quicker than a library search on the short texts of cells.
inline bool holds_byte(const std::string& text, char c) {
    for (const char b : text)
        if (b == c) return true;
    return false;
}

// Code of the byte at pos (1-based) of text, 0 one past the end; error 5 further out.
int code_at(const std::string& text, int pos);

// Rewriting.
void inline_hash_references(ProgramState& s);
void rewrite_formula_text(ProgramState& s);
void rewrite_or_and_calls(ProgramState& s);
void rewrite_if_calls(ProgramState& s);
void rewrite_mod_calls(ProgramState& s);
void rewrite_token_replacements(ProgramState& s);
void rewrite_signs(ProgramState& s);
void rewrite_sum_calls(ProgramState& s);

// Scanner steps.
void apply_pending_operator(ProgramState& s);
[[noreturn]] void formula_error(ProgramState& s, int code, int bad_char = 0);
[[noreturn]] void stop_on_formula_error(ProgramState& s, int bad_char = 0);

// Functions (the table is in formula/functions.h).
void lookup_function_name(ProgramState& s);
// The code of the external function whose name the scanner collected (with its "("); 0 none.
int external_function_code(const ProgramState& s, std::string_view collected);
void read_round_digits(ProgramState& s);
void apply_function(ProgramState& s);
void run_external_function(ProgramState& s);

// Ranges and keys.
void aggregate_range(ProgramState& s);
// aggregate_range for a lean formula in a sweep, when no key is set and the range is a row or
// a column inside the sheet (false otherwise, nothing changed): range_sum and the exchange
// file's contents at once, the other results owed until settle_range_pass.
bool lean_range_pass(ProgramState& s);
void settle_range_pass(ProgramState& s);
void read_first_function_argument(ProgramState& s);
void evaluate_dotprod(ProgramState& s);
void parse_cell_reference_text(ProgramState& s);
void sentinel_to_na(ProgramState& s);
// Writes the pending range exchange file (when a range pass changed it since the last write).
void flush_exchange_file(ProgramState& s);

// Status propagation and recalculation.
// The sweep mark of the cell at index (row * 96 + column), worked out from its text.
[[gnu::cold]] uint8_t take_sweep_mark(ProgramState& s, size_t index);
// Inside a sweep: the cell's sweep mark, worked out on first use.
inline uint8_t sweep_mark(ProgramState& s, size_t index) {
    const uint8_t m = s.sweep_marks[index];
    return (m & FormulaFields::kMarkKnown) ? m : take_sweep_mark(s, index);
}
// The ERROR and NA status of the cell (arg_col, arg_row), by its text and its flags, carried to
// the cell being evaluated.
inline void propagate_error_flags(ProgramState& s) {
    const int from = ProgramState::cell_index(s.arg_col, s.arg_row);
    const int to = ProgramState::cell_index(s.eval_col, s.eval_row);
    int16_t& target = s.cell_flags[to];
    bool error = false, na = false;
    if (!s.sweep_marks.empty()) {
        const uint8_t m = sweep_mark(s, static_cast<size_t>(from));
        error = (m & FormulaFields::kMarkError) != 0;
        na = (m & FormulaFields::kMarkNa) != 0;
    } else if (const std::string& source = s.cell_text[from]; holds_byte(source, '@')) {
        carried_status(source, error, na);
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

// What the engine tells its caller as it works; the screen folder's routines draw it.  Either
// may be left out (nothing is shown then).
struct FormulaReports {
    // Each value cell a recalculation has just computed (column, row).
    void (*cell_computed)(ProgramState& s, int col, int row) = nullptr;
    // The evaluation of cell (eval_col, eval_row) stopped on formula error eval_error;
    // bad_char is the character refused by a bad-character error.  Told at once, before the
    // evaluation returns.
    void (*formula_error)(ProgramState& s, int bad_char) = nullptr;
    // The cells a recalculation tells cell_computed of (the shown ones): columns
    // first_col..last_col, rows first_row..last_row.
    int first_col = 0, last_col = kSheetCols - 1, first_row = 0, last_row = kSheetRows - 1;
};

// Evaluates work_text for cell (eval_col, eval_row): eval_accumulator[0], eval_error.
void evaluate_formula(ProgramState& s, const FormulaReports& reports = {});
// Evaluates the value cell (loop_col, loop_row), stores its value and tells cell_computed.
void evaluate_stored_cell(ProgramState& s, const FormulaReports& reports = {});
// The recalculation sweep over the used part of the sheet, by columns or by rows
// (calc_by_rows), telling cell_computed of each value cell inside the reports' window; the
// range exchange file is written at its end.
void recalculate_cells(ProgramState& s, const FormulaReports& reports = {});

// A run of lean cells in a sweep, taken straight from their stored texts.
struct LeanSweep {
    bool ready = false;   // the scanner's fields that every lean evaluation leaves alike are set
    // The last lean cell's form, whose text is still owed to work_text and cell_body.
    const FormulaFields::CompiledFormula* owed = nullptr;
};
// Inside a sweep (its marks taken): evaluates the value cell (col, row) and stores its value
// as evaluate_stored_cell would, when its compiled form is lean and current; false (nothing
// changed) otherwise.  The evaluation's text is left owed in `run`.
bool evaluate_lean_cell(ProgramState& s, LeanSweep& run, int col, int row);
// evaluate_lean_cell down column col from row to last_row (inside the sheet), passing over
// the cells that are no value cells as a sweep does; stops at the first value cell that it
// cannot take or whose row is within told_from..told_to, and returns its row (last_row + 1
// when it took them all).
int evaluate_lean_cells_down(ProgramState& s, LeanSweep& run, int col, int row, int last_row, int told_from,
                             int told_to);
// Ends the run: puts the owed text of the last lean cell into work_text and cell_body and the
// owed range results in place; the next lean cell sets the run's fields again.
void settle_lean_cells(ProgramState& s, LeanSweep& run);

// The cell that the @LCHOOSE of cell (col, row) chose at its last evaluation: true with
// the chosen column and row (which may lie outside the sheet), false when none was chosen.
bool lchoose_chosen_cell(const ProgramState& s, int col, int row, int& chosen_col, int& chosen_row);
// The value @LCHOOSE gives for choosing cell (col, row): "column.row" read as a number.
float lchoose_code(int col, int row);

}  // namespace qm
