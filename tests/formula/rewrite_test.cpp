// Rewriting of typed formulas into the scanner's syntax, "#" inlining, and the cell-name
// reader and re-writer.
#include "tests/formula/formula_fixture.h"

namespace qm::testing_formula {
namespace {

// Points the evaluated cell at `where`, C7 unless given, rewrites a copy of the typed text held by
// an Evaluation, checks that s.work_text is left as typed, and returns the rewritten text. With C7
// the one-based @ROW and @COL become 7 and 3.
class Rewrite : public FormulaRun {
protected:
    std::string rewrite(const std::string& text, const std::string& where = "C7") {
        auto [c, r] = at(where);
        s.eval_col = static_cast<int16_t>(c);
        s.eval_row = static_cast<int16_t>(r);
        s.work_text = text;
        Evaluation e(s);
        rewrite_formula_text(e);
        EXPECT_EQ(s.work_text, text);
        return e.text;
    }
};

// Single-byte operator codes the rewriter writes; the cases below show 242 for ">=", 243 for "<="
// and 247 for "<>".
const std::string M(1, static_cast<char>(196));    // unary minus
const std::string GE(1, static_cast<char>(242));
const std::string LE(1, static_cast<char>(243));
const std::string NE(1, static_cast<char>(247));

// The cases pin the exact output even for odd input: unclosed calls are completed, a truncated
// @SUM keeps only what it had, and "E" is taken as an exponent wherever it stands, inside @TRUE
// too.
TEST_F(Rewrite, TextReplacements) {
    struct {
        std::string in, out;
    } cases[] = {
        {"@OR(A1>1,B1>1)", "((A1>1)+(B1>1))"},
        {"@AND(A1,B1,C1)", "((A1)*(B1)*(C1))"},
        {"@OR(1,0", "((1)+(0))"},
        {"@IF(A1>=0,1,-1)", "((A1" + GE + "0)*(1))+(@NOT(A1" + GE + "0)*(" + M + "1))"},
        {"@IF(a,b,c,d)", "((a)*(b,c))+(@NOT(a)*(d))"},
        // An unclosed call inside the last part of an unclosed call takes the outer call's ")".
        {"@IF(1,2,@IF(0,5,6", "((1)*(2))+(@NOT(1)*(((0)*(5))+(@NOT(0)*(6)))"},
        {"@MOD(7,3)", "(7-(3*@INT(7/3)))"},
        {"@MOD(7,3", "@MOD(7,3"},
        {"@SUM(A1,B1,5)", "(A1+B1+5)"},
        {"@SUM(A1..A9)", "(A1:A9)"},
        {"@SUM(A1,B1", "(A1+"},
        {"1.5E+07", "1.5*(10^07)"},
        {"2E-3", "2/(10^3)"},
        {"2E-3*A1", "2/(10^3*)A1"},
        {"@TRUE-1", "@TRU/(10^1)"},
        {"@TRUE", "1"},
        {"@NAME(1)", "1ME(1)"},
        {"A1...B2", "A1:.B2"},
        {"@ROW+@COL", "7+3"},
        {"-5+-3", "-5+" + M + "3"},
        {"1<=2<>3", "1" + LE + "2" + NE + "3"},
        {"@ERROR", "(1.7*10^38)"},
        {"@PI*2", "3.141592654*2"},
    };
    for (const auto& c : cases) EXPECT_EQ(rewrite(c.in), c.out) << c.in;
}

// Both levels must go, and the value must still hold: @MOD(9,5) is 4, and @MOD(4,3) is 1.
TEST_F(Rewrite, NestedModRewritesEveryCopy) {
    std::string out = rewrite("@MOD(@MOD(9,5),3)");
    EXPECT_EQ(out.find("@MOD"), std::string::npos);
    EXPECT_EQ(eval("@MOD(@MOD(9,5),3)"), 1);
    // Each rewritten call opens the next "@MOD(" written before it, one comma fewer each time.
    std::string chain;
    // Twelve bare names share one "(" and twelve "1," before "5)", so only rewriting inward from
    // the last name can consume them all.
    for (int i = 0; i < 12; ++i) chain += "@MOD";
    chain += "(";
    for (int i = 0; i < 12; ++i) chain += "1,";
    EXPECT_EQ(rewrite(chain + "5)").find("@MOD"), std::string::npos);
}

// Ten arguments fit the table; the eleventh throws code 9, and the rewriter still works on the
// next call.
TEST_F(Rewrite, ElevenArgumentsOverflowThePositionTable) {
    EXPECT_NO_THROW(rewrite("@OR(1,2,3,4,5,6,7,8,9,10)"));
    try {
        rewrite("@OR(1,2,3,4,5,6,7,8,9,10,11)");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, 9);
    }
    EXPECT_EQ(rewrite("@AND(1,2)"), "((1)*(2))");
}

// Each @IF writes its condition twice, so 24 levels would copy the innermost text about 2^24
// times; eval must stop with error 5 instead.
TEST_F(Rewrite, DoublingIfIsBounded) {
    std::string f = "1";
    for (int i = 0; i < 24; ++i) f = "@IF(" + f + ",1,0)";
    eval(f);
    EXPECT_EQ(s.eval_error, 5);   // "TROPPE PARENTESI"
}

// The evaluated cell is E5 (column 4, row 4, zero-based); inlining reads other cells but must
// restore it.
TEST_F(Rewrite, HashInlinesTheReferencedFormula) {
    formula("A1", "2*B1");
    formula("AB12", "5");
    formula("C1", "7");
    s.work_text = "A1#";
    s.eval_col = 4;
    s.eval_row = 4;
    inline_hashes();
    EXPECT_EQ(s.work_text, "(2*B1)");
    s.work_text = "AB12#+C1#";
    inline_hashes();
    EXPECT_EQ(s.work_text, "(5)+(7)");
    EXPECT_EQ(s.eval_col, 4);   // the evaluated cell is kept
    EXPECT_EQ(s.eval_row, 4);
    // An empty cell inlines as "()"; row 0 does not exist, so "A0#" throws.
    s.work_text = "D9#";   // empty cell
    inline_hashes();
    EXPECT_EQ(s.work_text, "()");
    s.work_text = "A0#";
    EXPECT_THROW(inline_hashes(), RuntimeError);
}

// A1 and B1 inline each other without end; the parentheses in their texts balance each copy, so
// only the cycle limit stops it, with error 7.
TEST_F(Rewrite, EndlessHashCycleStopsAndIsRefused) {
    formula("A1", "1)+B1#+(1");
    formula("B1", "1)+A1#+(1");
    eval("A1#+1", "C3");
    EXPECT_EQ(s.eval_error, 7);
    EXPECT_NE(prompt_line().find("'#' NON AMMESSO"), std::string::npos);
}

// 2*3+1 gives 7, and the text kept for storing is the inlined one, not "A1#+1".
TEST_F(Rewrite, HashInliningIsWhatValueEntryStores) {
    formula("A1", "2*B1");
    value("B1", 3);
    EXPECT_EQ(eval("A1#+1"), 7);
    EXPECT_EQ(s.work_text, "(2*B1)+1");
}

// The name is read from the one-based position loop_i; columns and rows come out zero-based,
// loop_i ends past the name and scan_char holds the next character. "A0" and "A" give row -1;
// "ABC1" stops after "AB", column 27.
TEST_F(Rewrite, DecodeReference) {
    struct {
        const char* text;
        int col, row, next;
        const char* old_text;
    } cases[] = {
        {"A1", 0, 0, 3, "A1"},     {"AA10", 26, 9, 5, "AA10"}, {"AZ3", 51, 2, 4, "AZ3"},
        {"BA1", 52, 0, 4, "BA1"},  {"CR512", 95, 511, 6, "CR512"}, {"ZZ1", 701, 0, 4, "ZZ1"},
        {"A007", 0, 6, 5, "A007"}, {"A0", 0, -1, 3, "A0"},     {"A", 0, -1, 2, "A"},
        {"B12+C3", 1, 11, 4, "B12"}, {"ABC1", 27, -1, 3, "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        s.cell_body = c.text;
        s.loop_i = 1;
        s.scan_char = std::string(c.text).substr(0, 1);
        decode_reference(s);
        EXPECT_EQ(s.eval_col, c.col);
        EXPECT_EQ(s.eval_row, c.row);
        EXPECT_EQ(s.loop_i, c.next);
        EXPECT_EQ(s.ref_old_text, c.old_text);
        EXPECT_EQ(s.scan_char, mid(c.text, c.next, 1));
    }
    // With no current character there is no name to read, and the call throws.
    s.scan_char = "";
    EXPECT_THROW(decode_reference(s), RuntimeError);
}

TEST_F(Rewrite, RewriteAndSpliceReferences) {
    // The rewritten body; `inside` tells whether the moved reference stayed on the sheet.
    bool inside = false;
    // Splits the first name in `body`, moves it, and splices the new name back in; `inside` gets
    // rewrite_reference's answer.
    auto shift = [&](const std::string& body, int dcol, int drow) {
        s.cell_body = body;
        s.loop_i = 1;
        s.scan_char = body.substr(0, 1);
        split_reference(s);
        s.eval_col = static_cast<int16_t>(s.eval_col + dcol);
        s.eval_row = static_cast<int16_t>(s.eval_row + drow);
        inside = rewrite_reference(s);
        return s.cell_body;
    };
    EXPECT_EQ(shift("Z9+A1", 1, 0), "AA9+A1");
    EXPECT_EQ(s.loop_i, 3);
    EXPECT_TRUE(inside);
    EXPECT_EQ(shift("AA9+A1", -1, 0), "Z9+A1");
    EXPECT_EQ(s.loop_i, 3);
    // Off the sheet the reference stays as written and the caller is told (it sounds the tone).
    plat->tones_.clear();
    // Row -1 and the column past CR are off the sheet; rewrite_reference sounds no tone itself,
    // which tones_ staying empty confirms.
    EXPECT_EQ(shift("A1", 0, -1), "A1");
    EXPECT_FALSE(inside);
    EXPECT_EQ(shift("CR5", 1, 0), "CR5");
    EXPECT_FALSE(inside);
    EXPECT_TRUE(plat->tones_.empty());
}

}  // namespace
}  // namespace qm::testing_formula
