// The worksheet core's routines that the subsystems call: start-up, the main key loop and its
// dispatch, cell entry, the "/" menu, the error handler and the sheet's bookkeeping.  Each
// takes its inputs from named fields of the program state and leaves its results there.  The
// subsystems' own routines are declared in their folders' headers.
#pragma once
#include "core/program_state.h"

namespace qm {

// Worksheet core.
void start_program(ProgramState& s);             // the whole start-up, then the main key loop
// The start-up's screen steps run again from the screen geometry on.  They draw and return.
void setup_screen(ProgramState& s);
void main_loop(ProgramState& s);                 // the one main key loop; never returns
void note_used_extent(ProgramState& s);             // the used extent takes in the cursor cell
void note_used_cell(ProgramState& s, int col, int row);   // ... and any cell
void reset_column_widths(ProgramState& s);
void set_printer_codes(ProgramState& s);
void read_cell_attr(ProgramState& s);
void dispatch_key(ProgramState& s);              // dispatches the key in work_text once
void enter_label(ProgramState& s);
void edit_label_text(ProgramState& s);           // label entry from the editor on (Edit)
void store_label_text(ProgramState& s);          // label entry from the Esc test on (Repeat)
void enter_value(ProgramState& s);
void edit_value_text(ProgramState& s);           // value entry from the editor on (Edit)
void edit_cell(ProgramState& s);                 // Edit (Ctrl+E and "/E")
void command_menu(ProgramState& s);              // the "/" menu chain
// The error handler: runs the case that matches e and tells where the program goes on.
enum class ResumeAt { setup_screen, finish_second_window, message_step };
ResumeAt on_error_handler(ProgramState& s, const RuntimeError& e);
// A command ended by e, as the main key loop ends it: the error handler's message, then the
// prompt line where the handler leaves one.
void end_command_on_error(ProgramState& s, const RuntimeError& e);

}  // namespace qm
