// Formula texts far beyond what anyone types: deep nesting and great lengths end in the
// formula error for too many parentheses, never in a crash.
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

}  // namespace
}  // namespace qm::testing_formula
