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
    // The character at position i (from 1) of cell_body, -1 past its end (a position below 1
    // reads the first, as mid does).
    const std::string& body = s.cell_body;
    auto code = [&](int i) {
        const size_t at = i < 1 ? 0 : static_cast<size_t>(i) - 1;
        return at < body.size() ? static_cast<int>(static_cast<unsigned char>(body[at])) : -1;
    };
    int16_t col = static_cast<int16_t>(asc(s.scan_char) - 65);
    int i = s.loop_i + 1;
    int c = code(i);
    if (c >= 'A' && c <= 'Z') {
        s.ref_old_text += static_cast<char>(c);
        col = static_cast<int16_t>(26 * (col + 1) + c - 65);
    } else {
        --i;
    }
    int16_t row = 0;
    for (;;) {
        c = code(++i);
        if (c < '0' || c > '9') break;
        s.ref_old_text += static_cast<char>(c);
        row = static_cast<int16_t>(row * 10 + (c - 48));
    }
    s.loop_i = i;
    if (c < 0)
        s.scan_char.clear();
    else
        s.scan_char.assign(1, static_cast<char>(c));
    s.eval_col = col;
    s.eval_row = static_cast<int16_t>(row - 1);
}

// decode_reference after keeping the text before the name in ref_prefix_text.
void split_reference(ProgramState& s);
// Builds ref_text from eval_col, eval_row, then splice_reference.  False for a cell outside the
// sheet: the reference keeps ref_old_text, and the caller sounds the error tone.
[[nodiscard]] bool rewrite_reference(ProgramState& s);
// cell_body := ref_prefix_text + ref_text + the rest from loop_i; loop_i follows a shorter text.
void splice_reference(ProgramState& s);

}  // namespace qm
