// The prompt line, the top lines, the status line and the error tone.
#include "screen/prompt_status.h"

#include <cmath>

#include "core/program_state.h"
#include "core/pure_functions.h"
#include "formula/formula.h"
#include "platform/number_text.h"

namespace qm {

namespace {
TextScreen& screen_of(ProgramState& s) { return s.plat->screen(); }
}  // namespace

// The screen attribute byte: the foreground plus 16 times the background, cut to one byte;
// foreground 15 on background 1 gives 31.
int colour_attribute(int fg, int bg) { return (fg + 16 * bg) & 0xFF; }

int highlight_attribute(const ProgramState& s) {
    return colour_attribute(s.highlight_fg_color, s.highlight_bg_color);
}

// Screen-memory offset of status cell k, two bytes per cell (character, then attribute). Cell 3
// falls exactly on status_poke_offset, so cells 1 and 2 lie just before it; cell 5 is
// status_poke_offset + 4.
int status_cell_offset(const SheetState& s, int k) {
    return s.status_poke_offset + 2 * (k - 3);
}

// Only the character byte is written, so the cell keeps its colour; only the low byte of ch is
// used.
void poke_status_cell(SheetState& s, int k, int ch) {
    s.plat->screen().write_memory_byte(status_cell_offset(s, k), ch & 0xFF);
}

// The recalculation order (R by rows, C by columns) and mode (M manual, A automatic) shown as
// single letters in their status cells.
void show_recalculation_marks(ProgramState& s) {
    poke_status_cell(s, status_cell::order, s.calc_by_rows != 0 ? 'R' : 'C');
    poke_status_cell(s, status_cell::recalc, s.manual_recalc != 0 ? 'M' : 'A');
}

// A sound_flag of -1 silences the tone; any other value lets it play.
void error_beep(ProgramState& s) {
    if (s.sound_flag == -1) return;
    s.plat->play_tone(44, 1);
}

// The prompt line is the one above the status line, blanked in grey on black with blank_line cut
// to the line width.
void clear_prompt_line(SheetState& s) {
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(s.screen_rows - 1, 1);
    scr.print_text(left(s.blank_line, line_width(s)));
}

// prompt_text keeps the text, so a later show_prompt(s, s.prompt_text) can show it again after the
// screen changes.
void show_prompt(SheetState& s, const ByteString& text) {
    s.prompt_text = text;
    clear_prompt_line(s);
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(s.screen_rows - 1, 1);
    scr.set_text_colour(15, 0);
    scr.print_text(s.prompt_text);
    scr.set_text_colour(7, 0);
}

void clear_top_lines(ProgramState& s) {
    TextScreen& scr = screen_of(s);
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    // The first print fills row 1 and leaves the cursor waiting; the second fills row 2.
    scr.print_text(s.blank_line);
    scr.print_text(s.blank_line);
    clear_prompt_line(s);
}

// Sets prompt_text only and draws nothing; the caller shows it. A missing file has its own words,
// and any other code gives "Errore" followed by the code's number text.
void set_error_message(SheetState& s, int code) {
    if (code == err::file_not_found)
        s.prompt_text = "File non trovato !";
    else
        s.prompt_text = "Errore" + int_to_text(code);
}

void show_cell_error(ProgramState& s) {
    s.work_text = "";
    clear_prompt_line(s);
    show_prompt(s, "Errore di Cella");
}

namespace {

// An unknown code gives an empty text, so the line shows only the cell name and the colon.
const char* formula_error_message(int code) {
    switch (code) {
        case ferr::bad_expression: return "ESPRESSIONE ERRATA";
        case ferr::bad_function: return "FUNZIONE ERRATA";
        case ferr::bad_variable: return "VARIABILE ERRATA";
        case ferr::no_such_cell: return "CELLA INESISTENTE";
        case ferr::too_many_parens: return "TROPPE PARENTESI";
        case ferr::unbalanced_parens: return "PARENTESI SBILANCIATE";
        default: return "";
    }
}

}  // namespace

// The cell name is built from eval_col and eval_row, the row shown counted from 1 (eval_row 4
// shows as 5). bad_char is printed only for a bad-character error.
void show_formula_error(ProgramState& s, int bad_char) {
    TextScreen& scr = screen_of(s);
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(s.screen_rows - 1, 1);
    scr.print_text(column_letters(s.eval_col) + std::to_string(s.eval_row + 1));
    scr.print_text(":");
    error_beep(s);
    if (s.eval_error == ferr::bad_character)
        scr.print_text("'" + std::string(1, static_cast<char>(bad_char)) + "' NON AMMESSO");
    else
        scr.print_text(formula_error_message(s.eval_error));
}

// The name goes to column 14 at 40 columns or 24 at 80; the blanks added after ".VCC" keep the
// field exactly 12 characters, covering any longer name left from before.
void show_file_name(ProgramState& s) {
    TextScreen& scr = screen_of(s);
    scr.set_cursor_position(s.screen_rows, 10 * s.wide_mode + 14);
    scr.set_text_colour(s.highlight_fg_color, s.highlight_bg_color);
    scr.print_text(left(s.work_text + ".VCC" + s.blank_line, 12));
    scr.set_text_colour(7, 0);
}

// Only the attribute bytes of the status cells are written, so their characters stay while the
// colour changes.
void recolour_status_field(ProgramState& s) {
    TextScreen& scr = screen_of(s);
    const int attr = highlight_attribute(s);
    for (int k = 1; k <= status_cell::count; ++k) scr.write_memory_byte(status_cell_offset(s, k) + 1, attr);
}

// The share of memory left, floored to a whole percent, in two digits: 100 shows "00", 0 or below
// shows "0M", 47 shows "47" and 5 shows "05".
void show_memory_indicator(ProgramState& s) {
    if (s.auto_garbage == 0) return;   // manual memory mode keeps its "??"
    double ratio = static_cast<double>(memory_size(0)) / s.memory_total * 100.0;
    ratio = std::floor(ratio);
    // A figure outside the 16-bit range (no total yet) counts as no memory left.
    const int p = (std::isfinite(ratio) && ratio >= -32768 && ratio <= 32767)
                      ? static_cast<int16_t>(ratio) : 0;
    int d1, d2;
    if (p == 100) {
        d1 = '0';
        d2 = '0';
    } else if (p == 0) {
        d1 = '0';
        d2 = 'M';
    } else {
        d1 = '0' + (p / 10) % 10;
        d2 = '0' + (p - 10 * (p / 10)) % 10;
        if (p < 0) { d1 = '0'; d2 = 'M'; }
    }
    poke_status_cell(s, status_cell::memory, d1);
    poke_status_cell(s, status_cell::memory + 1, d2);
}

// The screen cursor is saved first and put back after the clock is printed, so a wait inside an
// ongoing print or edit resumes where it was; at 40 columns no clock is shown.
void show_clock(ProgramState& s) {
    if (s.wide_mode == 0) return;
    TextScreen& scr = screen_of(s);
    int row = scr.cursor_row();
    const int col = scr.cursor_column();
    if (row > scr.rows()) row = scr.rows();   // a print that ended on the last cell of row 25
    scr.set_cursor_position(s.screen_rows, 38);
    scr.set_text_colour(s.highlight_fg_color, s.highlight_bg_color);
    scr.print_text(italian_date(s.plat->current_date_text()) + " " + s.plat->current_time_text());
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(row, col);
}

// A line already started is filled with blanks to its end; a cursor on column 1 has nothing to
// pad.
void pad_screen_line(ProgramState& s) {
    TextScreen& scr = screen_of(s);
    if (scr.cursor_column() == 1) return;
    scr.tab_to_column(line_width(s));
    scr.print_text(" ");
}

void use_frame_colours(ProgramState& s) { screen_of(s).set_text_colour(s.frame_fg, s.frame_bg); }
void use_cell_colours(ProgramState& s) { screen_of(s).set_text_colour(s.cell_fg, s.cell_bg); }
void use_mark_colours(ProgramState& s) { screen_of(s).set_text_colour(s.mark_fg, s.mark_bg); }

}  // namespace qm
