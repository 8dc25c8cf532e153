// Replicate: range and single-source copies, the reference dialogue and its limits.
#include "tests/editing/editing_fixture.h"

namespace qm::testing_editing {
namespace {

const std::string kEsc = "\x1b";

class Replicate : public BlockRun {
protected:
    // The attribute of screen row 1 from column `col` on, for `n` cells, all equal to `attr`.
    bool row1_attribute(int col, int n, int attr) const {
        for (int i = 0; i < n; ++i)
            if (plat->screen().attribute_at(1, col + i) != attr) return false;
        return true;
    }
    std::string row1() const { return trim_right(row(1)); }
};

TEST_F(Replicate, RangeCopyAsksAboutEachReference) {
    put("B2", "VG0A1+B1*2");
    put("B3", "LR5label");
    s.cursor_col = 3;
    s.cursor_row = 4;   // D5
    keys("/R");
    then([&] { EXPECT_EQ(prompt_line(), "Replicate: Sorg. Da"); });
    keys("B2\r");
    then([&] { EXPECT_EQ(prompt_line(), "Replicate: Sorg. A"); });
    keys("B3\r");
    then([&] {
        EXPECT_EQ(prompt_line(), "Replicate: Dest. Da D.5");
        EXPECT_EQ(plat->screen().attribute_at(24, 21), 0x07);
    });
    keys(kEsc);   // any key goes on
    then([&] {
        EXPECT_EQ(row1(), "(D5): A1");
        EXPECT_TRUE(row1_attribute(7, 2, 0x70));   // the reference in reverse video
        EXPECT_TRUE(row1_attribute(1, 6, 0x07));
        EXPECT_EQ(prompt_line(), "<R>elativo o <N>o cambio");
    });
    keys("r");
    then([&] {
        EXPECT_EQ(row1(), "(D5): C4+B1");
        EXPECT_TRUE(row1_attribute(10, 2, 0x70));
    });
    type("N");
    EXPECT_EQ(text("D5"), "VG0C4+B1*2");
    EXPECT_EQ(text("D6"), "LR5label");
    EXPECT_EQ(s.last_used_col, 3);
    EXPECT_EQ(s.last_used_row, 5);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.cursor_col, 3);
    EXPECT_EQ(s.cursor_row, 4);
}

TEST_F(Replicate, ReferencesAndNamesInTheDialogue) {
    struct Case {
        const char* formula;
        const char* answers;
        const char* copied;
        int tones;
    } cases[] = {
        {"@SUM(A1:A3)*@PI", "RR", "@SUM(A2:A4)*@PI", 0},   // @-names are never asked about
        {"1E+5", "R", "1E1+5", 0},                          // the exponent is offered too
        {"1E+5", "N", "1E+5", 0},
        {"A01+B1", "NR", "A01+B2", 0},                      // kept as written unless moved
        {"A512+A1", "RR", "A512+A2", 1},                    // would leave the sheet
        {"3*4", "", "3*4", 0},                              // no question at all
        {"@FOO+A1", "", "@FOO+A1", 0},                      // an unknown name without "(" ends the scan
    };
    s.manual_recalc = 1;   // only the dialogue's tones are counted
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        s.write_text(2, 0, std::string("VG0") + c.formula);
        s.cursor_col = 2;
        s.cursor_row = 1;   // C2: one row down
        const int before = tones();
        type(std::string("/RC1\rC1\r\rC2\r") + c.answers);
        EXPECT_EQ(text("C2"), std::string("VG0") + c.copied);
        EXPECT_EQ(tones() - before, c.tones);
    }
}

TEST_F(Replicate, SingleSourceFillsTheDestinationRange) {
    put("B1", "VG1A1*2");
    s.cursor_col = 1;
    s.cursor_row = 1;   // B2
    keys("/RB1\rB1\r\r");
    then([&] { EXPECT_EQ(prompt_line(), "Replicate: Dest. A"); });
    type("C4\rRRRRRR");
    // Down each column from the copy above; each column starts from the source.
    EXPECT_EQ(text("B2"), "VG1A2*2");
    EXPECT_EQ(text("B3"), "VG1A3*2");
    EXPECT_EQ(text("B4"), "VG1A4*2");
    EXPECT_EQ(text("C2"), "VG1B2*2");
    EXPECT_EQ(text("C4"), "VG1B4*2");
    EXPECT_EQ(s.last_used_col, 2);
    EXPECT_EQ(s.last_used_row, 3);

    put("E1", "LL0same");
    put("E7", "VG05");
    value("E7") = 5;
    s.cursor_col = 4;
    s.cursor_row = 5;   // E6
    type("/RE1\rE1\r\rE8\r");
    EXPECT_EQ(text("E6"), "LL0same");
    EXPECT_EQ(text("E7"), "LL0same");
    EXPECT_EQ(value("E7"), 5);   // values and flags are never copied
    EXPECT_EQ(text("E8"), "LL0same");

    type("/RF1\rF1\r\rF8\r");   // an empty source copies nothing
    EXPECT_EQ(text("F6"), "");
}

