// Prompt line, top lines, status line fields, clock and error tone.
#include "screen/prompt_status.h"

#include "tests/support/sheet_by_hand.h"

namespace qm::testing_screen {
namespace {

using testing_support::BareScreen;
using testing_support::kHighlightAttr;

using PromptStatus = BareScreen;

// Row 24 starts with 79 x's. The prompt is drawn in 15 on 0 and padded with 75 blanks to 80 cells.
// The colour then returns to 7 on 0, so column 6 after "Label" has attribute 7 and the cursor
// waits there, one past the text.
TEST_F(PromptStatus, ShowPromptBlanksTheLineAndLeavesTheCursorAfterTheText) {
    auto& scr = plat->screen();
    scr.set_cursor_position(24, 1);
    scr.print_text(std::string(79, 'x'));
    show_prompt(s, "Label");
    EXPECT_EQ(row(24), "Label" + std::string(75, ' '));
    EXPECT_EQ(attr(24, 1), 15);
    EXPECT_EQ(attr(24, 5), 15);
    EXPECT_EQ(attr(24, 6), 7);
    EXPECT_EQ(scr.cursor_row(), 24);
    EXPECT_EQ(scr.cursor_column(), 6);
    EXPECT_EQ(scr.foreground(), 7);
    EXPECT_EQ(scr.background(), 0);

    // An empty prompt still blanks the whole row and leaves the cursor in column 1.
    show_prompt(s, "");
    EXPECT_EQ(row(24), std::string(80, ' '));
    EXPECT_EQ(scr.cursor_column(), 1);
}

// At 40 columns every row is 40 cells: 30 p's plus 10 blanks, with the cursor at 31.
TEST_F(PromptStatus, FortyColumnsPromptAndTopLines) {
    setup(40);
    auto& scr = plat->screen();
    for (int r : {1, 2, 3, 24}) {
        scr.set_cursor_position(r, 1);
        scr.print_text(std::string(39, 'x'));
    }
    show_prompt(s, std::string(30, 'p'));
    EXPECT_EQ(row(24), std::string(30, 'p') + std::string(10, ' '));
    EXPECT_EQ(scr.cursor_column(), 31);

    // clear_top_lines blanks rows 1, 2 and the prompt row 24, but not row 3, which keeps its 39
    // x's and untouched last cell.
    clear_top_lines(s);
    EXPECT_EQ(row(1), std::string(40, ' '));
    EXPECT_EQ(row(2), std::string(40, ' '));
    EXPECT_EQ(row(3), std::string(39, 'x') + " ");
    EXPECT_EQ(row(24), std::string(40, ' '));
}

// The error message begins in column 1 of the prompt row, and the work text is emptied as well.
TEST_F(PromptStatus, CellErrorEmptiesWorkText) {
    s.work_text = "A1";
    show_cell_error(s);
    EXPECT_EQ(s.work_text, "");
    EXPECT_EQ(row(24).substr(0, 16), "Errore di Cella ");
}

// The field is always 12 cells: "BUDGET.VCC" is padded with two blanks, an eight-letter name fills
// it. It starts in column 24 at 80 columns and column 14 at 40.
TEST_F(PromptStatus, FileNameFieldTakesTwelveCells) {
    struct Case { int cols; std::string name, shown; int col; };
    for (const Case& c : {Case{80, "BUDGET", "BUDGET.VCC  ", 24}, Case{80, "ABCDEFGH", "ABCDEFGH.VCC", 24},
                          Case{40, "BUDGET", "BUDGET.VCC  ", 14}}) {
        setup(c.cols);
        plat->screen().set_cursor_position(25, 1);
        plat->screen().print_text(std::string(c.cols - 1, '='));
        s.work_text = c.name;
        show_file_name(s);
        EXPECT_EQ(row(25).substr(c.col - 1, 12), c.shown) << c.name << " " << c.cols;
        // Index col-2 is the column just before the field and index col+11 the column just after,
        // so both neighbours keep their '='.
        EXPECT_EQ(row(25)[c.col - 2], '=');
        EXPECT_EQ(row(25)[c.col + 11], '=');
        EXPECT_EQ(attr(25, c.col), kHighlightAttr);
        EXPECT_EQ(attr(25, c.col + 11), kHighlightAttr);
    }
}

// The status field is the last 14 columns: 67 to 80 at 80 columns, 27 to 40 at 40.
TEST_F(PromptStatus, StatusFieldCellsLieInTheLastFourteenColumns) {
    for (int cols : {80, 40}) {
        setup(cols);
        for (int k = 1; k <= 14; ++k) poke_status_cell(s, k, 'a' + k - 1);
        EXPECT_EQ(status_cells(), "abcdefghijklmn") << cols;
        // Only characters: the colours of the cells stay.
        EXPECT_EQ(attr(25, cols - 13), 7);

        // Recolouring changes only attributes, over exactly those 14 cells; column cols-14 keeps
        // 7.
        recolour_status_field(s);
        EXPECT_EQ(status_cells(), "abcdefghijklmn");
        for (int c = cols - 13; c <= cols; ++c) EXPECT_EQ(attr(25, c), kHighlightAttr) << c;
        EXPECT_EQ(attr(25, cols - 14), 7);
    }
}

// The memory mark fills status cells 2 and 3. With auto_garbage 1 and memory_total 655360 it reads
// "00"; with auto_garbage 0 the marks written by hand stay.
TEST_F(PromptStatus, MemoryMarkShowsDoubleZeroOrKeepsManualMarks) {
    poke_status_cell(s, 2, '?');
    poke_status_cell(s, 3, '?');
    show_memory_indicator(s);
    EXPECT_EQ(status_cells().substr(1, 2), "00");

    s.auto_garbage = 0;
    poke_status_cell(s, 2, '?');
    poke_status_cell(s, 3, '?');
    show_memory_indicator(s);
    EXPECT_EQ(status_cells().substr(1, 2), "??");

    // Percentages below 100: two digits; none left: "0M".
    s.auto_garbage = 1;
    // From the cases, twenty times the base total gives "05" and twice gives "50". A thousand
    // times and a zero total both give "0M".
    struct Case { float total; std::string mark; };
    for (const Case& c : {Case{655360.0f * 20, "05"}, Case{655360.0f * 2, "50"},
                          Case{655360.0f * 1000, "0M"}, Case{0.0f, "0M"}}) {
        s.memory_total = c.total;
        show_memory_indicator(s);
        EXPECT_EQ(status_cells().substr(1, 2), c.mark) << c.total;
    }
}

// At 80 columns the headless clock's time fills columns 38 to 56 in the highlight pair, with
// column 57 left at 7. The cursor position and foreground colour are put back afterwards.
TEST_F(PromptStatus, ClockInEightyColumnsOnlyAndCursorKept) {
    auto& scr = plat->screen();
    scr.set_cursor_position(7, 12);
    show_clock(s);
    EXPECT_EQ(row(25).substr(37, 19), "31-12-1999 12:00:00");
    EXPECT_EQ(attr(25, 38), kHighlightAttr);
    EXPECT_EQ(attr(25, 56), kHighlightAttr);
    EXPECT_EQ(attr(25, 57), 7);
    EXPECT_EQ(scr.cursor_row(), 7);
    EXPECT_EQ(scr.cursor_column(), 12);
    EXPECT_EQ(scr.foreground(), 7);

    // At 40 columns no clock is drawn and row 25 stays blank.
    setup(40);
    show_clock(s);
    EXPECT_EQ(row(25), std::string(40, ' '));
}

// Flags 0, 1 and 5 each give exactly one tone of 44 Hz for 1 tick, and -1 gives none.
TEST_F(PromptStatus, ErrorToneSilencedOnlyByMinusOne) {
    for (int flag : {0, 1, 5, -1}) {
        plat->tones_.clear();
        s.sound_flag = static_cast<int16_t>(flag);
        error_beep(s);
        if (flag == -1) {
            EXPECT_TRUE(plat->tones_.empty());
        } else {
            ASSERT_EQ(plat->tones_.size(), 1u) << flag;
            EXPECT_EQ(plat->tones_[0].hz, 44);
            EXPECT_EQ(plat->tones_[0].ticks, 1);
        }
    }
}

// With the cursor in column 1 the call changes nothing, not even the cursor.
TEST_F(PromptStatus, PadScreenLineFillsTheRowOnlyAfterColumnOne) {
    auto& scr = plat->screen();
    scr.set_cursor_position(5, 1);
    pad_screen_line(s);
    EXPECT_EQ(scr.cursor_row(), 5);
    EXPECT_EQ(scr.cursor_column(), 1);

    // After "abc" in 0 on 7, the rest of row 5 is blanked in that pair (0 + 16*7 = 0x70). The
    // cursor moves to the next row, so "next" lands at the start of row 6.
    scr.set_text_colour(0, 7);
    scr.set_cursor_position(5, 1);
    scr.print_text("abc");
    pad_screen_line(s);
    scr.print_text("next");
    EXPECT_EQ(row(5), "abc" + std::string(77, ' '));
    EXPECT_EQ(attr(5, 80), 0x70);
    EXPECT_EQ(row(6).substr(0, 4), "next");
}

// Each helper sets foreground and background from its own pair, checked as fg*16+bg: 1*16+2,
// 3*16+4 and 5*16+6.
TEST_F(PromptStatus, ColourPairHelpers) {
    s.frame_fg = 1; s.frame_bg = 2; s.cell_fg = 3; s.cell_bg = 4; s.mark_fg = 5; s.mark_bg = 6;
    auto& scr = plat->screen();
    use_frame_colours(s);
    EXPECT_EQ(scr.foreground() * 16 + scr.background(), 1 * 16 + 2);
    use_cell_colours(s);
    EXPECT_EQ(scr.foreground() * 16 + scr.background(), 3 * 16 + 4);
    use_mark_colours(s);
    EXPECT_EQ(scr.foreground() * 16 + scr.background(), 5 * 16 + 6);
}

// The converter's state, the shared SheetState alone, shows its prompts through the same code.
TEST_F(PromptStatus, PromptServesAnotherProgramsState) {
    // plat, screen_rows, wide_mode and blank_line are the only fields set, and they are enough for
    // show_prompt. The 80-blank line pads each message: 21 + 59 and 17 + 63 cells.
    SheetState o;
    o.plat = plat.get();
    o.screen_rows = 25;
    o.wide_mode = 1;
    o.blank_line = std::string(80, ' ');
    show_prompt(o, "Lettura in corso ....");
    EXPECT_EQ(row(24), "Lettura in corso ...." + std::string(59, ' '));
    show_prompt(o, "Salvo i dati ....");
    EXPECT_EQ(row(24), "Salvo i dati ...." + std::string(63, ' '));
    EXPECT_EQ(attr(24, 1), 15);
}

}  // namespace
}  // namespace qm::testing_screen
