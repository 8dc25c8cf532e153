// The Global command: link "G" of the "/" command chain, entered with the menu key already taken.
#pragma once

namespace qm {

struct ProgramState;

// "Global: C O R F M I": recalculation method and order, memory mode, column width, the
// format of every cell of the active window, and iterative calculation.
void global_menu(ProgramState& s);

}  // namespace qm
