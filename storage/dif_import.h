// The DIF import: the tuples of a DIF file placed as cells of a block whose first cell is the
// cursor cell.
#pragma once
#include "core/program_state.h"

namespace qm {

// The import of storage_folder + "\" + dif_file_name with dif_orientation ("R": a vector is a
// sheet row, "C": a vector is a sheet column), from the buffers' creation to the sheet shown
// again.  A missing file, or a block cell outside the sheet (error 9), leaves through the error
// handler with what was placed so far.
void dif_load(ProgramState& s);

}  // namespace qm
