// Formulas typed into cells through the whole program: what is stored, shown and reported.
#include "tests/support/program_run.h"

namespace qm::testing_formula {
namespace {

using testing_support::WholeProgram;

class FormulaEntry : public WholeProgram {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        start();
    }
};

TEST_F(FormulaEntry, SelfReferenceShowsTheAutomaticSweep) {
    more_keys("=A1+1\r");
    EXPECT_EQ(cell(0, 0), "VG0A1+1");
    EXPECT_EQ(s.value_at(0, 0), 2);   // entry gives 1, the sweep that follows 2
    EXPECT_EQ(row(4).substr(3, 9), "        2");
}

TEST_F(FormulaEntry, TypedDecimalsRoundOnce) {
    more_keys("0.001\r");
    EXPECT_EQ(s.value_at(0, 0), 0.001f);
    EXPECT_EQ(row(4).substr(3, 9), "     .001");
}

TEST_F(FormulaEntry, ErrorReportOnThePromptLineWithTheTone) {
    plat->tones_.clear();
    more_keys("=A0\r");
    EXPECT_EQ(row(24).substr(0, 20), "A1:CELLA INESISTENTE");
    EXPECT_FALSE(plat->tones_.empty());
    EXPECT_EQ(cell(0, 0), "VG0A0");
}

TEST_F(FormulaEntry, HashReferenceIsInlinedIntoTheStoredText) {
    s.write_text(1, 0, "VG02*3");
    more_keys("=B1#+1\r");
    EXPECT_EQ(cell(0, 0), "VG0(2*3)+1");
    EXPECT_EQ(s.value_at(0, 0), 7);
}

// Ranges of every shape in the arguments of the functions, typed into E1 beside A1:A3 (1, 2, 3)
// and C1:C3 (10, 20, 30): each entry comes back at once with its value or its formula error.
// A @DOTPROD reads its first range from the tenth character of the formula; one whose range so
// read ends before the call would read the call again without end, and is refused.
TEST_F(FormulaEntry, RangesOfEveryShapeGiveAValueOrAnErrorAtOnce) {
    struct Case {
        const char* formula;
        const char* report;   // the prompt line's start; "" none
        const char* shown;    // E1 as shown (for a value)
    };
    const Case cases[] = {
        {"@IF(@IF(@MAX(D10:E10),2,@DOTPROD(E4..F3,D5:E5)),1,0)", "E1:FUNZIONE ERRATA", nullptr},
        {"@DOTPROD(A1:A3,C1:C3)+@DOTPROD(A1:A3,C1:C3)", "E1:FUNZIONE ERRATA", nullptr},
        {"@AVERAGE(A1:A3)+@DOTPROD(A1:A3,C1:C3)", "", "      142"},
        {"@DOTPROD(A3:A1,C3:C1)", "", "        0"},
        {"@DOTPROD(A1:C3,C1:C3)", "E1:FUNZIONE ERRATA", nullptr},
        {"@DOTPROD(A1:A3,C3..C1)", "E1:FUNZIONE ERRATA", nullptr},
        {"@SUM(A3:A1)", "", "        0"},
        {"@SUM(A1:C3)", "E1:ESPRESSIONE ERRATA", nullptr},
        {"@COUNT(A3..A1)", "", "       -1"},
        {"@AVERAGE(A3..A1)", "", "        0"},
        {"@MIN(C1:A1)", "", "    ERROR"},
        {"@MAX(A1..A2:C2)", "", "       20"},
        {"@COUNT(A1:A3:C3)", "", "        2"},
        {"@LOOKUP(2,A3:A1)", "", "       NA"},
        {"@CHOOSE(1,C3..A1)", "E1:ESPRESSIONE ERRATA", nullptr},
        {"@NPV(10%,A1:C1)", "", " 8.422238"},
        {"@ABS(A3:A1)+@IF(A3:A1,1,2)", "", "        2"},
        {"@ROUND(1,A1..A3)", "", "        6"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        for (int r = 0; r < 3; ++r) {
            s.write_text(0, r, "VG0" + std::to_string(r + 1));
            s.value_at(0, r) = static_cast<float>(r + 1);
            s.write_text(2, r, "VG0" + std::to_string(10 * (r + 1)));
            s.value_at(2, r) = static_cast<float>(10 * (r + 1));
        }
        s.write_text(4, 0, "");
        go(4, 0);
        more_keys(std::string("=") + c.formula + "\r");
        EXPECT_EQ(cell(4, 0), std::string("VG0") + c.formula);
        const std::string report = c.report;
        EXPECT_EQ(row(24).substr(0, report.size() + 1), report + " ");
        if (c.shown) {
            EXPECT_EQ(row(4).substr(39, 9), c.shown);
        }
    }
}

TEST_F(FormulaEntry, RunTimeErrorEndsTheCommandWithItsNumber) {
    more_keys("=-8^0.5\r");
    EXPECT_EQ(row(24).substr(0, 8), "Errore 5");
}

}  // namespace
}  // namespace qm::testing_formula
