// The formula scanner: one pass from left to right over the rewritten text, without
// operator precedence; parentheses are the only grouping.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

#include "core/pure_functions.h"
#include "core/sheet_routines.h"
#include "formula/engine.h"
#include "formula/functions.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

// Ends the evaluation on a formula error; evaluate_formula reports it.
struct FormulaStop {
    int bad_char;
};

// The result of operator `op` (the codes the scanner gives) on the level's value a and the
// operand b, in double precision before the level rounds it to single.  A range operator sums
// from the range's start to the last reference.
inline __attribute__((always_inline)) double operator_result(ProgramState& s, int op, double a,
                                                             double b) {
    switch (op) {
        case 1: return a * b;
        case 2: return a + b;
        case 3: return a - b;
        case 4: return (b == 0) ? static_cast<double>(kErrorValue) : a / b;
        case 5: return checked_pow(a, b);
        case 6:
            s.range_end_col = s.last_ref_col;
            s.range_end_row = s.last_ref_row;
            aggregate_range(s);
            return s.range_sum;
        case 7: return a > b ? 1 : 0;
        case 8: return a < b ? 1 : 0;
        case 9: return a == b ? 1 : 0;
        case 10: return a >= b ? 1 : 0;
        case 11: return a <= b ? 1 : 0;
        case 12: return a != b ? 1 : 0;
        default: return a;
    }
}


int16_t operator_code(int c) {
    switch (c) {
        case '*': return 1;
        case '+': return 2;
        case '-': return 3;
        case '/': return 4;
        case '^': return 5;
        case ':': return 6;
        case '>': return 7;
        case '<': return 8;
        case '=': return 9;
        case kGreaterEqual: return 10;
        case kLessEqual: return 11;
        case kNotEqual: return 12;
        default: return 0;
    }
}

void ensure_stacks(ProgramState& s) {
    if (s.eval_accumulator.size() < kEvalLevels) s.eval_accumulator.resize(kEvalLevels, 0.0f);
    if (s.level_operator.size() < kEvalLevels) s.level_operator.resize(kEvalLevels, 0);
    if (s.level_function.size() < kEvalLevels) s.level_function.resize(kEvalLevels, 0);
}

int text_len(const ProgramState& s) { return static_cast<int>(s.work_text.size()); }

// The end of the formula: the last operand is closed and the levels checked.  Always true
// (the scan is over).
bool end_of_formula(ProgramState& s) {
    apply_pending_operator(s);
    s.operand_value = 0;
    if (s.eval_error != 0) stop_on_formula_error(s);
    if (s.paren_level != 0) formula_error(s, ferr::unbalanced_parens);
    s.work_text = s.cell_body;
    return true;
}

bool after_operand(ProgramState& s) {
    if (s.eval_error != 0 || s.formula_x == text_len(s)) return end_of_formula(s);
    return false;
}

void open_level(ProgramState& s) {
    s.level_function[s.paren_level] = s.function_code;
    s.paren_level = static_cast<int16_t>(s.paren_level + 1);
    if (s.paren_level > kEvalLevels - 1) formula_error(s, ferr::too_many_parens);
    s.level_operator[s.paren_level] = 2;
    s.eval_accumulator[s.paren_level] = 0;
}

bool close_level(ProgramState& s) {
    s.paren_level = static_cast<int16_t>(s.paren_level - 1);
    if (s.paren_level < 0) formula_error(s, ferr::unbalanced_parens);
    s.operand_value = s.eval_accumulator[s.paren_level + 1];
    apply_pending_operator(s);
    return after_operand(s);
}

void read_function_name(ProgramState& s) {
    s.function_name.clear();
    int len = text_len(s);
    do {
        s.formula_x += 1;
        if (s.formula_x > len) formula_error(s, ferr::bad_expression);
        char c = s.work_text[s.formula_x - 1];
        if (c != ' ') s.function_name += c;
    } while (s.formula_x < len && (s.function_name.empty() || s.function_name.back() != '('));
    lookup_function_name(s);
    if (s.function_code == 0) formula_error(s, ferr::bad_function);
    open_level(s);
}

bool read_cell_reference(ProgramState& s, int first) {
    int col = first - 65;
    int16_t row;
    s.formula_x += 1;
    int c = code_at(s.work_text, s.formula_x);
    if (c >= 'A' && c <= 'Z') {
        col = 26 * (col + 1) + c - 65;
        row = 0;
    } else {
        row = static_cast<int16_t>(c - 48);
        if (row < 0 || row > 9) formula_error(s, ferr::bad_variable);
    }
    for (;;) {
        s.formula_x += 1;
        c = code_at(s.work_text, s.formula_x);
        if (c < '0' || c > '9') break;
        row = static_cast<int16_t>(row * 10 + (c - 48));
    }
    s.formula_x -= 1;
    if (col < 0 || col > kSheetCols - 1 || row < 1 || row > kSheetRows) {
        note_used_extent(s);
        formula_error(s, ferr::no_such_cell);
    }
    s.operand_value = s.value_at(col, row - 1);
    s.last_ref_col = static_cast<int16_t>(col);
    s.last_ref_row = static_cast<int16_t>(row - 1);
    s.arg_col = s.last_ref_col;
    s.arg_row = s.last_ref_row;
    propagate_error_flags(s);
    apply_pending_operator(s);
    return after_operand(s);
}

// A typed number is converted exactly from its digits and rounded once to single precision.
float literal_value(const std::string& digits) {
    if (digits.empty() || digits == ".") return 0.0f;
    if (digits.size() <= 7 && digits.find('.') == std::string::npos) {   // exact in single
        int whole = 0;
        for (char c : digits) whole = whole * 10 + (c - '0');
        return static_cast<float>(whole);
    }
    float v = 0.0f;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        double d = std::strtod(digits.c_str(), nullptr);
        return d > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return v;
}

