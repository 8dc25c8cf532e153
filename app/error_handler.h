// The worksheet program's error handler.
#pragma once
#include "core/program_state.h"

namespace qm {

// Where the program goes on after the handler.
enum class ResumeAt { setup_screen, message_step };
// Runs the case that matches e and tells where the program goes on.
ResumeAt on_error_handler(ProgramState& s, const RuntimeError& e);

}  // namespace qm
