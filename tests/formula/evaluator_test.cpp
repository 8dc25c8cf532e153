// The scanner and the built-in functions: formulas and the values or errors they give.
#include <cmath>
#include <limits>

#include "tests/formula/formula_fixture.h"

namespace qm::testing_formula {
namespace {

// Compared exactly in check, since a tolerance built from an infinite expected value would be
// infinite too.
constexpr float kInf = std::numeric_limits<float>::infinity();

// One formula, the value it should give and the code expected in eval_error; error defaults to 0,
// so most cases give only the formula and its value.
struct Case {
    const char* formula;
    float expected;
    int error = 0;
};

class Evaluator : public FormulaRun {
protected:
    // The expected values below rest on these cells: A1+B1 is 9 and a pass over A1:A3 sums 5 + 2 +
    // 3 = 10, so A1:A3+1 gives 11.
    void SetUp() override {
        value("A1", 5);
        value("A2", 2);
        value("A3", 3);
        value("B1", 4);
        value("C1", -7);
    }
    // Each case is evaluated as the default cell Z500; the value is compared only when no error is
    // expected, as the error cases give none to compare.
    void check(const Case& c) {
        SCOPED_TRACE(c.formula);
        float v = eval(c.formula);
        EXPECT_EQ(s.eval_error, c.error);
        if (c.error == 0) {
            // The error value and infinity must match exactly; any other value may differ by one
            // part in a million plus 1e-7, so @PI and @TAN(60) pass after single-precision
            // rounding.
            if (std::isinf(c.expected) || c.expected == kErrorValue)
                EXPECT_EQ(v, c.expected);
            else
                EXPECT_NEAR(v, c.expected, std::fabs(c.expected) * 1e-6 + 1e-7);
        }
    }
};

TEST_F(Evaluator, LeftToRightWithoutPrecedence) {
    // Operators apply strictly left to right: 1+2*3 is (1+2)*3 = 9 and 2^3^2 is 8^2 = 64; a
    // dangling operator, a second number or a second decimal point gives a value rather than an
    // error, as 2+, 1 2 and 1.2.3 show.
    const Case cases[] = {
        {"", 0},          {"1+2*3", 9},     {"2^3^2", 64},       {"10-2-3", 5},
        {"1+1=2", 1},     {"3>2", 1},       {"2>3", 0},          {"1 2", 1},
        {"2A1", 2},       {"2*", 0},        {"2+", 2},           {"2/", kErrorValue},
        {"5/0", kErrorValue}, {"-5/0", kErrorValue}, {"50%", 0.5f}, {"10%*3", 0.3f},
        {".5", 0.5f},     {"1.2.3", 1.2f},  {"-A1", -5},         {"(-A1)", 0},
        {"(2*)", 2},      {"1-+1", 2},      {"3>-1", 0},         {" 1 + 2 ", 3},
        {"3*(2+@ABS(-4))", 18}, {"A1+B1", 9}, {"A1:A3+1", 11},   {"1+A1:A3", 10},
        {"A65537", 5},    {"@ERROR", kInf}, {"2>=2", 1},         {"2<>2", 0},
        {"3<=2", 0},      {"1E5", 1},       {"@PI", 3.14159265f}, {"A1*-1", -5},
    };
    for (const Case& c : cases) check(c);
}

// The typed number must equal the float literal exactly, and 0.001 must print as .001 after a
// leading blank.
TEST_F(Evaluator, TypedNumbersRoundOnceToSingle) {
    EXPECT_EQ(eval("0.001"), 0.001f);
    EXPECT_EQ(number_to_text(eval("0.001")), " .001");
    EXPECT_EQ(eval("123456.7"), 123456.7f);
    EXPECT_EQ(eval("3.3"), 3.3f);
}

// The result compares equal to 0, so only signbit shows the minus was kept.
TEST_F(Evaluator, ByteMinusBeforeReferenceGivesNegativeZero) {
    float v = eval("2*-A1");
    EXPECT_EQ(s.eval_error, 0);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(std::signbit(v));
}

// Screen and tones are cleared per case, so the prompt line must start with "AA7:" and the
// message, exactly one tone must sound, and work_text must still hold the formula as given.
TEST_F(Evaluator, FormulaErrorsAreReportedBehindTheCellName) {
    struct ErrCase {
        const char* formula;
        int error;
        const char* message;
    };
    const ErrCase cases[] = {
        {"A0", 4, "CELLA INESISTENTE"},      {"A513", 4, "CELLA INESISTENTE"},
        {"CS1", 4, "CELLA INESISTENTE"},     {"AB+1", 4, "CELLA INESISTENTE"},
        {"A+1", 3, "VARIABILE ERRATA"},      {"a1", 7, "'a' NON AMMESSO"},
        {"1,2", 7, "',' NON AMMESSO"},       {"@FOO(1)", 2, "FUNZIONE ERRATA"},
        {"1+@", 1, "ESPRESSIONE ERRATA"},    {"@ABS", 2, "FUNZIONE ERRATA"},
        {"(1+2", 6, "PARENTESI SBILANCIATE"}, {"1+2)", 6, "PARENTESI SBILANCIATE"},
        {"2!+3", 7, "'!' NON AMMESSO"},      {"A1:B2", 1, "ESPRESSIONE ERRATA"},
        {"@TRUE-1", 2, "FUNZIONE ERRATA"},   {"@FALSE+1", 2, "FUNZIONE ERRATA"},   {"@IF(1,2)", 2, "FUNZIONE ERRATA"},
        {"@MOD(7)", 2, "FUNZIONE ERRATA"},   {"@IF(1,2,@IF(0,5,6", 6, "PARENTESI SBILANCIATE"},
    };
    for (const ErrCase& c : cases) {
        SCOPED_TRACE(c.formula);
        plat->screen().clear_screen();
        plat->tones_.clear();
        s.work_text = c.formula;
        eval(c.formula, "AA7");
        EXPECT_EQ(s.eval_error, c.error);
        EXPECT_EQ(prompt_line().substr(0, 4 + std::string(c.message).size()),
                  std::string("AA7:") + c.message);
        EXPECT_EQ(plat->tones_.size(), 1u);
        EXPECT_EQ(s.work_text, c.formula);   // the text as received comes back
    }
}

// Twenty nested parentheses still evaluate; twenty-one set error 5.
TEST_F(Evaluator, ParenthesisDepthLimit) {
    std::string ok = std::string(20, '(') + "1" + std::string(20, ')');
    EXPECT_EQ(eval(ok), 1);
    EXPECT_EQ(s.eval_error, 0);
    std::string deep = std::string(21, '(') + "1" + std::string(21, ')');
    eval(deep);
    EXPECT_EQ(s.eval_error, 5);
}

// The report writes only its own characters: the x's after the 20-character message stay on row
// 24.
TEST_F(Evaluator, ReportDoesNotClearThePromptLine) {
    plat->screen().set_cursor_position(24, 1);
    plat->screen().print_text(std::string(40, 'x'));
    eval("A0", "B2");
    EXPECT_EQ(prompt_line().substr(0, 40), "B2:CELLA INESISTENTExxxxxxxxxxxxxxxxxxxx");
}

// With the cursor at column 10, row 40, a bad reference moves last_used_col and last_used_row to
// the cursor's position.
TEST_F(Evaluator, BadReferenceRaisesUsedExtentToCursor) {
    s.cursor_col = 10;
    s.cursor_row = 40;
    eval("A0");
    EXPECT_EQ(s.last_used_col, 10);
    EXPECT_EQ(s.last_used_row, 40);
}

// A trailing "!" sets freeze_flag to -1 and is dropped from work_text; an earlier "!" is error 7,
// and a formula without it sets the flag back to 0.
TEST_F(Evaluator, FreezeMarkOnlyAtTheEnd) {
    EXPECT_EQ(eval("2+3!"), 5);
    EXPECT_EQ(s.freeze_flag, -1);
    EXPECT_EQ(s.work_text, "2+3");
    eval("2+3");
    EXPECT_EQ(s.freeze_flag, 0);
}

// Run-time errors are thrown as RuntimeError with a code instead of being left in eval_error;
// -8^0.5 gives code 5.
TEST_F(Evaluator, RunTimeErrorsEndTheEvaluation) {
    try {
        eval("-8^0.5");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, 5);
    }
    // A range pass before the error still reaches the exchange file.
    EXPECT_THROW(eval("(A1:A3)-18^0.5"), RuntimeError);
    // The count comes first, then each value of A1:A3 on its own line: 3, then 5, 2, 3.
    EXPECT_EQ(exchange_file(), " 3 \r\n 5 \r\n 2 \r\n 3 \r\n");
    // A ROUND( with fewer than two characters after it.
    EXPECT_THROW(eval("@ROUND(1"), RuntimeError);
}

// Angles are in degrees, so @TAN at 90, 270 and -90 gives the error value; @ROUND takes the digit
// count first, -1 rounding 1234 to 1230; @OR adds (1 + 1 = 2) and @AND multiplies (5 * 4 * 2 =
// 40).
TEST_F(Evaluator, BuiltinFunctions) {
    const Case cases[] = {
        {"@INT(-2.7)", -2},        {"@INT(2.7)", 2},           {"@ROUND(2,1.005)", 1},
        {"@ROUND(0,-2.5)", -3},    {"@ROUND(0,-2.2)", -2},     {"@ROUND(-1,1234)", 1230},
        {"@ROUND(3.14159)", 3.14f}, {"@EXP(88)", 1.6516363e38f}, {"@EXP(88.5)", kErrorValue},
        {"@TAN(90)", kErrorValue}, {"@TAN(270)", kErrorValue}, {"@TAN(-90)", kErrorValue},
        {"@TAN(45)", 1},           {"@TAN(60)", 1.7320508f},   {"@ASIN(1)", 90},
        {"@ASIN(-1)", -90},        {"@ACOS(-1)", 180},         {"@ASIN(1.5)", kErrorValue},
        {"@ACOS(0)", 90},          {"@FACT(0)", 1},            {"@FACT(1)", 1},
        {"@FACT(5)", 120},         {"@FACT(34)", kErrorValue}, {"@FACT(-1)", kErrorValue},
        {"@FACT(2.5)", kErrorValue}, {"@NOT(0)", 1},           {"@NOT(7)", 0},
        {"@SQRT(16)", 4},          {"@SQRT(-1)", kErrorValue}, {"@LN(0)", kErrorValue},
        {"@LOG10(1000)", 3},       {"@SGN(C1)", -1},           {"@ABS(C1)", 7},
        {"@SIN(30)", 0.5f},        {"@COS(60)", 0.5f},         {"@ATAN(1)", 45},
        {"@ABS (C1)", 7},          {"@MOD(7,3)", 1},           {"@MOD(@MOD(9,5),3)", 1},
        {"@IF(A1>=0,1,-1)", 1},    {"@IF(C1>=0,1,-1)", -1},    {"@OR(A1>1,B1>1)", 2},
        {"@AND(A1,B1,A2)", 40},    {"@SUM(A1,B1,5)", 14},      {"@SUM(A1..A3)", 10},
        {"@SUM(5,A1:A3)", 10},     {"@SUM(A1:A3,5)", 15},      {"@TRUE", 1},
        {"@FALSE", 0},             {"@NA", 1},                 {"@IF(@IF(1,0,1),5,6)", 6},
        {"@IF(1,@IF(0,2,3),4)", 3}, {"@MOD(@IF(1,9,0),4)", 1},
    };
    for (const Case& c : cases) check(c);
}

// The argument is returned, and delta_flag becomes 1 for a nonzero argument and 0 for zero.
TEST_F(Evaluator, DeltaSetsTheIterationFlag) {
    EXPECT_EQ(eval("@DELTA(3)"), 3);
    EXPECT_EQ(s.delta_flag, 1);
    EXPECT_EQ(eval("@DELTA(0)"), 0);
    EXPECT_EQ(s.delta_flag, 0);
}

// C7 is row 7, column 3, so 7*100+3 = 703; @WIDTH reads width_of(2), the 0-based index of column
// C.
TEST_F(Evaluator, PositionFunctions) {
    s.width_of(2) = 12;
    EXPECT_EQ(eval("@ROW*100+@COL", "C7"), 703);
    EXPECT_EQ(eval("@WIDTH", "C7"), 12);
    s.iteration_count = 4;
    EXPECT_EQ(eval("@ITERCNT", "C7"), 4);
}

// @ISERROR and @ISNA test the flags of the last cell referenced, not the value: D1+B1 ends on B1,
// so it reads 0. With D1's flags at 71 @ISERROR is 1; at 135 @ISNA is 1.
TEST_F(Evaluator, IsErrorTestsTheLastReferenceRead) {
    formula("D1", "@ERROR");
    s.flags_at(3, 0) = 71;
    EXPECT_EQ(eval("@ISERROR(D1)"), 1);
    EXPECT_EQ(eval("@ISERROR(D1+B1)"), 0);   // tests B1
    EXPECT_EQ(eval("@ISERROR(B1+D1)"), 1);
    EXPECT_EQ(eval("@ISNA(D1)"), 0);
    s.flags_at(3, 0) = 135;
    EXPECT_EQ(eval("@ISNA(D1)"), 1);
    // Without a reference the evaluated cell itself is tested.
    formula("E1", "@ISERROR(5)+@ERROR");
    EXPECT_EQ(eval("@ISERROR(5)", "E1"), 1);
}

TEST_F(Evaluator, StateCarriesBetweenEvaluations) {
    // A ":" before any reference takes the last reference of an earlier evaluation.
    eval("A1");
    // The range runs from A1, read by the earlier evaluation, to A3: 5 + 2 + 3 = 10.
    EXPECT_EQ(eval(":A3"), 10);
    // A range function without a range returns the last range pass of any formula.
    eval("@SUM(A1:A3)");
    // 5 is the largest of 5, 2, 3 from the earlier pass over A1:A3, not the argument.
    EXPECT_EQ(eval("@MAX(5)"), 5);
}

}  // namespace
}  // namespace qm::testing_formula
