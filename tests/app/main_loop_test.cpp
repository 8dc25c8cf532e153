// The main key loop: dispatch, ignored keys, queued keys, recalculation with iteration and the
// error path, through the whole program on the headless platform.
#include "platform/key_queue.h"
#include "tests/support/program_run.h"

namespace qm::testing_app {
namespace {

using testing_support::WholeProgram;

class MainLoop : public WholeProgram {
protected:
    std::string screen_masked() const {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += masked(r) + "\n";
        return all;
    }
};

// Thirteen keys sit in the queue before start() runs. The loop takes them in order. "a" then Enter
// fills A1. "1" fills B1. "b" is ended by Right and lands in B2, and "2" is ended by Down and
// lands in C2. Home brings the cursor back to A1, where "z" replaces the first entry.
TEST_F(MainLoop, KeysQueuedDuringStartUpAreHandledInOrder) {
    const std::vector<std::string> typed = {"a", key::enter, key::right, "1", key::enter,
                                            key::down, "b", key::right, "2", key::down,
                                            key::home, "z", key::enter};
    for (const auto& k : typed) plat->press(k);   // all waiting before the program starts
    start();
    EXPECT_EQ(cell(0, 0), "LL0Z");
    EXPECT_EQ(cell(1, 0), "VG01");
    EXPECT_EQ(cell(1, 1), "LL0B");
    EXPECT_EQ(cell(2, 1), "VG02");
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
}

// The screen snapshot is taken after the refusal, so the "Cella Bloccata" prompt is part of what
// must stay. Any key in the list that rewrote the prompt line, the cell or the cursor would change
// the comparison.
TEST_F(MainLoop, KeysThatNoRowTakesDoNothingAtAll) {
    start();
    s.write_text(0, 0, "LL1locked");
    key_codes({"x"});   // refused: leaves "Cella Bloccata" on the prompt line
    const std::string before = screen_masked();
    ASSERT_EQ(row(24).substr(0, 14), "Cella Bloccata");
    key_codes({"#", "$", "*", ",", ":", "?", "%", "&", key::enter, key::esc, key::backspace,
               key::ins, key::del, key::end, key::ext(59), ";", key::tab, "\x01"});
    EXPECT_EQ(screen_masked(), before);
    EXPECT_EQ(cell(0, 0), "LL1locked");
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
}

// With the loop idle after an entry, status cell 13 must be blank and cell 11 must hold the cursor
// cell's type letter.
TEST_F(MainLoop, TheActivityMarkIsBlankWhileTheLoopWaits) {
    start();
    key_codes({"a", key::enter});
    EXPECT_EQ(status_cells()[13], ' ');
    EXPECT_EQ(status_cells()[11], 'L');   // the cursor cell's type character
}

// Two PgDn land on row 40, so a page is twenty rows. After Home puts the window back at row 0,
// Ctrl+End lands on row 19 and on the last shown column.
TEST_F(MainLoop, HomeCtrlHomeAndCtrlEnd) {
    start();
    key_codes({key::pgdn, key::pgdn, key::right, key::right, key::right, key::right,
               key::right, key::right, key::right, key::right, key::right, key::right});
    ASSERT_EQ(s.cursor_row, 40);
    ASSERT_GT(s.left_col, 0);
    key_codes({key::home});
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.left_col, 0);
    EXPECT_EQ(s.top_row, 0);

    key_codes({key::ctrl_end});
    EXPECT_EQ(s.cursor_col, s.shown_col_count - 1);
    EXPECT_EQ(s.cursor_row, 19);
    key_codes({key::ctrl_home});
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
}

// Up and Left on A1 each sound one tone, so two are recorded. Twenty-six pages of twenty rows
// would pass row 511, so the cursor stops on the last row and at least one more tone sounds.
TEST_F(MainLoop, TheSheetsEdgesStopTheCursorWithTheTone) {
    start();
    key_codes({key::up, key::left});
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(plat->tones_.size(), 2u);
    std::vector<std::string> pages(26, key::pgdn);
    key_codes(pages);
    EXPECT_EQ(s.cursor_row, 511);
    EXPECT_GT(plat->tones_.size(), 2u);
}

// Two pages down and five up leave the cursor on row 35. The title lock below is set by hand
// instead of through the Title command's keys.
TEST_F(MainLoop, PgUpStopsBelowTitlesLockedInAScrolledWindow) {
    start();
    key_codes({key::pgdn, key::pgdn, key::up, key::up, key::up, key::up, key::up});
    // Lock the rows from the window's top to the cursor, as the Title command does.
    s.title_rows = static_cast<int16_t>(s.cursor_row + 1);
    s.title_top_row = s.top_row;
    key_codes({key::down, key::pgdn, key::pgup});
    EXPECT_GE(s.cursor_row_on_screen, s.title_rows - s.title_top_row);
    EXPECT_LT(s.cursor_row, s.max_row);
}

// A1 asks for another pass and B1 shows the iteration count. last_used_col is set to 1 so the
// recalculation reaches column B. Starting from a count of 1, passes repeat until the count
// reaches 50, and B1 shows 50.
TEST_F(MainLoop, RecalculationRepeatsWhileIteratingAndAskedForAnotherPass) {
    start();
    s.write_text(0, 0, "VG0@DELTA(1)");
    s.write_text(1, 0, "VG0@ITERCNT");
    s.last_used_col = 1;
    s.iteration_count = 1;
    key_codes({"!"});
    EXPECT_EQ(s.iteration_count, 50);
    EXPECT_FLOAT_EQ(s.value_at(1, 0), 50);
    key_codes({"!"});   // once at 50 a single pass
    EXPECT_EQ(s.iteration_count, 50);

    // With DELTA(0) no further pass is asked for, so the count stays at 1.
    s.iteration_count = 1;
    s.write_text(0, 0, "VG0@DELTA(0)");
    key_codes({"!"});
    EXPECT_EQ(s.iteration_count, 1);

    // An iteration count of 0 turns the repetition off. B1 then shows 0 and the count is left at
    // 0.
    s.iteration_count = 0;
    s.write_text(0, 0, "VG0@DELTA(1)");
    key_codes({"!"});
    EXPECT_EQ(s.iteration_count, 0);
    EXPECT_FLOAT_EQ(s.value_at(1, 0), 0);
}

// Evaluating -8^0.5 raises error 5, whose message shows on row 24. The entry is not stored and
// keep_case is back at 0. A following entry is stored normally, which proves the loop went on.
TEST_F(MainLoop, ARunTimeErrorShowsItsMessageAndTheLoopGoesOn) {
    start();
    key_codes({"-", "8", "^", "0", ".", "5", key::enter});
    EXPECT_EQ(row(24).substr(0, 9), "Errore 5 ");
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(s.keep_case, 0);
    key_codes({"o", "k", key::enter});
    EXPECT_EQ(cell(0, 0), "LL0Ok");
}

}  // namespace
}  // namespace qm::testing_app
