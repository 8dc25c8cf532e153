// Cell-coordinate input and go-to-cell.
#pragma once
#include "core/program_state.h"

namespace qm {

// Moves the cursor to coord_col, coord_row (titles given up first when the cell lies inside
// them) or shows "Errore di Cella" for a cell beyond the sheet; returns to its caller.
void goto_cell(ProgramState& s);
// ">" in the main key loop: asks for a cell and goes there.
void prompt_goto_cell(ProgramState& s);
// Reads a cell name typed at the prompt into coord_col, coord_row.
void read_cell_coordinates(ProgramState& s);

}  // namespace qm
