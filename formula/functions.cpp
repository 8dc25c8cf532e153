// The @-function table, the built-in functions and the external functions.
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/program_state.h"
#include "formula/engine.h"
#include "formula/functions.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

double sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void record_lchoose(ProgramState& s) {
    if (s.eval_col < 0 || s.eval_col >= kSheetCols || s.eval_row < 0 || s.eval_row >= kSheetRows)
        return;
    if (s.lchoose_target.size() != static_cast<size_t>(kSheetCols) * kSheetRows)
        s.lchoose_target.assign(static_cast<size_t>(kSheetCols) * kSheetRows, -1);
    int32_t& slot = s.lchoose_target[static_cast<size_t>(s.eval_row) * kSheetCols + s.eval_col];
    // Column and row kept apart so a chosen cell outside the sheet stays recognisable.
    slot = (s.range_lchoose == kErrorValue || s.lchoose_col < 0)
               ? -1
               : static_cast<int32_t>(s.lchoose_row) * 65536 + s.lchoose_col;
}

constexpr double kEv = kErrorValue;

// Calls: the operand in, the value out.
double fn_abs(ProgramState&, double v) { return std::fabs(v); }
double fn_exp(ProgramState&, double v) { return v > 88 ? kEv : std::exp(v); }
double fn_int(ProgramState&, double v) { return truncate_value(v); }
double fn_ln(ProgramState&, double v) { return v <= 0 ? kEv : std::log(v); }
double fn_log10(ProgramState&, double v) { return v <= 0 ? kEv : std::log(v) / std::log(10.0); }
double fn_sqrt(ProgramState&, double v) { return v < 0 ? kEv : std::sqrt(v); }
double fn_sin(ProgramState& s, double v) { return std::sin(v * static_cast<double>(s.degree_factor)); }
double fn_cos(ProgramState& s, double v) { return std::cos(v * static_cast<double>(s.degree_factor)); }
double fn_tan(ProgramState& s, double v) {
    const double q = v / 90.0;
    const bool odd_whole = q == std::floor(q) && std::fmod(std::fabs(q), 2.0) == 1.0;
    return odd_whole ? kEv : std::tan(v * static_cast<double>(s.degree_factor));
}
double fn_atan(ProgramState& s, double v) { return std::atan(v) / static_cast<double>(s.degree_factor); }
double fn_asin(ProgramState& s, double v) {
    if (std::fabs(v) > 1) return kEv;
    if (std::fabs(v) == 1) return 90 * sign_of(v);
    return std::atan(v / std::sqrt(1 - v * v)) / static_cast<double>(s.degree_factor);
}
double fn_acos(ProgramState& s, double v) {
    if (std::fabs(v) > 1) return kEv;
    if (std::fabs(v) == 1) return (1 - v) * 90;
    return 90 - std::atan(v / std::sqrt(1 - v * v)) / static_cast<double>(s.degree_factor);
}
double fn_sgn(ProgramState&, double v) { return sign_of(v); }
double fn_round(ProgramState& s, double v) {
    const double p = std::pow(10.0, s.round_digits);
    return sign_of(v) * (truncate_value(std::fabs(v) * p + 0.5) / p);
}
double fn_sum(ProgramState& s, double) { return s.range_sum; }
double fn_average(ProgramState& s, double) {
    return s.range_count == 0 ? kEv : static_cast<double>(s.range_sum) / s.range_count;
}
double fn_max(ProgramState& s, double) { return s.range_max; }
double fn_min(ProgramState& s, double) { return s.range_min; }
double fn_count(ProgramState& s, double) { return s.range_count; }
double fn_npv(ProgramState& s, double) { return s.range_npv; }
// A range pass that found nothing leaves the error value: the result is NA.
double found_or_na(ProgramState& s, float found) {
    s.operand_value = found;
    sentinel_to_na(s);
    return s.operand_value;
}
double fn_lookup(ProgramState& s, double) { return found_or_na(s, s.range_lookup); }
double fn_choose(ProgramState& s, double) { return found_or_na(s, s.range_choose); }
double fn_not(ProgramState&, double v) { return v == 0 ? 1 : 0; }
double fn_iserror(ProgramState& s, double) { return (s.flags_at(s.arg_col, s.arg_row) & kFlagError) ? 1 : 0; }
double fn_isna(ProgramState& s, double) { return (s.flags_at(s.arg_col, s.arg_row) & kFlagNa) ? 1 : 0; }
double fn_lchoose(ProgramState& s, double) {
    s.operand_value = s.range_lchoose;
    record_lchoose(s);
    sentinel_to_na(s);
    return s.operand_value;
}
double fn_delta(ProgramState& s, double v) {
    s.delta_flag = v == 0 ? 0 : 1;
    return v;
}
double fn_fact(ProgramState&, double v) {
    if (v < 0 || v > 33 || v != std::floor(v)) return kEv;
    float product = 1;
    for (int k = static_cast<int>(v); k >= 2; --k) product = to_single(static_cast<double>(product) * k);
    return product;
}
double fn_dotprod(ProgramState& s, double) { return s.dot_product; }