void finish_literal_sign(ProgramState& s, const std::string& digits) {
    s.operand_value = literal_value(digits);
    if (s.literal_negative == -1) {
        s.operand_value = -s.operand_value;
        s.literal_negative = 0;
    }
}

bool read_literal(ProgramState& s) {
    std::string digits;
    s.operand_value = 0;
    s.formula_x -= 1;
    int len = text_len(s);
    int c;
    bool fraction = false;
    for (;;) {   // whole part
        s.formula_x += 1;
        c = code_at(s.work_text, s.formula_x);
        if (c == '.') {
            fraction = true;
            break;
        }
        if (c == kUnaryMinus) {
            s.literal_negative = static_cast<int16_t>(s.literal_negative == 0 ? -1 : 0);
            continue;
        }
        if (c < '0' || c > '9') break;
        digits += static_cast<char>(c);
        if (s.formula_x >= len) {
            finish_literal_sign(s, digits);
            return end_of_formula(s);
        }
    }
    if (fraction) {
        digits += '.';
        for (;;) {
            s.formula_x += 1;
            c = code_at(s.work_text, s.formula_x);
            if (c < '0' || c > '9') break;
            digits += static_cast<char>(c);
            if (s.formula_x == len) {
                finish_literal_sign(s, digits);
                return end_of_formula(s);
            }
        }
    }
    finish_literal_sign(s, digits);
    if (c == '%') {
        s.operand_value = to_single(static_cast<double>(s.operand_value) / 100.0);
        s.formula_x += 1;
    }
    apply_pending_operator(s);
    s.formula_x -= 1;   // the character that ended the literal is the next token
    return false;
}

void read_operator(ProgramState& s, int c) {
    s.scanned_operator = operator_code(c);
    if (s.scanned_operator == 6) {
        s.range_start_col = s.last_ref_col;
        s.range_start_row = s.last_ref_row;
    }
    if (s.scanned_operator == 0) formula_error(s, ferr::bad_character, c);
    apply_pending_operator(s);
}

void scan(ProgramState& s) {
    for (;;) {
        s.formula_x += 1;
        int c = code_at(s.work_text, s.formula_x);
        if (c == ' ') continue;
        if (s.eval_error != 0) stop_on_formula_error(s);
        if (s.formula_x > text_len(s)) {
            end_of_formula(s);
            return;
        }
        s.function_code = 0;
        try {
            if (c == '@') {
                read_function_name(s);
            } else if (c >= 'A' && c <= 'Z') {
                if (read_cell_reference(s, c)) return;
            } else if ((c >= '0' && c <= '9') || c == '.' || c == kUnaryMinus) {
                if (read_literal(s)) return;
            } else if (c == '(') {
                open_level(s);
            } else if (c == ')') {
                if (close_level(s)) return;
            } else {
                read_operator(s, c);
            }
        } catch (RuntimeError& e) {
            // An overflow (a key number too large, say) ends the step with the error value
            // on the current level; the evaluation goes on.
            if (e.code != err::overflow) throw;
            s.eval_accumulator[s.paren_level] = kErrorValue;
            s.operand_value = 0;
        }
    }
}

// The compiled form: the steps that the scanner takes over a rewritten text, worked out once
// from the text alone.  Each step does what the scanner does at that token, through the same
// routines, so values, flags, range results and reports come out the same.
using CompiledStep = FormulaFields::CompiledStep;
using CompiledFormula = FormulaFields::CompiledFormula;

enum StepKind : uint8_t { step_function, step_reference, step_literal, step_open, step_close, step_operator,
                          step_bad_character };

// The steps of text, as the scanner would read it; false for a text they do not cover (calls
// that read their arguments from the text, names that are no cell, an "@" at the end).
bool compile_steps(const std::string& t, std::vector<CompiledStep>& steps, std::string& names) {
    steps.clear();
    names.clear();
    const int len = static_cast<int>(t.size());
    int x = 0;
    for (;;) {
        x += 1;
        int c = code_at(t, x);
        if (c == ' ') continue;
        if (x > len) return true;
        CompiledStep step;
        if (c == '@') {
            std::string name;
            do {
                x += 1;
                if (x > len) return false;
                const char ch = t[x - 1];
                if (ch != ' ') name += ch;
            } while (x < len && (name.empty() || name.back() != '('));
            const BuiltinFunction* f = find_builtin_call(name);
            if (f) {
                switch (f->args) {
                    case FunctionArgs::digits_value:
                    case FunctionArgs::key_range:
                    case FunctionArgs::rate_range:
                    case FunctionArgs::two_ranges: return false;
                    default: break;
                }
            }
            step.kind = step_function;
            step.a = f ? f->code : 0;
            if (name.size() > 32767) return false;
            step.b = static_cast<int16_t>(name.size());
            step.resume_x = static_cast<int32_t>(names.size());
            names += name;
        } else if (c >= 'A' && c <= 'Z') {
            int col = c - 65;
            int16_t row;
            x += 1;
            c = code_at(t, x);
            if (c >= 'A' && c <= 'Z') {
                col = 26 * (col + 1) + c - 65;
                row = 0;
            } else {
                row = static_cast<int16_t>(c - 48);
                if (row < 0 || row > 9) return false;
            }
            for (;;) {
                x += 1;
                c = code_at(t, x);
                if (c < '0' || c > '9') break;
                row = static_cast<int16_t>(row * 10 + (c - 48));
            }
            x -= 1;
            if (col < 0 || col > kSheetCols - 1 || row < 1 || row > kSheetRows) return false;
            step.kind = step_reference;
            step.a = static_cast<int16_t>(col);
            step.b = static_cast<int16_t>(row - 1);
            step.at_end = x == len;
        } else if ((c >= '0' && c <= '9') || c == '.' || c == kUnaryMinus) {
            std::string digits;
            bool negative = false, fraction = false;
            step.kind = step_literal;
            x -= 1;
            for (;;) {
                x += 1;
                c = code_at(t, x);
                if (c == '.') {
                    fraction = true;
                    break;
                }
                if (c == kUnaryMinus) {
                    negative = !negative;
                    continue;
                }
                if (c < '0' || c > '9') break;
                digits += static_cast<char>(c);
                if (x >= len) {
                    step.at_end = true;
                    break;
                }
            }
            if (fraction) {
                digits += '.';
                for (;;) {
                    x += 1;
                    c = code_at(t, x);
                    if (c < '0' || c > '9') break;
                    digits += static_cast<char>(c);
                    if (x == len) {
                        step.at_end = true;
                        break;
                    }
                }
            }
            step.value = literal_value(digits);
            if (negative) step.value = -step.value;
            if (!step.at_end) {
                if (c == '%') {
                    step.value = to_single(static_cast<double>(step.value) / 100.0);
                    x += 1;
                }
                step.resume_x = x;
                x -= 1;
            }
        } else if (c == '(') {
            step.kind = step_open;
        } else if (c == ')') {
            step.kind = step_close;
            step.at_end = x == len;
        } else {
            step.a = operator_code(c);
            step.kind = step.a == 0 ? step_bad_character : step_operator;
            if (step.a == 0) step.a = static_cast<int16_t>(c);
        }
        steps.push_back(step);
        // The scan ends at these steps, one way or another.
        if (step.at_end || step.kind == step_bad_character) return true;
    }
}

