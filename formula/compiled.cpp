// The compiled steps: the steps that the scanner takes over a rewritten text, worked out once
// per cell from the text alone and run through the scanner's own routines, so that values,
// flags, range results and reports come out the same.  A lean formula (references, numbers,
// brackets, operators) takes a leaner run of the same steps.
//
// Handed back to the scanner: a text the steps do not cover (a call that reads more than a key
// or a digit count from the text: @DOTPROD; a key that is no number and names no cell of the
// sheet; a @ROUND( followed by fewer than two characters; a name that is no cell; an "@" at
// the end; a rewritten text cut at the length bound), and the
// rest of a text after a literal's operator step ended in an overflow (the scanner goes on from
// there).  The lean run hands anything out of the ordinary (a formula error, a run-time error)
// back to the full run of the steps, which takes the formula from its start.
#include "formula/compiled.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "formula/evaluation.h"
#include "formula/functions.h"
#include "formula/lean_program.h"
#include "formula/ranges.h"
#include "formula/rewrite.h"
#include "formula/scanner.h"

namespace qm {

namespace {

// The key that a call whose "(" stands at x reads from the text up to its ",", into the step;
// x is left on the ",".  False when the steps do not cover it.
bool compile_key(const std::string& t, int& x, bool rate, CompiledStep& step) {
    const size_t comma = t.find(',', static_cast<size_t>(x));
    if (comma == std::string::npos) return false;
    KeyText key;
    try {
        key = read_key_text(t.substr(static_cast<size_t>(x), comma - static_cast<size_t>(x)));
    } catch (const RuntimeError&) {
        return false;
    }
    if (key.kind == KeyKind::cell) {
        if (key.col < 0 || key.col >= kSheetCols || key.row < 0 || key.row >= kSheetRows) return false;
        step.key_col = key.col;
        step.key_row = key.row;
    } else {
        step.value = rate ? to_single(static_cast<double>(key.value) + 1) : key.value;
    }
    step.key = key.kind;
    step.rate = rate;
    x = static_cast<int>(comma) + 1;
    return true;
}

// The step of an @-name whose "@" stands at x; false when the steps do not cover it.
bool compile_function(const std::string& t, int& x, CompiledStep& step, std::string& names) {
    static thread_local std::string name;
    if (!read_function_name_at(t, x, name)) return false;
    const BuiltinFunction* f = find_builtin_call(name);
    if (f) {
        switch (f->args) {
            case FunctionArgs::digits_value:
                try {
                    step.digits = read_round_digits_at(t, x);
                } catch (const RuntimeError&) {
                    return false;   // the scanner meets the error
                }
                step.key = KeyKind::digits;
                break;
            case FunctionArgs::two_ranges: return false;
            case FunctionArgs::key_range:
            case FunctionArgs::rate_range:
                if (!compile_key(t, x, f->args == FunctionArgs::rate_range, step)) return false;
                break;
            default: break;
        }
    }
    if (name.size() > 32767) return false;
    step.kind = StepKind::function;
    step.a = f ? f->code : 0;
    step.b = static_cast<int16_t>(name.size());
    step.resume_x = static_cast<int32_t>(names.size());
    names += name;
    return true;
}

// The step of the token whose first character c stands at x, x left on its last character;
// false when the steps do not cover it.
bool compile_step(const std::string& t, int& x, int c, CompiledStep& step, std::string& names) {
    const int len = static_cast<int>(t.size());
    if (c == '@') return compile_function(t, x, step, names);
    if (c >= 'A' && c <= 'Z') {
        int col = 0;
        int16_t row = 0;
        if (!read_cell_name_at(t, x, c, col, row) || !names_sheet_cell(col, row)) return false;
        step.kind = StepKind::reference;
        step.a = static_cast<int16_t>(col);
        step.b = static_cast<int16_t>(row - 1);
        step.at_end = x == len;
    } else if ((c >= '0' && c <= '9') || c == '.' || c == kUnaryMinus) {
        const NumberToken number = read_number_at(t, x);
        step.kind = StepKind::literal;
        step.value = number.value;
        step.at_end = number.at_end;
        x = number.next;
        if (!number.at_end) {
            step.resume_x = x;
            x -= 1;
        }
    } else if (c == '(') {
        step.kind = StepKind::open;
    } else if (c == ')') {
        step.kind = StepKind::close;
        step.at_end = x == len;
    } else {
        step.op = operator_of(c);
        step.kind = step.op == Operator::none ? StepKind::bad_character : StepKind::operation;
        if (step.op == Operator::none) step.a = static_cast<int16_t>(c);
    }
    return true;
}

// The steps of text, as the scanner would read it; false for a text they do not cover.
bool compile_steps(const std::string& t, std::vector<CompiledStep>& steps, std::string& names) {
    steps.clear();
    names.clear();
    const int len = static_cast<int>(t.size());
    for (int x = 1;; ++x) {
        const int c = code_at(t, x);
        if (c == ' ') continue;
        if (x > len) return true;
        CompiledStep step;
        if (!compile_step(t, x, c, step, names)) return false;
        steps.push_back(step);
        // The scan ends at these steps, one way or another.
        if (step.at_end || step.kind == StepKind::bad_character) return true;
    }
}

// Whether a lean program covers the steps: references, numbers, brackets, operators and calls
// of plain functions and range functions (`calls` tells whether there are any: the lean run
// takes the steps only without them).
bool lean_steps(const std::vector<CompiledStep>& steps, bool& calls) {
    calls = false;
    for (const CompiledStep& step : steps) {
        switch (step.kind) {
            case StepKind::reference:
            case StepKind::literal:
            case StepKind::open:
            case StepKind::close:
            case StepKind::operation: break;
            case StepKind::function: {
                const BuiltinFunction* f = builtin_by_code(step.a);
                if (f == nullptr || !(f->marks & (kPlainValue | kRangeResult))) return false;
                calls = true;
                break;
            }
            default: return false;
        }
    }
    return true;
}

// The lean run of a formula's steps: the levels worked on in place and no function levels to
// look at.  Whatever is out of the ordinary (a formula error to report, a run-time error)
// puts back what the run changed and gives up: the full run then takes the formula from its
// start and meets the same case.
class LeanRun {
public:
    explicit LeanRun(Evaluation& e)
        : e_(e), target_(static_cast<size_t>(ProgramState::cell_index(e.s.eval_col, e.s.eval_row))),
          flags_before_(e.s.cell_flags[target_]), special_before_(e.special_display),
          ref_col_before_(e.m.last_ref_col), ref_row_before_(e.m.last_ref_row) {}