// Name-only functions: the value text put in the name's place.
std::string nv_pi(ProgramState&) { return "3.141592654"; }
std::string nv_error(ProgramState&) { return "(1.7*10^38)"; }
std::string nv_one(ProgramState&) { return "1"; }
std::string nv_zero(ProgramState&) { return "0"; }
std::string nv_row(ProgramState& s) { return std::to_string(s.eval_row + 1); }
std::string nv_col(ProgramState& s) { return std::to_string(s.eval_col + 1); }
std::string nv_itercnt(ProgramState& s) { return std::to_string(s.iteration_count); }
std::string nv_width(ProgramState& s) { return std::to_string(s.width_of(s.eval_col)); }

using A = FunctionArgs;

constexpr BuiltinFunction kFunctions[] = {
    {"@ABS(", 1, A::value, kPlainValue, fn_abs, nullptr},
    {"@EXP(", 2, A::value, kPlainValue, fn_exp, nullptr},
    {"@INT(", 3, A::value, kPlainValue, fn_int, nullptr},
    {"@LN(", 4, A::value, kPlainValue, fn_ln, nullptr},
    {"@LOG10(", 5, A::value, kPlainValue, fn_log10, nullptr},
    {"@SQRT(", 6, A::value, kPlainValue, fn_sqrt, nullptr},
    {"@SIN(", 7, A::value, kPlainValue, fn_sin, nullptr},
    {"@COS(", 8, A::value, kPlainValue, fn_cos, nullptr},
    {"@TAN(", 9, A::value, kPlainValue, fn_tan, nullptr},
    {"@ATAN(", 10, A::value, kPlainValue, fn_atan, nullptr},
    {"@ASIN(", 11, A::value, kPlainValue, fn_asin, nullptr},
    {"@ACOS(", 12, A::value, kPlainValue, fn_acos, nullptr},
    {"@SGN(", 13, A::value, kPlainValue, fn_sgn, nullptr},
    {"@ROUND(", 14, A::digits_value, 0, fn_round, nullptr},
    // The rewriting turns every @SUM call into additions before the scanner runs.
    {"@SUM(", 15, A::range, 0, fn_sum, nullptr},
    {"@AVERAGE(", 16, A::range, 0, fn_average, nullptr},
    {"@MAX(", 17, A::range, 0, fn_max, nullptr},
    {"@MIN(", 18, A::range, 0, fn_min, nullptr},
    {"@COUNT(", 19, A::range, 0, fn_count, nullptr},
    {"@NPV(", 20, A::rate_range, 0, fn_npv, nullptr},
    {"@LOOKUP(", 21, A::key_range, 0, fn_lookup, nullptr},
    {"@CHOOSE(", 22, A::key_range, 0, fn_choose, nullptr},
    {"@NOT(", 23, A::value, kShowsLogical | kPlainValue, fn_not, nullptr},
    {"@ISERROR(", 24, A::value, kTestsStatus, fn_iserror, nullptr},
    {"@ISNA(", 25, A::value, kTestsStatus, fn_isna, nullptr},
    {"@LCHOOSE(", 26, A::key_range, kShowsChosenCell, fn_lchoose, nullptr},
    {"@DELTA(", 27, A::value, 0, fn_delta, nullptr},
    {"@FACT(", 28, A::value, kPlainValue, fn_fact, nullptr},
    {"@DOTPROD(", 29, A::two_ranges, 0, fn_dotprod, nullptr},
    // Rewritten into the core syntax (formula/rewrite.cpp).
    {"@IF(", 0, A::rewritten, kHidesLogical, nullptr, nullptr},
    {"@OR(", 0, A::rewritten, 0, nullptr, nullptr},
    {"@AND(", 0, A::rewritten, 0, nullptr, nullptr},
    {"@MOD(", 0, A::rewritten, 0, nullptr, nullptr},
    // Name-only, replaced in this order.
    {"@PI", 0, A::name_only, 0, nullptr, nv_pi},
    {"@ERROR", 0, A::name_only, kCarriesError, nullptr, nv_error},
    {"@NA", 0, A::name_only, kCarriesNa, nullptr, nv_one},
    {"@TRUE", 0, A::name_only, kShowsLogical, nullptr, nv_one},
    {"@FALSE", 0, A::name_only, kShowsLogical, nullptr, nv_zero},
    {"@ROW", 0, A::name_only, kReadsCell, nullptr, nv_row},
    {"@COL", 0, A::name_only, kReadsCell, nullptr, nv_col},
    {"@ITERCNT", 0, A::name_only, 0, nullptr, nv_itercnt},
    {"@WIDTH", 0, A::name_only, 0, nullptr, nv_width},
};

