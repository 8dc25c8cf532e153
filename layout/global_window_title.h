// The Global, Window and Title commands: links "G", "W" and "T" of the "/" command chain.
// Each is entered with the menu key already taken; every path ends in the main key loop.
#pragma once

namespace qm {

struct ProgramState;

// "Global: C O R F M I": recalculation method and order, memory mode, column width, the
// format of every cell of the active window, and iterative calculation.
void global_menu(ProgramState& s);
// "Window: H V S U 1": split at the cursor, join, synchronised or independent scrolling.
void window_command(ProgramState& s);
// "Title: H V B N": lock the rows and/or columns up to the cursor, or unlock them.
void title_command(ProgramState& s);

}  // namespace qm
