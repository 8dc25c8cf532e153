// The scanner: one pass from left to right over the rewritten text, without operator
// precedence; parentheses are the only grouping.  It takes every text and hands nothing back:
// the compiled steps (formula/compiled.cpp) and the sweep's lean programs
// (formula/lean_sweep.cpp) leave it what they do not cover, and its results are the ones they
// must give.  evaluate_formula sets an evaluation up and runs the compiled steps or the scanner.
#include "formula/scanner.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

#include "core/sheet_routines.h"
#include "formula/compiled.h"
#include "formula/evaluation.h"
#include "formula/functions.h"
#include "formula/ranges.h"
#include "formula/rewrite.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// Ends the evaluation on a formula error; evaluate reports it.
struct FormulaStop {
    // The character handed to the formula_error report; 0 when the error names none.
    int bad_char;
};

int text_length(const Evaluation& e) { return static_cast<int>(e.text.size()); }

// Runs after an operand (a reference or a ")"), whose operator step has already run. The scan ends
// only if an error is set or the operand ended on the text's last character; then end_of_formula
// runs the final step.
bool after_operand(Evaluation& e) {
    if (e.s.eval_error != 0 || e.x == text_length(e)) return end_of_formula(e);
    return false;
}

void read_function_name(Evaluation& e) {
    // The name is read through its "(", so e.x ends on that "(" and open_level below opens the
    // argument level itself. The call waits on the level below until the matching ")".
    if (!read_function_name_at(e.text, e.x, e.function_name)) formula_error(e, ferr::bad_expression);
    lookup_function_name(e);
    if (e.function_code == 0) formula_error(e, ferr::bad_function);
    open_level(e);
}

bool read_cell_reference(Evaluation& e, int first) {
    int col = 0;
    int16_t row = 0;
    // Example: "B12" gives col 1 and row 12, and x ends on the "2"; "AA3" gives col 26*(0+1)+0 =
    // 26.
    if (!read_cell_name_at(e.text, e.x, first, col, row)) formula_error(e, ferr::bad_variable);
    if (!names_sheet_cell(col, row)) {
        note_used_extent(e.s);
        formula_error(e, ferr::no_such_cell);
    }
    // Names count rows from 1 and the store from 0.
    take_reference(e, static_cast<int16_t>(col), static_cast<int16_t>(row - 1));
    return after_operand(e);
}

bool read_literal(Evaluation& e) {
    const NumberToken number = read_number_at(e.text, e.x);
    e.operand = number.value;
    e.x = number.next;
    if (number.at_end) return end_of_formula(e);
    apply_pending_operator(e);
    // next is one past the number (and past any "%"). Stepping back one makes scan's increment
    // land on the character that ended it: for "3*4" from x=1, next is 2, x becomes 1, and scan
    // reads "*".
    e.x -= 1;   // the character that ended the literal is the next token
    return false;
}

void read_operator(Evaluation& e, int c) {
    const Operator op = operator_of(c);
    // Every character not dispatched by scan_token arrives here; lower-case letters are among
    // them. Anything operator_of does not know is refused and reported.
    if (op == Operator::none) formula_error(e, ferr::bad_character, c);
    take_operator(e, op);
}

// The token whose first character c stands at the scan position; true when the formula ended.
bool scan_token(Evaluation& e, int c) {
    if (c == '@') {
        read_function_name(e);
        return false;
    }
    // Only capital letters start a cell name.
    if (c >= 'A' && c <= 'Z') return read_cell_reference(e, c);
    if ((c >= '0' && c <= '9') || c == '.' || c == kUnaryMinus) return read_literal(e);
    if (c == '(') {
        open_level(e);
        return false;
    }
    if (c == ')') {
        close_level(e);
        return after_operand(e);
    }
    read_operator(e, c);
    return false;
}

// A typed number is converted exactly from its digits and rounded once to single precision.
float literal_value(const std::string& digits) {
    // An empty number, or a lone ".", counts as 0.
    if (digits.empty() || digits == ".") return 0.0f;
    // Seven digits are at most 9,999,999, below 2^24, so the integer converts to single precision
    // exactly.
    if (digits.size() <= 7 && digits.find('.') == std::string::npos) {   // exact in single
        int whole = 0;
        for (char c : digits) whole = whole * 10 + (c - '0');
        return static_cast<float>(whole);
    }
    float v = 0.0f;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // On a range error the float result is not used. The double from strtod only tells overflow
    // from underflow: one followed by fifty zeros gives infinity, and "0." followed by sixty zeros
    // and a "1" gives 0.
    if (r.ec == std::errc::result_out_of_range) {
        double d = std::strtod(digits.c_str(), nullptr);
        return d > 1 ? std::numeric_limits<float>::infinity() : 0.0f;
    }
    return v;
}

