// The prompt line, the top lines, the status line with its status field, memory mark and
// clock, the colour-pair helpers and the error tone.
//
// show_prompt and clear_prompt_line also serve the converter: they take the SheetState that
// both programs share.
#pragma once
#include "core/sheet_state.h"
#include "platform/byte_string.h"
#include "platform/platform.h"

namespace qm {

struct ProgramState;

// Width of the top lines and of the prompt line: 40 or 80 cells.
inline int line_width(const SheetState& s) { return 40 * (s.wide_mode + 1); }

// Blanks the prompt line (row screen_rows - 1) in 7 on 0.
void clear_prompt_line(SheetState& s);
// Shows the text on the blanked prompt line in 15 on 0, the cursor just after it, and keeps it
// in prompt_text.
void show_prompt(SheetState& s, const ByteString& text);

// The worksheet program's.
void clear_top_lines(ProgramState& s);
void show_cell_error(ProgramState& s);
// The message of a run-time error that ends a command, into prompt_text: "File non trovato !"
// for a missing file (53), else "Errore" and the number.
void set_error_message(SheetState& s, int code);
// The formula engine's report of a formula error, on the prompt line over what stands there:
// the cell's name (eval_col, eval_row), ":", the error tone, then the message for eval_error
// ("'c' NON AMMESSO" with the refused character bad_char).
void show_formula_error(ProgramState& s, int bad_char);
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
// The status field's cells, 1 to 14 from the left.
namespace status_cell {
inline constexpr int pane = 1;        // "*" while the second window is active
inline constexpr int memory = 2;      // two cells: the free memory in percent, or "??"
inline constexpr int iteration = 4;   // "I" while iterating
inline constexpr int recalc = 5;      // "A" automatic or "M" manual recalculation
inline constexpr int order = 6;       // "C" by columns or "R" by rows
inline constexpr int column = 7;      // two cells: the cursor cell's column letters
inline constexpr int row = 9;         // three cells: its row number
inline constexpr int type = 12;       // its type letter
inline constexpr int format = 13;     // its format character
inline constexpr int activity = 14;   // blank idle, "!" recalculating, "#" busy
inline constexpr int count = 14;
}  // namespace status_cell

// Screen-memory offset of the character byte of status-field cell k (1 to 14).
int status_cell_offset(const SheetState& s, int k);
// Writes the character of status-field cell k, leaving its colours alone: every write into the
// status field goes through here.
void poke_status_cell(SheetState& s, int k, int ch);
// The activity mark.
inline void set_activity_mark(SheetState& s, int ch) { poke_status_cell(s, status_cell::activity, ch); }
// The recalculation order and mode marks from the sheet's settings.
void show_recalculation_marks(ProgramState& s);

// The error tone, unless the settings turned the sound off.
void error_beep(ProgramState& s);

}  // namespace qm
