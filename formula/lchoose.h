// The cell that an @LCHOOSE formula shows.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

struct LchooseChoice {
    ByteString text;         // the chosen cell's formula or label ("ERROR" when none)
    ByteString format_code;  // its format character ("L" with "ERROR")
    int col = -1, row = -1;  // the chosen cell; -1 when none
};

// The cell chosen by the @LCHOOSE of cell (col, row): the exact cell recorded when the
// formula was last evaluated, while the cell's value is still that choice's code; otherwise
// the cell decoded from the value's number text.  A chosen cell outside the sheet gives
// "ERROR".
LchooseChoice lchoose_choice_at(ProgramState& s, int col, int row);

}  // namespace qm
