// Reading cell names out of texts and putting changed ones back.
//
// decode_reference works on the SheetState that the worksheet program and the converter share.
#pragma once
#include <cstdint>

#include "core/pure_functions.h"
#include "core/sheet_state.h"
#include "platform/byte_string.h"
#include "platform/runtime_error.h"

namespace qm {

struct ProgramState;

// Reads the name that starts at loop_i of cell_body (its first character already in
// scan_char): one or two letters, then digits.  Leaves eval_col, eval_row (row number - 1,
// -1 without digits), ref_old_text, loop_i on the first character after the name and
// scan_char holding it ("" at the end).  No bounds are checked; an empty scan_char is error 5.
inline void decode_reference(SheetState& s) {
    s.ref_old_text = s.scan_char;
    if (s.scan_char.empty()) {   // nothing where a name should stand
        s.eval_col = -65;
        raise_error(5, "decode_reference");
    }
    s.eval_col = static_cast<int16_t>(asc(s.scan_char) - 65);
    ++s.loop_i;
    s.scan_char = mid(s.cell_body, s.loop_i, 1);
    if (is_letter(s.scan_char)) {
        s.ref_old_text += s.scan_char;
        s.eval_col = static_cast<int16_t>(26 * (s.eval_col + 1) + asc(s.scan_char) - 65);
    } else {
        --s.loop_i;
    }
    s.eval_row = 0;
    for (;;) {
        ++s.loop_i;
        s.scan_char = mid(s.cell_body, s.loop_i, 1);
        if (!is_digit(s.scan_char)) break;
        s.ref_old_text += s.scan_char;
        s.eval_row = static_cast<int16_t>(s.eval_row * 10 + (asc(s.scan_char) - 48));
    }
    s.eval_row = static_cast<int16_t>(s.eval_row - 1);
}

// decode_reference after keeping the text before the name in ref_prefix_text.
void split_reference(ProgramState& s);
// Builds ref_text from eval_col, eval_row (a cell outside the sheet keeps ref_old_text and
// sounds the error tone), then splice_reference.
void rewrite_reference(ProgramState& s);
// cell_body := ref_prefix_text + ref_text + the rest from loop_i; loop_i follows a shorter text.
void splice_reference(ProgramState& s);

}  // namespace qm
