// Formula texts far beyond what anyone types: deep nesting and great lengths end in the
// formula error for too many parentheses, never in a crash.
#include <vector>

#include "formula/memory.h"
#include "tests/formula/formula_fixture.h"

namespace qm::testing_formula {
namespace {

class RewriteLimits : public FormulaRun {};

std::string nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
    std::string f;
    f.reserve((open.size() + close.size()) * n + inner.size());
    for (int i = 0; i < n; ++i) f += open;
    f += inner;
    for (int i = 0; i < n; ++i) f += close;
    return f;
}

std::string repeated(const std::string& piece, size_t n) {
    std::string f;
    f.reserve(piece.size() * n);
    for (size_t i = 0; i < n; ++i) f += piece;
    return f;
}

TEST_F(RewriteLimits, DeepNestingIsRefused) {
    const std::string cases[] = {
        nested("@IF(", "1", ",1,0)", 15000),
        nested("@MOD(", "9", ",5)", 20000),
        nested("@OR(", "1", ",0)", 20000),
        nested("@AND(", "1", ")", 20000),
        nested("@SUM(", "1", ",2)", 20000),
        nested("(", "1", ")", 100000),
        repeated("@IF(1,2,", 20000),   // unclosed calls, each inside the last part of the one before
        repeated("@OR(1,", 20000),
        repeated("@SUM(1,", 20000),
        repeated("@MOD", 20000) + "(1,2)",   // each rewritten call completes the name before it
    };
    for (const auto& f : cases) {
        eval(f);
        EXPECT_NE(s.eval_error, 0) << f.substr(0, 20);
    }
}

TEST_F(RewriteLimits, LongTextsAreRefusedAndRefusedAgainFromTheCache) {
    const std::string cases[] = {
        repeated("E+00", 1u << 20),       // 4 MB, longer than the bound before any step
        "1" + repeated("E-00", 200000),   // within it, beyond it after the exponent step
        repeated("@PI+", 300000) + "1",
    };
    for (const auto& f : cases) {
        for (int pass = 0; pass < 2; ++pass) {
            formula("B2", f);
            s.loop_col = 1;
            s.loop_row = 1;
            evaluate_stored_cell(s);
            EXPECT_EQ(s.eval_error, 5) << f.substr(0, 20) << " pass " << pass;
        }
    }
}

TEST_F(RewriteLimits, CellsInliningThemselvesStopAtTheBound) {
    // Each "#" copies the cell's own 4 KB formula into it again.
    const std::string body = "A1#+" + repeated("1+", 2000) + "1";
    formula("A1", body);
    eval(body, "A1");
    EXPECT_NE(s.eval_error, 0);
    // Inlining keeps the scan's rule: after a copy longer than what it replaced, the scan goes on
    // inside the copy, from the position after the "#".
    formula("C1", "D1#");
    formula("D1", "7");
    s.work_text = "C1#+D1#";
    inline_hashes();
    EXPECT_EQ(s.work_text, "(D1#)+(7)");
}

// Crafted sheets: formulas of many exponents ending in a "#" reference to the cell itself or to
// the next cell, and trees of "#" references.  Each inlining copies in texts of a bounded
// length, whatever the cells it reaches hold; a text too long to keep compiled keeps neither
// a compiled form nor a rewritten text, and evaluates as the scanner does.
TEST_F(RewriteLimits, LongTextsAreEvaluatedAsTextAndInliningCopiesABoundedText) {
    const int kCells = 40;
    for (int r = 1; r <= kCells; ++r) {
        const std::string n = std::to_string(r), next = std::to_string(r + 1);
        formula("A" + n, repeated("E+00", 1000) + "A" + n + "#");
        formula("B" + n, repeated("E+00", 250) + "B" + next + "#");
        formula("C" + n, repeated("1+", 100) + "C" + next + "#+C" + next + "#");
    }
    formula("D1", "A1+1");   // short: kept compiled
    for (const char* cell : {"A1", "B1", "C1"}) {
        auto [c, r] = at(cell);
        s.work_text = s.text_at(c, r).substr(3);
        const size_t own = s.work_text.size();
        inline_hashes();
        EXPECT_LE(s.work_text.size(), own + kMaxInlinedLength + 2) << cell;
        EXPECT_NE(s.work_text.find('#'), std::string::npos) << cell << ": the rest is left to the scanner";
    }
    std::vector<float> with_forms;   // the values swept with compiled forms
    for (bool compiled : {true, false}) {
        formula_memory(s).use_compiled_formulas = compiled;
        recalculate_cells(s);
        recalculate_cells(s);
        std::vector<float> values(s.cell_value.begin(), s.cell_value.end());
        if (compiled) {
            const FormulaMemory& m = formula_memory(s);
            // What is kept is within the bound; the long ones (every cell of A, the first of
            // the chain and of the tree) keep nothing.
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < kCells; ++row) {
                    const size_t k = store_index(col, row);
                    const CompiledFormula& f = m.compiled_formulas[k];
                    const RewriteCacheEntry& entry = m.rewrite_cache[k];
                    EXPECT_TRUE(!f.valid || f.source_size <= kMaxKeptFormulaLength);
                    EXPECT_TRUE(entry.source.size() <= kMaxKeptFormulaLength &&
                                entry.rewritten.size() <= kMaxKeptFormulaLength);
                    if (col == 0 || row == 0) {
                        EXPECT_FALSE(f.valid || f.steps || !f.text.empty());
                        EXPECT_TRUE(entry.source.empty() && entry.rewritten.empty());
                    }
                }
            const CompiledFormula& kept = m.compiled_formulas[store_index(3, 0)];
            EXPECT_TRUE(kept.valid && kept.usable);
            EXPECT_LE(m.last_compiled.rewritten.size(), kMaxKeptFormulaLength);
        }
        if (compiled) with_forms = values;
        else EXPECT_TRUE(values == with_forms);
    }
    EXPECT_EQ(val("D1"), kErrorValue + 1);
}

}  // namespace
}  // namespace qm::testing_formula
