// The cell that an @LCHOOSE formula shows.
#pragma once
#include "screen/render.h"

namespace qm {

struct ProgramState;

// The cell chosen by the @LCHOOSE of cell (col, row): the exact cell recorded when the
// formula was last evaluated, while the cell's value is still that choice's code; otherwise
// the cell decoded from the value's number text.  A chosen cell outside the sheet gives
// "ERROR".
LchooseChoice lchoose_choice_at(ProgramState& s, int col, int row);

}  // namespace qm
