// Cell-coordinate input and the ">" go-to-cell prompt, driven through the headless platform.
#include "tests/support/program_run.h"
#include "screen/coordinates.h"
#include "screen/cursor.h"
#include "screen/prompt_status.h"

namespace qm::testing_screen {
namespace {

using testing_support::RunFolder;

// The keys to press, the expected zero-based column and row, the error code and the echo shown
// after the prompt; -7 in col or row means that value is not checked.
struct CoordCase {
    const char* name;
    std::vector<std::string> keys;
    int col, row, error;
    std::string echo;
};

class Coordinates : public RunFolder, public ::testing::WithParamInterface<CoordCase> {};

TEST_P(Coordinates, KeysGiveTheCellOrAnError) {
    const CoordCase& c = GetParam();
    shipped_files();
    start();
    // -7 is put in both coordinates first, so a case expecting -7 sees that nothing was stored.
    s.coord_col = -7;
    s.coord_row = -7;
    show_prompt(s, "GOTO: Coordinate ");
    for (const std::string& k : c.keys) plat->press(k);
    // Cases that end the name by itself leave this Enter queued; cases that need an Enter have
    // their own in keys.
    plat->press("\r");   // a spare key: a name that ends by itself leaves it waiting
    read_cell_coordinates(s);
    EXPECT_EQ(s.coord_error, c.error);
    if (c.col != -7) {
        EXPECT_EQ(s.coord_col, c.col);
    }
    if (c.row != -7) {
        EXPECT_EQ(s.coord_row, c.row);
    }
    const std::string prompt = "GOTO: Coordinate ";
    // Row 24 must show the prompt, the echo and one blank after it, the letters and digits split
    // by a dot.
    EXPECT_EQ(row(24).substr(0, prompt.size() + c.echo.size() + 1), prompt + c.echo + " ");
}

const std::string kEnter = "\r";

// Columns count in letters: AB is 26 + 1 = 27 and ZZ is 26 × 26 + 25 = 701, with no check against
// the sheet's width; a row of 0 or none reads as -1.
INSTANTIATE_TEST_SUITE_P(
    Table, Coordinates,
    ::testing::Values(
        CoordCase{"B12", {"B", "1", "2", kEnter}, 1, 11, 0, "B.12"},
        CoordCase{"lower_b12", {"b", "1", "2", kEnter}, 1, 11, 0, "B.12"},
        CoordCase{"AB7", {"A", "B", "7", kEnter}, 27, 6, 0, "AB.7"},
        CoordCase{"CR512_ends_itself", {"C", "R", "5", "1", "2"}, 95, 511, 0, "CR.512"},
        CoordCase{"A100_needs_enter", {"A", "1", "0", "0", kEnter}, 0, 99, 0, "A.100"},
        CoordCase{"A1000_ends_itself", {"A", "1", "0", "0", "0"}, 0, 999, 0, "A.1000"},
        CoordCase{"ZZ9_unchecked", {"Z", "Z", "9", kEnter}, 701, 8, 0, "ZZ.9"},
        CoordCase{"B05", {"B", "0", "5", kEnter}, 1, 4, 0, "B.05"},
        CoordCase{"AB_enter_is_row_minus_1", {"A", "B", kEnter}, 27, -1, 0, "AB."},
        CoordCase{"A0_enter_is_row_minus_1", {"A", "0", kEnter}, 0, -1, 0, "A.0"},
        CoordCase{"B_enter", {"B", kEnter}, 1, -7, -1, "B"},
        CoordCase{"esc_first", {"\x1b"}, -7, -7, -1, ""},
        CoordCase{"digit_first", {"5"}, -7, -7, -1, ""},
        CoordCase{"arrow_first", {key::up}, -7, -7, -1, ""},
        CoordCase{"third_letter", {"A", "B", "C"}, 27, 0, -1, "AB."},
        CoordCase{"letter_after_digit", {"A", "1", "X"}, 0, 1, -1, "A.1"},
        CoordCase{"arrow_after_digit", {"D", "4", key::right}, 3, 4, -1, "D.4"}),
    [](const auto& info) { return std::string(info.param.name); });

using CoordinateInput = RunFolder;

TEST_F(CoordinateInput, SelfEndedNameLeavesTheEnterForTheNextReader) {
    shipped_files();
    start();
    keys({"C", "R", "5", "1", "2", "\r"});
    read_cell_coordinates(s);
    EXPECT_EQ(s.coord_row, 511);
    // The Enter after CR512 is still queued: the name ended at its fourth digit.
    EXPECT_EQ(plat->keys().size(), 1u);
}

using GotoCell = RunFolder;

TEST_F(GotoCell, MovesTheCursorAndShowsTheCell) {
    shipped_files();
    start();
    s.write_text(27, 40, "LL0far");
    // Lower-case letters are taken as upper case: ab41 is column 27, row 40.
    keys({">", "a", "b", "4", "1", "\r"});
    loop();
    EXPECT_EQ(s.cursor_col, 27);
    EXPECT_EQ(s.cursor_row, 40);
    EXPECT_EQ(row(1).substr(0, 4), "far ");
    // The jump puts the cell at the window's edge and the sheet shows it.
    EXPECT_LE(s.top_row, 40);
    // The window starts at or above row 40 and within 19 rows of it, so the cell is on screen.
    EXPECT_GE(s.top_row + 19, 40);

    // The Enter after a self-ended name is ignored by the loop.
    keys({">", "C", "R", "5", "1", "2", "\r"});
    loop();
    EXPECT_EQ(s.cursor_col, 95);
    EXPECT_EQ(s.cursor_row, 511);
}

// Each attempt starts from C4 and must show the cell error without moving the cursor.
TEST_F(GotoCell, BadKeysAndCellsBeyondTheSheetShowCellError) {
    shipped_files();
    start();
    const std::vector<std::vector<std::string>> attempts = {
        {">", "1"}, {">", "\x1b"}, {">", "B", "\r"}, {">", "C", "S", "1", "\r"},
        {">", "A", "5", "1", "3"}};
    for (const auto& a : attempts) {
        s.cursor_col = 2;
        s.cursor_row = 3;
        move_cursor(s);
        for (const std::string& k : a) plat->press(k);
        loop();
        // a[1] names the failing attempt by its first key after ">".
        EXPECT_EQ(row(24).substr(0, 15), "Errore di Cella") << a[1];
        EXPECT_EQ(s.cursor_col, 2);
        EXPECT_EQ(s.cursor_row, 3);
    }
}

TEST_F(GotoCell, RowMinusOneSoundsTheToneAndLandsOnRowOne) {
    shipped_files();
    start();
    s.cursor_row = 30;
    move_cursor(s);
    // Tones are cleared after the cursor move, so any tone left must come from the jump.
    plat->tones_.clear();
    keys({">", "A", "B", "\r"});
    loop();
    EXPECT_EQ(s.cursor_col, 27);
    // The row of -1 from AB with Enter lands on row index 0, the sheet's first row.
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_FALSE(plat->tones_.empty());
}

TEST_F(GotoCell, TitlesAreGivenUpForCellsInsideThemOrBeyondTheSheet) {
    struct Case { std::vector<std::string> keys; bool titles_kept; int col, row; };
    const Case cases[] = {
        {{">", "C", "1", "0", "\r"}, true, 2, 9},      // below and right of the titles
        {{">", "C", "2", "\r"}, false, 2, 1},          // inside the title rows
        {{">", "A", "1", "0", "\r"}, false, 0, 9},     // inside the title column
        {{">", "C", "S", "1", "\r"}, false, 5, 6},     // beyond the sheet: error, titles gone
    };
    for (const Case& c : cases) {
        shipped_files();
        // Each case resets the state and starts again, so titles from one case cannot carry into
        // the next.
        reset_program_state(s);
        start();
        s.title_rows = 3;
        s.title_cols = 1;
        s.cursor_col = 5;
        s.cursor_row = 6;
        move_cursor(s);
        for (const std::string& k : c.keys) plat->press(k);
        loop();
        EXPECT_EQ(s.title_rows, c.titles_kept ? 3 : 0) << c.keys[1] << c.keys[2];
        EXPECT_EQ(s.title_cols, c.titles_kept ? 1 : 0) << c.keys[1] << c.keys[2];
        EXPECT_EQ(s.cursor_col, c.col) << c.keys[1] << c.keys[2];
        // When the jump is refused, the titles are still given up but the cursor stays at F7.
        EXPECT_EQ(s.cursor_row, c.row) << c.keys[1] << c.keys[2];
    }
}

}  // namespace
}  // namespace qm::testing_screen
