// Range passes, the range exchange file, lookup keys and @DOTPROD.
#include "formula/ranges.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formula/evaluation.h"
#include "formula/recalc.h"
#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

namespace {

std::string piece(const std::string& t, int start, int n) { return n <= 0 ? std::string() : mid(t, start, n); }

// One cell of a range pass.
void take_cell(Evaluation& e, int col, int row) {
    RangeResults& r = e.m.range;
    const float key = e.m.key_value;
    const float v = e.s.value_at(col, row);
    const std::string& text = e.s.text_at(col, row);
    if (!value_cell_text(text)) r.count = static_cast<int16_t>(r.count - 1);
    r.sum = to_single(static_cast<double>(r.sum) + v);
    r.exchange_values.push_back(v);
    if (v > r.max) r.max = v;
    if (v < r.min) r.min = v;
    if (key != 0) {
        r.npv = to_single(static_cast<double>(r.npv) + v / to_single(std::pow(static_cast<double>(key), r.npv_period)));
        r.npv_period = static_cast<int16_t>(r.npv_period + 1);
    }
    if (v <= key) r.lookup = v;
}

// Whether the row or column from (col, row) to `last` (a column or a row) lies inside the sheet.
bool line_inside_sheet(int col, int row, bool down, int last) {
    return col >= 0 && row >= 0 && (down ? col < kSheetCols && last < kSheetRows : row < kSheetRows && last < kSheetCols);
}

// The cells of a range along one row or column, first to last: inside the sheet their values
// go to the exchange values at once and the results other than `now` are owed; otherwise each
// cell takes the checked path, which stops at the first cell outside.
void take_cells(Evaluation& e, int col, int row, bool down, int last, uint8_t now) {
    RangeResults& r = e.m.range;
    const int first = down ? row : col;
    if (last < first || !line_inside_sheet(col, row, down, last)) {
        r.exchange_values.clear();
        for (int k = first; k <= last; ++k) take_cell(e, down ? col : k, down ? k : row);
        return;
    }
    const size_t n = static_cast<size_t>(last - first + 1);
    const size_t step = down ? 1 : kColumnStride;
    const uint32_t first_index = store_index(col, row);
    r.exchange_values.resize(n);   // every value is written below
    float* const out = r.exchange_values.data();
    const float* const values = e.s.cell_value.data() + first_index;
    r.owed = static_cast<uint8_t>(r.owed | (kRangeFolded & ~(e.m.key_value == 0 ? kRangeNpv : 0)));
    if (now & kRangeSum) {
        // The sum as the values are read (the sum of two singles in single is the double sum
        // rounded); the additions, one after the other, take longer than the copying beside
        // them.
        float sum = 0;
        for (size_t k = 0, index = 0; k < n; ++k, index += step) {
            const float v = values[index];
            sum += v;
            out[k] = v;
        }
        r.sum = sum;
        r.owed = static_cast<uint8_t>(r.owed & ~kRangeSum);
    } else if (down) {
        std::memcpy(out, values, n * sizeof(float));   // a column's cells lie side by side
    } else {
        for (size_t k = 0, index = 0; k < n; ++k, index += step) out[k] = values[index];
    }
    r.owed_first = first_index;
    r.owed_step = static_cast<uint32_t>(step);
    r.owed_key = e.m.key_value;
    if (r.owed & now) settle_range_parts(e.s, e.m, now);
}

// The cell (col, row) that the key chose: its value now, its code when something reads it.
void choose_cell(Evaluation& e, int col, int row) {
    RangeResults& r = e.m.range;
    r.choose = e.s.value_at(col, row);
    r.lchoose_col = static_cast<int16_t>(col);
    r.lchoose_row = static_cast<int16_t>(row);
    r.owed = static_cast<uint8_t>(r.owed | kRangeChoice);
}

// The range results as a pass starts them, before its cells are taken.
void start_range_results(RangeResults& r) {
    r.max = -kErrorValue;
    r.min = kErrorValue;
    r.npv = 0;
    r.npv_period = 1;
    r.lookup = kErrorValue;
    r.choose = kErrorValue;
    r.lchoose = kErrorValue;
    r.lchoose_col = r.lchoose_row = -1;
}

// The cell that the key_text names (one or two letters, then the row number) into the last
// reference read.
void parse_cell_reference_text(Evaluation& e) { cell_of_reference_text(e.key_text, e.m.last_ref_col, e.m.last_ref_row); }

}  // namespace

