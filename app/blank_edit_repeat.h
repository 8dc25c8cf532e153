// Blank, Edit and Repeat: the three commands on the cursor cell of the "/" menu.
#pragma once
#include "core/routines.h"

namespace qm {

void blank_command(ProgramState& s);         // "/B": one more key, Enter or an arrow blanks
void repeat_char_command(ProgramState& s);   // "/-": a label repeating one character
// edit_cell ("/E" and Ctrl+E) is declared in core/routines.h.

}  // namespace qm