// Runs the compiled form of the text, or the scanner over the rewritten text.
void run_formula(Evaluation& e, const FormulaReports& reports) {
    CompiledFormula* compiled = nullptr;
    bool rewritten = false;
    if (e.m.use_compiled_formulas) compiled = compiled_formula(e, rewritten);
    // An unusable compiled form falls back to the scanner.
    if (compiled && !compiled->usable) compiled = nullptr;
    // compiled_formula may already have rewritten the text, and rewriting twice is skipped.
    if (!compiled && !rewritten) rewrite_formula_text(e);
    try {
        if (compiled) {
            run_compiled(e, *compiled);
        } else {
            // Raised inside the try, so this error is caught and reported like any other formula
            // error.
            if (e.rewrite_too_long) formula_error(e, ferr::too_many_parens);
            scan(e);
        }
    } catch (const FormulaStop& stop) {
        // A FormulaStop ends here: evaluate returns normally with eval_error set, and the report
        // callback is optional.
        if (reports.formula_error) reports.formula_error(e.s, stop.bad_char);
    }
    if (compiled && e.sweeping) let_steps_go_if_swept(e.m, *compiled);
}

}  // namespace

int code_at(const std::string& text, int pos) {
    // Positions below 1 read the first byte. On empty text, position 1 is one past the end and
    // gives 0, the scanner's end marker.
    if (pos < 1) pos = 1;
    const int len = static_cast<int>(text.size());
    if (pos <= len) return static_cast<unsigned char>(text[pos - 1]);
    if (pos == len + 1) return 0;
    raise_error(err::illegal_function_call, "character code");
}

bool read_function_name_at(const std::string& text, int& x, std::string& name) {
    name.clear();
    const int len = static_cast<int>(text.size());
    // Example: "@SUM (A1)" from x=1 gives name "SUM(" with x on the "(". The "(" stays in the
    // name.
    do {
        x += 1;
        if (x > len) return false;
        const char c = text[x - 1];
        if (c != ' ') name += c;
    } while (x < len && (name.empty() || name.back() != '('));
    return true;
}

bool read_cell_name_at(const std::string& text, int& x, int first, int& col, int16_t& row) {
    col = first - 65;
    x += 1;
    int c = code_at(text, x);
    if (c >= 'A' && c <= 'Z') {
        // A second letter makes a two-letter column: "AB" is 26*1+1 = 27. Its row starts at 0, so
        // a name without digits fails names_sheet_cell.
        col = 26 * (col + 1) + c - 65;
        row = 0;
    } else {
        row = static_cast<int16_t>(c - 48);
        if (row < 0 || row > 9) return false;
    }
    for (;;) {
        x += 1;
        c = code_at(text, x);
        if (c < '0' || c > '9') break;
        row = static_cast<int16_t>(row * 10 + (c - 48));
    }
    // The digit loop stops one past the name.
    x -= 1;
    return true;
}