// The table's indexes, built once: calls by collected name and by code, and the rows that
// carry each mark.
struct FunctionIndex {
    std::unordered_map<std::string_view, const BuiltinFunction*> by_name;
    std::array<const BuiltinFunction*, kBuiltinCount + 1> by_code{};
    std::vector<const BuiltinFunction*> marked[8];
    std::vector<std::string_view> name_only;

    FunctionIndex() {
        for (const BuiltinFunction& f : kFunctions) {
            if (f.code > 0) {
                by_name.emplace(f.name.substr(1), &f);
                by_code.at(f.code) = &f;
            }
            if (f.args == FunctionArgs::name_only) name_only.push_back(f.name);
            for (int bit = 0; bit < 8; ++bit)
                if (f.marks & (1 << bit)) marked[bit].push_back(&f);
        }
    }
    const std::vector<const BuiltinFunction*>& with(FunctionMark m) const {
        return marked[std::countr_zero(static_cast<unsigned>(m))];
    }
};

const FunctionIndex& function_index() {
    static const FunctionIndex built;
    return built;
}

bool holds(std::string_view text, std::string_view piece) { return text.find(piece) != std::string_view::npos; }

// A name without its "(": how a formula names the function.
std::string_view stem(std::string_view name) {
    return !name.empty() && name.back() == '(' ? name.substr(0, name.size() - 1) : name;
}

bool names_any(std::string_view text, FunctionMark m) {
    for (const BuiltinFunction* f : function_index().with(m))
        if (holds(text, stem(f->name))) return true;
    return false;
}

}  // namespace

std::span<const BuiltinFunction> builtin_functions() { return kFunctions; }

const BuiltinFunction* find_builtin_call(std::string_view collected_name) {
    const auto& by_name = function_index().by_name;
    const auto it = by_name.find(collected_name);
    return it == by_name.end() ? nullptr : it->second;
}

const BuiltinFunction* builtin_by_code(int code) {
    if (code < 1 || code > kBuiltinCount) return nullptr;
    return function_index().by_code[static_cast<size_t>(code)];
}

const std::vector<std::string_view>& name_only_function_names() { return function_index().name_only; }

bool is_logical_constant(std::string_view formula) {
    for (const BuiltinFunction* f : function_index().with(kShowsLogical))
        if (f->args == FunctionArgs::name_only && formula == f->name) return true;
    return false;
}

bool is_logical_formula(std::string_view formula) {
    // A comparison, or a logical call (found from its letters on, "NOT(").
    bool logical = holds(formula, ">") || holds(formula, "<") || holds(formula, "=");
    for (const BuiltinFunction* f : function_index().with(kShowsLogical))
        if (f->args != FunctionArgs::name_only && holds(formula, f->name.substr(1))) logical = true;
    return logical && !names_any(formula, kHidesLogical);
}

bool tests_cell_status(std::string_view formula) { return names_any(formula, kTestsStatus); }

void carried_status(std::string_view text, bool& error, bool& na) {
    // Every name starts with "@": each "@" of the text is compared with the marked names.
    error = na = false;
    const auto& errors = function_index().with(kCarriesError);
    const auto& nas = function_index().with(kCarriesNa);
    for (size_t p = 0; p < text.size(); ++p) {
        if (text[p] != '@') continue;
        const std::string_view rest = text.substr(p);
        for (const BuiltinFunction* f : errors)
            if (rest.starts_with(stem(f->name))) error = true;
        for (const BuiltinFunction* f : nas)
            if (rest.starts_with(stem(f->name))) na = true;
    }
}

