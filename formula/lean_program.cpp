// The lean programs a sweep runs (formula/lean_sweep.cpp), worked out from a formula's compiled
// steps: which operator each operand meets on which level, where each range starts and ends,
// which key a call reads.  A program of numbers alone gives its value instead.  One program
// serves every cell whose formula is the same for it: its cells are named either by their
// place in the sheet or counted from the evaluated cell, as a formula copied down or across
// names them.
#include "formula/lean_program.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "formula/evaluation.h"
#include "formula/functions.h"

namespace qm {

namespace {

uint32_t index_of(int col, int row) { return static_cast<uint32_t>(ProgramState::cell_index(col, row)); }

// Whether the cells at the indexes a and b lie in one column or one row.
bool one_line(uint32_t a, uint32_t b) {
    return a / kColumnStride == b / kColumnStride || a % kColumnStride == b % kColumnStride;
}

// Works out a lean program from the steps: the scanner's levels and pending operators
// followed from the text alone.  Its cells are named by their place in the sheet.
class LeanProgramMaker {
public:
    explicit LeanProgramMaker(LeanProgram& out) : out_(out) {
        out_.ops.clear();
        out_.calls = 0;
        out_.range_calls = false;
        ops_[0] = kFirstOperator;
    }
    // The entries of one step; false when a lean run would always give up.  `done`: the scan
    // ends at the step.
    bool take(const CompiledStep& step, bool& done) {
        done = false;
        switch (step.kind) {
            case StepKind::reference: {
                LeanOp o = entry(from_reference);
                name_cell(o, index_of(step.a, step.b));
                read_reference(o.data);
                done = step.at_end;
                return apply(o);
            }
            case StepKind::literal: {
                LeanOp o = entry(from_literal);
                std::memcpy(&o.data, &step.value, sizeof o.data);
                done = step.at_end;
                if (step.at_end) {
                    waiting_ = o;
                    return true;
                }
                return apply(o);
            }
            case StepKind::function:
                if (step.key != KeyKind::none) key(step);
                return open(step.a);
            case StepKind::open: return open(0);
            case StepKind::close: done = step.at_end; return close();
            case StepKind::operation: return operation(step.op);
            default: return false;
        }
    }
    // The end of the formula; false when the levels do not close.
    bool finish() {
        waiting_.level = static_cast<uint8_t>(level_);
        if (!apply(waiting_)) return false;
        out_.last_reference_bits = read_any_ ? kCellAbsolute : kNoCell;
        out_.last_col = static_cast<int16_t>(read_any_ ? last_ / kColumnStride : 0);
        out_.last_row = static_cast<int16_t>(read_any_ ? last_ % kColumnStride : 0);
        return level_ == 0;
    }

private:
    LeanOp entry(LeanSource source) const {
        LeanOp o;
        o.code = lean_code(source, Operator::none);
        o.level = static_cast<uint8_t>(level_);
        return o;
    }
    static void name_cell(LeanOp& o, uint32_t cell) {
        o.bits = static_cast<uint8_t>((o.bits & ~kCellBits) | kCellAbsolute);
        o.data = cell;
    }
    void read_reference(uint32_t cell) {
        last_ = cell;
        read_any_ = true;
    }
    // The last reference read so far into o (none: the engine's memory holds it).
    void name_last(LeanOp& o) const {
        if (read_any_) name_cell(o, last_);
        else o.data = 0;
    }
    // apply_pending_operator on the operand from o.
    bool apply(LeanOp o) {
        const Operator op = ops_[level_];
        const LeanSource source = lean_source(o.code);
        o.code = lean_code(source, op);
        ops_[level_] = pending_;
        pending_ = Operator::none;
        // The range operator takes no operand: its entry holds the range's end instead (a
        // plain call's value is not read then; a range function's would still mark the cell).
        // A range without a shape of its own here, one from or to the reference an earlier
        // formula left, or one of no shape, is the evaluator's: a lean run would give up at it
        // after the passes before it changed the range results that the formula reads.
        if (op == Operator::range) {
            if (source == from_range_call || !read_any_ || !range_start_known_ || !one_line(range_start_, last_))
                return false;
            if (source == from_call || source == from_round) o.code = lean_code(from_close, Operator::range);
            o.bits = static_cast<uint8_t>(o.bits & ~kCellBits);
            name_last(o);
        }
        // A level keeping its value needs the entry only for a reference's status or a range
        // function's mark.
        if (op != Operator::none || source == from_reference || source == from_range_call) out_.ops.push_back(o);
        return true;
    }
    bool open(int16_t call) {
        if (level_ + 1 > kEvalLevels - 1) return false;
        calls_[level_] = call;
        level_ += 1;
        ops_[level_] = kFirstOperator;
        opened_at_[level_] = out_.ops.size();
        out_.ops.push_back(entry(lean_open));
        return true;
    }
    bool close() {
        if (level_ == 0) return false;
        const size_t opened_at = opened_at_[level_];
        level_ -= 1;
        const int16_t call = calls_[level_];
        calls_[level_] = 0;
        LeanSource source = from_close;
        if (call != 0) {
            const BuiltinFunction* f = builtin_by_code(call);
            if (f == nullptr) return false;
            out_.calls |= uint64_t{1} << call;
            source = f->args == FunctionArgs::digits_value ? from_round : from_call;
            if (f->marks & kRangeResult) {
                // A range function ignores the value of its brackets: the sums of the ranges
                // inside them are read only as the range results' sum, when asked for.
                source = from_range_call;
                out_.range_calls = true;
                for (size_t k = opened_at; k < out_.ops.size(); ++k)
                    if (lean_operator(out_.ops[k].code) == Operator::range) out_.ops[k].bits |= kSumUnused;
            }
        }
        LeanOp o = entry(source);
        o.data = source == from_round ? static_cast<uint16_t>(digits_) : static_cast<uint32_t>(call);
        return apply(o);
    }
    bool operation(Operator op) {
        pending_ = op;
        if (op == Operator::range) {
            LeanOp o = entry(lean_range_start);
            name_last(o);
            out_.ops.push_back(o);
            range_start_known_ = read_any_;
            range_start_ = last_;
        }
        return apply(entry(from_zero));
    }
    // A call's key, read before its level opens; @ROUND's digit count.
    void key(const CompiledStep& step) {
        if (step.key == KeyKind::digits) {   // applied by the call's close
            digits_ = step.digits;
            return;
        }
        LeanOp o = entry(lean_key);
        if (step.key == KeyKind::cell) {
            name_cell(o, index_of(step.key_col, step.key_row));
            if (step.rate) o.bits |= kRateKey;
            read_reference(o.data);
        } else {
            std::memcpy(&o.data, &step.value, sizeof o.data);
        }
        out_.ops.push_back(o);
    }

