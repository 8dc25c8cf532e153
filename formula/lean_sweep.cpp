// The sweep's lean programs: a formula of references, numbers, brackets, operators other than
// "^" and calls of plain functions, run from a small program worked out with its compiled form
// (which operator each operand meets on which level, where each range ends), straight from the
// cell's stored text once that is checked unchanged.  A run of such cells down a column goes in
// one call; what the evaluator would leave for later readers (the text to store, the range
// results other than the sum) is written when something next may read it.
//
// Handed back to the evaluator (the compiled steps or the scanner), with nothing changed: a
// cell whose form is not current or not lean, a text with "#", plain calls while an outside
// function is named (it may stand in for a built-in one), a range of no shape and a run-time
// error in a range pass.
#include "formula/lean_sweep.h"

#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluation.h"

namespace qm {

namespace {

// Works out a lean program from the steps: the scanner's levels and pending operators
// followed from the text alone.
class LeanProgramMaker {
public:
    LeanProgramMaker(int target, std::vector<LeanOp>& out) : target_(target), out_(out) {
        out_.clear();
        ops_[0] = kFirstOperator;
    }
    // The entries of one step; false when a lean run would always give up.  `done`: the scan
    // ends at the step.
    bool take(const CompiledStep& step, bool& done) {
        done = false;
        switch (step.kind) {
            case StepKind::reference: {
                LeanOp o = entry(from_reference);
                o.data = static_cast<uint32_t>(step.b) * kSheetCols + static_cast<uint32_t>(step.a);
                o.own = static_cast<int>(o.data) == target_;
                last_ = o.data;
                apply(o);
                done = step.at_end;
                return true;
            }
            case StepKind::literal: {
                LeanOp o = entry(from_literal);
                std::memcpy(&o.data, &step.value, sizeof o.data);
                if (step.at_end) waiting_ = o;
                else apply(o);
                done = step.at_end;
                return true;
            }
            case StepKind::function:
            case StepKind::open: return open(step.kind == StepKind::function ? step.a : 0);
            case StepKind::close: return close(step.at_end, done);
            case StepKind::operation: operation(step.op); return true;
            default: return false;
        }
    }
    // The end of the formula; false when the levels do not close.
    bool finish(uint32_t& last_reference) {
        waiting_.level = static_cast<uint8_t>(level_);
        apply(waiting_);
        last_reference = last_;
        return level_ == 0;
    }

private:
    LeanOp entry(LeanSource source) const {
        LeanOp o;
        o.code = lean_code(source, Operator::none);
        o.level = static_cast<uint8_t>(level_);
        return o;
    }
    // apply_pending_operator on the operand from o.
    void apply(LeanOp o) {
        const Operator op = ops_[level_];
        o.code = lean_code(lean_source(o.code), op);
        ops_[level_] = pending_;
        pending_ = Operator::none;
        // The range operator takes no operand: its entry holds the range's end instead (a
        // call's value is not read then).
        if (op == Operator::range) {
            if (lean_source(o.code) == from_call) o.code = lean_code(from_close, Operator::range);
            o.data = last_;
        }
        // A level keeping its value needs the entry only for a reference's status.
        if (op != Operator::none || lean_source(o.code) == from_reference) out_.push_back(o);
    }
    bool open(int16_t call) {
        if (level_ + 1 > kEvalLevels - 1) return false;
        calls_[level_] = call;
        level_ += 1;
        ops_[level_] = kFirstOperator;
        out_.push_back(entry(lean_open));
        return true;
    }
    bool close(bool at_end, bool& done) {
        if (level_ == 0) return false;
        level_ -= 1;
        LeanOp o = entry(calls_[level_] != 0 ? from_call : from_close);
        o.data = static_cast<uint32_t>(calls_[level_]);
        calls_[level_] = 0;
        apply(o);
        done = at_end;
        return true;
    }
    void operation(Operator op) {
        pending_ = op;
        if (op == Operator::range) {
            LeanOp o = entry(lean_range_start);
            o.data = last_;
            out_.push_back(o);
        }
        apply(entry(from_zero));
    }