bool shows_chosen_cell(std::string_view formula) {
    for (const BuiltinFunction* f : function_index().with(kShowsChosenCell))
        if (formula.starts_with(f->name)) return true;
    return false;
}

bool lchoose_chosen_cell(const ProgramState& s, int col, int row, int& chosen_col, int& chosen_row) {
    if (col < 0 || col >= kSheetCols || row < 0 || row >= kSheetRows) return false;
    if (s.lchoose_target.size() != static_cast<size_t>(kSheetCols) * kSheetRows) return false;
    int32_t v = s.lchoose_target[static_cast<size_t>(row) * kSheetCols + col];
    if (v < 0) return false;
    chosen_col = v % 65536;
    chosen_row = v / 65536;
    return true;
}

float lchoose_code(int col, int row) {
    return to_single(text_to_number(int_to_text(col) + "." + int_to_text(row)));
}

void lookup_function_name(ProgramState& s) {
    s.function_code = 0;
    const std::string_view collected = s.function_name;
    if (const BuiltinFunction* f = find_builtin_call(collected)) {
        s.function_code = f->code;
        switch (f->args) {
            case FunctionArgs::digits_value: read_round_digits(s); break;
            case FunctionArgs::key_range: read_first_function_argument(s); break;
            case FunctionArgs::rate_range:
                read_first_function_argument(s);
                if (s.function_code != 0) s.key_value = to_single(static_cast<double>(s.key_value) + 1);
                break;
            case FunctionArgs::two_ranges: evaluate_dotprod(s); break;
            default: break;
        }
    }
    if (const int external = external_function_code(s, collected)) s.function_code = static_cast<int16_t>(external);
}

int external_function_code(const ProgramState& s, std::string_view collected) {
    for (int i = 1; i <= s.external_function_count && i < static_cast<int>(s.external_function_table.size());
         ++i) {
        // The entry's name follows its first character; the collected name ends in "(".
        const std::string& entry = s.external_function_table[i];
        const std::string_view stem = entry.size() > 1 ? std::string_view(entry).substr(1) : std::string_view();
        if (collected.size() == stem.size() + 1 && collected.back() == '(' && collected.starts_with(stem))
            return kBuiltinCount + i;
    }
    return 0;
}

void read_round_digits(ProgramState& s) {
    const int p = s.formula_x;
    const std::string& t = s.work_text;
    int third = code_at(t, p + 3);
    if (third == ',' && code_at(t, p + 1) == kUnaryMinus) {
        s.round_digits = static_cast<int16_t>(-(code_at(t, p + 2) - 48));
        s.formula_x = p + 3;
    } else if (code_at(t, p + 2) == ',') {
        s.round_digits = static_cast<int16_t>(code_at(t, p + 1) - 48);
        s.formula_x = p + 2;
    } else {
        s.round_digits = 2;
    }
}

void apply_function(ProgramState& s) {
    const int c = s.level_function[s.paren_level];
    if (c > kBuiltinCount && s.external_function_count > 0 && s.skip_external_call == 0) {
        s.external_command_entry = s.external_function_table.at(c - kBuiltinCount);
        run_external_function(s);
        return;
    }
    s.skip_external_call = 0;
    // An external code whose program is not run takes the first function's routine.
    const BuiltinFunction* f = builtin_by_code(c > kBuiltinCount ? 1 : c);
    if (f == nullptr || f->compute == nullptr) return;
    s.operand_value = to_single(f->compute(s, s.operand_value));
}

void run_external_function(ProgramState& s) {
    Platform& plat = *s.plat;
    flush_exchange_file(s);
    plat.save_screen_image("VIDEO.VID", 0, 4000);
    // Started directly, with the whole entry as its one argument: nothing in the entry is
    // ever read by a command interpreter.
    plat.run_program("\\KV-DRELM\\KVDRELM", {s.external_command_entry});
    plat.load_screen_image("VIDEO.VID");
    FileTable& files = plat.files();
    files.open_file("ZQDATA.DAT", FileMode::input, 1);
    try {
        s.operand_value = files.read_single_item(1);
    } catch (RuntimeError& e) {
        files.close_file(1);
        if (e.code == err::input_past_end) {   // no result in the file
            s.operand_value = kErrorValue;
            return;
        }
        throw;
    }
    files.close_file(1);
}

}  // namespace qm
