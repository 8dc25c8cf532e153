/*
 * Checks TextScreen, a character grid that stores an attribute byte for each cell, with a cursor
 * and a memory view of two bytes per cell. Printing wraps text, a line end on row 24 scrolls rows
 * 1 to 24 while row 25 stays put, and a full last column leaves the cursor waiting. Control codes
 * move the cursor or clear the screen. Snapshots copy the cells, and a version count grows with
 * each change.
 */
#include <gtest/gtest.h>

#include "platform/runtime_error.h"
#include "platform/text_screen.h"

namespace qm::testing_platform {
namespace {

// trimmed drops trailing blanks, so a check compares only the printed part of a row.
std::string row(const TextScreen& t, int r) { return t.row_text(r); }
std::string trimmed(const TextScreen& t, int r) {
    std::string s = t.row_text(r);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// set_screen_size blanks the screen in attribute 7 whatever the colours are, while clear_screen
// uses the current colours and homes the cursor. A foreground of 16 or more sets the blink bit
// 0x80: 20 on 2 gives 0x80 | 4 | 2 << 4.
TEST(TextScreen, SizeClearAndColours) {
    TextScreen t;
    t.set_text_colour(14, 1);
    t.set_screen_size(40, 25);
    EXPECT_EQ(t.columns(), 40);
    EXPECT_EQ(t.attribute_at(1, 1), 7);   // blank screen in 7 on 0
    EXPECT_EQ(row(t, 25), std::string(40, ' '));
    t.set_cursor_position(3, 5);
    t.clear_screen();
    EXPECT_EQ(t.attribute_at(25, 40), 14 + 16 * 1);   // current colours
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.cursor_column(), 1);
    t.set_text_colour(16 + 4, 2);   // blinking foreground
    t.print_text("X");
    EXPECT_EQ(t.attribute_at(1, 1), 0x80 | 4 | 2 << 4);
}

// std::nullopt keeps that coordinate as it was. A row or column outside the current size raises
// code 5, and column 41 is outside a 40-column screen.
TEST(TextScreen, CursorOutsideTheScreenIsError5AndOmittedPartsStay) {
    TextScreen t;
    t.set_cursor_position(10, 20);
    t.set_cursor_position(std::nullopt, 7);
    EXPECT_EQ(t.cursor_row(), 10);
    EXPECT_EQ(t.cursor_column(), 7);
    t.set_cursor_position(12, std::nullopt);
    EXPECT_EQ(t.cursor_column(), 7);
    t.set_cursor_position(25, 80);
    for (auto [r, c] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
        try {
            t.set_cursor_position(r, c);
            FAIL() << r << "," << c;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, 5);
        }
    }
    t.set_screen_size(40, 25);
    EXPECT_THROW(t.set_cursor_position(1, 41), RuntimeError);
}

// Text is moved to a new row only when the cursor is not at column 1 and the text would pass the
// last column. From column 75, eight bytes would need columns 75 to 82.
TEST(TextScreen, TextThatWouldRunPastTheEdgeStartsANewRow) {
    TextScreen t;
    t.set_cursor_position(1, 75);
    t.print_text("ABCDEFGH");   // 8 bytes from column 75 would pass column 80
    EXPECT_EQ(trimmed(t, 1), "");
    EXPECT_EQ(trimmed(t, 2), "ABCDEFGH");
    // From column 1 a long text is not moved, it runs on to the next row.
    t.set_cursor_position(5, 1);
    t.print_text(std::string(85, 'x'));
    EXPECT_EQ(row(t, 5), std::string(80, 'x'));
    EXPECT_EQ(trimmed(t, 6), "xxxxx");
    EXPECT_EQ(t.cursor_column(), 6);
    // A text that just fits is not moved.
    t.set_cursor_position(8, 76);
    t.print_text("12345");
    EXPECT_EQ(row(t, 8).substr(75), "12345");
}

// Text that ends in column 80 (71 + 10 - 1) reports the next row, column 1, but no row is used up.
// A line end made while waiting moves only one row: from 6, 80 the cursor goes to row 7, not row
// 8.
TEST(TextScreen, TextEndingInTheLastColumnLeavesTheCursorWaiting) {
    TextScreen t;
    t.set_cursor_position(3, 71);
    t.print_text("0123456789");
    EXPECT_EQ(t.cursor_row(), 4);
    EXPECT_EQ(t.cursor_column(), 1);
    t.print_text("NEXT");
    EXPECT_EQ(trimmed(t, 4), "NEXT");
    EXPECT_EQ(t.cursor_row(), 4);
    EXPECT_EQ(t.cursor_column(), 5);
    // A line end while waiting makes only the one step.
    t.set_cursor_position(6, 80);
    t.print_text("Z", true);
    EXPECT_EQ(t.cursor_row(), 7);
    EXPECT_EQ(t.cursor_column(), 1);
    // set_cursor_position ends the wait.
    t.set_cursor_position(9, 80);
    t.print_text("Q");
    t.set_cursor_position(9, 1);
    t.print_text("W");
    EXPECT_EQ(row(t, 9).substr(0, 1), "W");
    EXPECT_EQ(trimmed(t, 10), "");
}

// "row24" fills columns 1 to 5 and "!" lands at column 10. The scroll moves them to row 23
// together and leaves the cursor on row 24.
TEST(TextScreen, LineEndOnRow24ScrollsRows1To24AndRow25Stays) {
    TextScreen t;
    for (int r = 1; r <= 25; ++r) {
        t.set_cursor_position(r, 1);
        t.print_text("row" + std::to_string(r));
    }
    t.set_cursor_position(24, 10);
    t.print_text("!", true);
    EXPECT_EQ(trimmed(t, 1), "row2");
    EXPECT_EQ(trimmed(t, 23), "row24    !");
    EXPECT_EQ(trimmed(t, 24), "");
    EXPECT_EQ(trimmed(t, 25), "row25");
    EXPECT_EQ(t.cursor_row(), 24);
    // Filling row 24's last column and printing on scrolls as well.
    t.set_cursor_position(24, 80);
    t.print_text("A");
    EXPECT_EQ(t.cursor_row(), 24);
    t.print_text("B");
    EXPECT_EQ(row(t, 23).substr(79), "A");
    EXPECT_EQ(trimmed(t, 24), "B");
    EXPECT_EQ(trimmed(t, 25), "row25");
    // Filling row 25 to its last column does not scroll it.
    t.set_cursor_position(25, 1);
    t.print_text(std::string(80, 's'));
    EXPECT_EQ(row(t, 25), std::string(80, 's'));
    EXPECT_EQ(trimmed(t, 24), "B");
}

// BEL shows nothing. The tab moves from column 7 to column 9. CR and LF each start the next row at
// column 1.
TEST(TextScreen, ControlCodesActInsteadOfShowing) {
    TextScreen t;
    t.set_cursor_position(5, 5);
    t.print_text(std::string("A\x07") + "B\tC");
    EXPECT_EQ(trimmed(t, 5), "    AB  C");   // tab to column 9
    t.print_text("\rD\nE");
    EXPECT_EQ(trimmed(t, 6), "D");
    EXPECT_EQ(trimmed(t, 7), "E");
    t.set_cursor_position(10, 10);
    // 0x1C and 0x1D move right and left, and 0x1E and 0x1F move up and down. From 10,10 the codes
    // put X at 10,11, Y at 10,12 and Z at 9,13.
    t.print_text("\x1c\x1c\x1dX\x1e\x1fY\x1e" "Z");
    EXPECT_EQ(t.char_at(10, 11), 'X');
    EXPECT_EQ(t.char_at(10, 12), 'Y');
    EXPECT_EQ(t.char_at(9, 13), 'Z');
    t.print_text("\x0b");
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.cursor_column(), 1);
    t.print_text("\x0c");
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(trimmed(t, r), "") << r;
}

