// Recalculation sweeps and the ERROR / NA status carried from cell to cell.
#include "app/main_loop.h"
#include "formula/lchoose.h"
#include "tests/formula/formula_fixture.h"
#include "screen/grid.h"

namespace qm::testing_formula {
namespace {

class Recalc : public FormulaRun {};

TEST_F(Recalc, SweepOrderDecidesForwardReferences) {
    formula("B1", "A2+0");
    formula("A2", "C1+0");
    value("C1", 5);
    s.calc_by_rows = 0;
    recalculate_sheet(s);
    EXPECT_EQ(val("B1"), 5);   // A2 comes before B1 by columns

    value("C1", 9);
    s.calc_by_rows = 1;
    recalculate_sheet(s);
    EXPECT_EQ(val("A2"), 9);
    EXPECT_EQ(val("B1"), 5);   // B1 (row 1) came before A2 (row 2)
    recalculate_sheet(s);
    EXPECT_EQ(val("B1"), 9);
}

TEST_F(Recalc, OnlyTheUsedExtentAndOnlyValueCells) {
    formula("A1", "1+1");
    formula("B5", "2+2");
    label("A2", "text");
    s.value_at(0, 1) = 42;
    s.flags_at(0, 1) = 71;
    s.last_used_col = 0;
    s.last_used_row = 1;
    recalculate_sheet(s);
    EXPECT_EQ(val("A1"), 2);
    EXPECT_EQ(val("B5"), 0);
    EXPECT_EQ(val("A2"), 42);
    EXPECT_EQ(flags("A2"), 71);
}

TEST_F(Recalc, SelfReferenceSeesTheStoredValue) {
    formula("A1", "A1+1");
    recalculate_sheet(s);
    EXPECT_EQ(val("A1"), 1);
    recalculate_sheet(s);
    EXPECT_EQ(val("A1"), 2);
}

TEST_F(Recalc, FormulaErrorStoresTheErrorValueAndGoesOn) {
    formula("A1", "1+A0");
    formula("A2", "3");
    recalculate_sheet(s);
    EXPECT_EQ(val("A1"), kErrorValue);
    EXPECT_EQ(val("A2"), 3);
    EXPECT_EQ(s.text_at(0, 0), "VG01+A0");
    EXPECT_NE(prompt_line().find("A1:CELLA INESISTENTE"), std::string::npos);
}

TEST_F(Recalc, RunTimeErrorStopsTheSweepWithTheMarkLeft) {
    formula("A1", "-8^0.5");
    formula("A2", "3");
    const int mark = s.status_poke_offset + 22;
    EXPECT_THROW(recalculate_sheet(s), RuntimeError);
    EXPECT_EQ(val("A2"), 0);
    EXPECT_EQ(plat->screen().read_memory_byte(mark), '!');
    formula("A1", "1");
    recalculate_sheet(s);
    EXPECT_EQ(plat->screen().read_memory_byte(mark), ' ');
}

TEST_F(Recalc, ErrorAndNaStatusPropagate) {
    formula("A1", "@NA+B9");
    formula("A2", "@ERROR");
    formula("B1", "A1+1");       // refers to an NA cell
    formula("B2", "A2+A1");      // ERROR then NA
    formula("B3", "A1+A2");      // NA then ERROR
    formula("B4", "5/0");        // a division by zero carries no status
    formula("C1", "@ISERROR(A2)");
    formula("C2", "@ISNA(A1)");
    recalculate_sheet(s);
    EXPECT_EQ(flags("A1"), 135);
    EXPECT_EQ(flags("A2"), 71);
    EXPECT_EQ(flags("B1"), 135);
    EXPECT_EQ(flags("B2"), 199);
    EXPECT_EQ(flags("B3"), 135);
    EXPECT_EQ(flags("B4"), 7);
    EXPECT_EQ(val("B4"), kErrorValue);
    EXPECT_EQ(val("C1"), 1);
    EXPECT_EQ(val("C2"), 1);
    recalculate_sheet(s);
    EXPECT_EQ(flags("A1"), 135);

    // A cell that no longer refers to a status cell loses both bits.
    formula("B2", "1");
    recalculate_sheet(s);
    EXPECT_EQ(flags("B2"), 7);
}

TEST_F(Recalc, VisibleCellsAreDrawnTheCursorCellHighlighted) {
    formula("A1", "1+2");
    formula("B2", "@ERROR");
    formula("C1", "1+1");
    formula("A30", "7");   // below the window: computed, not drawn
    s.cursor_col = 2;
    s.cursor_row = 0;
    recalculate_sheet(s);
    EXPECT_EQ(val("A30"), 7);
    EXPECT_EQ(row(4).substr(3, 9), "        3");
    EXPECT_EQ(row(5).substr(12, 9), "    ERROR");
    EXPECT_EQ(plat->screen().attribute_at(4, 4 + 18), 0x70);
}

TEST_F(Recalc, ExchangeFileHoldsTheLastRangeAfterASweep) {
    value("A1", 1);
    value("A2", 2);
    formula("B1", "@SUM(A1:A2)");
    formula("B2", "@SUM(A1:A1)");
    recalculate_sheet(s);
    EXPECT_EQ(exchange_file(), " 1 \r\n 1 \r\n");
}

}  // namespace
}  // namespace qm::testing_formula

namespace qm::testing_formula {
namespace {

class Iteration : public FormulaRun {};

TEST_F(Iteration, FiftyPassesThenOne) {
    formula("A1", "@DELTA(1)*0+A1+1");
    s.iteration_count = 1;
    s.work_text = "!";
    dispatch_key(s);
    EXPECT_EQ(val("A1"), 50);
    EXPECT_EQ(s.iteration_count, 50);
    s.work_text = "!";
    dispatch_key(s);
    EXPECT_EQ(val("A1"), 51);

    // Without iteration one pass whatever @DELTA asks.
    s.iteration_count = 0;
    s.work_text = "!";
    dispatch_key(s);
    EXPECT_EQ(val("A1"), 52);

    // @DELTA(0) ends the passes; @ITERCNT reads the pass number.
    formula("A1", "@DELTA(@ITERCNT<5)*0+@ITERCNT");
    s.iteration_count = 1;
    s.work_text = "!";
    dispatch_key(s);
    EXPECT_EQ(val("A1"), 5);
    EXPECT_EQ(s.iteration_count, 5);
}

}  // namespace
}  // namespace qm::testing_formula

namespace qm::testing_formula {
namespace {

class LchooseDisplay : public FormulaRun {};

TEST_F(LchooseDisplay, TheExactChosenCellIsShown) {
    for (int r = 1; r <= 12; ++r) label("B" + std::to_string(r), "row" + std::to_string(r));
    formula("A1", "@LCHOOSE(10,B2:B12)");   // chooses B11, whose code reads back as B2
    recalculate_sheet(s);
    EXPECT_EQ(row(4).substr(3, 9), "row11    ");
    s.value_at(0, 0) = 1.3f;   // a value that is not the recorded choice: decoded from the code
    LchooseChoice c = lchoose_choice_at(s, 0, 0);
    EXPECT_EQ(c.text, "row4");
}

}  // namespace
}  // namespace qm::testing_formula
