// The "/" command menu and the Storage menu: chains of letter tests.  Each link takes its own
// letter; a link whose handler is not there yet passes the key on, and a key that no link
// takes is dropped.
#pragma once
#include "core/routines.h"

namespace qm {

using CommandHandler = void (*)(ProgramState&);
struct MenuLink {
    char letter;
    CommandHandler handler;   // nullptr: the command is not part of the program yet
};

// Runs the key in work_text down a chain; true when a link took it.
bool run_menu_chain(ProgramState& s, const MenuLink* chain, int count);

void clear_command(ProgramState& s);   // "C": the question, then RestartProgram
void quit_command(ProgramState& s);    // Storage "Q": the question, then the end of the program

}  // namespace qm
