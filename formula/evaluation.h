// One evaluation of a formula: the scanner's working state, local to the evaluation (or to one
// sweep, which evaluates its cells one after the other with one), and the engine's routines
// that work on it.  The source text is s.work_text, which the evaluation leaves as the text to
// store; its results go to the program state (eval_result, eval_error, freeze_flag, the cell
// flags, ...).  Only formula/ includes this header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/program_state.h"
#include "formula/engine.h"
#include "formula/memory.h"
#include "formula/operators.h"

namespace qm {

constexpr int kEvalLevels = 21;   // levels 0..20; level 0 holds the result

// A rewritten text longer than this is reported as too many parentheses.
constexpr size_t kMaxRewrittenLength = 1u << 20;
// "#" inlinings per evaluation before the rest is left for the scanner to refuse.
constexpr int kMaxHashInlinings = 1000;

struct Evaluation {
    explicit Evaluation(ProgramState& state, bool in_sweep = false);
    // What every evaluation starts from (the "#" count is set before the inlining).
    void start();

    ProgramState& s;
    FormulaMemory& m;
    const bool sweeping;   // a recalculation sweep runs the evaluation

    // The rewritten text being scanned and the scan position in it (from 1; it may pass
    // 32,767).
    std::string text;
    int x = 0;
    float operand = 0;                   // the operand just read
    Operator scanned = Operator::none;   // the operator just read
    int16_t function_code = 0;           // code of the @-name just read
    std::string function_name;           // the @-name being collected
    // The levels: each one's value, its pending operator, and the call whose "(" opened the
    // level above it (0 none), applied when that level closes.
    int paren_level = 0;
    float level_value[kEvalLevels] = {};
    Operator level_operator[kEvalLevels] = {};
    int16_t level_function[kEvalLevels] = {};
    // The range of the range operator: its start (the reference before the ":") and its end.
    int16_t range_start_col = 0, range_start_row = 0, range_end_col = 0, range_end_row = 0;
    // The cell whose status is carried next (the last reference read); @ISERROR and @ISNA
    // test it.
    int16_t arg_col = 0, arg_row = 0;
    // -1 once an ERROR or NA status was carried: later references no longer take it away.
    int16_t special_display = 0;
    // The rewriting: "#" inlinings so far, whether it stopped at the length bound, whether it
    // put in the evaluated cell's row or column.
    int hash_inlinings = 0;
    bool rewrite_too_long = false, rewrite_read_cell = false;
    // Arguments that calls read from the text.
    int16_t round_digits = 0;
    std::string key_text;
    float dot_product = 0;
};

// Whether text holds the byte c; quicker than a library search on the short texts of cells.
inline bool holds_byte(const std::string& text, char c) {
    for (const char b : text)
        if (b == c) return true;
    return false;
}

// Evaluates s.work_text for cell (eval_col, eval_row) with e (evaluate_formula).
void evaluate(Evaluation& e, const FormulaReports& reports);
// Evaluates the value cell (loop_col, loop_row) with e (evaluate_stored_cell).
void evaluate_stored(Evaluation& e, const FormulaReports& reports);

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

// Rewriting (s.work_text into e.text).  `cached`: the rewriting reads and fills the cache of
// rewritten texts.
void inline_hash_references(Evaluation& e);   // on s.work_text itself
void rewrite_formula_text(Evaluation& e, bool cached = true);

// Functions (the table is in formula/functions.h).
void lookup_function_name(Evaluation& e);
// The code of the external function whose name the scanner collected (with its "("); 0 none.
int external_function_code(const ProgramState& s, std::string_view collected);
void apply_function(Evaluation& e);

// Ranges and keys.
// The range operator's value: the pass over the range from its start to the last reference.
float range_operator(Evaluation& e);
// The pass over the range from (range_start_col, range_start_row) to (range_end_col,
// range_end_row) with every result worked out (aggregate_range), or, in a sweep's lean run,
// only the parts `now` (RangePart bits), the others owed until something asks for them.
void aggregate_range(Evaluation& e);
void range_pass(Evaluation& e, uint8_t now);
// Works out the owed range results among `parts`.  Inside a sweep, whose marks tell the cells'
// types as the pass found them; the sweep's end works out all of them.
void settle_range_parts(const ProgramState& s, FormulaMemory& m, uint8_t parts);
// The range results with the parts asked for worked out.
inline const RangeResults& range_results(Evaluation& e, uint8_t parts) {
    settle_range_parts(e.s, e.m, parts);
    return e.m.range;
}
// The key as a call's leading argument gives it in the text: a number (its value) or a cell
// (named by one or two letters and a row number, not checked against the sheet).  Error 6 for
// a number that overflows.
struct KeyText {
    KeyKind kind = KeyKind::number;
    float value = 0;
    int16_t col = 0, row = 0;
};
KeyText read_key_text(const std::string& key);
// The cell that a reference text names (one or two letters, then the row number, as a key or a
// @DOTPROD range end is read): its column and row, not checked.
void cell_of_reference_text(const std::string& text, int16_t& col, int16_t& row);
void read_first_function_argument(Evaluation& e);
void evaluate_dotprod(Evaluation& e);
// Writes the pending range exchange file (when a range pass changed it since the last write),
// before an outside function reads it.
void flush_exchange_file(ProgramState& s, FormulaMemory& m);
// The built-in calls that an outside function of the same name stands in for: bit k for the
// call of code k.
uint64_t shadowed_builtin_calls(const ProgramState& s);

// Where a sweep keeps the mark of the cell at index (row * 96 + column): column by column, in
// the order of a sweep by columns.
inline size_t mark_place(size_t index) { return index % kSheetCols * kSheetRows + index / kSheetCols; }
// The sweep mark of the cell at index, worked out from its text.
[[gnu::cold]] uint8_t take_sweep_mark(const ProgramState& s, FormulaMemory& m, size_t index);
// Inside a sweep: the cell's sweep mark, worked out on first use.
inline uint8_t sweep_mark(const ProgramState& s, FormulaMemory& m, size_t index) {
    const uint8_t mark = m.sweep_marks[mark_place(index)];
    return (mark & kMarkKnown) ? mark : take_sweep_mark(s, m, index);
}

// The ERROR and NA status of the cell (arg_col, arg_row), by its text and its flags, carried to
// the cell being evaluated.
inline void propagate_error_flags(Evaluation& e) {
    ProgramState& s = e.s;
    const int from = ProgramState::cell_index(e.arg_col, e.arg_row);
    const int to = ProgramState::cell_index(s.eval_col, s.eval_row);
    int16_t& target = s.cell_flags[to];
    bool error = false, na = false;
    if (!e.m.sweep_marks.empty()) {
        const uint8_t mark = sweep_mark(s, e.m, static_cast<size_t>(from));
        error = (mark & kMarkError) != 0;
        na = (mark & kMarkNa) != 0;
    } else if (const std::string& source = s.cell_text[from]; holds_byte(source, '@')) {
        carried_status(source, error, na);
    }
    if (from != to) {
        const int16_t f = s.cell_flags[from];
        if (f > 127) na = true;
        else if (f > 63) error = true;
    }
    if (error) {
        if (target <= 63) target = static_cast<int16_t>(target + kFlagError);
        e.special_display = -1;
        return;
    }
    if (na) {
        if (target <= 127) target = static_cast<int16_t>(target + kFlagNa);
        e.special_display = -1;
        return;
    }
    if (e.special_display != 0) return;
    if (target > 127) target = static_cast<int16_t>(target - kFlagNa);
    if (target > 63) target = static_cast<int16_t>(target - kFlagError);
}

}  // namespace qm
