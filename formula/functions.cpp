// The @-function table, the built-in functions and the external functions.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/evaluation.h"
#include "formula/functions.h"
#include "formula/ranges.h"
#include "formula/scanner.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

double sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void record_lchoose(Evaluation& e) {
    ProgramState& s = e.s;
    if (!evaluating_sheet_cell(s)) return;
    if (s.lchoose_target.size() != static_cast<size_t>(kSheetCols) * kSheetRows)
        s.lchoose_target.assign(static_cast<size_t>(kSheetCols) * kSheetRows, -1);
    int32_t& slot = s.lchoose_target[store_index(s.eval_col, s.eval_row)];
    const RangeResults& r = e.m.range;
    // Column and row kept apart so a chosen cell outside the sheet stays recognisable.
    slot = (r.lchoose == kErrorValue || r.lchoose_col < 0)
               ? -1
               : static_cast<int32_t>(r.lchoose_row) * 65536 + r.lchoose_col;
}

// A range pass that found nothing leaves the error value: the result is NA (the evaluated
// cell's flags say which).
double found_or_na(Evaluation& e, float found) {
    int16_t& flags = e.s.flags_at(e.s.eval_col, e.s.eval_row);
    if (found == kErrorValue) {
        flags = kFlagsPlain + kFlagNa;
        return 1;
    }
    flags = kFlagsPlain;
    return found;
}

constexpr double kEv = kErrorValue;

// Calls: the operand in, the value out.
double fn_abs(Evaluation&, double v) { return std::fabs(v); }
double fn_exp(Evaluation&, double v) { return v > 88 ? kEv : std::exp(v); }
double fn_int(Evaluation&, double v) { return truncate_value(v); }
double fn_ln(Evaluation&, double v) { return v <= 0 ? kEv : std::log(v); }
double fn_log10(Evaluation&, double v) { return v <= 0 ? kEv : std::log(v) / std::log(10.0); }
double fn_sqrt(Evaluation&, double v) { return v < 0 ? kEv : std::sqrt(v); }
double degrees(const Evaluation& e) { return static_cast<double>(e.s.degree_factor); }
double fn_sin(Evaluation& e, double v) { return std::sin(v * degrees(e)); }
double fn_cos(Evaluation& e, double v) { return std::cos(v * degrees(e)); }
double fn_tan(Evaluation& e, double v) {
    const double q = v / 90.0;
    const bool odd_whole = q == std::floor(q) && std::fmod(std::fabs(q), 2.0) == 1.0;
    return odd_whole ? kEv : std::tan(v * degrees(e));
}
double fn_atan(Evaluation& e, double v) { return std::atan(v) / degrees(e); }
double fn_asin(Evaluation& e, double v) {
    if (std::fabs(v) > 1) return kEv;
    if (std::fabs(v) == 1) return 90 * sign_of(v);
    return std::atan(v / std::sqrt(1 - v * v)) / degrees(e);
}
double fn_acos(Evaluation& e, double v) {
    if (std::fabs(v) > 1) return kEv;
    if (std::fabs(v) == 1) return (1 - v) * 90;
    return 90 - std::atan(v / std::sqrt(1 - v * v)) / degrees(e);
}
double fn_sgn(Evaluation&, double v) { return sign_of(v); }
// 10 to the power d as std::pow gives it, for every digit count that a @ROUND call can read (a
// character's code less 48, of either sign), worked out once.
double power_of_ten(int d) {
    constexpr int kMost = 255;
    static const std::array<double, 2 * kMost + 1> powers = [] {
        std::array<double, 2 * kMost + 1> p{};
        for (int k = -kMost; k <= kMost; ++k) p[static_cast<size_t>(k + kMost)] = std::pow(10.0, k);
        return p;
    }();
    return d >= -kMost && d <= kMost ? powers[static_cast<size_t>(d + kMost)] : std::pow(10.0, d);
}
double fn_round(Evaluation& e, double v) { return round_to_digits(v, e.round_digits); }
double fn_sum(Evaluation& e, double) { return range_results(e, kRangeSum).sum; }
double fn_average(Evaluation& e, double) {
    const RangeResults& r = range_results(e, kRangeSum | kRangeCount);
    return r.count == 0 ? kEv : static_cast<double>(r.sum) / r.count;
}
double fn_max(Evaluation& e, double) { return range_results(e, kRangeBounds).max; }
double fn_min(Evaluation& e, double) { return range_results(e, kRangeBounds).min; }
double fn_count(Evaluation& e, double) { return range_results(e, kRangeCount).count; }
double fn_npv(Evaluation& e, double) { return range_results(e, kRangeNpv).npv; }
double fn_lookup(Evaluation& e, double) { return found_or_na(e, range_results(e, kRangeLookup).lookup); }
double fn_choose(Evaluation& e, double) { return found_or_na(e, e.m.range.choose); }
double fn_not(Evaluation&, double v) { return v == 0 ? 1 : 0; }
double fn_iserror(Evaluation& e, double) { return (e.s.flags_at(e.arg_col, e.arg_row) & kFlagError) ? 1 : 0; }
double fn_isna(Evaluation& e, double) { return (e.s.flags_at(e.arg_col, e.arg_row) & kFlagNa) ? 1 : 0; }
double fn_lchoose(Evaluation& e, double) {
    settle_range_parts(e.s, e.m, kRangeChoice);
    record_lchoose(e);
    return found_or_na(e, e.m.range.lchoose);
}
double fn_delta(Evaluation& e, double v) {
    e.s.delta_flag = v == 0 ? 0 : 1;
    return v;
}
double fn_fact(Evaluation&, double v) {
    if (v < 0 || v > 33 || v != std::floor(v)) return kEv;
    float product = 1;
    for (int k = static_cast<int>(v); k >= 2; --k) product = to_single(static_cast<double>(product) * k);
    return product;
}
double fn_dotprod(Evaluation& e, double) { return e.dot_product; }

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