void cell_of_reference_text(const std::string& k, int16_t& col, int16_t& row) {
    col = static_cast<int16_t>(asc(k) - 65);
    int digits_from = 2;
    if (mid(k, 2, 1) >= "A") {
        col = static_cast<int16_t>(26 * (col + 1) + asc(mid(k, 2, 1)) - 65);
        digits_from = 3;
    }
    row = to_nearest_integer(text_to_number(mid(k, digits_from)) - 1);
}

void flush_exchange_file(ProgramState& s, FormulaMemory& m) {
    RangeResults& r = m.range;
    if (!r.exchange_pending) return;
    std::string bytes;
    if (r.exchange_has_count) {
        bytes += int_to_text(r.exchange_count) + " \r\n";
        for (float v : r.exchange_values) bytes += number_to_text(v) + " \r\n";
    }
    s.plat->files().write_scratch_file("ZQDATA.DAT", bytes);
    r.exchange_pending = false;
}

namespace {

// The owed count: the pass's count less the cells of the range that are no value cells, told
// by the sweep's marks (a column's cells lie one apart there) or by the texts.
int16_t owed_count(const ProgramState& s, FormulaMemory& m) {
    const RangeResults& r = m.range;
    const size_t n = r.exchange_values.size();
    int count = r.count;
    size_t index = r.owed_first;
    if (m.in_sweep) {
        for (size_t k = 0; k < n; ++k, index += r.owed_step)
            if (!(sweep_mark(s, m, index) & kMarkValue)) --count;
    } else {
        for (size_t k = 0; k < n; ++k, index += r.owed_step) {
            if (!value_cell_text(s.cell_text[index])) --count;
        }
    }
    return static_cast<int16_t>(count);
}

}  // namespace

void settle_range_parts(const ProgramState& s, FormulaMemory& m, uint8_t parts) {
    RangeResults& r = m.range;
    const uint8_t todo = r.owed & parts;
    if (todo == 0) return;
    r.owed = static_cast<uint8_t>(r.owed & ~todo);
    const float* const v = r.exchange_values.data();
    const size_t n = r.exchange_values.size();
    // Each result as the pass would have folded it, cell by cell in range order.
    if (todo & kRangeSum) {
        float sum = 0;   // the sum of two singles in single is the double sum rounded
        for (size_t k = 0; k < n; ++k) sum += v[k];
        r.sum = sum;
    }
    if (todo & kRangeBounds) {
        float high = r.max, low = r.min;
        for (size_t k = 0; k < n; ++k) {
            if (v[k] > high) high = v[k];
            if (v[k] < low) low = v[k];
        }
        r.max = high;
        r.min = low;
    }
    if (todo & kRangeLookup) {   // the last value not above the key
        for (size_t k = n; k-- > 0;)
            if (v[k] <= r.owed_key) {
                r.lookup = v[k];
                break;
            }
    }
    if (todo & kRangeNpv) {
        const double key = r.owed_key;
        float npv = r.npv;
        int16_t period = r.npv_period;
        for (size_t k = 0; k < n; ++k, ++period)
            npv = to_single(static_cast<double>(npv) + v[k] / to_single(std::pow(key, period)));
        r.npv = npv;
        r.npv_period = period;
    }
    if (todo & kRangeCount) r.count = owed_count(s, m);
    if (todo & kRangeChoice) r.lchoose = lchoose_code(r.lchoose_col, r.lchoose_row);
}

float range_operator(Evaluation& e) {
    e.range_end_col = e.m.last_ref_col;
    e.range_end_row = e.m.last_ref_row;
    aggregate_range(e);
    return e.m.range.sum;
}

void aggregate_range(Evaluation& e) { range_pass(e, kRangeAll); }

void range_pass(Evaluation& e, uint8_t now) {
    RangeResults& r = e.m.range;
    // A range of no shape keeps the count of the pass before it: owed, it is worked out now,
    // while that pass's values are still at hand.
    const bool down = e.range_start_col == e.range_end_col;
    if (!down && e.range_start_row != e.range_end_row) settle_range_parts(e.s, e.m, kRangeCount);
    r.owed = 0;
    r.exchange_has_count = false;
    r.exchange_pending = true;
    r.sum = 0;
    start_range_results(r);
    const int16_t start_col = e.range_start_col, start_row = e.range_start_row;
    // Down a column, else along a row; any other shape is an error.
    if (!down && start_row != e.range_end_row) {
        r.exchange_values.clear();
        e.s.eval_error = ferr::bad_expression;
        return;
    }
    const int first = down ? start_row : start_col;
    const int last = down ? e.range_end_row : e.range_end_col;
    r.count = static_cast<int16_t>(last - first + 1);
    r.exchange_has_count = true;
    r.exchange_count = r.count;
    // A key of 1 or more chooses the cell it counts to, when the range reaches it.
    if (e.m.key_value >= 1) {
        const double key = e.m.key_value;   // its floor: whole below 2^63, a single beyond
        const double k = key < 0x1p63 ? static_cast<double>(static_cast<int64_t>(key)) : key;
        if (last >= first + k - 1) {
            const int chosen = static_cast<int>(first + k - 1);
            choose_cell(e, down ? start_col : chosen, down ? chosen : start_row);
        }
    }
    take_cells(e, start_col, start_row, down, last, now);
}