    const int target_;
    std::vector<LeanOp>& out_;
    Operator ops_[kEvalLevels] = {};
    int16_t calls_[kEvalLevels] = {};   // the call waiting on each level for its ")"
    int level_ = 0;
    Operator pending_ = Operator::none;
    // The last reference read so far (the range operator's end, the start of the next range).
    uint32_t last_ = kNoReference;
    LeanOp waiting_ = entry(from_zero);   // the operand of the end of the formula
};

// The cell's form when a sweep may take it by its lean program now: current for the stored
// text, sweepable, and free of plain calls while an outside function is named; nullptr
// otherwise.
inline __attribute__((always_inline)) const CompiledFormula* sweepable_form(
    const ProgramState& s, const FormulaMemory& m, int col, int row, StoredFormula& source) {
    const size_t cells = static_cast<size_t>(kSheetCols) * kSheetRows;
    if (m.compiled_formulas.size() != cells) return nullptr;
    const CompiledFormula& f = m.compiled_formulas[static_cast<size_t>(col) * kSheetRows + row];
    if (!f.sweepable) return nullptr;
    // An outside function may stand in for a built-in one of its name.
    if (f.lean_calls && s.external_function_count > 0) return nullptr;
    source = stored_formula(s.cell_text[static_cast<size_t>(row) * kSheetCols + col]);
    if (!form_of_source(f, s.iteration_count, s.width_or_zero(col), source.text, source.length)) return nullptr;
    return &f;
}

// The ERROR and NA status carried to the evaluated cell (propagate_error_flags, on the cell's
// flags kept here until the program is through).
struct CarriedStatus {
    int flags;
    int special = 0;
    // mark: the referenced cell's sweep mark; g: its flags (0 for the cell itself).
    __attribute__((always_inline)) void carry(uint8_t mark, int g) {
        bool error = (mark & kMarkError) != 0;
        bool na = (mark & kMarkNa) != 0;
        if (g > 127) na = true;
        else if (g > 63) error = true;
        if (error) {
            if (flags <= 63) flags += kFlagError;
            special = -1;
        } else if (na) {
            if (flags <= 127) flags += kFlagNa;
            special = -1;
        } else if (special == 0 && flags > 63) {
            if (flags > 127) flags -= kFlagNa;
            if (flags > 63) flags -= kFlagError;
        }
    }
};

// The cell (col, row) of a range entry's reference: the last read at the entry's place, or
// the one the memory holds.
inline void range_cell(const FormulaMemory& m, uint32_t ref, int& col, int& row) {
    col = ref != kNoReference ? static_cast<int>(ref % kSheetCols) : m.last_ref_col;
    row = ref != kNoReference ? static_cast<int>(ref / kSheetCols) : m.last_ref_row;
}

// The range operator's entry: the pass from the range's start to the entry's reference, its
// sum the level's value; false when the pass gave up.
[[gnu::noinline]] bool range_entry(Evaluation& e, const LeanOp& o, float& value) {
    int col = 0, row = 0;
    range_cell(e.m, o.data, col, row);
    e.range_end_col = static_cast<int16_t>(col);
    e.range_end_row = static_cast<int16_t>(row);
    try {
        if (!lean_range_pass(e)) aggregate_range(e);
    } catch (const RuntimeError&) {
        return false;
    }
    value = e.m.range.sum;
    return e.s.eval_error == 0;
}

void start_range(Evaluation& e, const LeanOp& o) {
    int col = 0, row = 0;
    range_cell(e.m, o.data, col, row);
    e.range_start_col = static_cast<int16_t>(col);
    e.range_start_row = static_cast<int16_t>(row);
}

// The lean program of a cell run on the levels of the sweep's evaluation, the references'
// statuses carried into `status`.
class LeanProgramRun {
public:
    LeanProgramRun(Evaluation& e, CarriedStatus& status)
        : e_(e), status_(status), flags_(e.s.cell_flags.data()), values_(e.s.cell_value.data()),
          acc_(e.level_value) {}