// Whether a lean program covers the steps: references, numbers, brackets, operators other
// than "^" (the one that can overflow) and calls of plain functions (`calls` tells whether there
// are any: run_lean takes the steps only without them).
bool lean_steps(const std::vector<CompiledStep>& steps, bool& calls) {
    calls = false;
    for (const CompiledStep& step : steps) {
        switch (step.kind) {
            case step_reference:
            case step_literal:
            case step_open:
            case step_close: break;
            case step_operator:
                if (step.a == 5) return false;
                break;
            case step_function: {
                const BuiltinFunction* f = builtin_by_code(step.a);
                if (f == nullptr || !(f->marks & kPlainValue)) return false;
                calls = true;
                break;
            }
            default: return false;
        }
    }
    return true;
}

using LeanOp = FormulaFields::LeanOp;
enum LeanSource : uint8_t { from_reference, from_literal, from_close, from_zero, lean_open,
                            lean_range_start, from_call };   // from_call: a closing call's value

// The lean run of the steps (run_lean) with what follows from the text alone worked out: which
// operator each step applies on which level, and the levels' operators at the end.  What is
// left to run is reading the operands, carrying their status and combining them.  False when
// run_lean would always give up (brackets that do not match, too many levels).
constexpr uint32_t kNoReference = 0xFFFFFFFF;

bool lean_program(const std::vector<CompiledStep>& steps, int target, std::vector<LeanOp>& out,
                  uint8_t& levels, int16_t& op0, uint32_t& last_reference) {
    out.clear();
    int16_t ops[kEvalLevels] = {2};
    int16_t calls[kEvalLevels] = {};   // the call waiting on each level for its ")"
    int level = 0, top = 0;
    int16_t pending = 0;
    // The last reference read so far (the range operator's end, the start of the next range).
    uint32_t last = kNoReference;
    auto entry = [&](uint8_t source) {
        LeanOp o;
        o.code = static_cast<uint8_t>(source * 16);
        o.level = static_cast<uint8_t>(level);
        return o;
    };
    // apply_pending_operator on the operand from o.
    auto apply = [&](LeanOp o) {
        o.code = static_cast<uint8_t>((o.code & 0xF0) | ops[level]);
        ops[level] = pending;
        pending = 0;
        // The range operator takes no operand: its entry holds the range's end instead (a
        // call's value is not read then).
        if ((o.code & 15) == 6) {
            if (o.code >> 4 == from_call) o.code = static_cast<uint8_t>(from_close * 16 + 6);
            o.data = last;
        }
        // A level keeping its value needs the entry only for a reference's status.
        if ((o.code & 15) != 0 || o.code >> 4 == from_reference) out.push_back(o);
    };
    LeanOp waiting = entry(from_zero);   // the operand of the end of the formula
    for (const CompiledStep& step : steps) {
        bool done = false;
        switch (step.kind) {
            case step_reference: {
                LeanOp o = entry(from_reference);
                o.data = static_cast<uint32_t>(step.b) * kSheetCols + static_cast<uint32_t>(step.a);
                o.own = static_cast<int>(o.data) == target;
                last = o.data;
                apply(o);
                done = step.at_end;
                break;
            }
            case step_literal: {
                LeanOp o = entry(from_literal);
                std::memcpy(&o.data, &step.value, sizeof o.data);
                if (step.at_end) waiting = o;
                else apply(o);
                done = step.at_end;
                break;
            }
            case step_function:
            case step_open:
                if (level + 1 > kEvalLevels - 1) return false;
                calls[level] = step.kind == step_function ? step.a : 0;
                level += 1;
                top = std::max(top, level);
                ops[level] = 2;
                out.push_back(entry(lean_open));
                break;
            case step_close: {
                if (level == 0) return false;
                level -= 1;
                LeanOp o = entry(calls[level] != 0 ? from_call : from_close);
                o.data = static_cast<uint32_t>(calls[level]);
                calls[level] = 0;
                apply(o);
                done = step.at_end;
                break;
            }
            case step_operator:
                pending = step.a;
                if (pending == 6) {
                    LeanOp o = entry(lean_range_start);
                    o.data = last;
                    out.push_back(o);
                }
                apply(entry(from_zero));
                break;
            default: return false;
        }
        if (done) break;
    }
    waiting.level = static_cast<uint8_t>(level);
    apply(waiting);
    if (level != 0) return false;
    for (int k = 1; k <= top; ++k) {
        level = k;
        LeanOp o = entry(from_zero);
        o.data = static_cast<uint16_t>(ops[k]);
        out.push_back(o);
    }
    levels = static_cast<uint8_t>(top);
    op0 = ops[0];
    last_reference = last;
    return true;
}

