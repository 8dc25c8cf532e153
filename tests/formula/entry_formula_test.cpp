// Formulas typed into cells through the whole program: what is stored, shown and reported.
#include "tests/support/program_run.h"

namespace qm::testing {
namespace {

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

TEST_F(FormulaEntry, RunTimeErrorEndsTheCommandWithItsNumber) {
    more_keys("=-8^0.5\r");
    EXPECT_EQ(row(24).substr(0, 8), "Errore 5");
}

}  // namespace
}  // namespace qm::testing
