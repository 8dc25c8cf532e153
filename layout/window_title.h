// The Window and Title commands: links "W" and "T" of the "/" command chain.  Each is entered
// with the menu key already taken; every path ends in the main key loop.
#pragma once

namespace qm {

struct ProgramState;

// "Window: H V S U 1": split at the cursor, join, synchronised or independent scrolling.
void window_command(ProgramState& s);
// "Title: H V B N": lock the rows and/or columns up to the cursor, or unlock them.
void title_command(ProgramState& s);

}  // namespace qm