    // Runs the steps; false when it gave up.
    bool run(const std::vector<CompiledStep>& steps) {
        try {
            for (const CompiledStep& step : steps) {
                if (e_.s.eval_error != 0) break;
                if (take(step)) break;
            }
            // The end of the formula.
            if (e_.s.eval_error == 0) {
                apply();
                if (e_.s.eval_error == 0 && level_ == 0) return true;
            }
        } catch (const RuntimeError&) {
        }
        give_up();
        return false;
    }

private:
    // apply_pending_operator without function levels.
    __attribute__((always_inline)) void apply() {
        const Operator op = e_.level_operator[level_];
        e_.level_operator[level_] = pending_;
        pending_ = Operator::none;
        float& value = e_.level_value[level_];
        value = op == Operator::range ? range_operator(e_) : combine_single(op, value, operand_);
        operand_ = 0;
    }
    // One step; true when the formula ended at it.
    bool take(const CompiledStep& step) {
        switch (step.kind) {
            case StepKind::reference:
                operand_ = e_.s.cell_value[store_index(step.a, step.b)];
                e_.m.last_ref_col = e_.arg_col = step.a;
                e_.m.last_ref_row = e_.arg_row = step.b;
                propagate_error_flags(e_);
                apply();
                return step.at_end;
            case StepKind::literal:
                operand_ = step.value;
                if (!step.at_end) apply();
                return step.at_end;
            case StepKind::open:
                if (level_ + 1 > kEvalLevels - 1) {
                    e_.s.eval_error = ferr::too_many_parens;
                    return false;
                }
                level_ += 1;
                e_.level_operator[level_] = kFirstOperator;
                e_.level_value[level_] = 0;
                return false;
            case StepKind::close:
                if (level_ == 0) {
                    e_.s.eval_error = ferr::unbalanced_parens;
                    return false;
                }
                level_ -= 1;
                operand_ = e_.level_value[level_ + 1];
                apply();
                return step.at_end;
            default:   // an operation
                pending_ = step.op;
                if (pending_ == Operator::range) {
                    e_.range_start_col = e_.m.last_ref_col;
                    e_.range_start_row = e_.m.last_ref_row;
                }
                apply();
                return false;
        }
    }
    // What the run changed that the full run reads, back as the evaluation started it.
    void give_up() {
        ProgramState& s = e_.s;
        s.cell_flags[target_] = flags_before_;
        e_.special_display = special_before_;
        e_.m.last_ref_col = ref_col_before_;
        e_.m.last_ref_row = ref_row_before_;
        s.eval_error = 0;
        e_.level_value[0] = 0;
        e_.level_operator[0] = kFirstOperator;
    }