// The range fields a lean run may change, kept so that a run giving up puts them back; level 0
// is left as the evaluation starts it, for the run that takes the formula over.
struct LeanRangeKept {
    int16_t start_col, start_row, end_col, end_row;
    explicit LeanRangeKept(const ProgramState& s)
        : start_col(s.range_start_col), start_row(s.range_start_row), end_col(s.range_end_col),
          end_row(s.range_end_row) {}
    void give_up(ProgramState& s) const {
        s.range_start_col = start_col;
        s.range_start_row = start_row;
        s.range_end_col = end_col;
        s.range_end_row = end_row;
        s.eval_error = 0;
        s.eval_accumulator[0] = 0;
        s.level_operator[0] = 2;
    }
};

// The steps of a lean formula as run_compiled takes them, with the levels worked on in place
// and no function levels to look at.  Whatever is out of the ordinary (a formula error to
// report, a run-time error) puts back what the run changed and returns false: run_compiled
// then takes the formula from its start and meets the same case.
bool run_lean(ProgramState& s, const CompiledFormula& f) {
    const size_t target = static_cast<size_t>(ProgramState::cell_index(s.eval_col, s.eval_row));
    const int16_t flags_before = s.cell_flags[target];
    const int16_t special_before = s.special_display;
    const int16_t ref_col = s.last_ref_col, ref_row = s.last_ref_row;
    const LeanRangeKept range(s);
    const int16_t arg_col = s.arg_col, arg_row = s.arg_row;
    float* const acc = s.eval_accumulator.data();
    int16_t* const ops = s.level_operator.data();
    const float* const values = s.cell_value.data();
    int level = 0;
    int16_t pending = 0;   // the operator just read
    float operand = 0;     // the operand just read
    // apply_pending_operator without function levels.
    auto apply = [&]() __attribute__((always_inline)) {
        const int op = ops[level];
        ops[level] = pending;
        pending = 0;
        acc[level] = to_single(operator_result(s, op, acc[level], operand));
        operand = 0;
    };
    bool done = false;
    try {
        for (const CompiledStep& step : *f.steps) {
            if (s.eval_error != 0) break;
            switch (step.kind) {
                case step_reference:
                    operand = values[static_cast<size_t>(step.b) * kSheetCols + step.a];
                    s.last_ref_col = step.a;
                    s.last_ref_row = step.b;
                    s.arg_col = step.a;
                    s.arg_row = step.b;
                    propagate_error_flags(s);
                    apply();
                    done = step.at_end;
                    break;
                case step_literal:
                    operand = step.value;
                    if (!step.at_end) apply();
                    done = step.at_end;
                    break;
                case step_open:
                    if (level + 1 > kEvalLevels - 1) {
                        s.eval_error = ferr::too_many_parens;
                        break;
                    }
                    level += 1;
                    ops[level] = 2;
                    acc[level] = 0;
                    break;
                case step_close:
                    if (level == 0) {
                        s.eval_error = ferr::unbalanced_parens;
                        break;
                    }
                    level -= 1;
                    operand = acc[level + 1];
                    apply();
                    done = step.at_end;
                    break;
                default:   // an operator
                    pending = step.a;
                    if (pending == 6) {
                        s.range_start_col = s.last_ref_col;
                        s.range_start_row = s.last_ref_row;
                    }
                    apply();
                    break;
            }
            if (done) break;
        }
        // The end of the formula.
        if (s.eval_error == 0) {
            apply();
            if (s.eval_error == 0 && level == 0) {
                s.paren_level = 0;
                s.operand_value = 0;
                s.scanned_operator = 0;
                s.function_code = 0;
                s.work_text = s.cell_body;
                return true;
            }
        }
    } catch (const RuntimeError&) {
    }
    s.cell_flags[target] = flags_before;
    s.special_display = special_before;
    s.last_ref_col = ref_col;
    s.last_ref_row = ref_row;
    s.arg_col = arg_col;
    s.arg_row = arg_row;
    range.give_up(s);
    return false;
}

// Whether the n bytes at a and b are the same; short texts are compared a word at a time.
inline bool same_bytes(const char* a, const char* b, size_t n) {
    auto word = [](const char* p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (size_t k = 0; k + 8 <= n; k += 8)
            if (word(a + k, uint64_t{}) != word(b + k, uint64_t{})) return false;
        return word(a + n - 8, uint64_t{}) == word(b + n - 8, uint64_t{});
    }
    if (n >= 4)
        return word(a, uint32_t{}) == word(b, uint32_t{}) && word(a + n - 4, uint32_t{}) == word(b + n - 4, uint32_t{});
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// The range operator of a lean formula in a sweep, the range ending at the last reference:
// false when the pass found the range of no shape or stopped on a run-time error.
[[gnu::noinline]] bool lean_range_step(ProgramState& s, int ref_col, int ref_row) {
    s.range_end_col = static_cast<int16_t>(ref_col);
    s.range_end_row = static_cast<int16_t>(ref_row);
    try {
        if (lean_range_pass(s)) return true;
        aggregate_range(s);
    } catch (const RuntimeError&) {
        return false;
    }
    return s.eval_error == 0;
}

// A stored value cell's formula: the text after its three-character head, one closing "!"
// (the freeze mark) taken off.
struct StoredFormula {
    const char* text;
    size_t length;
    bool freeze;
};
inline StoredFormula stored_formula(const std::string& stored) {
    const size_t length = stored.size() > 3 ? stored.size() - 3 : 0;
    const bool freeze = length > 0 && stored.back() == '!';
    return {stored.data() + (stored.size() - length), length - freeze, freeze};
}

// Whether f is the current form of the source text (after the "#" inlining) in a column of
// this width.
inline bool form_of_source(const ProgramState& s, const CompiledFormula& f, int16_t width, const char* source,
                           size_t length) {
    return f.valid && f.iter == s.iteration_count && f.width == width && f.source_size == length &&
           same_bytes(source, f.text.data(), length);
}

// The compiled form kept for cell (col, row); the store is made on first use.
CompiledFormula& form_at(ProgramState& s, int col, int row) {
    const size_t cells = static_cast<size_t>(kSheetCols) * kSheetRows;
    if (s.compiled_formulas.size() != cells) s.compiled_formulas.assign(cells, {});
    // Column by column, the order of a sweep, so that one sweep reads the forms in turn.
    return s.compiled_formulas[static_cast<size_t>(col) * kSheetRows + row];
}

}  // namespace

