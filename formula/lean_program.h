// The lean programs that a sweep runs, worked out from a formula's compiled steps
// (formula/lean_program.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formula/compiled.h"

namespace qm {

// The lean program of the steps, its references named by their cells: false when a lean run
// would always give up (brackets that do not match, too many levels, a range function's value
// as a range's end, a range of no shape) or could give up after a range pass (a range from or
// to the last reference of an earlier formula).
bool lean_program(const std::vector<CompiledStep>& steps, LeanProgram& out);
// The program of the cell `target` (at its index) from its lean program made by lean_program:
// the last program made when that is the same for this cell, else a new one whose references
// are counted from the cell or not, as suits the cells around it.  nullptr for a program of
// numbers alone, whose value goes to `constant`.
std::shared_ptr<const LeanProgram> shared_lean_program(FormulaMemory& m, LeanProgram& made, uint32_t target,
                                                       float& constant);

}  // namespace qm
