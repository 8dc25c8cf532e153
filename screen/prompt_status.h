// The prompt line, the top lines, the status line with its status field, memory mark and
// clock, the colour-pair helpers and the error tone.
//
// show_prompt and clear_prompt_line also serve the converter with its own state, so they are
// templates over the state type.  The state needs: `plat` (a Platform*), `screen_rows`,
// `wide_mode`, `blank_line` and `prompt_text`.
#pragma once
#include "platform/byte_string.h"
#include "platform/platform.h"

namespace qm {

struct ProgramState;

// Width of the top lines and of the prompt line: 40 or 80 cells.
template <class State>
int line_width(const State& s) {
    return 40 * (s.wide_mode + 1);
}

// Blanks the prompt line (row screen_rows - 1) in 7 on 0.
template <class State>
void clear_prompt_line(State& s) {
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(s.screen_rows - 1, 1);
    scr.print_text(left(s.blank_line, line_width(s)));
}

// Shows prompt_text on the blanked prompt line in 15 on 0; the cursor stays just after it.
template <class State>
void show_prompt(State& s) {
    clear_prompt_line(s);
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(s.screen_rows - 1, 1);
    scr.set_text_colour(15, 0);
    scr.print_text(s.prompt_text);
    scr.set_text_colour(7, 0);
}

// The worksheet program's versions.
void show_prompt(ProgramState& s);
void clear_prompt_line(ProgramState& s);
void clear_top_lines(ProgramState& s);
void show_cell_error(ProgramState& s);
void show_file_name(ProgramState& s);
void recolour_status_field(ProgramState& s);
void show_memory_indicator(ProgramState& s);
void show_clock(ProgramState& s);
void pad_screen_line(ProgramState& s);
void use_frame_colours(ProgramState& s);
void use_cell_colours(ProgramState& s);
void use_mark_colours(ProgramState& s);

// Attribute byte of a colour pair, and of the highlight pair.
int colour_attribute(int fg, int bg);
int highlight_attribute(const ProgramState& s);
// Screen-memory offset of the character byte of status-field cell k (1 to 14).
int status_cell_offset(const ProgramState& s, int k);
// Writes the character of status-field cell k, leaving its colours alone.
void poke_status_cell(ProgramState& s, int k, int ch);

}  // namespace qm
