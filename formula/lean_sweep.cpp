// The sweep's lean cells: a formula of references, numbers, brackets, operators, calls of
// plain functions (@ROUND at its digit count) and of range functions (with their keys) runs
// from its lean program (formula/lean_program.cpp), named by the cell's sweep entry, which
// stays current until the cell's text is written; a formula of numbers alone gives the value it
// keeps, and once settled waits for a change.  The cells are the value cells of the text
// store's record, down a column or along a row.  What the evaluator would leave for later
// readers (the text to store, the range results that nothing reads at once) is written when
// something next may read it.
//
// Handed back to the evaluator (the compiled steps or the scanner), with nothing changed that
// it reads: a cell whose form is not lean, a text with "#", calls that an outside function of
// the same name stands in for, and a run-time error (in a range pass, a power that fails).  A
// range of no shape, or one from or to the last reference of an earlier formula, gets no
// program (formula/lean_program.cpp): a run that gave up there would leave the range results
// of the passes before it, which the formula's evaluation reads.
#include "formula/lean_sweep.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluation.h"
#include "formula/ranges.h"
#include "formula/recalc.h"
#include "formula/scanner.h"

namespace qm {

namespace {

// The cell an entry names, for the evaluated cell `target`.
inline uint32_t cell_of(uint8_t bits, uint32_t data, uint32_t target) {
    return data + ((bits & kCellBits) == kCellRelative ? target : 0u);
}

// The cell (col, row) that a range entry names for the evaluated cell `target`, or the one the
// memory holds.
inline void range_cell(const FormulaMemory& m, const LeanOp& o, uint32_t target, int& col, int& row) {
    if ((o.bits & kCellBits) == kNoCell) {
        col = m.last_ref_col;
        row = m.last_ref_row;
        return;
    }
    const uint32_t at = cell_of(o.bits, o.data, target);
    col = static_cast<int>(at / kColumnStride);
    row = static_cast<int>(at % kColumnStride);
}

// The range operator's entry: the pass from the range's start to the entry's end, its sum the
// level's value (unless nothing reads it); false when the pass gave up.
[[gnu::noinline]] bool range_entry(Evaluation& e, const LeanOp& o, uint32_t target, float& value) {
    int col = 0, row = 0;
    range_cell(e.m, o, target, col, row);
    e.range_end_col = static_cast<int16_t>(col);
    e.range_end_row = static_cast<int16_t>(row);
    const bool sum = (o.bits & kSumUnused) == 0;
    try {
        range_pass(e, sum ? kRangeSum : 0);
    } catch (const RuntimeError&) {
        return false;
    }
    value = sum ? e.m.range.sum : 0;
    return e.s.eval_error == 0;
}

[[gnu::noinline]] void start_range(Evaluation& e, const LeanOp& o, uint32_t target) {
    int col = 0, row = 0;
    range_cell(e.m, o, target, col, row);
    e.range_start_col = static_cast<int16_t>(col);
    e.range_start_row = static_cast<int16_t>(row);
}

// What a program reads of the sheet, the stores' addresses taken once: the values, the flags
// and the sweep's marks.
struct SheetStores {
    const float* values;
    const int16_t* flags;
    const uint8_t* marks;

    explicit SheetStores(const Evaluation& e)
        : values(e.s.cell_value.data()), flags(e.s.cell_flags.data()), marks(e.m.sweep_marks.data()) {}
};
// The stores and the evaluated cell's index.
struct SheetView {
    SheetStores stores;
    uint32_t target;

