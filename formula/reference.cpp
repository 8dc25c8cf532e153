// Cell names inside texts: reading, splitting, rewriting and splicing.
#include "formula/reference.h"

#include <string>

#include "core/program_state.h"
#include "formula/formula.h"

namespace qm {

void split_reference(ProgramState& s) {
    // loop_i is the 1-based position of the name's first character, so the text before it is the
    // loop_i - 1 characters on its left.
    s.ref_prefix_text = left(s.cell_body, s.loop_i - 1);
    decode_reference(s);
}

bool rewrite_reference(ProgramState& s) {
    const bool inside = s.holds_cell(s.eval_col, s.eval_row);
    if (inside)
        s.ref_text = column_letters(s.eval_col) + std::to_string(s.eval_row + 1);
    else
        s.ref_text = s.ref_old_text;
    splice_reference(s);
    return inside;
}

void splice_reference(ProgramState& s) {
    int len = static_cast<int>(s.cell_body.size());
    s.cell_body = s.ref_prefix_text + s.ref_text + mid(s.cell_body, s.loop_i);
    // Only a shorter body moves loop_i back. For example, a 10-character body with "AB12" after a
    // 2-character prefix and loop_i 7 becomes 8 characters with "C3", and loop_i 5 is again just
    // past the name.
    while (len > static_cast<int>(s.cell_body.size())) {
        --s.loop_i;
        --len;
    }
}

}  // namespace qm
