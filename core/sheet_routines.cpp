// Used extent, column widths, printer strings and the attribute reader.
#include "core/sheet_routines.h"

#include "core/pure_functions.h"

namespace qm {

// The extent only grows: a cell left of or above the current last column or row changes nothing.
void note_used_cell(ProgramState& s, int col, int row) {
    if (col > s.last_used_col) s.last_used_col = static_cast<int16_t>(col);
    if (row > s.last_used_row) s.last_used_row = static_cast<int16_t>(row);
}

void note_used_extent(ProgramState& s) { note_used_cell(s, s.cursor_col, s.cursor_row); }

void reset_column_widths(ProgramState& s) {
    // Walks 0..max_col inclusive, so width_of raises error 9 if column_width holds fewer than
    // max_col + 1 entries.
    for (int c = 0; c <= s.max_col; ++c) s.width_of(c) = s.default_col_width;
}

void set_printer_codes(ProgramState& s) {
    const ByteString esc(1, '\x1b');
    // All strings are emptied first, so a printer_type other than 1 or 2 leaves only prn_end set.
    s.bold_on = s.bold_off = s.prn_compressed = s.prn_normal = "";
    s.prn_end = "\x0c";
    if (s.printer_type == 1) {
        s.bold_on = esc + "E";
        s.bold_off = esc + "F";
        s.prn_compressed = "\x0f";
        s.prn_normal = "\x12";
    } else if (s.printer_type == 2) {
        s.bold_on = esc + "(s7B";
        s.bold_off = esc + "(s0B";
        s.prn_compressed = esc + "&k2S";
        s.prn_normal = esc + "&k0S";
    }
    // Each call also refreshes memory_total.
    s.memory_total = memory_size(0);
}

void read_cell_attr(ProgramState& s) {
    const ByteString& text = s.text_at(s.cursor_col, s.cursor_row);
    // The 0 byte appended below gives asc a character when character 3 is missing; with one
    // present, e.g. "xx5" gives 53 - 48 = 5.
    const ByteString attr_char = mid(text, 3, 1);
    // An empty cell gives -48; a text too short to hold the character has no attribute.
    s.cell_attr = text.empty() || !attr_char.empty()
                      ? static_cast<int16_t>(asc(attr_char + ByteString(1, '\0')) - 48)
                      : int16_t{0};
}

}  // namespace qm