    // False when a range pass gave up.
    __attribute__((always_inline)) bool run(const std::vector<LeanOp>& program) {
        float* const acc = acc_;
        acc[0] = 0;
        for (const LeanOp *o = program.data(), *const end = o + program.size(); o != end; ++o) {
            const int level = o->level;
            switch (o->code) {   // the usual entries in one go
                case lean_code(from_reference, Operator::none): reference(o); continue;
                case lean_code(from_reference, Operator::multiply):
                    acc[level] = combine_single(Operator::multiply, acc[level], reference(o));
                    continue;
                case lean_code(from_reference, Operator::add):
                    acc[level] = combine_single(Operator::add, acc[level], reference(o));
                    continue;
                case lean_code(from_reference, Operator::subtract):
                    acc[level] = combine_single(Operator::subtract, acc[level], reference(o));
                    continue;
                case lean_code(from_reference, Operator::range):
                    reference(o);
                    if (!range_entry(e_, *o, acc[level])) return false;
                    continue;
                case lean_code(from_close, Operator::add):
                    acc[level] = combine_single(Operator::add, acc[level], acc[level + 1]);
                    continue;
                case lean_code(lean_open, Operator::none): acc[level] = 0; continue;
                case lean_code(lean_range_start, Operator::none): start_range(e_, *o); continue;
                default:
                    if (!other_entry(o)) return false;
                    continue;
            }
        }
        return true;
    }

private:
    // A reference: its status carried, and its value.
    __attribute__((always_inline)) float reference(const LeanOp* r) {
        status_.carry(sweep_mark(e_.s, e_.m, r->data), r->own ? 0 : flags_[r->data]);
        return values_[r->data];
    }
    // Any other entry: its operand, then its operator.
    __attribute__((always_inline)) bool other_entry(const LeanOp* o) {
        float operand = 0;
        switch (lean_source(o->code)) {
            case from_reference: operand = reference(o); break;
            case from_literal: std::memcpy(&operand, &o->data, sizeof operand); break;
            case from_close: operand = acc_[o->level + 1]; break;
            case from_call: operand = to_single(builtin_functions()[o->data - 1].compute(e_, acc_[o->level + 1])); break;
            default: break;
        }
        float& a = acc_[o->level];
        switch (const Operator op = lean_operator(o->code)) {   // the usual ones first
            case Operator::none: return true;
            case Operator::multiply: a = combine_single(Operator::multiply, a, operand); return true;
            case Operator::add: a = combine_single(Operator::add, a, operand); return true;
            case Operator::range: return range_entry(e_, *o, a);
            default: a = combine_single(op, a, operand); return true;
        }
    }

