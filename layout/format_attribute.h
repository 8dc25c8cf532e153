// The Format and Attribute commands: links "F" and "A" of the "/" command chain.  Each is
// entered with the menu key already taken and works on the cursor cell's text prefix.
#pragma once

namespace qm {

struct ProgramState;

// "Format: L R C" on a label, "Format: G $ I *" on a value: the cell's format character.
void format_command(ProgramState& s);
// "Attribute: P H A L V": protection, hiding and the labels-only or values-only restriction;
// the sheet is recalculated and drawn again afterwards.
void attribute_command(ProgramState& s);

}  // namespace qm
