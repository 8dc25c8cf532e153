// A program state with an empty 96 x 512 sheet on a headless 80 x 25 screen, for driving the
// formula engine directly.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/routines.h"
#include "formula/engine.h"
#include "formula/reference.h"
#include "platform/number_text.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_support {

class FormulaRun : public HeadlessRun {
protected:
    FormulaRun() {
        const int cells = kSheetCols * kSheetRows;
        s.max_col = kSheetCols - 1;
        s.max_row = kSheetRows - 1;
        s.cell_text.assign(cells, "");
        s.cell_value.assign(cells, 0.0f);
        s.cell_flags.assign(cells, 7);
        s.column_width.assign(kSheetCols, 9);
        s.print_range_marks.assign(cells, 0);
        s.eval_accumulator.assign(kEvalLevels, 0.0f);
        s.level_operator.assign(kEvalLevels, 0);
        s.level_function.assign(kEvalLevels, 0);
        s.external_function_table.assign(kMaxExternal + 1, "");
        s.screen_rows = 25;
        s.screen_cols = 80;
        s.wide_mode = 1;
        s.blank_line = std::string(80, ' ');
        s.degree_factor = 0.0174532924f;
        s.shown_col_count = 8;
        s.highlight_fg_color = 0;
        s.highlight_bg_color = 7;
        s.cell_fg = 7;
        s.status_poke_offset = 2 * (25 * 80 - 12);
        s.number_picture_source = "         #########";
        plat->screen().set_screen_size(80, 25);
    }

    // Column and row (0-based) of a cell name.
    static std::pair<int, int> at(const std::string& name) {
        ProgramState p;
        p.cell_body = name;
        p.loop_i = 1;
        p.scan_char = name.substr(0, 1);
        decode_reference_in(p);
        return {p.eval_col, p.eval_row};
    }
    void value(const std::string& name, float v) {
        auto [c, r] = at(name);
        s.text_at(c, r) = "VG0" + number_to_text(v);
        s.value_at(c, r) = v;
        extend(c, r);
    }
    void formula(const std::string& name, const std::string& f) {
        auto [c, r] = at(name);
        s.text_at(c, r) = "VG0" + f;
        extend(c, r);
    }
    void label(const std::string& name, const std::string& text) {
        auto [c, r] = at(name);
        s.text_at(c, r) = "LL0" + text;
        extend(c, r);
    }
    float val(const std::string& name) {
        auto [c, r] = at(name);
        return s.value_at(c, r);
    }
    int16_t flags(const std::string& name) {
        auto [c, r] = at(name);
        return s.flags_at(c, r);
    }
    void extend(int c, int r) {
        if (c > s.last_used_col) s.last_used_col = static_cast<int16_t>(c);
        if (r > s.last_used_row) s.last_used_row = static_cast<int16_t>(r);
    }
    // Evaluates a formula as the cell `where`; the result, eval_error left in the state.
    float eval(const std::string& f, const std::string& where = "Z500") {
        auto [c, r] = at(where);
        s.work_text = f;
        s.eval_col = static_cast<int16_t>(c);
        s.eval_row = static_cast<int16_t>(r);
        evaluate_formula(s);
        return s.eval_accumulator[0];
    }
    std::string prompt_line() const { return row(24); }
};

}  // namespace qm::testing_support