// The lean run of a sweep's cell, straight from its stored text: what evaluate_stored_cell
// and evaluate_formula with run_lean leave, with the fields that every lean evaluation leaves
// alike set once per run of such cells and the text (work_text, cell_body) left owed until
// something reads it.  Whatever is out of the ordinary changes nothing and returns false.
namespace {

inline __attribute__((always_inline)) bool lean_cell(ProgramState& s, LeanSweep& run, int col, int row) {
    const size_t cells = static_cast<size_t>(kSheetCols) * kSheetRows;
    if (s.compiled_formulas.size() != cells) return false;
    const CompiledFormula& f = s.compiled_formulas[static_cast<size_t>(col) * kSheetRows + row];
    if (!f.sweepable) return false;
    // An outside function may stand in for a built-in one of its name.
    if (f.lean_calls && s.external_function_count > 0) return false;
    const size_t target = static_cast<size_t>(row) * kSheetCols + col;
    const std::string& stored = s.cell_text[target];
    const StoredFormula source = stored_formula(stored);
    if (!form_of_source(s, f, s.width_or_zero(col), source.text, source.length)) return false;
    if (!run.ready) {
        if (s.eval_accumulator.size() < kEvalLevels || s.level_operator.size() < kEvalLevels ||
            s.level_function.size() < kEvalLevels)
            return false;
        s.evaluating = false;
        s.hash_inlinings = 0;
        s.formula_x = 0;
        s.scanned_operator = 0;
        s.operand_value = 0;
        s.paren_level = 0;
        s.eval_error = 0;
        s.function_code = 0;
        s.literal_negative = 0;
        for (auto& level_function : s.level_function) level_function = 0;
        s.rewrite_too_long = false;
        run.ready = true;
    }
    const int16_t* const flags_of = s.cell_flags.data();
    const float* const values = s.cell_value.data();
    float* const acc = s.eval_accumulator.data();
    int flags = flags_of[target];
    int special = 0;
    // A reference of the program (the last read at its place), or the one the state holds.
    auto ref_col = [&](uint32_t ref) { return ref != kNoReference ? static_cast<int>(ref % kSheetCols) : s.last_ref_col; };
    auto ref_row = [&](uint32_t ref) { return ref != kNoReference ? static_cast<int>(ref / kSheetCols) : s.last_ref_row; };
    // propagate_error_flags, on the target's flags kept here: m is the referenced cell's
    // mark, g its flags (0 for the cell itself).
    auto carry = [&](uint8_t m, int g) __attribute__((always_inline)) {
        bool error = (m & FormulaFields::kMarkError) != 0;
        bool na = (m & FormulaFields::kMarkNa) != 0;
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
    };
    // The text's own status: the head (one "V" and two format characters) names nothing
    // unless it holds an "@".
    {
        uint8_t own = f.own_status;
        if (stored.size() < 3 || stored[1] == '@' || stored[2] == '@')
            own = static_cast<uint8_t>(sweep_mark(s, target) & (FormulaFields::kMarkError | FormulaFields::kMarkNa));
        carry(own, 0);
    }
    acc[0] = 0;
    const LeanRangeKept range(s);
    bool failed = false;
    const std::vector<LeanOp>& program = *f.lean_ops;
    const LeanOp* o = program.data();
    const LeanOp* const steps_end = o + (program.size() - f.lean_levels);
    // A reference: its status carried, and its value.
    auto reference = [&](const LeanOp* r) __attribute__((always_inline)) {
        carry(sweep_mark(s, r->data), r->own ? 0 : flags_of[r->data]);
        return values[r->data];
    };
    for (; o != steps_end; ++o) {
        float operand;
        // The usual steps in one go; the rest by their operand, then their operator.
        switch (o->code) {
            case from_reference * 16 + 0: reference(o); continue;
            case from_reference * 16 + 1:
                operand = reference(o);
                acc[o->level] = to_single(static_cast<double>(acc[o->level]) * operand);
                continue;
            case from_reference * 16 + 2:
                operand = reference(o);
                acc[o->level] = to_single(static_cast<double>(acc[o->level]) + operand);
                continue;
            case from_reference * 16 + 3:
                operand = reference(o);
                acc[o->level] = to_single(static_cast<double>(acc[o->level]) - operand);
                continue;
            case from_reference * 16 + 6:
                reference(o);
                if (!lean_range_step(s, ref_col(o->data), ref_row(o->data))) {
                    failed = true;
                    break;
                }
                acc[o->level] = s.range_sum;
                continue;
            case from_close * 16 + 2:
                acc[o->level] = to_single(static_cast<double>(acc[o->level]) + acc[o->level + 1]);
                continue;
            case lean_open * 16: acc[o->level] = 0; continue;
            case lean_range_start * 16:
                s.range_start_col = static_cast<int16_t>(ref_col(o->data));
                s.range_start_row = static_cast<int16_t>(ref_row(o->data));
                continue;
            default: break;
        }
        if (failed) break;
        const int op = o->code & 15;
        switch (o->code >> 4) {
            case from_reference: operand = reference(o); break;
            case from_literal: std::memcpy(&operand, &o->data, sizeof operand); break;
            case from_close: operand = acc[o->level + 1]; break;
            case from_call:
                operand = to_single(builtin_functions()[o->data - 1].compute(s, acc[o->level + 1]));
                break;
            default: operand = 0; break;
        }
        float& a = acc[o->level];
        switch (op) {
            case 0: break;
            case 1: a = to_single(static_cast<double>(a) * operand); break;
            case 2: a = to_single(static_cast<double>(a) + operand); break;
            case 3: a = to_single(static_cast<double>(a) - operand); break;
            case 6:
                if (!lean_range_step(s, ref_col(o->data), ref_row(o->data))) failed = true;
                a = s.range_sum;
                break;
            default:
                if (op == 6) __builtin_unreachable();
                a = to_single(operator_result(s, op, a, operand));
                break;
        }
        if (failed) break;
    }
    if (failed) {
        range.give_up(s);
        return false;
    }
    int16_t* const ops = s.level_operator.data();
    ops[0] = f.lean_op0;
    for (const LeanOp* const end = program.data() + program.size(); o != end; ++o)
        ops[o->level] = static_cast<int16_t>(o->data);
    s.cell_flags[target] = static_cast<int16_t>(flags);
    s.special_display = static_cast<int16_t>(special);
    s.freeze_flag = source.freeze ? -1 : 0;
    if (f.lean_calls) s.skip_external_call = 0;   // as every built-in call leaves it
    if (f.lean_ref_col >= 0) {
        s.last_ref_col = s.arg_col = f.lean_ref_col;
        s.last_ref_row = s.arg_row = f.lean_ref_row;
    } else {
        s.arg_col = static_cast<int16_t>(col);
        s.arg_row = static_cast<int16_t>(row);
    }
    s.eval_col = static_cast<int16_t>(col);
    s.eval_row = static_cast<int16_t>(row);
    s.cell_value[target] = acc[0];
    run.owed = &f;
    return true;
}

CompiledFormula* compiled_formula(ProgramState& s, bool& rewritten, bool for_sweep = false);

// Works out the compiled form of the value cell (col, row) before its first evaluation in a
// sweep, so that the sweep may take it by its lean program at once; true when the form is new
// and a lean program may take it.  What it leaves in the state (the texts, the evaluated cell)
// is what the evaluation that follows sets anew.
[[gnu::noinline]] bool prepare_lean_cell(ProgramState& s, int col, int row) {
    const std::string& stored = s.cell_text[static_cast<size_t>(row) * kSheetCols + col];
    if (stored.size() <= 3 || stored[0] != 'V' || holds_byte(stored, '#')) return false;
    const StoredFormula source = stored_formula(stored);
    const CompiledFormula& f = form_at(s, col, row);
    if (form_of_source(s, f, s.width_or_zero(col), source.text, source.length))
        return false;   // current: the lean run had other reasons to leave it
    s.work_text.assign(source.text, source.length);
    s.eval_col = static_cast<int16_t>(col);
    s.eval_row = static_cast<int16_t>(row);
    try {
        bool rewritten = false;
        if (compiled_formula(s, rewritten, true) == nullptr) return false;
    } catch (const RuntimeError&) {
        return false;   // the evaluation meets it again
    }
    return f.sweepable && !f.steps;
}

// lean_cell, with the cell's form worked out first when it is not current.
bool lean_or_prepared_cell(ProgramState& s, LeanSweep& run, int col, int row) {
    return lean_cell(s, run, col, row) || (prepare_lean_cell(s, col, row) && lean_cell(s, run, col, row));
}

}  // namespace