// Cells skipped by a tab get blanks in the current colours: 1 + 2 * 16 = 33.
TEST(TextScreen, TabToColumn) {
    TextScreen t;
    t.set_text_colour(1, 2);
    t.set_cursor_position(2, 1);
    t.print_text("AB");
    t.tab_to_column(10);
    EXPECT_EQ(t.cursor_column(), 10);
    EXPECT_EQ(t.attribute_at(2, 9), 1 + 32);
    t.print_text("C");
    EXPECT_EQ(trimmed(t, 2), "AB       C");
    t.tab_to_column(5);   // already past: a line end first
    EXPECT_EQ(t.cursor_row(), 3);
    EXPECT_EQ(t.cursor_column(), 5);
    // Padding a row: tab to the last column and one blank leaves the cursor waiting.
    t.set_cursor_position(4, 3);
    t.tab_to_column(80);
    t.print_text(" ");
    EXPECT_EQ(t.cursor_row(), 5);
    EXPECT_EQ(t.cursor_column(), 1);
}

// The character byte of a cell is at ((row - 1) * width + column - 1) * 2 and its attribute byte
// follows it: 164 and 165 for row 2, column 3 at width 80. The offset uses the current width.
TEST(TextScreen, MemoryOffsetsFollowTheWidthAndAreBoundsChecked) {
    TextScreen t;
    t.set_text_colour(3, 1);
    t.set_cursor_position(2, 3);
    t.print_text("K");
    const int at80 = ((2 - 1) * 80 + 3 - 1) * 2;
    EXPECT_EQ(t.read_memory_byte(at80), 'K');
    EXPECT_EQ(t.read_memory_byte(at80 + 1), 3 + 16);
    t.write_memory_byte(((25 - 1) * 80 + 80 - 1) * 2, '#');
    EXPECT_EQ(t.char_at(25, 80), '#');

    t.set_screen_size(40, 25);
    t.write_memory_byte(((2 - 1) * 40 + 3 - 1) * 2, 'W');
    EXPECT_EQ(t.char_at(2, 3), 'W');

    // Reads outside the buffer give a blank (32), and writes outside it change nothing.
    EXPECT_EQ(t.read_memory_byte(-1), 32);
    EXPECT_EQ(t.read_memory_byte(TextScreen::kMemoryBytes), 32);
    const auto before = t.snapshot().cells;
    t.write_memory_byte(-1, 1);
    t.write_memory_byte(TextScreen::kMemoryBytes, 1);
    t.write_memory_byte(1 << 30, 1);
    EXPECT_EQ(t.snapshot().cells, before);
    // beyond the visible cells but inside the buffer: kept, not shown
    t.write_memory_byte(5000, 'q');
    EXPECT_EQ(t.read_memory_byte(5000), 'q');

    // Segment 0 is low memory: its display-kind byte reads 0, writes go nowhere.
    t.select_memory_segment(0);
    EXPECT_EQ(t.read_memory_byte(1097), 0);
    t.write_memory_byte(4, 'x');
    t.select_memory_segment(-18432);
    EXPECT_EQ(t.read_memory_byte(4), ' ');
}

// The snapshot keeps its cells after later printing. 4000 bytes are 80 × 25 cells of two bytes
// each. Offset 3998 is the character byte of row 25, column 80.
TEST(TextScreen, SnapshotIsACopyAndVersionCounts) {
    TextScreen t;
    const uint64_t v0 = t.version();
    t.print_text("HI");
    EXPECT_GT(t.version(), v0);
    TextScreen::Snapshot s = t.snapshot();
    ASSERT_EQ(s.cells.size(), 4000u);
    EXPECT_EQ(s.cells[0], 'H');
    EXPECT_EQ(s.cur_col, 3);
    t.print_text("X");
    EXPECT_EQ(s.cells[4], ' ');
    t.load_image_bytes(3998, {'a', 7, 'b', 7, 'c', 7});   // clipped at the buffer end
    EXPECT_EQ(t.char_at(25, 80), 'a');
}

}  // namespace
}  // namespace qm::testing_platform
