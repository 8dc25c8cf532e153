// One evaluation of a formula: the scanner's working state, local to the evaluation (or to one
// sweep, which evaluates its cells one after the other with one).  The routines that work on it
// are declared in the headers of their files (formula/scanner.h, rewrite.h, ranges.h, ...).  The source text is s.work_text, which the evaluation leaves as the text to
// store; its results go to the program state (eval_result, eval_error, freeze_flag, the cell
// flags, ...).  Only formula/ includes this header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/program_state.h"
#include "formula/formula.h"
#include "formula/memory.h"
#include "formula/operators.h"

namespace qm {

constexpr int kEvalLevels = 21;   // levels 0..20; level 0 holds the result

// A rewritten text longer than this is reported as too many parentheses.
constexpr size_t kMaxRewrittenLength = 1u << 20;
// "#" inlinings per evaluation, and the length of the texts they copy in, before the rest is
// left for the scanner to refuse: an evaluation never does more work for the texts of the
// cells its references reach, however long or many they are.
constexpr int kMaxHashInlinings = 1000;
constexpr size_t kMaxInlinedLength = 1u << 14;
// A formula longer than this (after the "#" inlining, or rewritten) keeps no compiled form and
// no rewritten text: it is rewritten and scanned at each evaluation, and the memory the engine
// keeps for a cell stays within a bound.  A rewriting refused as too long is kept as refused.
constexpr size_t kMaxKeptFormulaLength = 4096;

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
// Whether the evaluated cell (eval_col, eval_row) is a cell of the sheet; a formula may be
// evaluated for a place outside it.
inline bool evaluating_sheet_cell(const ProgramState& s) {
    return s.eval_col >= 0 && s.eval_col < kSheetCols && s.eval_row >= 0 && s.eval_row < kSheetRows;
}
// Whether a stored cell text is a value cell's (it starts with "V").
inline bool value_cell_text(const std::string& stored) { return !stored.empty() && stored[0] == 'V'; }

}  // namespace qm