KeyText read_key_text(const std::string& key) {
    KeyText k;
    if (key.empty() || static_cast<unsigned char>(key[0]) < 'A') {
        k.kind = KeyKind::number;
        if (!key.empty() && key.back() == '%')
            k.value = to_single(text_to_number(key.substr(0, key.size() - 1)) / 100.0);
        else
            k.value = to_single(text_to_number(key));
        return k;
    }
    k.kind = KeyKind::cell;
    cell_of_reference_text(key, k.col, k.row);
    return k;
}

void read_first_function_argument(Evaluation& e) {
    e.key_text.clear();
    const int len = static_cast<int>(e.text.size());
    for (;;) {
        e.x += 1;
        std::string c = mid(e.text, e.x, 1);
        if (c == ",") break;
        e.key_text += c;
        if (e.x > len) {
            e.function_code = 0;
            return;
        }
    }
    const KeyText key = read_key_text(e.key_text);
    if (key.kind == KeyKind::number) {
        e.m.key_value = key.value;
    } else {
        e.m.last_ref_col = key.col;
        e.m.last_ref_row = key.row;
        e.m.key_value = e.s.value_at(key.col, key.row);
    }
}

namespace {

// The cells of a range text "A1:A9" of @DOTPROD: its first cell into start_col, start_row,
// its last into the last reference read.
void read_dotprod_range(Evaluation& e, const std::string& range, int16_t& start_col, int16_t& start_row) {
    const int colon = instr(range, ":");
    e.key_text = piece(range, 1, colon - 1);
    parse_cell_reference_text(e);
    start_col = e.m.last_ref_col;
    start_row = e.m.last_ref_row;
    e.key_text = mid(range, colon + 1);
    parse_cell_reference_text(e);
}

}  // namespace

void evaluate_dotprod(Evaluation& e) {
    ProgramState& s = e.s;
    FormulaMemory& m = e.m;
    e.dot_product = 0;
    const std::string& t = e.text;
    const int len = static_cast<int>(t.size());
    const int p = 10;
    const int c = instr(p, t, ",");
    const std::string range1 = piece(t, p, c - p);
    const std::string range2 = piece(t, c + 1, len - 1 - c);
    // The scan goes on after the "," that ends the first range.  When that lies before the call
    // (which then does not begin the formula), it would read the call again and again: the call
    // is refused and the scan stays where it is.
    const bool backwards = c + 1 < e.x;
    if (!backwards) e.x = c + 1;

    int16_t start_col = 0, start_row = 0;
    read_dotprod_range(e, range1, start_col, start_row);
    std::vector<float> dot_vector(101, 0.0f);   // released on every way out
    auto element = [&](int k) -> float& {
        if (k < 0 || k > 100) raise_error(err::subscript_out_of_range, "dot_vector");
        return dot_vector[k];
    };
    bool down_a_column = true;
    // Cell k of the range just read, along the first range's direction.
    auto cell = [&](int k) {
        return down_a_column ? s.value_at(start_col, start_row + k) : s.value_at(start_col + k, start_row);
    };
    // The pass's count holds the length - 1; an owed count is worked out first, as the count
    // is kept when the first range has no shape.
    settle_range_parts(s, m, kRangeCount);
    int16_t& count = m.range.count;
    if (start_col == m.last_ref_col) {
        count = static_cast<int16_t>(m.last_ref_row - start_row);
    } else if (start_row == m.last_ref_row) {
        count = static_cast<int16_t>(m.last_ref_col - start_col);
        down_a_column = false;
    } else {
        e.function_code = 0;
        return;
    }
    for (int k = 0; k <= count; ++k) element(k) = cell(k);
    read_dotprod_range(e, range2, start_col, start_row);
    const bool same_shape = down_a_column ? start_col == m.last_ref_col && m.last_ref_row - start_row == count
                                          : start_row == m.last_ref_row && m.last_ref_col - start_col == count;
    if (!same_shape || backwards) {
        e.function_code = 0;
        return;
    }
    for (int k = 0; k <= count; ++k)
        e.dot_product = to_single(static_cast<double>(e.dot_product) + static_cast<double>(cell(k)) * element(k));
}

}  // namespace qm