    SheetView(const Evaluation& e, uint32_t target_index) : stores(e), target(target_index) {}
    SheetView(const SheetStores& sheet, uint32_t target_index) : stores(sheet), target(target_index) {}
};

// The cell a program's reference names, its status carried into `status`, and its value.
inline __attribute__((always_inline)) float read_reference(Evaluation& e, const SheetView& v, const LeanOp& o,
                                                           CarriedStatus& status) {
    const uint32_t cell = cell_of(o.bits, o.data, v.target);
    uint8_t mark = v.stores.marks[cell];
    if (!(mark & kMarkKnown)) [[unlikely]]
        mark = take_sweep_mark(e.s, e.m, cell);
    status.carry(mark, cell == v.target ? 0 : v.stores.flags[cell]);
    return v.stores.values[cell];
}

// A range function's value: the evaluated cell's flags are the ones it may mark.
float range_call(Evaluation& e, const LeanOp& o, uint32_t target, CarriedStatus& status) {
    int16_t& flags = e.s.cell_flags[target];
    flags = static_cast<int16_t>(status.flags);
    const float v = to_single(builtin_functions()[o.data - 1].compute(e, e.level_value[o.level + 1]));
    status.flags = flags;
    return v;
}

[[gnu::noinline]] void read_key(Evaluation& e, const LeanOp& o, uint32_t target) {
    if ((o.bits & kCellBits) == kNoCell) {
        std::memcpy(&e.m.key_value, &o.data, sizeof(float));
        return;
    }
    const float v = e.s.cell_value[cell_of(o.bits, o.data, target)];
    e.m.key_value = (o.bits & kRateKey) ? to_single(static_cast<double>(v) + 1) : v;
}

// The range operator's entry at a reference: the reference's status carried into `status`,
// then the pass, its sum the level's value; false when the pass gave up.
[[gnu::noinline]] bool range_end_entry(Evaluation& e, const LeanOp& o, uint32_t target, CarriedStatus& status) {
    read_reference(e, SheetView(e, target), o, status);
    return range_entry(e, o, target, e.level_value[o.level]);
}

// The power operator's entry, `a` raised to `operand` (a square, growth over a count of
// periods): false when it fails, the level's value left as it was.
[[gnu::noinline]] bool power_entry(float& a, float operand) {
    try {
        a = combine_single(Operator::power, a, operand);
    } catch (const RuntimeError&) {
        return false;   // the evaluator meets the error
    }
    return true;
}

// Any entry but the usual ones and those that other_entry hands on at once: its operand, then
// its operator, the references' statuses carried into `status`; false when a range pass or a
// power gave up.  (The status goes by reference: a small struct handed back from a call that
// is not inlined is put together in memory piece by piece and read back whole, which costs more
// than the entry's work.)
[[gnu::noinline]] bool entry_with_operand(Evaluation& e, const LeanOp& o, uint32_t target, CarriedStatus& status) {
    float* const acc = e.level_value;
    float operand = 0;
    switch (lean_source(o.code)) {
        case from_reference: operand = read_reference(e, SheetView(e, target), o, status); break;
        case from_literal: std::memcpy(&operand, &o.data, sizeof operand); break;
        case from_close: operand = acc[o.level + 1]; break;
        case from_call: operand = to_single(builtin_functions()[o.data - 1].compute(e, acc[o.level + 1])); break;
        case from_round: operand = to_single(round_to_digits(acc[o.level + 1], static_cast<int16_t>(o.data))); break;
        case from_range_call: operand = range_call(e, o, target, status); break;
        case lean_open: acc[o.level] = 0; return true;
        default: break;   // a range's start and a key never come here (other_entry)
    }
    float& a = acc[o.level];
    const Operator op = lean_operator(o.code);
    if (op == Operator::range) return range_entry(e, o, target, a);
    if (op == Operator::power) return power_entry(a, operand);
    if (op == kOpensLevel) a = 0.0f + operand;
    else if (op != Operator::none) a = combine_single(op, a, operand);
    return true;
}

// Any entry but the usual ones (as entry_with_operand).  A range's start, a key and a range's
// end at a reference, which a range function's program holds, and a power of a number go on at
// once to their routines, without the frame that the others need.
[[gnu::noinline]] bool other_entry(Evaluation& e, const LeanOp& o, uint32_t target, CarriedStatus& status) {
    switch (o.code) {
        case lean_code(lean_range_start, Operator::none): start_range(e, o, target); return true;
        case lean_code(lean_key, Operator::none): read_key(e, o, target); return true;
        case lean_code(from_reference, Operator::range): return range_end_entry(e, o, target, status);
        case lean_code(from_literal, Operator::power): {
            float operand;
            std::memcpy(&operand, &o.data, sizeof operand);
            return power_entry(e.level_value[o.level], operand);
        }
        default: return entry_with_operand(e, o, target, status);
    }
}

// The lean program of the cell v names run on the levels of the sweep's evaluation, the
// references' statuses carried into `status`; level 0 holds its value.  False when a range
// pass or a power gave up.
inline __attribute__((always_inline)) bool run_lean_program(Evaluation& e, const SheetView& v,
                                                            const LeanProgram& program, CarriedStatus& status) {
    const uint32_t target = v.target;
    float* const acc = e.level_value;
    acc[0] = 0;
    for (const LeanOp *o = program.ops.data(), *const end = o + program.ops.size(); o != end; ++o) {
        const int level = o->level;
        // The operand meets op on the level.  Each usual entry below names its operator itself:
        // its case then does that one operation, with no second choice by the operator.
        const auto fold = [&](Operator op, float operand) __attribute__((always_inline)) {
            acc[level] = combine_single(op, acc[level], operand);
        };
        const auto fold_reference = [&](Operator op) __attribute__((always_inline)) {
            fold(op, read_reference(e, v, *o, status));
        };
        switch (o->code) {   // the usual entries in one go
            case lean_code(from_reference, Operator::none): read_reference(e, v, *o, status); continue;
            case lean_code(from_reference, Operator::multiply): fold_reference(Operator::multiply); continue;
            case lean_code(from_reference, Operator::add): fold_reference(Operator::add); continue;
            case lean_code(from_reference, Operator::subtract): fold_reference(Operator::subtract); continue;
            case lean_code(from_reference, Operator::greater): fold_reference(Operator::greater); continue;
            case lean_code(from_literal, Operator::add):
            case lean_code(from_literal, Operator::multiply):
            case lean_code(from_literal, Operator::divide):
            case lean_code(from_literal, Operator::greater): {
                float operand;
                std::memcpy(&operand, &o->data, sizeof operand);
                acc[level] = combine_single(lean_operator(o->code), acc[level], operand);
                continue;
            }
            case lean_code(from_close, Operator::add): fold(Operator::add, acc[level + 1]); continue;
            case lean_code(from_close, Operator::multiply): fold(Operator::multiply, acc[level + 1]); continue;
            case lean_code(from_reference, kOpensLevel):
                acc[level] = 0.0f + read_reference(e, v, *o, status);
                continue;
            case lean_code(from_literal, kOpensLevel): {
                float operand;
                std::memcpy(&operand, &o->data, sizeof operand);
                acc[level] = 0.0f + operand;
                continue;
            }
            case lean_code(lean_open, Operator::none): acc[level] = 0; continue;
            case lean_code(from_call, Operator::add):
                fold(Operator::add, to_single(builtin_functions()[o->data - 1].compute(e, acc[level + 1])));
                continue;
            case lean_code(from_round, Operator::add):
                fold(Operator::add, to_single(round_to_digits(acc[level + 1], static_cast<int16_t>(o->data))));
                continue;
            default: {
                if (!other_entry(e, *o, target, status)) return false;
                continue;
            }
        }
    }
    return true;
}

// A flat program of the cell v names run, the references' statuses carried into `status`: its
// value.  It never gives up.
inline __attribute__((always_inline)) float run_flat_program(Evaluation& e, const SheetView& v,
                                                             const LeanProgram& program, CarriedStatus& status) {
    float acc = 0;
    for (const LeanOp& o : program.ops) {
        float operand = 0;
        const LeanSource source = lean_source(o.code);
        if (source == from_reference) operand = read_reference(e, v, o, status);
        else if (source == from_literal) std::memcpy(&operand, &o.data, sizeof operand);
        const Operator op = lean_operator(o.code);
        if (op != Operator::none) acc = combine_single(op, acc, operand);
    }
    return acc;
}

// The program of the value cell (col, row), whose own text carries the marks `own`, run: its
// value in `value`, its flags and the rest of its state as evaluate_stored leaves them.  False
// when it gave up, with nothing changed that the evaluator reads.
inline __attribute__((always_inline)) bool run_program(Evaluation& e, const SheetStores& sheet,
                                                       const LeanProgram& program, uint8_t own, int col, int row,
                                                       float& value) {
    ProgramState& s = e.s;
    FormulaMemory& m = e.m;
    const SheetView v(sheet, store_index(col, row));
    const uint32_t target = v.target;
    int16_t& flags = s.cell_flags[target];
    CarriedStatus status{flags};
    status.carry(own, 0);   // the text's own status
    if (program.flat) {
        value = run_flat_program(e, v, program, status);
    } else {
        const int16_t flags_before = flags;
        const float key_before = m.key_value;
        s.eval_error = 0;   // a range pass sets it on a range of no shape
        if (program.range_calls) {   // a lookup marks the evaluated cell
            s.eval_col = static_cast<int16_t>(col);
            s.eval_row = static_cast<int16_t>(row);
        }
        if (!run_lean_program(e, v, program, status)) [[unlikely]] {
            flags = flags_before;
            m.key_value = key_before;
            s.eval_error = 0;
            return false;
        }
        value = e.level_value[0];
    }
    flags = static_cast<int16_t>(status.flags);
    s.cell_value[target] = value;
    if (program.last_reference_bits != kNoCell) {
        const bool relative = program.last_reference_bits == kCellRelative;
        m.last_ref_col = static_cast<int16_t>(program.last_col + (relative ? col : 0));
        m.last_ref_row = static_cast<int16_t>(program.last_row + (relative ? row : 0));
    }
    if (program.calls != 0) s.skip_external_call = 0;   // as every built-in call leaves it
    return true;
}

// The stores a run of lean cells reads and writes.
struct SweepStores {
    SheetStores sheet;
    const CellTexts& texts;
    SweepEntry* entries;
    int16_t* flags;
    float* values;
    uint64_t shadowed;          // the calls that outside functions stand in for

