// Pointing the end of a print block with the arrow keys.
#include "print_fixture.h"

namespace qm::testing_printing {
namespace {

constexpr int kMarkAttr = 15 + 16 * 4;   // the mark pair of the shipped colour file

class Pointing : public PrintRun {
protected:
    // Starts a contents job to OUT.PRF from the cursor cell and switches to pointing.
    void start_pointing() { keys("/PFOUT\rF" + kEsc); }
    void arrow(const std::string& k, int times = 1) {
        for (int i = 0; i < times; ++i) key_code(k);
    }
};

TEST_F(Pointing, TheBlockGrowsAndShrinksInTheMarkColours) {
    put(1, 1, "LL0first");
    put(4, 3, "LL0last");
    go(1, 1);   // B2
    start_pointing();
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Fino a B.2");
        EXPECT_EQ(marked_cells(), 1);
    });
    arrow(key::right, 3);
    arrow(key::down, 2);
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Fino a E.4");
        EXPECT_EQ(marked_cells(), 12);
        EXPECT_TRUE(marked(1, 1) && marked(4, 3) && !marked(5, 3) && !marked(1, 4));
        EXPECT_EQ(screen_attr(4, 3), kMarkAttr);   // the moving end too: no cursor colours
        EXPECT_EQ(screen_attr(1, 1), kMarkAttr);
        EXPECT_NE(screen_attr(0, 1), kMarkAttr);
        EXPECT_NE(screen_attr(5, 3), kMarkAttr);
    });
    arrow(key::up);
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Fino a E.3");
        EXPECT_EQ(marked_cells(), 8);
        EXPECT_FALSE(marked(4, 3));
        EXPECT_NE(screen_attr(4, 3), kMarkAttr);
    });
    arrow(key::down);
    type("\r");
    EXPECT_EQ(read("OUT.PRF"),
              "B002 (LL) : first\r\nE004 (LL) : last\r\n" + empty_lines(57) + footer(1) + "\f\r\n");
    EXPECT_EQ(marked_cells(), 0);
    EXPECT_NE(screen_attr(4, 3), kMarkAttr);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 1);
}

TEST_F(Pointing, TheBlockNeverShrinksPastItsFirstCell) {
    go(1, 1);
    start_pointing();
    arrow(key::left);
    arrow(key::up);
    keys("Q");   // any other key: nothing moves
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Fino a B.2");
        EXPECT_EQ(marked_cells(), 1);
        EXPECT_TRUE(marked(1, 1));
        EXPECT_EQ(s.cursor_col, 1);
        EXPECT_EQ(s.cursor_row, 1);
    });
    arrow(key::right);
    arrow(key::left);   // gives the column up again
    then([&] { EXPECT_EQ(marked_cells(), 1); });
    type("\r");
    EXPECT_TRUE(exists("OUT.PRF"));
}

TEST_F(Pointing, TheSheetsLastColumnStopsTheBlock) {
    go(95, 0);
    start_pointing();
    arrow(key::right);
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Fino a CR.1");
        EXPECT_EQ(marked_cells(), 1);
        EXPECT_EQ(plat->tones_.size(), 1u);
    });
    type("\r");
    EXPECT_TRUE(exists("OUT.PRF"));
}

TEST_F(Pointing, EscGivesUpTheBlock) {
    go(1, 1);
    keys("/PFOUT\rFD");   // Esc after a letter points from the cursor cell all the same
    keys(kEsc);
    then([&] { EXPECT_EQ(prompt_line(), "Print: Fino a B.2"); });
    arrow(key::right, 2);
    arrow(key::down, 9);
    type(kEsc);
    EXPECT_EQ(marked_cells(), 0);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_NE(screen_attr(2, 5), kMarkAttr);
    EXPECT_EQ(prompt_line(), "");
    EXPECT_FALSE(exists("OUT.PRF"));
}

TEST_F(Pointing, AFailedOpenLeavesTheMarksUntilTheNextJob) {
    keys("/PFNOWHERE\\X\rF" + kEsc);
    arrow(key::right);
    type("\r");
    EXPECT_EQ(prompt_line(), "Errore 76");
    EXPECT_EQ(marked_cells(), 2);
    EXPECT_EQ(screen_attr(1, 0), kMarkAttr);
    type("/PFOUT\rFA1\r");
    EXPECT_EQ(marked_cells(), 0);
    EXPECT_NE(screen_attr(1, 0), kMarkAttr);
}

}  // namespace
}  // namespace qm::testing_printing
