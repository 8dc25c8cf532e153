/*
 * Keeps the screen as one byte array of character/attribute pairs, row by row. Methods that read
 * or change cells take the mutex, and visible changes bump the version counter so the window can
 * redraw from snapshot(). Printing goes through put_char, which writes one cell. After the last
 * column it sets waiting_ instead of wrapping, and line_feed runs only when the next character
 * comes, so a full row does not scroll early. line_feed scrolls rows 1 to rows-1 only and never
 * touches the last row. The cursor queries and snapshot report where that pending wrap will lead.
 */
#include "platform/text_screen.h"

#include <algorithm>

#include "platform/runtime_error.h"

namespace qm {

namespace {
// The character put into blanked cells, also returned for reads outside memory or outside the
// screen.
constexpr uint8_t kBlank = 32;
using Lock = std::lock_guard<std::mutex>;
// Attribute byte: foreground + 16 x background; a foreground of 16..31 sets the blink bit.
uint8_t attr_byte(int fg, int bg) {
    // Example: fg 17, bg 4 gives 1 | 0x40 | 0x80 = 0xC1; only the low four bits of bg count.
    return static_cast<uint8_t>((fg & 15) | ((bg & 15) << 4) | ((fg & 16) ? 0x80 : 0));
}
}  // namespace

TextScreen::TextScreen() {
    // Fills all 16384 bytes, not just the visible cells, with blanks in attribute 7 (foreground 7
    // on background 0).
    for (size_t i = 0; i < mem_.size(); i += 2) {
        mem_[i] = kBlank;
        mem_[i + 1] = 7;
    }
}

// Blanks every cell of the screen in attr and puts the cursor home.
void TextScreen::blank_and_home(uint8_t attr) {
    // Only the cells of the current size are blanked; bytes past cols*rows*2 keep what they held,
    // for example from an earlier, larger size.
    const int cells = cols_ * rows_ * 2;
    for (int i = 0; i < cells; i += 2) {
        mem_[i] = kBlank;
        mem_[i + 1] = attr;
    }
    cur_row_ = cur_col_ = 1;
    waiting_ = false;
}

void TextScreen::set_screen_size(int columns, int rows) {
    Lock lock(mu_);
    // With columns capped at 80 and rows at kRows, cols*rows*2 is at most 4000 bytes of the 16384.
    columns = std::clamp(columns, 1, 80);
    rows = std::clamp(rows, 1, kRows);
    cols_ = columns;
    rows_ = rows;
    blank_and_home(7);
    touch();
}

void TextScreen::clear_screen() {
    Lock lock(mu_);
    blank_and_home(attr_byte(fg_, bg_));
    touch();
}

void TextScreen::set_cursor_position(std::optional<int> row, std::optional<int> column) {
    Lock lock(mu_);
    // An omitted coordinate keeps the current one, and the pair is checked together; for example,
    // (nullopt, 81) fails on an 80-column screen.
    const int r = row.value_or(cur_row_);
    const int c = column.value_or(cur_col_);
    if (r < 1 || r > rows_ || c < 1 || c > cols_)
        raise_error(err::illegal_function_call,
                    "set_cursor_position " + std::to_string(r) + "," + std::to_string(c));
    cur_row_ = r;
    cur_col_ = c;
    // Placing the cursor cancels a pending wrap.
    waiting_ = false;
    touch();
}

int TextScreen::cursor_row() const {
    Lock lock(mu_);
    if (!waiting_) return cur_row_;
    // The next print starts on the following row; from the last scrolling row (or the
    // row that never scrolls) that is the last scrolling row after the scroll.
    return cur_row_ < rows_ - 1 ? cur_row_ + 1 : std::max(1, rows_ - 1);
}

int TextScreen::cursor_column() const {
    Lock lock(mu_);
    // While waiting, the next character lands in column 1 of the next row.
    return waiting_ ? 1 : cur_col_;
}

void TextScreen::show_text_cursor(bool on) {
    Lock lock(mu_);
    text_cursor_ = on;
    touch();
}

void TextScreen::scroll_up() {
    const int last = std::max(1, rows_ - 1);   // rows 1 .. rows-1 scroll, the last row never does
    const size_t row_bytes = static_cast<size_t>(cols_) * 2;
    // With a single scrolling row there is nothing to move, so that row is only blanked.
    if (last > 1)
        std::copy(mem_.begin() + row_bytes, mem_.begin() + row_bytes * last, mem_.begin());
    const uint8_t attr = attr_byte(fg_, bg_);
    // Blanks the last scrolling row in the current colours; on 80x25 that is bytes 3680 to 3839
    // (row 24).
    for (size_t i = row_bytes * (last - 1); i < row_bytes * last; i += 2) {
        mem_[i] = kBlank;
        mem_[i + 1] = attr;
    }
}

// Moves to column 1 of the next row, scrolling the scrolling rows when needed.
void TextScreen::line_feed() {
    waiting_ = false;
    cur_col_ = 1;
    const int last = std::max(1, rows_ - 1);
    // A cursor on the last scrolling row, or on the fixed last row, scrolls the text and ends on
    // the last scrolling row. A one-row screen does not scroll and only returns to column 1.
    if (cur_row_ >= last) {
        if (rows_ > 1) scroll_up();
        cur_row_ = last;
    } else {
        ++cur_row_;
    }
}

void TextScreen::put_char(uint8_t ch) {
    // The pending wrap is carried out only now, so printing exactly cols characters leaves the
    // cursor on the same row.
    if (waiting_) line_feed();
    const size_t at = (static_cast<size_t>(cur_row_ - 1) * cols_ + (cur_col_ - 1)) * 2;
    if (at + 1 < mem_.size()) {
        mem_[at] = ch;
        mem_[at + 1] = attr_byte(fg_, bg_);
    }
    // The last column sets waiting_ instead of moving past cols_.
    if (cur_col_ >= cols_)
        waiting_ = true;
    else
        ++cur_col_;
}

void TextScreen::print_text(const std::string& text, bool line_end) {
    Lock lock(mu_);
    // Text that does not fit in the rest of the row starts a new row first, unless the cursor is
    // at column 1 or a wrap is pending. For example, at column 75 of 80 a 7-byte text needs 74+7 =
    // 81 > 80. Control codes count towards the length.
    if (!waiting_ && cur_col_ != 1 && cur_col_ - 1 + static_cast<int>(text.size()) > cols_) line_feed();
    for (unsigned char ch : text) {
        switch (ch) {
        case 7:   // bell: the screen shows nothing
            break;
        case 9: {  // tab: blanks to the next stop (columns 1, 9, 17, ...)
            if (waiting_) line_feed();
            // From column 10: (9/8+1)*8+1 = 17; from column 9 it is also 17, so a tab always moves
            // at least one column.
            const int stop = ((cur_col_ - 1) / 8 + 1) * 8 + 1;
            // A stop beyond the row fills to the end and leaves the wrap pending.
            if (stop > cols_) {
                while (!waiting_) put_char(kBlank);
            } else {
                while (cur_col_ < stop && !waiting_) put_char(kBlank);
            }
            break;
        }
        case 10:
        // Both codes run line_feed, so a CR LF pair advances two rows.
        case 13:
            line_feed();
            break;
        case 11:   // home
            cur_row_ = cur_col_ = 1;
            waiting_ = false;
            break;
        case 12:   // form feed: clear and home
            blank_and_home(attr_byte(fg_, bg_));
            break;
        case 28:   // right
            // Moving right from a pending wrap carries the wrap out; in the last column without
            // one, nothing moves.
            if (waiting_) line_feed();
            else if (cur_col_ < cols_) ++cur_col_;
            break;
        case 29:   // left
            // Cursor codes cancel a pending wrap before moving, so moving left from it goes to
            // column cols-1.
            waiting_ = false;
            if (cur_col_ > 1) --cur_col_;
            break;
        case 30:   // up
            waiting_ = false;
            if (cur_row_ > 1) --cur_row_;
            break;
        case 31:   // down
            waiting_ = false;
            // Down can reach the fixed last row, which line_feed itself never steps onto.
            if (cur_row_ < rows_) ++cur_row_;
            break;
        default:
            put_char(ch);
        }
    }
    if (line_end) line_feed();
    touch();
}

void TextScreen::print_characters(const std::string& text) {
    Lock lock(mu_);
    // Same look-ahead check as print_text, then every byte, control codes included, is drawn as a
    // glyph.
    if (!waiting_ && cur_col_ != 1 && cur_col_ - 1 + static_cast<int>(text.size()) > cols_) line_feed();
    for (unsigned char ch : text) put_char(ch);
    touch();
}

void TextScreen::tab_to_column(int n) {
    Lock lock(mu_);
    // A target left of the cursor starts a new row first. For example, tab_to_column(5) from
    // column 10 gives a line feed, then four blanks.
    n = std::clamp(n, 1, cols_);
    if (waiting_) line_feed();
    if (cur_col_ > n) line_feed();
    while (cur_col_ < n) put_char(kBlank);
    touch();
}

void TextScreen::set_text_colour(int foreground, int background) {
    Lock lock(mu_);
    // The foreground keeps five bits so that 16 to 31 carry blink into attr_byte; the background
    // keeps four.
    fg_ = foreground & 31;
    bg_ = background & 15;
}

int TextScreen::read_memory_byte(int offset) const {
    Lock lock(mu_);
    if (segment_ == 0) return 0;   // low memory: the display-kind byte and the rest read 0
    if (offset < 0 || offset >= kMemoryBytes) return kBlank;
    return mem_[static_cast<size_t>(offset)];
}

void TextScreen::write_memory_byte(int offset, int value) {
    Lock lock(mu_);
    if (segment_ == 0) return;
    if (offset < 0 || offset >= kMemoryBytes) return;
    // Only the low byte is stored (300 becomes 44), and a write anywhere in memory, even past the
    // visible cells, counts as a change.
    mem_[static_cast<size_t>(offset)] = static_cast<uint8_t>(value & 0xFF);
    touch();
}

std::vector<uint8_t> TextScreen::image_bytes(int offset, int length) const {
    Lock lock(mu_);
    std::vector<uint8_t> out;
    // Zero or negative length gives an empty image; otherwise the result has exactly length bytes,
    // with blanks for positions outside memory.
    if (length <= 0) return out;
    out.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
        const long at = static_cast<long>(offset) + i;
        out.push_back(at >= 0 && at < kMemoryBytes ? mem_[static_cast<size_t>(at)] : kBlank);
    }
    return out;
}