// The kinds of rows; a call's code is given by numbered() below.
constexpr BuiltinFunction call(std::string_view name, FunctionArgs args, uint16_t marks, FunctionRoutine compute) {
    return {name, 0, args, marks, compute, nullptr};
}
constexpr BuiltinFunction rewritten(std::string_view name, uint16_t marks) {
    return {name, 0, A::rewritten, marks, nullptr, nullptr};
}
constexpr BuiltinFunction name_only(std::string_view name, uint16_t marks, NameOnlyValue value) {
    return {name, 0, A::name_only, marks, nullptr, value};
}

// The rows with their codes: the calls numbered from 1 in table order.
template <size_t N>
constexpr std::array<BuiltinFunction, N> numbered(std::array<BuiltinFunction, N> rows) {
    int16_t code = 0;
    for (BuiltinFunction& f : rows)
        if (f.compute) f.code = ++code;
    return rows;
}

constexpr auto kFunctions = numbered(std::to_array<BuiltinFunction>({
    call("@ABS(", A::value, kPlainValue, fn_abs),
    call("@EXP(", A::value, kPlainValue, fn_exp),
    call("@INT(", A::value, kPlainValue, fn_int),
    call("@LN(", A::value, kPlainValue, fn_ln),
    call("@LOG10(", A::value, kPlainValue, fn_log10),
    call("@SQRT(", A::value, kPlainValue, fn_sqrt),
    call("@SIN(", A::value, kPlainValue, fn_sin),
    call("@COS(", A::value, kPlainValue, fn_cos),
    call("@TAN(", A::value, kPlainValue, fn_tan),
    call("@ATAN(", A::value, kPlainValue, fn_atan),
    call("@ASIN(", A::value, kPlainValue, fn_asin),
    call("@ACOS(", A::value, kPlainValue, fn_acos),
    call("@SGN(", A::value, kPlainValue, fn_sgn),
    call("@ROUND(", A::digits_value, kPlainValue, fn_round),
    // The rewriting turns every @SUM call into additions before the scanner runs.
    call("@SUM(", A::range, 0, fn_sum),
    call("@AVERAGE(", A::range, kRangeResult, fn_average),
    call("@MAX(", A::range, kRangeResult, fn_max),
    call("@MIN(", A::range, kRangeResult, fn_min),
    call("@COUNT(", A::range, kRangeResult, fn_count),
    call("@NPV(", A::rate_range, kRangeResult, fn_npv),
    call("@LOOKUP(", A::key_range, kRangeResult, fn_lookup),
    call("@CHOOSE(", A::key_range, kRangeResult, fn_choose),
    call("@NOT(", A::value, kShowsLogical | kPlainValue, fn_not),
    call("@ISERROR(", A::value, kTestsStatus, fn_iserror),
    call("@ISNA(", A::value, kTestsStatus, fn_isna),
    call("@LCHOOSE(", A::key_range, kShowsChosenCell, fn_lchoose),
    call("@DELTA(", A::value, 0, fn_delta),
    call("@FACT(", A::value, kPlainValue, fn_fact),
    call("@DOTPROD(", A::two_ranges, 0, fn_dotprod),
    // Rewritten into the core syntax (formula/rewrite.cpp).
    rewritten("@IF(", kHidesLogical),
    rewritten("@OR(", 0),
    rewritten("@AND(", 0),
    rewritten("@MOD(", 0),
    // Name-only, replaced in this order.
    name_only("@PI", 0, nv_pi),
    name_only("@ERROR", kCarriesError, nv_error),
    name_only("@NA", kCarriesNa, nv_one),
    name_only("@TRUE", kShowsLogical, nv_one),
    name_only("@FALSE", kShowsLogical, nv_zero),
    name_only("@ROW", kReadsCell, nv_row),
    name_only("@COL", kReadsCell, nv_col),
    name_only("@ITERCNT", 0, nv_itercnt),
    name_only("@WIDTH", 0, nv_width),
}));