    Evaluation& e_;
    const size_t target_;
    const int16_t flags_before_, special_before_, ref_col_before_, ref_row_before_;
    int level_ = 0;
    Operator pending_ = Operator::none;   // the operator just read
    float operand_ = 0;                   // the operand just read
};

// A call's key as the scanner reads it when it meets the call's name.
void take_key(Evaluation& e, const CompiledStep& step) {
    if (step.key == KeyKind::digits) {
        e.round_digits = step.digits;
        return;
    }
    if (step.key == KeyKind::number) {
        e.m.key_value = step.value;
        return;
    }
    e.m.last_ref_col = step.key_col;
    e.m.last_ref_row = step.key_row;
    const float v = e.s.cell_value[store_index(step.key_col, step.key_row)];
    e.m.key_value = step.rate ? to_single(static_cast<double>(v) + 1) : v;
}

// A function step: its key read, its name taken from the form's joined names (an outside
// function of that name stands in for a built-in one), its level opened.
void run_function_step(Evaluation& e, const CompiledFormula& f, const CompiledStep& step) {
    e.function_code = step.a;
    if (step.key != KeyKind::none) take_key(e, step);
    if (e.s.external_function_count > 0) {
        const std::string_view name(f.text.data() + f.source_size + step.resume_x, static_cast<size_t>(step.b));
        if (const int external = external_function_code(e.s, name)) e.function_code = static_cast<int16_t>(external);
    }
    if (e.function_code == 0) formula_error(e, ferr::bad_function);
    open_level(e);
}

// A literal step that does not end the text.  An overflow in its operator step leaves the
// rest of the text to the scanner, from where the step stopped; true then (the formula ended).
bool run_literal_step(Evaluation& e, const CompiledStep& step) {
    try {
        apply_pending_operator(e);
    } catch (RuntimeError& error) {
        end_step_on_overflow(e, error);
        // The rewriting reads the same inputs as when the steps were made.
        rewrite_formula_text(e);
        e.x = step.resume_x;
        scan(e);
        return true;
    }
    return false;
}

// One step of the full run; true when the formula ended at it.
bool run_step(Evaluation& e, const CompiledFormula& f, const CompiledStep& step) {
    switch (step.kind) {
        case StepKind::function: run_function_step(e, f, step); return false;
        case StepKind::reference:
            take_reference(e, step.a, step.b);
            return (e.s.eval_error != 0 || step.at_end) && end_of_formula(e);
        case StepKind::literal:
            e.operand = step.value;
            if (step.at_end) return end_of_formula(e);
            return run_literal_step(e, step);
        case StepKind::open: open_level(e); return false;
        case StepKind::close:
            close_level(e);
            return (e.s.eval_error != 0 || step.at_end) && end_of_formula(e);
        case StepKind::operation: take_operator(e, step.op); return false;
        case StepKind::bad_character: formula_error(e, ferr::bad_character, step.a);
    }
    return false;
}

// The lean parts of a usable form worked out from its steps, for the cell `target`.
void work_out_lean_form(Evaluation& e, CompiledFormula& f, const std::vector<CompiledStep>& steps, uint32_t target) {
    bool calls = false;
    const bool lean = lean_steps(steps, calls);
    f.lean = lean && !calls;
    f.sweepable = false;
    f.program.reset();
    f.constant = 0;
    if (!lean || holds_byte(e.s.work_text, '#')) return;
    static thread_local LeanProgram made;
    if (!lean_program(steps, made)) return;
    f.program = shared_lean_program(e.m, made, target, f.constant);
    f.sweepable = true;
}

// The cell's form taken from the last form worked out, when that was of the same text with the
// same inputs: what the rewriting and the steps gave then, its lean program made for this
// cell.  False when it was not.
bool take_last_form(Evaluation& e, CompiledFormula& f, int16_t width, uint32_t target) {
    const CompiledTemplate& last = e.m.last_compiled;
    const std::string& source = e.s.work_text;
    if (!form_of_source(last.form, e.s.iteration_count, width, source.data(), source.size())) return false;
    e.text = last.rewritten;
    e.rewrite_too_long = last.too_long;
    f = last.form;
    if (f.usable) work_out_lean_form(e, f, *f.steps, target);
    return true;
}

// The cell's form worked out anew: the text rewritten (e.text), its steps and lean program; kept
// as the last form unless the rewriting read the cell's position.
void work_out_form(Evaluation& e, CompiledFormula& f, int16_t width, uint32_t target) {
    const std::string& source = e.s.work_text;
    f.valid = false;
    f.sweepable = false;
    // The cache of rewritten texts is left alone: a formula that compiles never reads it.
    rewrite_formula_text(e, false);
    f.iter = e.s.iteration_count;
    f.width = width;
    // Worked out in a scratch form, then copied at its exact size.
    static thread_local std::vector<CompiledStep> steps;
    static thread_local std::string names;
    f.usable = !e.rewrite_too_long && e.text.size() <= kMaxKeptFormulaLength && compile_steps(e.text, steps, names);
    f.source_size = static_cast<uint32_t>(source.size());
    f.steps.reset();
    f.program.reset();
    f.lean = false;
    if (f.usable) {
        f.text.reserve(source.size() + names.size());
        f.text.assign(source);
        f.text += names;
        f.steps = std::make_shared<const std::vector<CompiledStep>>(steps.begin(), steps.end());
        work_out_lean_form(e, f, steps, target);
    } else {
        f.text = source;
    }
    f.valid = true;
    if (!e.rewrite_read_cell && (e.rewrite_too_long || e.text.size() <= kMaxKeptFormulaLength)) {
        CompiledTemplate& last = e.m.last_compiled;
        last.form = f;
        last.rewritten = e.rewrite_too_long ? std::string() : e.text;
        last.too_long = e.rewrite_too_long;
    }
}

}  // namespace

void run_compiled(Evaluation& e, const CompiledFormula& f) {
    if (f.lean && LeanRun(e).run(*f.steps)) return;
    for (const CompiledStep& step : *f.steps) {
        if (e.s.eval_error != 0) stop_on_formula_error();
        e.function_code = 0;
        try {
            if (run_step(e, f, step)) return;
        } catch (RuntimeError& error) {
            end_step_on_overflow(e, error);
        }
    }
    if (e.s.eval_error != 0) stop_on_formula_error();
    end_of_formula(e);
}

void let_steps_go_if_swept(const FormulaMemory& m, CompiledFormula& f) {
    if (f.sweepable && (!f.program || (f.program->calls & m.shadowed_calls) == 0)) f.steps.reset();
}

CompiledFormula* compiled_formula(Evaluation& e, bool& rewritten, bool for_sweep) {
    const ProgramState& s = e.s;
    rewritten = false;
    if (!evaluating_sheet_cell(s)) return nullptr;
    CompiledFormula& f = form_at(e.m, s.eval_col, s.eval_row);
    const int16_t width = s.width_or_zero(s.eval_col);
    const std::string& source = s.work_text;
    if (source.size() > kMaxKeptFormulaLength) {   // evaluated as text; the cell's form goes
        if (f.valid) {
            if (!e.m.sweep_entries.empty()) entry_at(e.m, s.eval_col, s.eval_row).key = 0;
            f = CompiledFormula();
        }
        return nullptr;
    }
    if (form_of_source(f, s.iteration_count, width, source.data(), source.size()) && (f.steps || !f.usable))
        return &f;
    rewritten = true;
    // The cell's sweep entry names this form's program: it goes with it.
    if (!e.m.sweep_entries.empty()) entry_at(e.m, s.eval_col, s.eval_row).key = 0;
    const uint32_t target = static_cast<uint32_t>(ProgramState::cell_index(s.eval_col, s.eval_row));
    if (!take_last_form(e, f, width, target)) work_out_form(e, f, width, target);
    if (for_sweep) let_steps_go_if_swept(e.m, f);
    return &f;
}

}  // namespace qm
