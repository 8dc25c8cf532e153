// Ranges, their passes and the range exchange file; the keys of calls (formula/ranges.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "formula/evaluation.h"

namespace qm {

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

}  // namespace qm
