// The block commands of the "/" menu (Insert, Delete, Replicate, Move) and the reference scans
// that keep the formulas of the sheet pointing at the cells they named.  editing/ may include
// screen/ and the folders below it.
#pragma once
#include <cstdint>
#include <functional>
#include <limits>

#include "core/program_state.h"

namespace qm {

void insert_command(ProgramState& s);      // "/I": a row or a column at the cursor
void delete_command(ProgramState& s);      // "/D": the cursor's row or column
void replicate_command(ProgramState& s);   // "/R": a range, or one cell, copied to the cursor
void move_command(ProgramState& s);        // "/M": one row or column moved to another place

// A row or a column of the sheet.
enum class LineKind { row, column };

// Where a line of the sheet goes: the lines first..last move by step, and the one line
// moved_from (when there is one) goes to moved_to.  Every other line index stays.
struct LineMap {
    static constexpr int kNone = std::numeric_limits<int>::min();
    int first = 0, last = -1, step = 0;
    int moved_from = kNone, moved_to = kNone;

    int operator()(int line) const {
        if (line == moved_from) return moved_to;
        if (line >= first && line <= last) return line + step;
        return line;
    }
    // Every line at or after `line` moves by step (Insert: +1, Delete: -1).
    static LineMap from_line(int line, int step) {
        return {line, std::numeric_limits<int>::max(), step, kNone, kNone};
    }
    // Line `from` lands on `to`; the lines between move by one towards the freed place.
    static LineMap rotation(int from, int to) {
        if (from < to) return {from + 1, to, -1, from, to};
        return {to, from - 1, 1, from, to};
    }
};

// A line or cell index as the 16-bit reference fields hold it; one beyond their range lies
// outside the sheet anyway, and becomes -1.
inline int16_t as_line_index(int line) {
    return line < std::numeric_limits<int16_t>::min() || line > std::numeric_limits<int16_t>::max()
               ? int16_t{-1}
               : static_cast<int16_t>(line);
}

// Every formula of the whole sheet: the row (or column) of each reference is mapped by `map`
// and the reference written back in its normal form; one that would leave the sheet stays as
// written, with the error tone.  Labels and empty cells are left alone.
void shift_references_after_insert_delete(ProgramState& s, LineKind kind, const LineMap& map);

// Scans cell_body from position `from` to its end (the length read afresh at each step):
// an "@" is passed over by skip_function_name, and at any other capital letter `on_reference`
// runs with loop_i on it; it leaves loop_i on the character after the reference (as
// splice_reference does), and the scan goes on one further.
void scan_references(ProgramState& s, int from, const std::function<void(ProgramState&)>& on_reference);

// With loop_i on an "@" of cell_body: loop_i onto the last character of a name-only
// @-function, onto the "(" that ends any other @-name, or past the end of the text when
// neither comes.  The letters of function names are never taken for references.
void skip_function_name(ProgramState& s);

}  // namespace qm
