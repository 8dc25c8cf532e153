// The "/" command menu chain and Clear.
#pragma once
#include "core/program_state.h"

namespace qm {

void command_menu(ProgramState& s);    // "/": the command chain
void clear_command(ProgramState& s);   // "C": the question, then RestartProgram

}  // namespace qm