// The highest built-in code; external function n has the code kBuiltinCount + n.
constexpr int kBuiltinCount = [] {
    int n = 0;
    for (const BuiltinFunction& f : kFunctions) n = std::max<int>(n, f.code);
    return n;
}();
static_assert(kBuiltinCount < 64, "a call's code is a bit of a 64-bit set");
static_assert([] {
    for (int k = 0; k < kBuiltinCount; ++k)
        if (kFunctions[static_cast<size_t>(k)].code != k + 1) return false;
    return true;
}(), "the calls come first in the table");

// The table's indexes, built once: calls by collected name and by code, and the rows that
// carry each mark.
struct FunctionIndex {
    std::unordered_map<std::string_view, const BuiltinFunction*> by_name;
    std::array<const BuiltinFunction*, kBuiltinCount + 1> by_code{};
    std::vector<const BuiltinFunction*> marked[kFunctionMarks];
    std::vector<std::string_view> name_only;

    FunctionIndex() {
        for (const BuiltinFunction& f : kFunctions) {
            if (f.code > 0) {
                by_name.emplace(f.name.substr(1), &f);
                by_code.at(f.code) = &f;
            }
            if (f.args == FunctionArgs::name_only) name_only.push_back(f.name);
            for (int bit = 0; bit < kFunctionMarks; ++bit)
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
    int32_t v = s.lchoose_target[store_index(col, row)];
    if (v < 0) return false;
    chosen_col = v % 65536;
    chosen_row = v / 65536;
    return true;
}

float lchoose_code(int col, int row) {
    // For a column and a row of no sign the text is the decimal col.row: with k the digit count
    // of row, exactly (col * 10^k + row) / 10^k.  The reading rounds it correctly to double, as
    // one division of the two (exact) doubles does.  A sign (" 3.-1" reads as 3) or a
    // numerator past 2^53 takes the text.
    constexpr int kPlain = 1000000;   // col * 10^k + row stays below 10^12
    if (col >= 0 && row >= 0 && col < kPlain && row < kPlain) {
        int64_t scale = 10;
        while (scale <= row) scale *= 10;
        const double numerator = static_cast<double>(static_cast<int64_t>(col) * scale + row);
        return to_single(numerator / static_cast<double>(scale));
    }
    return to_single(text_to_number(int_to_text(col) + "." + int_to_text(row)));
}

namespace {

// The outside function of the entry: the last range's values go to the exchange file, the
// interpreter runs, and the first item it left there is the value.
float run_external_function(Evaluation& e, const std::string& entry) {
    Platform& plat = *e.s.plat;
    flush_exchange_file(e.s, e.m);
    plat.save_screen_image("VIDEO.VID", 0, 4000);
    // Started directly, with the whole entry as its one argument: nothing in the entry is
    // ever read by a command interpreter.
    plat.run_program("\\KV-DRELM\\KVDRELM", {entry});
    plat.load_screen_image("VIDEO.VID");
    FileTable& files = plat.files();
    // What the interpreter left there, never a file that a link planted meanwhile names.
    files.open_scratch_input("ZQDATA.DAT", 1);
    float value;
    try {
        value = files.read_single_item(1);
    } catch (RuntimeError& error) {
        files.close_file(1);
        if (error.code == err::input_past_end) return kErrorValue;   // no result in the file
        throw;
    }
    files.close_file(1);
    return value;
}

}  // namespace

double round_to_digits(double v, int digits) {
    const double p = power_of_ten(digits);
    return sign_of(v) * (truncate_value(std::fabs(v) * p + 0.5) / p);
}

int16_t read_round_digits_at(const std::string& t, int& x) {
    const int p = x;
    const int third = code_at(t, p + 3);
    if (third == ',' && code_at(t, p + 1) == kUnaryMinus) {
        x = p + 3;
        return static_cast<int16_t>(-(code_at(t, p + 2) - 48));
    }
    if (code_at(t, p + 2) == ',') {
        x = p + 2;
        return static_cast<int16_t>(code_at(t, p + 1) - 48);
    }
    return 2;
}

void lookup_function_name(Evaluation& e) {
    e.function_code = 0;
    const std::string_view collected = e.function_name;
    if (const BuiltinFunction* f = find_builtin_call(collected)) {
        e.function_code = f->code;
        switch (f->args) {
            case FunctionArgs::digits_value: e.round_digits = read_round_digits_at(e.text, e.x); break;
            case FunctionArgs::key_range: read_first_function_argument(e); break;
            case FunctionArgs::rate_range:
                read_first_function_argument(e);
                if (e.function_code != 0) e.m.key_value = to_single(static_cast<double>(e.m.key_value) + 1);
                break;
            case FunctionArgs::two_ranges: evaluate_dotprod(e); break;
            default: break;
        }
    }
    if (const int external = external_function_code(e.s, collected)) e.function_code = static_cast<int16_t>(external);
}

uint64_t shadowed_builtin_calls(const ProgramState& s) {
    uint64_t calls = 0;
    if (s.external_function_count <= 0) return calls;
    for (int code = 1; code <= kBuiltinCount; ++code)   // the collected name: without its "@"
        if (external_function_code(s, kFunctions[static_cast<size_t>(code - 1)].name.substr(1)) != 0)
            calls |= uint64_t{1} << code;
    return calls;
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

void apply_function(Evaluation& e) {
    ProgramState& s = e.s;
    const int c = e.level_function[e.paren_level];
    if (c > kBuiltinCount && s.external_function_count > 0 && s.skip_external_call == 0) {
        e.operand = run_external_function(e, s.external_function_table.at(c - kBuiltinCount));
        return;
    }
    s.skip_external_call = 0;
    // An external code whose program is not run takes the first function's routine.
    const BuiltinFunction* f = builtin_by_code(c > kBuiltinCount ? 1 : c);
    if (f == nullptr || f->compute == nullptr) return;
    e.operand = to_single(f->compute(e, e.operand));
}

}  // namespace qm