bool evaluate_lean_cell(ProgramState& s, LeanSweep& run, int col, int row) {
    return lean_or_prepared_cell(s, run, col, row);
}

int evaluate_lean_cells_down(ProgramState& s, LeanSweep& run, int col, int row, int last_row, int told_from,
                             int told_to) {
    for (; row <= last_row; ++row) {
        const std::string& stored = s.cell_text[static_cast<size_t>(row) * kSheetCols + col];
        if (stored.empty() || stored[0] != 'V') {
            s.eval_accumulator[0] = 0;
            continue;
        }
        if ((row >= told_from && row <= told_to) || !lean_or_prepared_cell(s, run, col, row)) return row;
    }
    return row;
}

void settle_lean_cells(ProgramState& s, LeanSweep& run) {
    settle_range_pass(s);
    if (run.owed) {
        s.cell_body.assign(run.owed->text, 0, run.owed->source_size);
        s.work_text = s.cell_body;
        run.owed = nullptr;
    }
    run.ready = false;
}

namespace {

// Runs the steps of f on the evaluation set up by evaluate_formula.
void run_compiled(ProgramState& s, const CompiledFormula& f) {
    if (f.lean && run_lean(s, f)) return;
    for (const CompiledStep& step : *f.steps) {
        if (s.eval_error != 0) stop_on_formula_error(s);
        s.function_code = 0;
        try {
            switch (step.kind) {
                case step_function:
                    s.function_name.assign(f.text, f.source_size + static_cast<size_t>(step.resume_x),
                                           static_cast<size_t>(step.b));
                    s.function_code = step.a;
                    if (s.external_function_count > 0)
                        if (const int external = external_function_code(s, s.function_name))
                            s.function_code = static_cast<int16_t>(external);
                    if (s.function_code == 0) formula_error(s, ferr::bad_function);
                    open_level(s);
                    break;
                case step_reference:
                    s.operand_value = s.cell_value[static_cast<size_t>(step.b) * kSheetCols + step.a];
                    s.last_ref_col = step.a;
                    s.last_ref_row = step.b;
                    s.arg_col = step.a;
                    s.arg_row = step.b;
                    propagate_error_flags(s);
                    apply_pending_operator(s);
                    if (s.eval_error != 0 || step.at_end) {
                        end_of_formula(s);
                        return;
                    }
                    break;
                case step_literal:
                    s.operand_value = step.value;
                    if (step.at_end) {
                        end_of_formula(s);
                        return;
                    }
                    try {
                        apply_pending_operator(s);
                    } catch (RuntimeError& e) {
                        if (e.code != err::overflow) throw;
                        // The scanner goes on from where the step stopped: the text takes over.
                        s.eval_accumulator[s.paren_level] = kErrorValue;
                        s.operand_value = 0;
                        // The rewriting reads the same inputs as when the steps were made.
                        s.work_text = s.cell_body;
                        rewrite_formula_text(s);
                        s.formula_x = step.resume_x;
                        scan(s);
                        return;
                    }
                    break;
                case step_open: open_level(s); break;
                case step_close:
                    s.paren_level = static_cast<int16_t>(s.paren_level - 1);
                    if (s.paren_level < 0) formula_error(s, ferr::unbalanced_parens);
                    s.operand_value = s.eval_accumulator[s.paren_level + 1];
                    apply_pending_operator(s);
                    if (s.eval_error != 0 || step.at_end) {
                        end_of_formula(s);
                        return;
                    }
                    break;
                case step_operator:
                    s.scanned_operator = step.a;
                    if (s.scanned_operator == 6) {
                        s.range_start_col = s.last_ref_col;
                        s.range_start_row = s.last_ref_row;
                    }
                    apply_pending_operator(s);
                    break;
                default: formula_error(s, ferr::bad_character, step.a);
            }
        } catch (RuntimeError& e) {
            if (e.code != err::overflow) throw;
            s.eval_accumulator[s.paren_level] = kErrorValue;
            s.operand_value = 0;
        }
    }
    if (s.eval_error != 0) stop_on_formula_error(s);
    end_of_formula(s);
}

// Marks the references of f's lean program to the cell `target` as its own (none for
// kNoReference); a program that needs no change stays shared.
void mark_own_references(CompiledFormula& f, uint32_t target) {
    if (!f.lean_ops) return;
    bool change = false;
    for (const LeanOp& o : *f.lean_ops)
        change = change || (o.code >> 4 == from_reference && o.own != (o.data == target));
    if (!change) return;
    auto marked = std::make_shared<std::vector<LeanOp>>(*f.lean_ops);
    for (LeanOp& o : *marked)
        if (o.code >> 4 == from_reference) o.own = o.data == target;
    f.lean_ops = std::move(marked);
}

// Lets the steps of f go when a sweep takes it by its lean program alone: they need not take up
// memory.
void let_steps_go_if_swept(const ProgramState& s, CompiledFormula& f) {
    if (f.sweepable && (!f.lean_calls || s.external_function_count == 0)) f.steps.reset();
}

// The compiled form of the formula in s.work_text (after the "#" inlining) for the cell being
// evaluated, worked out when its inputs changed; nullptr outside the sheet.  A miss rewrites
// the text (leaving the rewritten text in s.work_text, as the scanner needs it), or takes what
// the last form worked out gave when that was the same text with the same inputs.  For a
// sweep's lean run, a form that it takes keeps no steps.
CompiledFormula* compiled_formula(ProgramState& s, bool& rewritten, bool for_sweep) {
    rewritten = false;
    if (s.eval_col < 0 || s.eval_col >= kSheetCols || s.eval_row < 0 || s.eval_row >= kSheetRows) return nullptr;
    CompiledFormula& f = form_at(s, s.eval_col, s.eval_row);
    const int16_t width = s.width_or_zero(s.eval_col);
    const std::string& source = s.work_text;
    if (form_of_source(s, f, width, source.data(), source.size()) && (f.steps || !f.usable)) return &f;
    rewritten = true;
    const uint32_t target = static_cast<uint32_t>(ProgramState::cell_index(s.eval_col, s.eval_row));
    FormulaFields::CompiledTemplate& last = s.last_compiled;
    if (form_of_source(s, last.form, width, source.data(), source.size())) {
        // The same text as the last form: what the rewriting and the steps gave then, with the
        // references to this cell marked.
        s.cell_body = source;
        s.work_text = last.rewritten;
        s.rewrite_too_long = last.too_long;
        f = last.form;
        mark_own_references(f, target);
        if (for_sweep) let_steps_go_if_swept(s, f);
        return &f;
    }
    f.valid = false;
    f.sweepable = false;
    // The cache of rewritten texts is left alone: a formula that compiles never reads it.
    s.rewrite_uncached = true;
    try {
        rewrite_formula_text(s);
    } catch (...) {
        s.rewrite_uncached = false;
        throw;
    }
    s.rewrite_uncached = false;
    f.iter = s.iteration_count;
    f.width = width;
    // Worked out in a scratch form, then copied at its exact size.
    static thread_local std::vector<CompiledStep> steps;
    static thread_local std::string names;
    f.usable = !s.rewrite_too_long && compile_steps(s.work_text, steps, names);
    f.source_size = static_cast<uint32_t>(s.cell_body.size());
    f.steps.reset();
    f.lean_ops.reset();
    f.lean = f.lean_calls = false;
    if (f.usable) {
        f.text.reserve(s.cell_body.size() + names.size());
        f.text.assign(s.cell_body);
        f.text += names;
        f.steps = std::make_shared<const std::vector<CompiledStep>>(steps.begin(), steps.end());
        const bool lean = lean_steps(steps, f.lean_calls);
        f.lean = lean && !f.lean_calls;
        static thread_local std::vector<LeanOp> lean_ops;
        uint32_t last_reference = kNoReference;
        f.sweepable = lean && !holds_byte(s.cell_body, '#') &&
                      lean_program(steps, static_cast<int>(target), lean_ops, f.lean_levels, f.lean_op0,
                                   last_reference);
        f.lean_ref_col = last_reference == kNoReference ? -1 : static_cast<int16_t>(last_reference % kSheetCols);
        f.lean_ref_row = last_reference == kNoReference ? -1 : static_cast<int16_t>(last_reference / kSheetCols);
        if (f.sweepable) {
            f.lean_ops = std::make_shared<const std::vector<LeanOp>>(lean_ops.begin(), lean_ops.end());
            bool error = false, na = false;
            if (holds_byte(s.cell_body, '@')) carried_status(s.cell_body, error, na);
            f.own_status = static_cast<uint8_t>((error ? FormulaFields::kMarkError : 0) |
                                                (na ? FormulaFields::kMarkNa : 0));
        }
    } else {
        f.text = s.cell_body;
    }
    f.valid = true;
    // Kept for the next cell of this text, unless the rewriting read this cell's position.
    if (!s.rewrite_read_cell) {
        last.form = f;
        mark_own_references(last.form, kNoReference);
        last.rewritten = s.work_text;
        last.too_long = s.rewrite_too_long;
    }
    if (for_sweep) let_steps_go_if_swept(s, f);
    return &f;
}

// Marks the evaluation as running; when it ends by a run-time error outside a sweep, the
// range exchange file is still brought up to date (the normal end writes it itself, so that
// a failing write is reported).
struct EvaluationGuard {
    ProgramState& s;
    // Only read outside a sweep, where it is needed.
    int exceptions = s.sweeping ? 0 : std::uncaught_exceptions();
    explicit EvaluationGuard(ProgramState& st) : s(st) { s.evaluating = true; }
    ~EvaluationGuard() {
        s.evaluating = false;
        if (!s.sweeping && std::uncaught_exceptions() > exceptions) {
            try {
                flush_exchange_file(s);
            } catch (...) {
            }
        }
    }
};

}  // namespace

