// Range passes, the range exchange file, lookup keys and @DOTPROD.
#include <cmath>
#include <string>
#include <vector>

#include "core/program_state.h"
#include "formula/engine.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

std::string piece(const std::string& t, int start, int n) { return n <= 0 ? std::string() : mid(t, start, n); }


// One cell of a range pass.
void take_cell(ProgramState& s, int col, int row) {
    float v = s.value_at(col, row);
    const std::string& text = s.text_at(col, row);
    if (text.empty() || text[0] != 'V') s.range_count = static_cast<int16_t>(s.range_count - 1);
    s.range_sum = to_single(static_cast<double>(s.range_sum) + v);
    s.exchange_values.push_back(v);
    if (v > s.range_max) s.range_max = v;
    if (v < s.range_min) s.range_min = v;
    if (s.key_value != 0) {
        s.range_npv = to_single(static_cast<double>(s.range_npv) +
                                v / to_single(std::pow(static_cast<double>(s.key_value), s.npv_period)));
        s.npv_period = static_cast<int16_t>(s.npv_period + 1);
    }
    if (v <= s.key_value) s.range_lookup = v;
}

// Whether the row or column from (col, row) to `last` (a column or a row) lies inside the sheet.
bool line_inside_sheet(int col, int row, bool down, int last) {
    return col >= 0 && row >= 0 && (down ? col < kSheetCols && last < kSheetRows : row < kSheetRows && last < kSheetCols);
}

// The values of n cells of a row or column inside the sheet, from the cell at index on by
// step: added to range_sum (the sum in single precision is the same as rounding the double
// sum of two singles) and written to the exchange values from position `at` on (which end
// after them).
inline void add_range_values(ProgramState& s, size_t at, size_t index, size_t step, size_t n) {
    s.exchange_values.resize(at + n);
    float* const out = s.exchange_values.data() + at;
    const float* const values = s.cell_value.data();
    float sum = s.range_sum;
    for (size_t k = 0; k < n; ++k, index += step) {
        const float v = values[index];
        sum += v;
        out[k] = v;
    }
    s.range_sum = sum;
}

// The maximum, minimum, lookup value (for the key 0, the only one these passes run with) and
// count, taking in the exchange values from `from` on; the first came from the cell at index,
// the next ones each step further.
void add_range_bounds(ProgramState& s, size_t from, size_t index, size_t step) {
    const std::string* const texts = s.cell_text.data();
    const bool marks = !s.sweep_marks.empty();
    float high = s.range_max, low = s.range_min, lookup = s.range_lookup;
    int count = s.range_count;
    for (size_t k = from; k < s.exchange_values.size(); ++k, index += step) {
        const float v = s.exchange_values[k];
        if (marks ? !(sweep_mark(s, index) & FormulaFields::kMarkValue)
                  : (texts[index].empty() || texts[index][0] != 'V'))
            --count;
        if (v > high) high = v;
        if (v < low) low = v;
        if (v <= 0.0f) lookup = v;
    }
    s.range_max = high;
    s.range_min = low;
    s.range_lookup = lookup;
    s.range_count = static_cast<int16_t>(count);
}

// The cells of a range along one row or column, first to last.  Within the sheet and without
// a key the stores are read directly; otherwise each cell takes the checked path, which stops
// at the first cell outside.
void take_cells(ProgramState& s, int col, int row, bool down, int last) {
    const int first = down ? row : col;
    if (last < first) return;
    if (!line_inside_sheet(col, row, down, last) || s.key_value != 0) {
        for (int k = first; k <= last; ++k) take_cell(s, down ? col : k, down ? k : row);
        return;
    }
    const size_t step = down ? kSheetCols : 1;
    const size_t index = static_cast<size_t>(row) * kSheetCols + col;
    const size_t from = s.exchange_values.size();
    add_range_values(s, from, index, step, static_cast<size_t>(last - first + 1));
    add_range_bounds(s, from, index, step);
}