void TextScreen::load_image_bytes(int offset, const std::vector<uint8_t>& bytes) {
    Lock lock(mu_);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const long at = static_cast<long>(offset) + static_cast<long>(i);
        // Bytes falling outside memory are dropped one by one, so an image partly outside still
        // loads its inside part.
        if (at >= 0 && at < kMemoryBytes) mem_[static_cast<size_t>(at)] = bytes[i];
    }
    touch();
}

std::string TextScreen::row_text(int row) const {
    Lock lock(mu_);
    std::string out;
    // A row outside the screen gives an empty string, not blanks.
    if (row < 1 || row > rows_) return out;
    for (int c = 0; c < cols_; ++c)
        out.push_back(static_cast<char>(mem_[(static_cast<size_t>(row - 1) * cols_ + c) * 2]));
    return out;
}

int TextScreen::attribute_at(int row, int column) const {
    Lock lock(mu_);
    // Outside the screen the attribute reads 0, whereas char_at gives a blank there.
    if (row < 1 || row > rows_ || column < 1 || column > cols_) return 0;
    return mem_[(static_cast<size_t>(row - 1) * cols_ + (column - 1)) * 2 + 1];
}

int TextScreen::char_at(int row, int column) const {
    Lock lock(mu_);
    if (row < 1 || row > rows_ || column < 1 || column > cols_) return kBlank;
    return mem_[(static_cast<size_t>(row - 1) * cols_ + (column - 1)) * 2];
}

TextScreen::Snapshot TextScreen::snapshot() const {
    Lock lock(mu_);
    Snapshot s;
    s.cols = cols_;
    s.rows = rows_;
    const size_t n = static_cast<size_t>(cols_) * rows_ * 2;
    // Only the visible cells are copied; the rest of memory is not part of the snapshot.
    s.cells.assign(mem_.begin(), mem_.begin() + n);
    // A print that ended in the last column continues at the start of the next row; on the
    // last scrolling row that row comes only with the scroll, so the cursor stays put.
    const bool next_row = waiting_ && cur_row_ < rows_ - 1;
    s.cur_row = next_row ? cur_row_ + 1 : cur_row_;
    s.cur_col = next_row ? 1 : cur_col_;
    s.text_cursor = text_cursor_;
    return s;
}

uint64_t TextScreen::version() const {
    Lock lock(mu_);
    return version_;
}

}  // namespace qm
