// The sheet's bookkeeping on the program state: the used extent, the column widths, the printer
// strings and the cursor cell's attribute.
#pragma once
#include "core/program_state.h"

namespace qm {

void note_used_extent(ProgramState& s);                   // the used extent takes in the cursor cell
void note_used_cell(ProgramState& s, int col, int row);   // ... and any cell
void reset_column_widths(ProgramState& s);                // every column default_col_width wide
void set_printer_codes(ProgramState& s);                  // the printer strings for printer_type
void read_cell_attr(ProgramState& s);                     // cell_attr of the cursor cell

}  // namespace qm
