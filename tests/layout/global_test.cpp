// The Global command: its prompts, answers, marks and refusals.
#include "tests/layout/layout_fixture.h"

namespace qm::testing_layout {
namespace {

// The raw key byte that the Esc check below appends after a typed answer, so that the answer is
// discarded.
const std::string kEsc = "\x1b";

using Global = LayoutRun;

// Each case resets the program, types its keys and checks the prompt line, the three mode fields
// and the marks. The marks come from substr(3, 3), the zero-based offsets of cells 4 to 6. For
// example, "/GIR/GRA" leaves iteration on, rows order and automatic recalculation, which shows as
// "IAR". The last case shows that lower-case keys work like upper-case ones.
TEST_F(Global, SingleKeyAnswersSetModesMarksAndMessages) {
    struct Case {
        const char* keys;
        const char* prompt;     // the prompt line afterwards
        int manual, by_rows, iteration;
        const char* marks;      // status cells 4 to 6: iteration, recalculation, order
    };
    const Case cases[] = {
        {"/GZ", "", 0, 0, 0, " AC"},
        {"/GRM", "Calcolo Manuale", 1, 0, 0, " MC"},
        {"/GRX", "Metodo di Ricalcolo: A M", 0, 0, 0, " AC"},
        {"/GOR", "Calcolo per Righe", 0, 1, 0, " AR"},
        {"/GOX", "Tipo di Calcolo: R C", 0, 0, 0, " AC"},
        {"/GMX", "", 0, 0, 0, " AC"},
        {"/GIX", "Iterative: R C D", 0, 0, 0, " AC"},
        {"/GID", "Iterativo Disabilitato", 0, 0, 0, " AC"},
        // automatic recalculation keeps iteration on
        {"/GIR/GRA", "Calcolo Automatico", 0, 1, 1, "IAR"},
        // disabling iteration keeps the order and turns recalculation automatic
        {"/GOR/GIC/GID", "Iterativo Disabilitato", 0, 0, 0, " AC"},
        {"/GIR/GID", "Iterativo Disabilitato", 0, 1, 0, " AR"},
        {"/gom/gic", "", 1, 0, 1, "IMC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Resetting before each start keeps a case from inheriting the modes of the one before.
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        EXPECT_EQ(type(c.keys), "");
        EXPECT_EQ(prompt_line(), c.prompt);
        EXPECT_EQ(s.manual_recalc, c.manual);
        EXPECT_EQ(s.calc_by_rows, c.by_rows);
        EXPECT_EQ(s.iteration_count, c.iteration);
        EXPECT_EQ(status_cells().substr(3, 3), c.marks);
    }
}

// A1 holds 5 and B1 holds A1+1, entered after nothing has been computed.
TEST_F(Global, IterationByColumnsRecalculatesAtOnceEvenInManualMode) {
    put(0, 0, "VG05");
    put(1, 0, "VG0A1+1");
    type("/GRM");
    // In manual mode, entering B1 does not compute it, so it still reads 0.
    EXPECT_EQ(s.value_at(1, 0), 0.0f);
    type("/GIC");
    // Turning on iteration by columns sweeps at once, so B1 becomes 5+1 = 6 even though manual
    // mode stays on.
    EXPECT_EQ(s.value_at(1, 0), 6.0f);
    EXPECT_EQ(prompt_line(), "");   // the sweep clears the message
    EXPECT_EQ(s.manual_recalc, 1);

    // Disabled again: nothing recalculates now, the next entry recalculates everything.
    s.write_text(0, 0, "VG07");
    type("/GID");
    EXPECT_EQ(s.value_at(1, 0), 6.0f);
    go(2, 0);
    type("=1\r");
    // 7+1 = 8. Disabling iteration also made recalculation automatic, so the entry in C1
    // recalculates the whole sheet.
    EXPECT_EQ(s.value_at(1, 0), 8.0f);
}

TEST_F(Global, MemoryModeMarksAndFreeMemory) {
    type("/GMM");
    EXPECT_EQ(prompt_line(), "Garbage Manuale");
    // Status cells 2 and 3, taken from zero-based offset 1, show the garbage mode.
    EXPECT_EQ(status_cells().substr(1, 2), "??");
    EXPECT_EQ(s.auto_garbage, 0);
    type("/GMA");
    EXPECT_EQ(prompt_line(), "Garbage Automatico");
    EXPECT_EQ(status_cells().substr(1, 2), "00");
    EXPECT_EQ(s.auto_garbage, 1);
    put(5, 100, "LL0something");
    type("/GMF");
    EXPECT_EQ(prompt_line(), "Memoria libera: 655360 [65536]");
}

// A plain number sets every column, even F with its own width. A leading C, in either case and
// with an optional space, sets only the cursor column. A decimal answer is rounded: 6.5 gives 6
// and 31.6 gives 32. &H10 is read as hex 16. The range 6..32 is checked on the value as typed, so
// 5.6 and 32.4 are refused even though they would round into range.
TEST_F(Global, ColumnWidthAnswers) {
    struct Case {
        const char* answer;
        int cursor_col_width, other_width, own_width;   // D, A and F (which had width 14)
    };
    const Case cases[] = {
        {"12", 12, 12, 12},   {"C12", 12, 9, 14},   {"c20", 20, 9, 14},  {"C 12", 12, 9, 14},
        {"6.5", 6, 6, 6},     {"31.6", 32, 32, 32}, {"32", 32, 32, 32},  {"&H10", 16, 16, 16},
        // refused: nothing changes
        {"", 9, 9, 14},       {"C", 9, 9, 14},      {"5.6", 9, 9, 14},   {"33", 9, 9, 14},
        {"32.4", 9, 9, 14},   {"abc", 9, 9, 14},    {"C5", 9, 9, 14},    {"-12", 9, 9, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        // Column F gets a width of its own, which shows whether an answer overrides own widths.
        s.width_of(5) = 14;
        go(3, 0);
        keys("/GC");
        then([&] {
            EXPECT_EQ(prompt_line(), "Largh. Colonne (C)[6..32]");
            EXPECT_EQ(trim_right(row(1)), "");
        });
        EXPECT_EQ(type(std::string(c.answer) + "\r"), "");
        EXPECT_EQ(s.width_of(3), c.cursor_col_width);
        EXPECT_EQ(s.width_of(0), c.other_width);
        EXPECT_EQ(s.width_of(5), c.own_width);
        EXPECT_EQ(prompt_line(), "");
        // A refused answer sounds no tone either.
        EXPECT_EQ(tones(), 0u);
    }
    // Esc refuses too, and leaves the top lines blank.
    type("/GC12" + kEsc);
    EXPECT_EQ(s.width_of(0), 9);
    EXPECT_EQ(trim_right(row(1)), "");
    EXPECT_EQ(trim_right(row(2)), "");
}

TEST_F(Global, ColumnWidthRedrawsWithTheNewWidths) {
    type("/GC20\r");
    EXPECT_EQ(s.default_col_width, 20);
    EXPECT_EQ(s.visible_cols, 3);
    // Column A's header is drawn 20 wide, after the border character at offset 3.
    EXPECT_EQ(row(3).substr(3, 20), "\xb3         A         ");
    EXPECT_TRUE(saved_has("/GC20\r\n/XM8"));
    type("/GCC7\r");
    EXPECT_EQ(s.visible_cols, 4);
    // The C7 answer is saved as a per-column record for A, the cursor column, placed after the
    // global width record.
    EXPECT_TRUE(saved_has("/GC20\r\n/GCC7:A1\r\n/XM8"));
}

// The second character of each text is its format. D turns every value and label back to G and L,
// $ touches only values, C touches only labels, and X changes nothing.
TEST_F(Global, FormatChangesOnlyTheMatchingTypesOfTheActiveWindow) {
    const std::string cells[] = {"VG012", "V$3A1", "LL0a", "L-0=", "LR1p", "VI;9"};
    auto fill = [&] {
        // The cells sit on rows 0 to 500, so the command reaches cells far outside the window.
        for (int c = 0; c < 6; ++c) put(c, c * 100, cells[c]);
        put(4, 0, "");
    };
    struct Case { const char* key; std::vector<std::string> expected; };
    const Case cases[] = {
        {"D", {"VG012", "VG3A1", "LL0a", "LL0=", "LL1p", "VG;9"}},
        {"$", {"V$012", "V$3A1", "LL0a", "L-0=", "LR1p", "V$;9"}},
        {"C", {"VG012", "V$3A1", "LC0a", "LC0=", "LC1p", "VI;9"}},
        {"X", {"VG012", "V$3A1", "LL0a", "L-0=", "LR1p", "VI;9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        fill();
        EXPECT_EQ(type(std::string("/GF") + c.key), "");
        for (int i = 0; i < 6; ++i) EXPECT_EQ(s.text_at(i, i * 100), c.expected[static_cast<size_t>(i)]) << i;
        // An emptied cell stays empty and is not given a format.
        EXPECT_EQ(s.text_at(4, 0), "");
        EXPECT_EQ(prompt_line(), "");
    }
}

// The split fields are set directly. With the vertical split at D, pane 1 covers D onward,
// including column 95, and pane 0 covers only A to C.
TEST_F(Global, FormatFollowsTheActiveWindowNotWhetherTheScreenIsSplit) {
    // A vertical split at D remembered after the screen was joined by a file's "/W1".
    for (int c : {2, 3, 95}) put(c, 511, "VG01");
    s.split_kind = "V";
    s.split_cell_col = 3;
    s.active_pane = 1;
    type("/GFI");
    EXPECT_EQ(s.text_at(2, 511), "VG01");
    EXPECT_EQ(s.text_at(3, 511), "VI01");
    EXPECT_EQ(s.text_at(95, 511), "VI01");
    s.active_pane = 0;
    type("/GF$");
    EXPECT_EQ(s.text_at(2, 511), "V$01");
    EXPECT_EQ(s.text_at(3, 511), "VI01");

    s.split_kind = "H";
    s.split_cell_row = 200;
    put(0, 199, "LL0x");
    put(0, 200, "LL0y");
    // With the horizontal split at row 200, pane 0 formats only the rows above it.
    type("/GFR");
    EXPECT_EQ(s.text_at(0, 199), "LR0x");
    EXPECT_EQ(s.text_at(0, 200), "LL0y");
}

}  // namespace
}  // namespace qm::testing_layout
