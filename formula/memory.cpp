// The formula engine's memory in the program state.
#include "formula/memory.h"

#include "core/program_state.h"

namespace qm {

namespace {

void release(FormulaMemory* m) { delete m; }

}  // namespace

FormulaMemory& formula_memory(ProgramState& s) {
    if (!s.formula_memory)
        s.formula_memory = std::unique_ptr<FormulaMemory, FormulaMemoryRelease>(new FormulaMemory, {release});
    return *s.formula_memory;
}

}  // namespace qm
