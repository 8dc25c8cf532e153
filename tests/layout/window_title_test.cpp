// The Window and Title commands: the layout they leave (as Save writes it), the cursor, the
// tones and the prompt line.
#include "tests/layout/layout_fixture.h"

namespace qm::testing_layout {
namespace {

using Window = LayoutRun;
using Title = LayoutRun;

TEST_F(Window, VerticalSplitAtTheCursor) {
    go(3, 0);
    keys("/W");
    then([&] { EXPECT_EQ(prompt_line(), "Window: H V S U 1"); });
    EXPECT_EQ(type("V"), "");
    EXPECT_EQ(prompt_line(), "Window: H V S U 1");   // stays until the next key
    EXPECT_EQ(s.split_col_count, 5);                  // D to H
    EXPECT_EQ(s.cursor_col, 2);                       // back into the left window
    EXPECT_EQ(tones(), 0u);
    EXPECT_EQ(row(3).substr(27, 4), "   \xb3");
    EXPECT_TRUE(saved_has("/X>A1:>C1\r\n"));
    EXPECT_TRUE(saved_has("/XM8\r\n/WV5:D1:A1\r\n/WU\r\n"));
}

TEST_F(Window, HorizontalSplitAtTheCursor) {
    go(0, 5);
    EXPECT_EQ(type("/WH"), "");
    EXPECT_EQ(s.split_row_count, 15);
    EXPECT_EQ(s.cursor_row, 4);
    EXPECT_EQ(row(10).substr(0, 3), "  6");
    EXPECT_TRUE(saved_has("/X>A1:>A5\r\n"));
    EXPECT_TRUE(saved_has("/WH15:A6:A1\r\n/WU\r\n"));
}

TEST_F(Window, RefusalsAndNoOps) {
    struct Case {
        const char* keys;
        size_t tones;
        const char* kind;
        const char* prompt;
    };
    const Case cases[] = {
        {"/WV", 1, "N", "Window: H V S U 1"},     // cursor on the window's first column
        {"/WH", 1, "N", "Window: H V S U 1"},     // and first row
        {"/W1", 1, "N", "Window: H V S U 1"},     // nothing to join
        {"/WX", 0, "N", ""},
        {"/WS", 0, "N", "Window: H V S U 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        EXPECT_EQ(type(c.keys), "");
        EXPECT_EQ(tones(), c.tones);
        EXPECT_EQ(s.split_kind, c.kind);
        EXPECT_EQ(s.window_split, 0);
        EXPECT_EQ(prompt_line(), c.prompt);
        plat->tones_.clear();
    }
    // A split screen takes no second split, and no tone sounds.
    go(3, 2);
    type("/WV");
    go(0, 5);
    EXPECT_EQ(type("/WH/WV"), "");
    EXPECT_EQ(tones(), 0u);
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ(s.split_cell_col, 3);
}

TEST_F(Window, SynchronisedScrollingIsSavedAndJoiningDropsIt) {
    type("/WS");
    EXPECT_TRUE(saved_has("/XM8\r\n/W1\r\n"));
    EXPECT_EQ(s.windows_synced, -1);
    go(3, 0);
    type("/WV");
    EXPECT_TRUE(saved_has("/WV5:D1:A1\r\n/WS\r\n"));
    type("/W1");
    EXPECT_EQ(s.windows_synced, 0);
    EXPECT_TRUE(saved_has("/XM8\r\n/W1\r\n"));
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(Window, JoiningMakesTheFirstWindowActiveOnItsFirstFreeCell) {
    go(0, 2);
    type("/TH");   // row 3 locked
    go(3, 6);
    type("/WV;");
    ASSERT_EQ(s.active_pane, 1);
    ASSERT_EQ(status_cells()[0], '*');
    EXPECT_EQ(type("/W1"), "");
    EXPECT_EQ(s.active_pane, 0);
    EXPECT_EQ(status_cells()[0], ' ');
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 3);   // the titles stay
    EXPECT_EQ(s.title_rows, 3);
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_TRUE(saved_has("/W1\r\n/TH3:A1\r\n"));
}

TEST_F(Window, PaneSwitchWithSemicolonAndTab) {
    EXPECT_EQ(type(";\t"), "");   // one window: nothing to switch
    EXPECT_EQ(s.active_pane, 0);
    go(0, 5);
    type("/WH");
    go(2, 1);
    EXPECT_EQ(type(";"), "");
    EXPECT_EQ(s.active_pane, 1);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 5);
    EXPECT_EQ(status_cells()[0], '*');
    EXPECT_EQ(type("\t"), "");
    EXPECT_EQ(s.active_pane, 0);
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 1);
}

TEST_F(Window, ALowerSplitWithLockedRowsComesBackFromTheFile) {
    put(0, 7, "LL0eight");
    go(0, 1);
    type("/TH");   // rows 1 and 2 locked
    go(0, 5);
    type("/WH;");
    ASSERT_EQ(s.active_pane, 1);
    EXPECT_TRUE(saved_has("/WH15:A6:A1\r\n/WU\r\n/TH2:A1\r\n"));
    // Load leaves the active window as it is.
    EXPECT_EQ(type("/SLLAYOUT\r"), "");
    EXPECT_EQ(s.active_pane, 1);

    reset_program_state(s);
    ASSERT_EQ(start(), "");
    EXPECT_EQ(type("/SLLAYOUT\r"), "");
    EXPECT_EQ(s.window_split, -1);
    EXPECT_EQ(s.split_kind, "H");
    EXPECT_EQ(s.split_row_count, 15);
    EXPECT_EQ(s.title_rows, 2);
    EXPECT_EQ(row(4).substr(0, 3), "* 1");
    EXPECT_EQ(row(5).substr(0, 3), "* 2");
    EXPECT_EQ(row(9).substr(0, 13), "   \xb3   A    \xb3");   // the lower window's header
    EXPECT_EQ(row(12).substr(0, 8), "  8eight");
    EXPECT_EQ(plat->screen().attribute_at(9, 1), 0x70);   // black on light grey
}

TEST_F(Title, LockedRowsAndColumnsWithTheirAnchor) {
    struct Case {
        int col, row, top;      // cursor and the window's first row
        const char* keys;
        const char* records;    // what Save writes after "/W1"
        int cursor_col, cursor_row;
    };
    const Case cases[] = {
        {0, 2, 0, "/TH", "/W1\r\n/TH3:A1\r\n", 0, 3},
        {0, 12, 10, "/TH", "/W1\r\n/TH13:A11\r\n", 0, 13},
        {0, 0, 0, "/TB", "/W1\r\n/TH1:A1\r\n/TV1:A1\r\n", 1, 1},
        {2, 2, 0, "/TH/TV", "/W1\r\n/TV3:A1\r\n", 3, 3},
        {1, 1, 0, "/TB/TN", "/W1\r\n", 2, 2},
        {1, 1, 0, "/TB/TX", "/W1\r\n/TH2:A1\r\n/TV2:A1\r\n", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        s.top_row = static_cast<int16_t>(c.top);
        go(c.col, c.row);
        ASSERT_EQ(s.top_row, c.top);
        EXPECT_EQ(type(c.keys), "");
        EXPECT_EQ(s.cursor_col, c.cursor_col);
        EXPECT_EQ(s.cursor_row, c.cursor_row);
        EXPECT_EQ(prompt_line(), "");
        const std::string all = saved();
        EXPECT_EQ(all.substr(all.find("/W1")), c.records);
    }
}

TEST_F(Title, LockedTitlesAreDrawnAndKeptWhileScrolling) {
    put(0, 0, "LL0Mese");
    put(1, 0, "LL0Gen");
    put(0, 30, "LL0riga31");
    type("/TB");
    EXPECT_EQ(row(3).substr(3, 9), "\xb3   A*   ");
    EXPECT_EQ(row(4).substr(0, 7), "* 1Mese");
    for (int i = 0; i < 30; ++i) key_code(key::down);
    type("");
    EXPECT_EQ(s.cursor_row, 31);
    EXPECT_EQ(row(4).substr(0, 7), "* 1Mese");
    EXPECT_EQ(row(4).substr(12, 3), "Gen");
    EXPECT_EQ(row(22).substr(0, 8), " 31riga3");
}

TEST_F(Title, AllColumnsOrTheLastRow) {
    // Every column locked would leave none to scroll: refused on CR, the screen drawn again.
    go(95, 4);
    for (const char* k : {"/TV", "/TB"}) {
        SCOPED_TRACE(k);
        plat->tones_.clear();
        EXPECT_EQ(type(k), "");
        EXPECT_EQ(tones(), 1u);
        EXPECT_EQ(s.title_cols, 0);
        EXPECT_EQ(s.title_rows, 0);
        EXPECT_EQ(s.cursor_col, 95);
        EXPECT_EQ(prompt_line(), "Title: H V B N");
    }
    // Rows up to the last one lock; the cursor cannot go below the sheet.
    plat->tones_.clear();
    go(95, 511);
    EXPECT_EQ(type("/TH"), "");
    EXPECT_EQ(s.title_rows, 512);
    EXPECT_EQ(s.cursor_row, 511);
    EXPECT_EQ(tones(), 1u);
    EXPECT_EQ(trim_right(row(24)), "");
}

}  // namespace
}  // namespace qm::testing_layout
