// Program states set up by hand for tests and benchmarks (no start-up run).
#pragma once
#include <string>
#include <utility>

#include "core/program_state.h"
#include "formula/reference.h"
#include "platform/platform.h"

namespace qm::testing_support {

// The 96 x 512 stores: every cell gets fill_text, fill_value and flags 7, every column width 9.
inline void fill_sheet_stores(ProgramState& s, const ByteString& fill_text = "",
                              float fill_value = 0.0f) {
    const int cells = kSheetCols * kSheetRows;
    s.max_col = kSheetCols - 1;
    s.max_row = kSheetRows - 1;
    s.cell_text.make(cells);
    if (!fill_text.empty())
        for (int i = 0; i < cells; ++i) s.cell_text.write(static_cast<size_t>(i), fill_text);
    s.cell_value.assign(cells, fill_value);
    s.cell_flags.assign(cells, 7);
    s.column_width.assign(kSheetCols, 9);
}

// The stores filled as above, made ready for the formula engine on a headless 80 x 25 screen:
// external function table, screen geometry and number picture.  s.plat must already be set.
inline void set_up_formula_sheet(ProgramState& s, const ByteString& fill_text = "",
                                 float fill_value = 0.0f) {
    const int cells = kSheetCols * kSheetRows;
    fill_sheet_stores(s, fill_text, fill_value);
    s.print_range_marks.assign(cells, 0);
    s.external_function_table.assign(kMaxExternal + 1, "");
    s.screen_rows = 25;
    s.screen_cols = 80;
    s.wide_mode = 1;
    s.blank_line = std::string(80, ' ');
    s.degree_factor = 0.0174532924f;
    s.shown_col_count = 8;
    s.status_poke_offset = 2 * (25 * 80 - 12);
    s.number_picture_source = "         #########";
    s.plat->screen().set_screen_size(80, 25);
}

// A cell's text, value and flags put straight into the stores (no entry, no recalculation).
inline void put_cell(ProgramState& s, int col, int row, const ByteString& text, float value = 0,
                     int flags = 7) {
    s.write_text(col, row, text);
    s.value_at(col, row) = value;
    s.flags_at(col, row) = static_cast<int16_t>(flags);
}

// "" when the text store's record of value cells agrees with the texts, in both orders;
// otherwise the first cell where it does not.
inline std::string record_against_texts(const SheetState& s) {
    const CellBits& record = s.cell_text.value_cells();
    for (size_t i = 0; i < s.cell_text.size(); ++i) {
        const int col = static_cast<int>(i / kSheetRows), row = static_cast<int>(i % kSheetRows);
        const bool value = !s.cell_text[i].empty() && s.cell_text[i][0] == 'V';
        const bool across = (s.cell_text.value_cells().row(row)[col / 64] >> (col % 64)) & 1;
        if (record.holds(col, row) != value || across != value)
            return "cell " + std::to_string(col) + "," + std::to_string(row) + " text \"" + s.cell_text[i] + "\"";
    }
    return "";
}

// Column and row (0-based) of a cell name such as "B5" or "CR512".
inline std::pair<int, int> cell_at(const std::string& name) {
    ProgramState p;
    p.cell_body = name;
    p.loop_i = 1;
    p.scan_char = name.substr(0, 1);
    decode_reference(p);
    return {p.eval_col, p.eval_row};
}

}  // namespace qm::testing_support
