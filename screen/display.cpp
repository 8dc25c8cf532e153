// Display detection, screen geometry and the screen set-up of the worksheet program.
#include "screen/display.h"

#include "core/program_state.h"
#include "core/pure_functions.h"
#include "core/sheet_routines.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

// The screen set to its size and cleared, the grid drawn from the top left, the cursor cell
// and the menu prompt shown; the main key loop is not entered.
void prepare_screen_and_sheet(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    s.plat->hide_key_labels();
    scr.set_text_colour(7, 0);
    scr.set_screen_size(s.screen_cols, s.screen_rows);
    scr.clear_screen();
    // A change of width keeps the cells, so it keeps the extent that covers them.
    const int16_t used_col = s.last_used_col, used_row = s.last_used_row;
    init_new_sheet(s);
    s.last_used_col = used_col;
    s.last_used_row = used_row;
    redraw_sheet(s);
    show_cursor_cell(s);
    show_prompt(s, "Premi '/' per il menu");
}

}  // namespace

void detect_display(SheetState& s) { s.video_segment = display_kind(s.plat->screen()); }

void reset_windows_on_mode_change(SheetState& s) {
    if (s.layout_wide_mode == s.wide_mode) return;
    clear_window_split(s);
    clear_locked_titles(s);
}

// 25 rows always; 40 columns only on a colour display asked for exactly 40; else 80.
void set_screen_geometry(ProgramState& s) {
    s.screen_rows = 25;
    if (s.video_segment != kMonochromeSegment && s.screen_cols == 40) {
        s.wide_mode = 0;
        return;
    }
    s.screen_cols = 80;
    s.wide_mode = 1;
}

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

void draw_status_frame(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    const ByteString bar(1, static_cast<char>(186));
    scr.set_text_colour(s.highlight_fg_color, s.highlight_bg_color);
    scr.set_cursor_position(s.screen_rows, 1);
    if (s.wide_mode == 1) {
        scr.print_text("  ZERANTO TAVOLK 2.1  " + bar);
        scr.print_text(spaces(13));
        scr.print_text(bar);
        scr.print_text(spaces(19));
        scr.print_text(bar + " Status   ");
    } else {
        scr.print_text("QUILLMOR 2.1" + bar);
        scr.print_text(spaces(12));
        scr.print_text(bar);
    }
    scr.set_text_colour(7, 0);
}

void setup_screen_after_mode(ProgramState& s) {
    prepare_screen_and_sheet(s);
    draw_status_frame(s);
}

void show_sheet_again(ProgramState& s) {
    recolour_status_field(s);
    redraw_sheet(s);
    move_cursor(s);
    draw_status_frame(s);
}

void sheet_again_after_key(ProgramState& s) {
    wait_key(s);
    show_sheet_again(s);
}

}  // namespace qm
