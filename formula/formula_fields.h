// Program-state fields of the formula engine: what an evaluation leaves for the routines
// outside formula/, and the engine's own memory between evaluations, held through a pointer
// to a type that only formula/ defines (formula/memory.h), so that a change inside the engine
// recompiles formula/ alone.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace qm {

struct FormulaMemory;

// Frees the engine's memory through the routine it was made with (no file outside formula/
// needs the type for it).
struct FormulaMemoryRelease {
    void (*release)(FormulaMemory*) = nullptr;
    void operator()(FormulaMemory* m) const {
        if (release) release(m);
    }
};

struct FormulaFields {
    // The result of the last evaluation (level 0 of the evaluator's levels).
    float eval_result = 0;

    // The exact cell that each cell's @LCHOOSE chose (one per cell at its store_index: the
    // chosen row * 65536 + column, -1 none), so the displays can show that cell whatever the
    // numeric code reads back as.
    std::vector<int32_t> lchoose_target;

    // Made on first use (formula_memory in formula/memory.h).
    std::unique_ptr<FormulaMemory, FormulaMemoryRelease> formula_memory;
};

}  // namespace qm
