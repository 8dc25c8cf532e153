// The @-function table, the built-in functions and the external functions.
#include <cmath>
#include <string>

#include "core/routines.h"
#include "formula/engine.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

const char* const kFunctionNames[] = {
    "ABS(",    "EXP(",  "INT(",   "LN(",     "LOG10(", "SQRT(",   "SIN(",   "COS(",
    "TAN(",    "ATAN(", "ASIN(",  "ACOS(",   "SGN(",   "ROUND(",  "SUM(",   "AVERAGE(",
    "MAX(",    "MIN(",  "COUNT(", "NPV(",    "LOOKUP(", "CHOOSE(", "NOT(",  "ISERROR(",
    "ISNA(",   "LCHOOSE(", "DELTA(", "FACT(", "DOTPROD("};
constexpr int kBuiltinCount = 29;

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

}  // namespace

bool lchoose_chosen_cell(const ProgramState& s, int col, int row, int& chosen_col, int& chosen_row) {
    if (col < 0 || col >= kSheetCols || row < 0 || row >= kSheetRows) return false;
    if (s.lchoose_target.size() != static_cast<size_t>(kSheetCols) * kSheetRows) return false;
    int32_t v = s.lchoose_target[static_cast<size_t>(row) * kSheetCols + col];
    if (v < 0) return false;
    chosen_col = v % 65536;
    chosen_row = v / 65536;
    return true;
}

void lookup_function_name(ProgramState& s) {
    s.function_code = 0;
    for (int i = 0; i < kBuiltinCount; ++i) {
        if (s.function_name != kFunctionNames[i]) continue;
        s.function_code = static_cast<int16_t>(i + 1);
        switch (s.function_code) {
            case 14: read_round_digits(s); break;
            case 20: case 21: case 22: case 26: read_first_function_argument(s); break;
            case 29: evaluate_dotprod(s); break;
            default: break;
        }
    }
    for (int i = 1; i <= s.external_function_count && i < static_cast<int>(s.external_function_table.size());
         ++i) {
        if (s.function_name == mid(s.external_function_table[i], 2) + "(") {
            s.function_code = static_cast<int16_t>(kBuiltinCount + i);
            break;
        }
    }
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
    const double v = s.operand_value;
    const double df = s.degree_factor;
    const double ev = kErrorValue;
    double r = v;
    switch (c > kBuiltinCount ? 1 : c) {
        case 1: r = std::fabs(v); break;
        case 2: r = v > 88 ? ev : std::exp(v); break;
        case 3: r = truncate_value(v); break;
        case 4: r = v <= 0 ? ev : std::log(v); break;
        case 5: r = v <= 0 ? ev : std::log(v) / std::log(10.0); break;
        case 6: r = v < 0 ? ev : std::sqrt(v); break;
        case 7: r = std::sin(v * df); break;
        case 8: r = std::cos(v * df); break;
        case 9: {
            double q = v / 90.0;
            bool odd_whole = q == std::floor(q) && std::fmod(std::fabs(q), 2.0) == 1.0;
            r = odd_whole ? ev : std::tan(v * df);
            break;
        }
        case 10: r = std::atan(v) / df; break;
        case 11:
            if (std::fabs(v) > 1) r = ev;
            else if (std::fabs(v) == 1) r = 90 * sign_of(v);
            else r = std::atan(v / std::sqrt(1 - v * v)) / df;
            break;
        case 12:
            if (std::fabs(v) > 1) r = ev;
            else if (std::fabs(v) == 1) r = (1 - v) * 90;
            else r = 90 - std::atan(v / std::sqrt(1 - v * v)) / df;
            break;
        case 13: r = sign_of(v); break;
        case 14: {
            double p = std::pow(10.0, s.round_digits);
            r = sign_of(v) * (truncate_value(std::fabs(v) * p + 0.5) / p);
            break;
        }
        case 15: r = s.range_sum; break;
        case 16: r = s.range_count == 0 ? ev : static_cast<double>(s.range_sum) / s.range_count; break;
        case 17: r = s.range_max; break;
        case 18: r = s.range_min; break;
        case 19: r = s.range_count; break;
        case 20: r = s.range_npv; break;
        case 21: s.operand_value = s.range_lookup; sentinel_to_na(s); return;
        case 22: s.operand_value = s.range_choose; sentinel_to_na(s); return;
        case 23: r = v == 0 ? 1 : 0; break;
        case 24: r = (s.flags_at(s.arg_col, s.arg_row) & kFlagError) ? 1 : 0; break;
        case 25: r = (s.flags_at(s.arg_col, s.arg_row) & kFlagNa) ? 1 : 0; break;
        case 26:
            s.operand_value = s.range_lchoose;
            record_lchoose(s);
            sentinel_to_na(s);
            return;
        case 27: s.delta_flag = v == 0 ? 0 : 1; break;
        case 28:
            if (v < 0 || v > 33 || v != std::floor(v)) {
                r = ev;
            } else {
                float product = 1;
                for (int k = static_cast<int>(v); k >= 2; --k)
                    product = to_single(static_cast<double>(product) * k);
                r = product;
            }
            break;
        case 29: r = s.dot_product; break;
        default: break;
    }
    s.operand_value = to_single(r);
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
