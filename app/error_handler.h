// The worksheet program's error handler.
#pragma once
#include "core/program_state.h"

namespace qm {

// A run-time error that ends a command: the files the command was writing are given up and
// prompt_text is the message, "File non trovato !" for a missing file, else "Errore" and the
// number.
void on_error_handler(ProgramState& s, const RuntimeError& e);

}  // namespace qm