    Evaluation& e_;
    CarriedStatus& status_;
    const int16_t* const flags_;
    const float* const values_;
    float* const acc_;
};

// The lean run of a sweep's cell, straight from its stored text: what evaluate_stored leaves
// for the routines outside the engine, the text (work_text) left owed until something reads
// it.  Whatever is out of the ordinary changes nothing and returns false.
inline __attribute__((always_inline)) bool lean_cell(LeanSweep& run, int col, int row) {
    Evaluation& e = run.e;
    ProgramState& s = e.s;
    FormulaMemory& m = e.m;
    StoredFormula source;
    const CompiledFormula* const form = sweepable_form(s, m, col, row, source);
    if (!form) return false;
    const CompiledFormula& f = *form;
    const size_t target = static_cast<size_t>(row) * kSheetCols + col;
    const std::string& stored = s.cell_text[target];
    s.eval_error = 0;   // a range pass sets it on a range of no shape
    CarriedStatus status{s.cell_flags[target]};
    // The text's own status: the head (one "V" and two format characters) names nothing
    // unless it holds an "@".
    uint8_t own = f.own_status;
    if (stored.size() < 3 || stored[1] == '@' || stored[2] == '@')
        own = static_cast<uint8_t>(sweep_mark(s, m, target) & (kMarkError | kMarkNa));
    status.carry(own, 0);
    if (!LeanProgramRun(e, status).run(*f.lean_ops)) return false;
    s.cell_flags[target] = static_cast<int16_t>(status.flags);
    s.freeze_flag = source.freeze ? -1 : 0;
    if (f.lean_calls) s.skip_external_call = 0;   // as every built-in call leaves it
    if (f.lean_ref_col >= 0) {
        m.last_ref_col = f.lean_ref_col;
        m.last_ref_row = f.lean_ref_row;
    }
    s.eval_col = static_cast<int16_t>(col);
    s.eval_row = static_cast<int16_t>(row);
    s.cell_value[target] = s.eval_result = e.level_value[0];
    run.owed = &f;
    return true;
}

// Works out the compiled form of the value cell (col, row) before its first evaluation in a
// sweep, so that the sweep may take it by its lean program at once; true when the form is new
// and a lean program may take it.  What it leaves in the state (the text, the evaluated cell)
// is what the evaluation that follows sets anew.
[[gnu::noinline]] bool prepare_lean_cell(Evaluation& e, int col, int row) {
    ProgramState& s = e.s;
    const std::string& stored = s.cell_text[static_cast<size_t>(row) * kSheetCols + col];
    if (stored.size() <= 3 || stored[0] != 'V' || holds_byte(stored, '#')) return false;
    const StoredFormula source = stored_formula(stored);
    const CompiledFormula& f = form_at(e.m, col, row);
    if (form_of_source(f, s.iteration_count, s.width_or_zero(col), source.text, source.length))
        return false;   // current: the lean run had other reasons to leave it
    s.work_text.assign(source.text, source.length);
    s.eval_col = static_cast<int16_t>(col);
    s.eval_row = static_cast<int16_t>(row);
    try {
        bool rewritten = false;
        if (compiled_formula(e, rewritten, true) == nullptr) return false;
    } catch (const RuntimeError&) {
        return false;   // the evaluation meets it again
    }
    return f.sweepable && !f.steps;
}

// lean_cell, with the cell's form worked out first when it is not current.
bool lean_or_prepared_cell(LeanSweep& run, int col, int row) {
    return lean_cell(run, col, row) || (prepare_lean_cell(run.e, col, row) && lean_cell(run, col, row));
}

}  // namespace

bool lean_program(const std::vector<CompiledStep>& steps, int target, std::vector<LeanOp>& out,
                  uint32_t& last_reference) {
    LeanProgramMaker maker(target, out);
    for (const CompiledStep& step : steps) {
        bool done = false;
        if (!maker.take(step, done)) return false;
        if (done) break;
    }
    return maker.finish(last_reference);
}

bool evaluate_lean_cell(LeanSweep& run, int col, int row) { return lean_or_prepared_cell(run, col, row); }

int evaluate_lean_cells_down(LeanSweep& run, int col, int row, int last_row, int told_from, int told_to) {
    ProgramState& s = run.e.s;
    for (; row <= last_row; ++row) {
        const std::string& stored = s.cell_text[static_cast<size_t>(row) * kSheetCols + col];
        if (stored.empty() || stored[0] != 'V') {
            s.eval_result = 0;
            continue;
        }
        if ((row >= told_from && row <= told_to) || !lean_or_prepared_cell(run, col, row)) return row;
    }
    return row;
}

void settle_lean_cells(LeanSweep& run) {
    ProgramState& s = run.e.s;
    settle_range_pass(s, run.e.m);
    if (run.owed) {
        s.work_text.assign(run.owed->text, 0, run.owed->source_size);
        run.owed = nullptr;
    }
}

}  // namespace qm
