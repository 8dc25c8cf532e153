// The worksheet program's run: the start-up, again after each Clear, until Quit.
#pragma once
#include "core/program_state.h"

namespace qm {

// Runs the program on s (whose plat is set): Clear empties s and starts again; Quit and the
// end of the program return.  Errors that no handler takes propagate.
void run_worksheet_program(ProgramState& s);
// The whole start-up, then the main key loop.
void start_program(ProgramState& s);

}  // namespace qm
