// The worksheet set up by hand on the headless 80 x 25 screen, for driving the formula engine
// directly.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/program_state.h"
#include "formula/evaluation.h"
#include "formula/formula.h"
#include "formula/ranges.h"
#include "formula/reference.h"
#include "formula/rewrite.h"
#include "formula/scanner.h"
#include "platform/number_text.h"
#include "screen/prompt_status.h"
#include "tests/support/headless_run.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_formula {

using testing_support::HeadlessRun;
using testing_support::cell_at;

class FormulaRun : public HeadlessRun {
protected:
    FormulaRun() {
        fresh_sheet();
        s.highlight_fg_color = 0;
        s.highlight_bg_color = 7;
        s.cell_fg = 7;
    }

    // Column and row (0-based) of a cell name.
    static std::pair<int, int> at(const std::string& name) { return cell_at(name); }
    void value(const std::string& name, float v) {
        auto [c, r] = at(name);
        s.write_text(c, r, "VG0" + number_to_text(v));
        s.value_at(c, r) = v;
        note_used(c, r);
    }
    void formula(const std::string& name, const std::string& f) {
        auto [c, r] = at(name);
        s.write_text(c, r, "VG0" + f);
        note_used(c, r);
    }
    void label(const std::string& name, const std::string& text) {
        auto [c, r] = at(name);
        s.write_text(c, r, "LL0" + text);
        note_used(c, r);
    }
    float val(const std::string& name) {
        auto [c, r] = at(name);
        return s.value_at(c, r);
    }
    int16_t flags(const std::string& name) {
        auto [c, r] = at(name);
        return s.flags_at(c, r);
    }
    // Evaluates a formula as the cell `where`, a formula error shown as the screen shows it;
    // the result, eval_error left in the state.
    float eval(const std::string& f, const std::string& where = "Z500") {
        auto [c, r] = at(where);
        s.work_text = f;
        s.eval_col = static_cast<int16_t>(c);
        s.eval_row = static_cast<int16_t>(r);
        evaluate_formula(s, {.formula_error = show_formula_error});
        return s.eval_result;
    }
    // The range exchange file as an outside function started now would read it (it is
    // written out just before one runs).
    std::string exchange_file() {
        flush_exchange_file(s, formula_memory(s));
        return read("ZQDATA.DAT");
    }
    // The "#" references of work_text inlined, as an evaluation starts.
    void inline_hashes() {
        Evaluation e(s);
        inline_hash_references(e);
    }
    std::string prompt_line() const { return row(24); }   // the whole row, blanks kept
};

}  // namespace qm::testing_formula