    LeanProgram& out_;
    Operator ops_[kEvalLevels] = {};
    int16_t calls_[kEvalLevels] = {};   // the call waiting on each level for its ")"
    size_t opened_at_[kEvalLevels] = {};   // where each open level's entries start
    int level_ = 0;
    Operator pending_ = Operator::none;
    // The last reference read so far (the range operator's end, the start of the next range).
    uint32_t last_ = 0;
    bool read_any_ = false;
    // The start of the last range, when a reference of the formula names it.
    uint32_t range_start_ = 0;
    bool range_start_known_ = false;
    int16_t digits_ = 0;   // the last digit count that a @ROUND call read
    LeanOp waiting_ = entry(from_zero);   // the operand of the end of the formula
};

// A level opened and at once given a reference or a number by "+" (its first operand): one
// entry.
void join_level_openings(std::vector<LeanOp>& ops) {
    size_t out = 0;
    for (size_t k = 0; k < ops.size(); ++k) {
        if (lean_source(ops[k].code) == lean_open && k + 1 < ops.size()) {
            LeanOp next = ops[k + 1];
            const LeanSource source = lean_source(next.code);
            if (next.level == ops[k].level && lean_operator(next.code) == Operator::add &&
                (source == from_reference || source == from_literal)) {
                next.code = lean_code(source, kOpensLevel);
                ops[out++] = next;
                ++k;
                continue;
            }
        }
        ops[out++] = ops[k];
    }
    ops.resize(out);
}

// Whether a program reads nothing but its numbers.
bool reads_numbers_alone(const LeanProgram& p) {
    for (const LeanOp& o : p.ops) {
        switch (lean_source(o.code)) {
            case from_literal:
            case from_close:
            case from_zero:
            case lean_open: break;
            default: return false;
        }
        if (lean_operator(o.code) == Operator::range) return false;
    }
    return true;
}

// The value of a program that reads nothing but its numbers; a run-time error (a power that
// fails) as its run would meet it.
float value_of_numbers(const LeanProgram& p) {
    float acc[kEvalLevels] = {};
    for (const LeanOp& o : p.ops) {
        float operand = 0;
        switch (lean_source(o.code)) {
            case from_literal: std::memcpy(&operand, &o.data, sizeof operand); break;
            case from_close: operand = acc[o.level + 1]; break;
            case lean_open: acc[o.level] = 0; continue;
            default: break;
        }
        const Operator op = lean_operator(o.code);
        if (op == kOpensLevel) acc[o.level] = 0.0f + operand;
        else if (op != Operator::none) acc[o.level] = combine_single(op, acc[o.level], operand);
    }
    return acc[0];
}

// Whether a cell that program p names (by p_data, counted from the cell or not) is the one that
// `made` names by its place in the sheet, for the cell whose index is target.
bool same_cell(uint8_t p_bits, uint32_t p_data, uint8_t made_bits, uint32_t made_data, uint32_t target) {
    const uint8_t p_kind = p_bits & kCellBits;
    if ((made_bits & kCellBits) == kNoCell) return p_kind == kNoCell && p_data == made_data;
    if (p_kind == kCellAbsolute) return p_data == made_data;
    return p_kind == kCellRelative && p_data == made_data - target;
}

// Whether program p, made for another cell, is `made` (whose cells are named by their place)
// for the cell `target`.
bool same_program(const LeanProgram& p, const LeanProgram& made, uint32_t target) {
    if (p.ops.size() != made.ops.size() || p.calls != made.calls || p.range_calls != made.range_calls) return false;
    for (size_t k = 0; k < p.ops.size(); ++k) {
        const LeanOp& a = p.ops[k];
        const LeanOp& b = made.ops[k];
        if (a.code != b.code || a.level != b.level || (a.bits & ~kCellBits) != (b.bits & ~kCellBits) ||
            !same_cell(a.bits, a.data, b.bits, b.data, target))
            return false;
    }
    if (p.last_reference_bits == kNoCell || made.last_reference_bits == kNoCell)
        return p.last_reference_bits == made.last_reference_bits;
    const bool relative = p.last_reference_bits == kCellRelative;
    return p.last_col == made.last_col - (relative ? static_cast<int>(target / kColumnStride) : 0) &&
           p.last_row == made.last_row - (relative ? static_cast<int>(target % kColumnStride) : 0);
}

// Names the cells of op o counted from the evaluated cell `target`, unless `fixed`.
void count_from_target(LeanOp& o, bool fixed, uint32_t target) {
    if ((o.bits & kCellBits) == kNoCell || fixed) return;
    o.bits = static_cast<uint8_t>((o.bits & ~kCellBits) | kCellRelative);
    o.data -= target;
}

}  // namespace

bool lean_program(const std::vector<CompiledStep>& steps, LeanProgram& out) {
    LeanProgramMaker maker(out);
    for (const CompiledStep& step : steps) {
        bool done = false;
        if (!maker.take(step, done)) return false;
        if (done) break;
    }
    if (!maker.finish()) return false;
    join_level_openings(out.ops);
    out.flat = std::all_of(out.ops.begin(), out.ops.end(), [](const LeanOp& o) {
        const LeanSource source = lean_source(o.code);
        const Operator op = lean_operator(o.code);
        return o.level == 0 && (source == from_reference || source == from_literal || source == from_zero) &&
               op != Operator::range && op != kOpensLevel && op != Operator::power;
    });
    return true;
}

std::shared_ptr<const LeanProgram> shared_lean_program(FormulaMemory& m, LeanProgram& made, uint32_t target,
                                                       float& constant) {
    constant = 0;
    if (reads_numbers_alone(made)) {
        try {
            constant = value_of_numbers(made);
            return nullptr;
        } catch (const RuntimeError&) {
            // Kept as a program: its run meets the error and hands the cell to the evaluator.
        }
    }
    // The cells the program names, in order.
    static thread_local std::vector<uint32_t> cells;
    cells.clear();
    for (const LeanOp& o : made.ops)
        if (o.bits & kCellBits) cells.push_back(o.data);
    const uint32_t last = made.last_reference_bits == kNoCell
                              ? 0
                              : store_index(made.last_col, made.last_row);
    if (made.last_reference_bits != kNoCell) cells.push_back(last);
    if (!m.last_program || !same_program(*m.last_program, made, target)) {
        // A new program: a cell that the cell before named too stays named by its place (a
        // formula written the same in many cells), the others are counted from the cell (a
        // formula copied down or across).
        auto program = std::make_shared<LeanProgram>(made);
        const bool compare = cells.size() == m.last_program_cells.size();
        size_t k = 0;
        auto fixed = [&] { return compare && k < cells.size() && cells[k] == m.last_program_cells[k]; };
        for (LeanOp& o : program->ops) {
            if ((o.bits & kCellBits) == kNoCell) continue;
            count_from_target(o, fixed(), target);
            ++k;
        }
        if (program->last_reference_bits != kNoCell && !fixed()) {
            program->last_reference_bits = kCellRelative;
            program->last_col = static_cast<int16_t>(program->last_col - static_cast<int>(target / kColumnStride));
            program->last_row = static_cast<int16_t>(program->last_row - static_cast<int>(target % kColumnStride));
        }
        m.last_program = std::move(program);
    }
    m.last_program_cells.swap(cells);
    return m.last_program;
}

}  // namespace qm
