// The main key loop: the one place that waits for a command key, and its dispatch.
#pragma once
#include "core/program_state.h"

namespace qm {

void main_loop(ProgramState& s);      // the one main key loop; never returns
void dispatch_key(ProgramState& s);   // dispatches the key in work_text once
// A command ended by e, as the main key loop ends it: the error handler's message shown on the
// prompt line.
void end_command_on_error(ProgramState& s, const RuntimeError& e);

}  // namespace qm