int code_at(const std::string& text, int pos) {
    if (pos < 1) pos = 1;
    int len = static_cast<int>(text.size());
    if (pos <= len) return static_cast<unsigned char>(text[pos - 1]);
    if (pos == len + 1) return 0;
    raise_error(err::illegal_function_call, "character code");
}

void formula_error(ProgramState& s, int code, int bad_char) {
    s.eval_error = static_cast<int16_t>(code);
    stop_on_formula_error(s, bad_char);
}

void stop_on_formula_error(ProgramState& s, int bad_char) {
    s.operand_value = 0;
    s.work_text = s.cell_body;
    throw FormulaStop{bad_char};
}

void apply_pending_operator(ProgramState& s) {
    const int level = s.paren_level;
    if (s.level_function[level] != 0) {
        try {
            apply_function(s);
        } catch (RuntimeError& e) {
            if (e.code != err::overflow) throw;
            // An overflow ends this operator step with the error value on the level.
            s.level_function[level] = 0;
            s.eval_accumulator[level] = kErrorValue;
            s.operand_value = 0;
            return;
        }
        s.level_function[level] = 0;
    }
    int op = s.level_operator[level];
    s.level_operator[level] = s.scanned_operator;
    s.scanned_operator = 0;
    s.eval_accumulator[level] = to_single(
        operator_result(s, op, s.eval_accumulator[level], s.operand_value));
    s.operand_value = 0;
}

