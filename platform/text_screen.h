// The text screen: a grid of character cells kept as screen memory (character byte, then
// attribute byte, per cell, row by row), a cursor and the current colours.
// The program's logic is the only writer; the window reads a copy under the lock.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class TextScreen {
public:
    static constexpr int kMemoryBytes = 16384;
    static constexpr int kRows = 25;

    TextScreen();

    // Size and whole-screen operations.
    void set_screen_size(int columns, int rows);   // blank screen in 7 on 0, cursor 1,1
    void clear_screen();                           // blank in current colours, cursor 1,1
    int columns() const { return cols_; }
    int rows() const { return rows_; }

    // Cursor: 1-based.  A row outside 1..rows or a column outside the screen is error 5.
    void set_cursor_position(std::optional<int> row, std::optional<int> column);
    int cursor_row() const;      // reports the waiting row (next row) when a print ended in the last column
    int cursor_column() const;   // 1 while waiting
    // The blinking text cursor shown at the cursor position while a line is typed (off at first).
    void show_text_cursor(bool on);

    // Printing in the current colours; codes 7, 9..13, 28..31 act instead of showing.
    void print_text(const std::string& text, bool line_end = false);
    // Printing as above, but every byte shows as its character: no code moves the cursor,
    // scrolls or clears.
    void print_characters(const std::string& text);
    void tab_to_column(int n);
    void set_text_colour(int foreground, int background);
    int foreground() const { return fg_; }
    int background() const { return bg_; }

    // Screen memory, bounds-checked: outside reads give a blank (32), outside writes are dropped.
    // Segment 0 is the low memory (every byte, the display-type byte at 1097 included, reads 0;
    // writes are dropped); any other segment (0xB800 by default) addresses the text screen.
    void select_memory_segment(int segment) { segment_ = segment; }
    int selected_segment() const { return segment_; }
    int read_memory_byte(int offset) const;
    void write_memory_byte(int offset, int value);

    // Screen images: byte 253, segment, offset, length (16-bit little-endian), then the bytes.
    std::vector<uint8_t> image_bytes(int offset, int length) const;
    void load_image_bytes(int offset, const std::vector<uint8_t>& bytes);

    // Read back (for tests and the window).
    std::string row_text(int row) const;          // characters of a row, 1-based
    int attribute_at(int row, int column) const;
    int char_at(int row, int column) const;
    // A consistent copy for drawing, plus a counter that changes with every write.  The cursor
    // is where the next character goes; text_cursor tells whether it is shown.
    struct Snapshot {
        int cols = 80, rows = 25;
        std::vector<uint8_t> cells;
        int cur_row = 1, cur_col = 1;
        bool text_cursor = false;
    };
    Snapshot snapshot() const;
    uint64_t version() const;

    std::mutex& mutex() const { return mu_; }

private:
    void blank_and_home(uint8_t attr);
    void put_char(uint8_t ch);
    void line_feed();
    void scroll_up();
    void touch() { ++version_; }
    mutable std::mutex mu_;
    std::array<uint8_t, kMemoryBytes> mem_{};
    int cols_ = 80, rows_ = 25;
    int cur_row_ = 1, cur_col_ = 1;
    bool waiting_ = false;   // a print ended in the last column
    bool text_cursor_ = false;
    int fg_ = 7, bg_ = 0;
    int segment_ = 0xB800;
    uint64_t version_ = 0;
};

}  // namespace qm