TEST_F(Replicate, OverlappingRangesCopyWhatWasJustWritten) {
    put("A1", "LL0a");
    put("A2", "LL0b");
    put("A3", "LL0c");
    put("B2", "LL0kept");
    s.cursor_row = 1;   // A2
    type("/RA1\rA3\r\r");
    EXPECT_EQ(text("A2"), "LL0a");
    EXPECT_EQ(text("A3"), "LL0a");
    EXPECT_EQ(text("A4"), "LL0a");

    // An empty source cell leaves its destination as it was.
    s.cursor_col = 1;
    s.cursor_row = 0;   // B1
    type("/RC1\rC3\r\r");
    EXPECT_EQ(text("B2"), "LL0kept");
}

TEST_F(Replicate, EmptyOrReversedRangesCopyNothing) {
    put("A1", "LL0a");
    put("A3", "LL0c");
    s.cursor_col = 5;
    s.cursor_row = 9;   // F10
    for (const std::string k : {"/RA3\rA1\r\r", "/RB1\rA3\r\r", "/RA1\rA1\r\rF9\r", "/RA1\rA1\r\rE10\r"}) {
        SCOPED_TRACE(k);
        type(k);
        EXPECT_EQ(text("F10"), "");
        EXPECT_EQ(s.last_used_col, 0);
        EXPECT_EQ(s.last_used_row, 2);
        EXPECT_EQ(prompt_line(), "");
    }
}

TEST_F(Replicate, ACopyOffTheSheetStopsWithErrorNineAndKeepsWhatItWrote) {
    put("A1", "LL0a");
    put("A2", "LL0b");
    put("A3", "VG0A2");
    put("B1", "LL0x");
    s.cursor_col = 94;
    s.cursor_row = 510;   // CQ511
    type("/RA1\rB3\r\rN");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(text("CQ511"), "LL0a");
    EXPECT_EQ(text("CQ512"), "LL0b");
    EXPECT_EQ(s.last_used_col, 94);   // raised over the cells written, so Save sees them
    EXPECT_EQ(s.last_used_row, 511);

    // The destination's questions come before the write that fails.
    s.cursor_col = 0;
    s.cursor_row = 511;
    keys("/RA3\rA3\r\rA513");
    then([&] { EXPECT_EQ(row1(), "(A512): A2"); });
    keys("R");
    then([&] { EXPECT_EQ(row1(), "(A513): A511"); });
    type("R");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(text("A512"), "VG0A511");

    // Every source empty: the extent still reaches the last destination, and no further.
    s.last_used_row = 0;
    s.cursor_row = 509;
    type("/RD1\rD5\r\r");
    EXPECT_EQ(s.last_used_row, 511);
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(Replicate, ABadCellNameShowsTheErrorAndTakesOneKey) {
    put("A1", "LL0a");
    s.cursor_row = 4;
    for (const std::string k : {"/R1", "/RA1\r+", "/RA1\rA1\r\r+"}) {
        SCOPED_TRACE(k);
        keys(k);
        then([&] { EXPECT_EQ(prompt_line(), "Errore di Cella"); });
        type("A");   // swallowed, not the start of a label
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(text("A5"), "");
    }
}

TEST_F(Replicate, TheCopiesAreSaved) {
    put("A1", "VG03");
    put("B1", "VG0A1*2");
    s.cursor_row = 1;   // A2
    type("/RA1\rB1\r\rR");
    EXPECT_EQ(value("B2"), 6);   // recalculated after the copy
    type("/SSREP\r");
    EXPECT_EQ(cell_records("TAVOLK/REP.VCC"),
              ">B2:(VG0)A2*2\r\n>A2:(VG0)3\r\n>B1:(VG0)A1*2\r\n>A1:(VG0)3\r\n");
}

}  // namespace
}  // namespace qm::testing_editing