void evaluate_formula(ProgramState& s, const FormulaReports& reports) {
    ensure_stacks(s);
    EvaluationGuard guard(s);
    s.hash_inlinings = 0;
    if (holds_byte(s.work_text, '#')) inline_hash_references(s);
    s.formula_x = 0;
    s.scanned_operator = 0;
    s.operand_value = 0;
    s.paren_level = 0;
    s.level_operator[0] = 2;
    s.eval_accumulator[0] = 0;
    s.eval_error = 0;
    s.function_code = 0;
    s.literal_negative = 0;
    for (auto& f : s.level_function) f = 0;
    s.freeze_flag = 0;
    if (!s.work_text.empty() && s.work_text.back() == '!') {
        s.freeze_flag = -1;
        s.work_text.pop_back();
    }
    s.special_display = 0;
    s.arg_col = s.eval_col;
    s.arg_row = s.eval_row;
    propagate_error_flags(s);
    CompiledFormula* compiled = nullptr;
    bool rewritten = false;
    if (s.use_compiled_formulas) compiled = compiled_formula(s, rewritten);
    if (compiled && compiled->usable) {
        // What the rewriting leaves besides the rewritten text, which the steps do not read.
        if (rewritten) s.work_text = s.cell_body;
        s.cell_body = s.work_text;
        s.rewrite_too_long = false;
    } else {
        compiled = nullptr;
        if (!rewritten) rewrite_formula_text(s);
    }
    try {
        if (compiled) {
            run_compiled(s, *compiled);
        } else {
            if (s.rewrite_too_long) formula_error(s, ferr::too_many_parens);
            scan(s);
        }
    } catch (const FormulaStop& stop) {
        if (reports.formula_error) reports.formula_error(s, stop.bad_char);
    }
    if (compiled && s.sweeping) let_steps_go_if_swept(s, *compiled);
    if (!s.sweeping) flush_exchange_file(s);
}

}  // namespace qm
