// Label and value entry on the cursor cell.
#pragma once
#include "core/program_state.h"

namespace qm {

void enter_label(ProgramState& s);
void edit_label_text(ProgramState& s);    // label entry from the editor on (Edit)
void store_label_text(ProgramState& s);   // label entry from the Esc test on (Repeat)
void enter_value(ProgramState& s);
void edit_value_text(ProgramState& s);    // value entry from the editor on (Edit)

}  // namespace qm