    explicit SweepStores(Evaluation& e)
        : sheet(e), texts(e.s.cell_text), entries(e.m.sweep_entries.data()),
          flags(e.s.cell_flags.data()), values(e.s.cell_value.data()), shadowed(e.m.shadowed_calls) {}
};

// The value cell (col, row) at index by its current sweep entry: its value in `value`, its flags
// and the rest of what evaluate_stored leaves for the routines outside the engine but the
// result, the text and the evaluated cell, which the caller owes.  A formula of numbers alone
// that this leaves as a sweep would leave it again joins the settled cells.  False when the run
// gave up, with nothing changed that the evaluator reads.
inline __attribute__((always_inline)) bool run_entry(LeanSweep& run, const SweepStores& c, const SweepEntry& en,
                                                     int col, int row, uint32_t index, float& value) {
    const LeanProgram* const program = en.program;
    const uint8_t own = en.status();
    // An outside function may stand in for a built-in one of its name.
    if (program && (program->calls & c.shadowed) != 0) return false;
    if (program) return run_program(run.e, c.sheet, *program, own, col, row, value);
    // A formula of numbers alone.
    int16_t& flags = c.flags[index];
    CarriedStatus status{flags};
    status.carry(own, 0);
    if (status.flags != flags) flags = static_cast<int16_t>(status.flags);
    value = en.constant;
    c.values[index] = value;
    if (own == 0 && status.flags >= 0 && status.flags <= 63) run.e.m.settled.put(col, row, true);
    return true;
}

// The sweep entry of the value cell (col, row) made from its compiled form (worked out first
// when it is not current); false when the sweep cannot take the cell by it.  What it leaves
// in the state (the text, the evaluated cell) is what the evaluation that follows sets anew.
[[gnu::noinline]] bool make_entry(LeanSweep& run, int col, int row, const std::string& stored, SweepEntry& en) {
    Evaluation& e = run.e;
    ProgramState& s = e.s;
    if (stored.size() <= 3 || holds_byte(stored, '#')) return false;
    const StoredFormula source = stored_formula(stored);
    CompiledFormula& f = form_at(e.m, col, row);
    const int16_t width = s.width_or_zero(col);
    if (!form_of_source(f, s.iteration_count, width, source.text, source.length)) {
        s.work_text.assign(source.text, source.length);
        s.eval_col = static_cast<int16_t>(col);
        s.eval_row = static_cast<int16_t>(row);
        try {
            bool rewritten = false;
            if (compiled_formula(e, rewritten, true) == nullptr) return false;
        } catch (const RuntimeError&) {
            return false;   // the evaluation meets it again
        }
    }
    if (!f.sweepable) return false;
    let_steps_go_if_swept(e.m, f);
    en.program = f.program.get();
    en.constant = f.constant;
    const uint8_t own = status_marks(stored);
    en.key = entry_key(s.iteration_count, width) | own;
    // The cell's mark, kept as long as the entry (both go when the text is written).
    e.m.sweep_marks[store_index(col, row)] = static_cast<uint8_t>(kMarkKnown | kMarkValue | own);
    return true;
}

// The value cells (col, row) that `line` visits from `at` to `last` along the line, a column
// (kDown) or a row, evaluate_lean_cell taken on each; stops at the first that it cannot take
// or that the caller hears of, and returns its place on the line (last + 1 when it took them
// all).
template <bool kDown>
inline __attribute__((always_inline)) int evaluate_lean_line(LeanSweep& run, int line_index, int at, int last,
                                                             const SweepLine& line) {
    ProgramState& s = run.e.s;
    const SweepStores c(run.e);
    // What the last cell leaves, written when the run ends.
    float result = 0;
    int owed = -1;
    // Takes the cell at place k of the line; false when the run stops there.
    const auto take = [&](int k) __attribute__((always_inline)) {
        const int col = kDown ? line_index : k, row = kDown ? k : line_index;
        const uint32_t index = store_index(col, row);
        SweepEntry& en = c.entries[entry_index(run.e.m, col, row)];
        float value;
        if ((k >= line.told_from && k <= line.told_to) ||
            (!en.current(run.keys[col]) && !make_entry(run, col, row, c.texts[index], en)) ||
            !run_entry(run, c, en, col, row, index, value))
            return false;
        result = value;
        owed = k;
        return true;
    };
    // The visited cells a word of the line at a time.
    const int first = at;
    at = last + 1;
    for (int w = first / 64; w * 64 <= last && at > last; ++w) {
        uint64_t bits = line.word(w);
        if (w == first / 64) bits &= ~uint64_t{0} << (first % 64);
        if (last < w * 64 + 63) bits &= ~uint64_t{0} >> (63 - last % 64);
        for (; bits != 0; bits &= bits - 1) {
            const int k = w * 64 + __builtin_ctzll(bits);
            if (!take(k)) {
                at = k;
                break;
            }
        }
    }
    if (owed >= 0) {
        s.eval_result = result;
        s.eval_error = 0;
        run.owed_col = run.taken_col = kDown ? line_index : owed;
        run.owed_row = run.taken_row = kDown ? owed : line_index;
    }
    return at;
}

}  // namespace

void start_lean_sweep(LeanSweep& run) {
    const ProgramState& s = run.e.s;
    for (int col = 0; col < kSheetCols; ++col) run.keys[col] = entry_key(s.iteration_count, s.width_or_zero(col));
}

bool evaluate_lean_cell(LeanSweep& run, int col, int row) {
    ProgramState& s = run.e.s;
    const SweepStores c(run.e);
    const uint32_t index = store_index(col, row);
    SweepEntry& en = c.entries[entry_index(run.e.m, col, row)];
    float value = 0;
    if (!en.current(run.keys[col]) && !make_entry(run, col, row, c.texts[index], en)) return false;
    if (!run_entry(run, c, en, col, row, index, value)) return false;
    s.eval_result = value;
    s.eval_error = 0;
    run.owed_col = run.taken_col = col;
    run.owed_row = run.taken_row = row;
    return true;
}

int evaluate_lean_cells_down(LeanSweep& run, int col, int row, int last_row, const SweepLine& line) {
    return evaluate_lean_line<true>(run, col, row, last_row, line);
}

int evaluate_lean_cells_across(LeanSweep& run, int row, int col, int last_col, const SweepLine& line) {
    return evaluate_lean_line<false>(run, row, col, last_col, line);
}

void settle_lean_cells(LeanSweep& run) {
    if (run.owed_col < 0) return;
    ProgramState& s = run.e.s;
    const StoredFormula source = stored_formula(s.cell_text[store_index(run.owed_col, run.owed_row)]);
    s.work_text.assign(source.text, source.length);
    s.freeze_flag = source.freeze ? -1 : 0;
    s.eval_col = static_cast<int16_t>(run.owed_col);
    s.eval_row = static_cast<int16_t>(run.owed_row);
    run.owed_col = run.owed_row = -1;
}

}  // namespace qm