NumberToken read_number_at(const std::string& text, int x) {
    NumberToken number;
    std::string digits;
    bool negative = false, fraction = false;
    const int len = static_cast<int>(text.size());
    int c = 0;
    // The loop increments before reading, so the first character is read at x.
    x -= 1;
    for (;;) {   // whole part
        x += 1;
        c = code_at(text, x);
        if (c == '.') {
            fraction = true;
            break;
        }
        if (c == kUnaryMinus) {
            // Each unary minus flips the sign, so two of them leave the number positive.
            negative = !negative;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits += static_cast<char>(c);
        if (x >= len) {
            number.at_end = true;
            break;
        }
    }
    if (fraction) {
        digits += '.';
        for (;;) {
            x += 1;
            c = code_at(text, x);
            if (c < '0' || c > '9') break;
            digits += static_cast<char>(c);
            if (x == len) {
                number.at_end = true;
                break;
            }
        }
    }
    number.value = literal_value(digits);
    if (negative) number.value = -number.value;
    // Example: "50%" gives 50/100 = 0.5, rounded to single precision. x then moves past the "%".
    if (!number.at_end && c == '%') {
        number.value = to_single(static_cast<double>(number.value) / 100.0);
        x += 1;
    }
    number.next = x;
    return number;
}

void formula_error(Evaluation& e, int code, int bad_char) {
    e.s.eval_error = static_cast<int16_t>(code);
    stop_on_formula_error(bad_char);
}

void stop_on_formula_error(int bad_char) { throw FormulaStop{bad_char}; }

void apply_pending_operator(Evaluation& e) {
    const int level = e.paren_level;
    // The call waiting on this level runs first. Its result is then combined by the level's
    // pending operator.
    if (e.level_function[level] != 0) {
        try {
            apply_function(e);
        } catch (RuntimeError& error) {
            // An overflow ends this operator step with the error value on the level.
            end_step_on_overflow(e, error);
            // The failed call is cleared so it does not run again. Returning skips the combining
            // and leaves the pending operator in place.
            e.level_function[level] = 0;
            return;
        }
        e.level_function[level] = 0;
    }
    const Operator op = e.level_operator[level];
    // Every operand token and every operator token runs one step. After an operand, e.scanned is
    // none; after an operator, that operator becomes pending. Steps run strictly left to right, so
    // "2+3*4" combines 2 and 3 before the 4.
    e.level_operator[level] = e.scanned;
    e.scanned = Operator::none;
    e.level_value[level] =
        op == Operator::range ? range_operator(e) : combine_single(op, e.level_value[level], e.operand);
    e.operand = 0;
}

void take_reference(Evaluation& e, int16_t col, int16_t row) {
    e.operand = e.s.cell_value[store_index(col, row)];
    // A following ":" takes its range start from last_ref. arg_col and arg_row name the cell whose
    // status propagate_error_flags carries.
    e.m.last_ref_col = e.arg_col = col;
    e.m.last_ref_row = e.arg_row = row;
    propagate_error_flags(e);
    apply_pending_operator(e);
}

void take_operator(Evaluation& e, Operator op) {
    e.scanned = op;
    if (op == Operator::range) {
        e.range_start_col = e.m.last_ref_col;
        e.range_start_row = e.m.last_ref_row;
    }
    apply_pending_operator(e);
}

void open_level(Evaluation& e) {
    // A plain "(" stores 0 here, because scan clears function_code before each token.
    e.level_function[e.paren_level] = e.function_code;
    e.paren_level += 1;
    if (e.paren_level > kEvalLevels - 1) formula_error(e, ferr::too_many_parens);
    // Each new level starts empty, and its first operand takes the first-operator step.
    e.level_operator[e.paren_level] = kFirstOperator;
    e.level_value[e.paren_level] = 0;
}

void close_level(Evaluation& e) {
    e.paren_level -= 1;
    // A ")" with no open "(" is refused.
    if (e.paren_level < 0) formula_error(e, ferr::unbalanced_parens);
    e.operand = e.level_value[e.paren_level + 1];
    apply_pending_operator(e);
}

bool end_of_formula(Evaluation& e) {
    apply_pending_operator(e);
    if (e.s.eval_error != 0) stop_on_formula_error();
    // For example, "(1+2" ends with paren_level 1 and is refused.
    if (e.paren_level != 0) formula_error(e, ferr::unbalanced_parens);
    return true;
}

void end_step_on_overflow(Evaluation& e, const RuntimeError& error) {
    // The bare throw rethrows the exception being handled, so this is only callable inside a
    // catch.
    if (error.code != err::overflow) throw;
    e.level_value[e.paren_level] = kErrorValue;
    e.operand = 0;
}

void scan(Evaluation& e) {
    for (;;) {
        e.x += 1;
        const int c = code_at(e.text, e.x);
        // Blanks are skipped before the error check and are never tokens.
        if (c == ' ') continue;
        if (e.s.eval_error != 0) stop_on_formula_error();
        if (e.x > text_length(e)) {
            end_of_formula(e);
            return;
        }
        e.function_code = 0;
        try {
            if (scan_token(e, c)) return;
        } catch (RuntimeError& error) {
            // An overflow (a key number too large, say) ends the step; the evaluation goes on.
            end_step_on_overflow(e, error);
        }
    }
}

void evaluate(Evaluation& e, const FormulaReports& reports) {
    ProgramState& s = e.s;
    e.hash_inlinings = 0;
    // Inlining works on s.work_text itself, before the evaluation starts.
    if (holds_byte(s.work_text, '#')) inline_hash_references(e);
    e.start();
    s.eval_error = 0;
    s.freeze_flag = 0;
    // A trailing "!" sets freeze_flag to -1 and is removed before the text is rewritten or
    // scanned.
    if (!s.work_text.empty() && s.work_text.back() == '!') {
        s.freeze_flag = -1;
        s.work_text.pop_back();
    }
    // Pointing the argument at the evaluated cell first carries the cell's own status. There, from
    // equals to, so its flags count as 0.
    e.arg_col = s.eval_col;
    e.arg_row = s.eval_row;
    // The evaluated cell's value and flags are the evaluation's now: a sweep must not pass
    // it over as settled.
    if (evaluating_sheet_cell(s)) e.m.settled.put(s.eval_col, s.eval_row, false);
    propagate_error_flags(e);
    run_formula(e, reports);
    // Level 0 holds the result, or whatever it held when an error stopped the run.
    s.eval_result = e.level_value[0];
}

void evaluate_formula(ProgramState& s, const FormulaReports& reports) {
    // Each call builds a fresh Evaluation on the stack over s.
    Evaluation e(s);
    evaluate(e, reports);
}

}  // namespace qm