void choose_cell(ProgramState& s, int col, int row) {
    s.range_choose = s.value_at(col, row);
    s.range_lchoose = lchoose_code(col, row);
    s.lchoose_col = static_cast<int16_t>(col);
    s.lchoose_row = static_cast<int16_t>(row);
}

// The range results as a pass starts them, before its cells are taken.
void start_range_results(ProgramState& s) {
    s.range_max = -kErrorValue;
    s.range_min = kErrorValue;
    s.range_npv = 0;
    s.npv_period = 1;
    s.range_lookup = kErrorValue;
    s.range_choose = kErrorValue;
    s.range_lchoose = kErrorValue;
    s.lchoose_col = s.lchoose_row = -1;
}

}  // namespace

void flush_exchange_file(ProgramState& s) {
    if (!s.exchange_pending) return;
    FileTable& files = s.plat->files();
    files.open_file("ZQDATA.DAT", FileMode::output, 1);
    try {
        std::string bytes;
        if (s.exchange_has_count) {
            bytes += int_to_text(s.exchange_count) + " \r\n";
            for (float v : s.exchange_values) bytes += number_to_text(v) + " \r\n";
        }
        if (!bytes.empty()) files.write_text(1, bytes);
    } catch (...) {
        files.discard_file(1);
        throw;
    }
    files.close_file(1);
    s.exchange_pending = false;
}

bool lean_range_pass(ProgramState& s) {
    if (s.key_value != 0) return false;
    const bool down = s.range_start_col == s.range_end_col;
    if (!down && s.range_start_row != s.range_end_row) return false;
    const int col = s.range_start_col, row = s.range_start_row;
    const int first = down ? row : col, last = down ? s.range_end_row : s.range_end_col;
    if (!line_inside_sheet(col, row, down, last)) return false;
    s.exchange_has_count = true;
    s.exchange_pending = true;
    start_range_results(s);
    s.range_count = static_cast<int16_t>(last - first + 1);
    s.exchange_count = s.range_count;
    const size_t n = last >= first ? static_cast<size_t>(last - first + 1) : 0;
    const size_t step = down ? kSheetCols : 1;
    s.range_sum = 0;
    add_range_values(s, 0, static_cast<size_t>(row) * kSheetCols + col, step, n);
    s.range_results_owed = n > 0;
    s.owed_range_first = static_cast<uint32_t>(row) * kSheetCols + static_cast<uint32_t>(col);
    s.owed_range_step = static_cast<uint32_t>(step);
    return true;
}

void settle_range_pass(ProgramState& s) {
    if (!s.range_results_owed) return;
    s.range_results_owed = false;
    add_range_bounds(s, 0, s.owed_range_first, s.owed_range_step);
}

void aggregate_range(ProgramState& s) {
    s.range_results_owed = false;
    s.exchange_values.clear();
    s.exchange_has_count = false;
    s.exchange_pending = true;
    s.range_sum = 0;
    start_range_results(s);
    const double k = std::floor(static_cast<double>(s.key_value));
    if (s.range_start_col == s.range_end_col) {
        s.range_count = static_cast<int16_t>(s.range_end_row - s.range_start_row + 1);
        s.exchange_has_count = true;
        s.exchange_count = s.range_count;
        if (k > 0 && s.range_end_row >= s.range_start_row + k - 1)
            choose_cell(s, s.range_start_col, static_cast<int>(s.range_start_row + k - 1));
        take_cells(s, s.range_start_col, s.range_start_row, true, s.range_end_row);
    } else if (s.range_start_row == s.range_end_row) {
        s.range_count = static_cast<int16_t>(s.range_end_col - s.range_start_col + 1);
        s.exchange_has_count = true;
        s.exchange_count = s.range_count;
        if (k > 0 && s.range_end_col >= s.range_start_col + k - 1)
            choose_cell(s, static_cast<int>(s.range_start_col + k - 1), s.range_start_row);
        take_cells(s, s.range_start_col, s.range_start_row, false, s.range_end_col);
    } else {
        s.eval_error = ferr::bad_expression;
    }
    if (!s.sweeping && !s.evaluating) flush_exchange_file(s);
}

