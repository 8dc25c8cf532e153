// What the formula engine keeps from one evaluation to the next: what the scanner carries over
// (the last reference, the lookup key, the last range pass's results and the range exchange
// file's contents) and the caches (rewritten texts, compiled forms, the last form worked out,
// a sweep's marks).  The program state holds it through a pointer, so that only formula/ sees
// this type.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/sheet_state.h"
#include "formula/compiled.h"

namespace qm {

struct ProgramState;

// An allocator whose vectors leave the elements that a resize adds unset, for stores whose
// every element is written before it is read.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// The results of the last range pass, kept until the next one (a range function without a
// range of its own reads them), and what the range exchange file must hold.
struct RangeResults {
    float sum = 0;
    int16_t count = 0;
    float max = 0, min = 0, npv = 0;
    int16_t npv_period = 0;
    float lookup = 0, choose = 0;
    // The cell that the pass chose (the key's cell of the range), and @LCHOOSE's code of it
    // (lchoose_code), owed (kRangeChoice) until something reads it.
    int16_t lchoose_col = -1, lchoose_row = -1;
    float lchoose = 0;
    // The exchange file: the count line (when the range had a shape) and the values; written
    // out before an outside function reads the file.
    bool exchange_has_count = false;
    int16_t exchange_count = 0;
    std::vector<float, UnsetAllocator<float>> exchange_values;   // a pass writes every value it adds
    bool exchange_pending = false;   // not yet written out
    // A sweep's lean range pass leaves the results that nothing reads at once owed (the
    // RangePart bits), worked out from exchange_values (the chosen cell's code from the cell)
    // when something asks for them, and all of them by the sweep's end: the pass's first cell
    // (store_index), the step to the next, and the key it ran with.  Any pass leaves the
    // chosen cell's code owed.
    uint8_t owed = 0;
    uint32_t owed_first = 0, owed_step = 0;
    float owed_key = 0;
};

// The parts of the range results that a lean pass may leave owed.
enum RangePart : uint8_t {
    kRangeSum = 1,
    kRangeCount = 2,      // counted from the cells' texts as the sweep found them
    kRangeBounds = 4,     // the maximum and the minimum
    kRangeLookup = 8,
    kRangeNpv = 16,
    kRangeFolded = 31,    // the parts above: folded from the values
    kRangeChoice = 32,    // the chosen cell's code (lchoose)
    kRangeAll = 63,
};

// Rewritten text of each cell, keyed on the exact source text and the inputs the rewriting
// reads.
struct RewriteCacheEntry {
    std::string source;
    std::string rewritten;
    int16_t col = -1, row = -1, iter = 0, width = 0;
    bool too_long = false;   // the rewriting stopped at the length bound
    bool valid = false;
};

// What a sweep reads of each cell's text, worked out on first use and kept from one sweep to
// the next until the cell's text is written.
constexpr uint8_t kMarkValue = 1;   // the text starts with "V"
constexpr uint8_t kMarkError = 2;   // names @ERROR
constexpr uint8_t kMarkNa = 4;      // names @NA
constexpr uint8_t kMarkKnown = 8;   // the cell's mark is worked out

struct FormulaMemory {
    // Carried by the scanner from one evaluation to the next.
    int16_t last_ref_col = 0, last_ref_row = 0;   // the last reference read (a ":" before any
                                                  // reference starts its range there)
    float key_value = 0;                          // the last lookup key read; every range pass
                                                  // reads it
    RangeResults range;

    // Caches, an entry per cell (store_index).
    std::vector<RewriteCacheEntry> rewrite_cache;
    std::vector<CompiledFormula> compiled_formulas;
    // The sweep entries lie in the order of the sweeps that read them: column after column
    // (store_index), or row after row (entries_by_rows; entry_index), so that a sweep by rows
    // reads them side by side too.  A sweep in the other order makes them anew.
    std::vector<SweepEntry> sweep_entries;
    bool entries_by_rows = false;
    CompiledTemplate last_compiled;
    // The last lean program made and the cells its references name (store_index): the
    // next cell's program shares it when it is the same there.
    std::shared_ptr<const LeanProgram> last_program;
    std::vector<uint32_t> last_program_cells;
    // false: every formula goes through the scanner, reading the texts as it goes (kept to
    // compare the compiled forms with)
    bool use_compiled_formulas = true;
    // The cells' marks (store_index), current inside a sweep (in_sweep), which first forgets
    // those of the texts written since the last one; and the built-in calls that an outside
    // function of the same name stands in for (bit k for code k), 0 outside a sweep.
    std::vector<uint8_t> sweep_marks;
    bool in_sweep = false;
    uint64_t shadowed_calls = 0;
    // The value cells holding a formula of numbers alone (a number, most often) that a sweep
    // has settled: their value is the formula's, their flags hold no ERROR or NA status, and a
    // sweep would change neither, so sweeps pass them over (unless the caller hears of them).
    // A cell leaves the set when its text is written, when an evaluation runs for it, or when
    // its column's width or the iteration count that its form was worked out with changes
    // (settled_width, settled_iter): nothing else writes a cell's value or flags.
    CellBits settled;
    int16_t settled_iter = 0;
    int16_t settled_width[kSheetCols] = {};
};

// The engine's memory in the program state, made on first use.
FormulaMemory& formula_memory(ProgramState& s);

// The entry at index of a store that holds one per cell of the sheet, made on first use.
template <class T>
T& per_cell(std::vector<T>& store, size_t index) {
    const size_t cells = static_cast<size_t>(kSheetCols) * kSheetRows;
    if (store.size() != cells) store.assign(cells, {});
    return store[index];
}

// The compiled form kept for cell (col, row).
inline CompiledFormula& form_at(FormulaMemory& m, int col, int row) {
    return per_cell(m.compiled_formulas, store_index(col, row));
}

// The place of cell (col, row)'s sweep entry.
inline uint32_t entry_index(const FormulaMemory& m, int col, int row) {
    return m.entries_by_rows ? static_cast<uint32_t>(row) * kSheetCols + static_cast<uint32_t>(col) : store_index(col, row);
}
// The sweep entry of cell (col, row).
inline SweepEntry& entry_at(FormulaMemory& m, int col, int row) {
    return per_cell(m.sweep_entries, entry_index(m, col, row));
}

}  // namespace qm
