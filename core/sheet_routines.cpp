// New sheet, used extent, column widths, printer strings, the attribute reader and cell names.
#include <cstdlib>
#include <string>

#include "core/pure_functions.h"
#include "core/routines.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "screen/prompt_status.h"

namespace qm {

void init_new_sheet(ProgramState& s) {
    s.cursor_row_on_screen = 0;
    s.left_col = 0;
    s.last_used_col = 0;
    s.eval_col = 0;
    s.coord_col = 0;
    s.coord_row = 0;
    s.top_row = 0;
    s.last_used_row = 0;
    s.eval_row = 0;

    s.manual_recalc = 0;
    s.calc_by_rows = 0;
    s.has_data_path = 0;
    s.auto_garbage = 1;
    s.number_picture_source = spaces(9) + repeat_char(9, '#');
    s.default_col_width = 9;
    apply_default_col_width(s);   // also sets every column to the default width
    count_visible_cols(s);

    s.blank_line = spaces(40 * (s.wide_mode + 1));
    s.histogram_char = "*";

    s.status_poke_offset = static_cast<int16_t>(2 * (s.screen_rows * s.screen_cols - 12));
    s.degree_factor = static_cast<float>(3.14159265358979323846 / 180.0);

    recolour_status_field(s);

    for (int16_t& f : s.cell_flags) f = 7;

    clear_window_split(s);
    s.split_cell_col = 0;
    s.split_cell_row = 0;
    s.win2_left_col = 0;
    s.win2_top_row = 0;
    s.windows_synced = 0;

    set_printer_codes(s);
}

void note_used_cell(ProgramState& s, int col, int row) {
    if (col > s.last_used_col) s.last_used_col = static_cast<int16_t>(col);
    if (row > s.last_used_row) s.last_used_row = static_cast<int16_t>(row);
}

void note_used_extent(ProgramState& s) { note_used_cell(s, s.cursor_col, s.cursor_row); }

void reset_column_widths(ProgramState& s) {
    for (int c = 0; c <= s.max_col; ++c) s.width_of(c) = s.default_col_width;
}

void set_printer_codes(ProgramState& s) {
    const ByteString esc(1, '\x1b');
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
    s.memory_total = memory_size(0);
}

void error_beep(ProgramState& s) {
    if (s.sound_flag == -1) return;
    s.plat->play_tone(44, 1);
}

void read_cell_attr(ProgramState& s) {
    const ByteString& text = s.text_at(s.cursor_col, s.cursor_row);
    s.attr_char = mid(text, 3, 1);
    // An empty cell gives -48; a text too short to hold the character has no attribute.
    s.cell_attr = text.empty() || !s.attr_char.empty()
                      ? static_cast<int16_t>(asc(s.attr_char + ByteString(1, '\0')) - 48)
                      : int16_t{0};
}

}  // namespace qm