void parse_cell_reference_text(ProgramState& s) {
    const std::string& k = s.key_text;
    s.last_ref_col = static_cast<int16_t>(asc(k) - 65);
    int digits_from = 2;
    if (mid(k, 2, 1) >= "A") {
        s.last_ref_col = static_cast<int16_t>(26 * (s.last_ref_col + 1) + asc(mid(k, 2, 1)) - 65);
        digits_from = 3;
    }
    s.last_ref_row = to_nearest_integer(text_to_number(mid(k, digits_from)) - 1);
}

void read_first_function_argument(ProgramState& s) {
    s.key_text.clear();
    const int len = static_cast<int>(s.work_text.size());
    for (;;) {
        s.formula_x += 1;
        std::string c = mid(s.work_text, s.formula_x, 1);
        if (c == ",") break;
        s.key_text += c;
        if (s.formula_x > len) {
            s.function_code = 0;
            return;
        }
    }
    if (s.key_text.empty() || left(s.key_text, 1) < "A") {
        if (s.key_text.size() > 0 && s.key_text.back() == '%')
            s.key_value = to_single(text_to_number(left(s.key_text, static_cast<int>(s.key_text.size()) - 1)) / 100.0);
        else
            s.key_value = to_single(text_to_number(s.key_text));
    } else {
        parse_cell_reference_text(s);
        s.key_value = s.value_at(s.last_ref_col, s.last_ref_row);
    }
}

void evaluate_dotprod(ProgramState& s) {
    s.dot_product = 0;
    const std::string& t = s.work_text;
    const int len = static_cast<int>(t.size());
    const int p = 10;
    const int c = instr(p, t, ",");
    const std::string range1 = piece(t, p, c - p);
    const std::string range2 = piece(t, c + 1, len - 1 - c);
    s.formula_x = c + 1;

    // Reads a range: its first cell into start_col / start_row, its last into last_ref_*.
    int16_t start_col = 0, start_row = 0;
    auto read_range = [&](const std::string& range) {
        int colon = instr(range, ":");
        s.key_text = piece(range, 1, colon - 1);
        parse_cell_reference_text(s);
        start_col = s.last_ref_col;
        start_row = s.last_ref_row;
        s.key_text = mid(range, colon + 1);
        parse_cell_reference_text(s);
    };

    read_range(range1);
    std::vector<float> dot_vector(101, 0.0f);   // released on every way out
    auto element = [&](int e) -> float& {
        if (e < 0 || e > 100) raise_error(err::subscript_out_of_range, "dot_vector");
        return dot_vector[e];
    };
    bool down_a_column = true;
    // Cell e of the range just read, along the first range's direction.
    auto cell = [&](int e) {
        return down_a_column ? s.value_at(start_col, start_row + e) : s.value_at(start_col + e, start_row);
    };
    if (start_col == s.last_ref_col) {
        s.range_count = static_cast<int16_t>(s.last_ref_row - start_row);
    } else if (start_row == s.last_ref_row) {
        s.range_count = static_cast<int16_t>(s.last_ref_col - start_col);
        down_a_column = false;
    } else {
        s.function_code = 0;
        return;
    }
    for (int e = 0; e <= s.range_count; ++e) element(e) = cell(e);
    read_range(range2);
    const bool same_shape = down_a_column
                                ? start_col == s.last_ref_col && s.last_ref_row - start_row == s.range_count
                                : start_row == s.last_ref_row && s.last_ref_col - start_col == s.range_count;
    if (!same_shape) {
        s.function_code = 0;
        return;
    }
    for (int e = 0; e <= s.range_count; ++e)
        s.dot_product = to_single(static_cast<double>(s.dot_product) + static_cast<double>(cell(e)) * element(e));
}

void sentinel_to_na(ProgramState& s) {
    if (s.operand_value == kErrorValue) {
        s.operand_value = 1;
        s.flags_at(s.eval_col, s.eval_row) = kFlagsPlain + kFlagNa;
    } else {
        s.flags_at(s.eval_col, s.eval_row) = kFlagsPlain;
    }
}

}  // namespace qm
