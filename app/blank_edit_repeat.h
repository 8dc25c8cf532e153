// Blank, Edit and Repeat: the three commands on the cursor cell of the "/" menu.
#pragma once
#include "core/program_state.h"

namespace qm {

void blank_command(ProgramState& s);         // "/B": one more key, Enter or an arrow blanks
void edit_cell(ProgramState& s);             // Edit ("/E" and Ctrl+E)
void repeat_char_command(ProgramState& s);   // "/-": a label repeating one character

}  // namespace qm
