/*
 * Draws and moves the main-window cursor. show_cursor_cell writes the cell's contents on the top
 * screen line and its name, type and format into the status field, then moves the highlight by
 * rewriting attribute bytes in screen memory. move_cursor keeps the cursor and the window origins
 * inside titles, splits and the sheet, and redraws the sheet only when an origin changed.
 * show_cell_at_cursor redraws just the cursor slot after an edit, and place_window_at_cursor and
 * move_by_arrow_key both work through move_cursor. The last highlight's row and width are kept in
 * cursor_row_on_screen and cursor_slot_width so the next call can restore that slot's colours.
 */
#include <algorithm>
#include <string>

#include "core/pure_functions.h"
#include "core/sheet_routines.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "screen/cell_view.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/split_window.h"
#include "screen/prompt_status.h"
#include "screen/render.h"

namespace qm {

namespace {

// Attribute bytes of a main-window slot: `screen_row` counted from the first grid row (0),
// `x` columns right of the first cell column.  Only cells of the grid rows, inside the line,
// are touched.
void paint_slot(ProgramState& s, int screen_row, int x, int width, int attr) {
    TextScreen& scr = s.plat->screen();
    const int cols = screen_line_width(s);
    const int row = screen_row + 4;
    if (row < 4 || row > std::min<int>(s.screen_rows, scr.rows()) - 2) return;
    for (int i = 0; i < width; ++i) {
        const int col = x + 4 + i;
        if (col < 1) continue;
        if (col > cols) break;
        // Each character cell takes two bytes, with the attribute second. For row 4, col 5 on an
        // 80-column line the offset is 2*(3*80+4)+1 = 489.
        scr.write_memory_byte(2 * ((row - 1) * cols + col - 1) + 1, attr);
    }
}

// A negative column width counts as 0.
int cursor_width(ProgramState& s) { return std::max<int>(0, s.width_of(s.cursor_col)); }

char type_char(const ByteString& text) { return text.empty() ? ' ' : text[0]; }
// This reads the same byte that cell_view's format_of takes.
char format_char(const ByteString& text) { return text.size() < 2 ? ' ' : text[1]; }

}  // namespace

void show_cursor_cell(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    const int cols = screen_line_width(s);
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    read_cell_attr(s);
    const ByteString& text = s.text_at(s.cursor_col, s.cursor_row);
    // A hidden cell (attribute above 9) shows asterisks as wide as the cursor column; any other
    // cell shows its contents. Both are padded to 80 characters.
    const ByteString top = s.cell_attr > 9 ? left(repeat_char(cursor_width(s), '*') + spaces(80), 80)
                                           : mid(text + spaces(80), 4, 80);
    put_screen_text(s, left(top, cols));
    // On a narrower screen the rest of the 80 characters goes on the next line: with 40 columns,
    // mid(top, 41, 40).
    if (cols < 80) put_screen_text(s, mid(top, cols + 1, cols));

    // Cell name into the status field: column letters, then the row digits from the left.
    const int col = s.cursor_col;
    poke_status_cell(s, status_cell::row + 1, ' ');
    poke_status_cell(s, status_cell::row + 2, ' ');
    // Column 27 gives 64+1 = 'A' and then 65+1 = 'B', so "AB"; a column below 26 gets a space
    // before its single letter. The double modulo keeps the letter in A..Z even for a negative
    // column.
    poke_status_cell(s, status_cell::column, col < 26 ? ' ' : 64 + col / 26);
    poke_status_cell(s, status_cell::column + 1, 65 + ((col % 26) + 26) % 26);
    // The row digits overwrite from the left after the two trailing positions are cleared:
    // cursor_row 8 gives "9  ". A fourth digit is dropped.
    const std::string digits = std::to_string(s.cursor_row + 1);
    for (int i = 0; i < 3 && i < static_cast<int>(digits.size()); ++i)
        poke_status_cell(s, status_cell::row + i, digits[static_cast<size_t>(i)]);
    poke_status_cell(s, status_cell::type, type_char(text));
    poke_status_cell(s, status_cell::format, format_char(text));

    // The previous slot gets the cell pair back; the new one the highlight pair.
    paint_slot(s, s.cursor_row_on_screen, s.cursor_x_offset, s.cursor_slot_width,
               colour_attribute(s.cell_fg, s.cell_bg));
    check_cursor_in_second_window(s);
    sum_widths_left_of_cursor(s);
    // The new highlight is painted only when the cursor is not in the second window, but the
    // stored slot row and width are updated either way.
    if (s.cursor_in_second_window == 0)
        paint_slot(s, s.cursor_row - s.top_row, s.cursor_x_offset, cursor_width(s),
                   highlight_attribute(s));
    s.cursor_row_on_screen = static_cast<int16_t>(s.cursor_row - s.top_row);
    s.cursor_slot_width = s.width_of(s.loop_i);
}

void move_cursor(ProgramState& s) {
    clear_prompt_line(s);
    bool moved = false;
    set_activity_mark(s, '#');
    const int max_col = s.max_col, max_row = s.max_row;
    [&] {
        // A negative position beeps here but carries on, and the later steps raise it to 0 or to
        // the title edge.
        if (s.cursor_row < 0 || s.cursor_col < 0) error_beep(s);
        if (s.cursor_row <= s.title_rows - 1) s.cursor_row = s.title_rows;
        // When the cursor stands just above the scrolling rows, the window scrolls up one row and
        // every later check is skipped.
        if (s.cursor_row - s.top_row == s.title_rows - s.title_top_row - 1) {
            moved = true;
            if (s.top_row > 0) --s.top_row;
            return;
        }
        if (s.cursor_col <= s.title_cols - 1) s.cursor_col = s.title_cols;
        if (s.cursor_col - s.left_col == s.title_cols - s.title_left_col - 1) {
            moved = true;
            if (s.left_col > 0) --s.left_col;
            return;
        }
        if (s.cursor_col < 0) s.cursor_col = 0;
        if (s.cursor_row < 0) s.cursor_row = 0;
        // A cursor past the last column is clamped with a beep. With split columns the lambda
        // returns here, so the window origins are not adjusted.
        if (s.cursor_col > max_col) {
            s.cursor_col = static_cast<int16_t>(max_col);
            error_beep(s);
            if (s.split_col_count != 0) return;
        }
        if (s.cursor_row > max_row) {
            s.cursor_row = static_cast<int16_t>(max_row);
            error_beep(s);
            if (s.split_row_count != 0) return;
        }
        if (s.left_col > s.cursor_col) {
            s.left_col = s.cursor_col;
            moved = true;
        }
        // The window shows visible_cols minus the split columns: with left_col 0, visible_cols 8
        // and no split, cursor_col 8 gives left_col 1.
        if (s.cursor_col > s.left_col + s.visible_cols - 1 - s.split_col_count) {
            s.left_col = static_cast<int16_t>(s.cursor_col - s.visible_cols + 1 + s.split_col_count);
            moved = true;
        }
        if (s.top_row > s.cursor_row) {
            s.top_row = s.cursor_row;
            moved = true;
        }
        // The window shows screen_rows - 6 rows minus the split rows: with 25 rows, top_row 0 and
        // no split, cursor_row 20 gives top_row 1.
        if (s.cursor_row > s.top_row + s.screen_rows - 6 - s.split_row_count) {
            s.top_row = static_cast<int16_t>(s.cursor_row - s.screen_rows + 6 + s.split_row_count);
            moved = true;
        }
        // top_row is capped so the window starts no lower than max_row - 19 plus the split rows.
        if (s.top_row > max_row - 19 + s.split_row_count)
            s.top_row = static_cast<int16_t>(max_row - 19 + s.split_row_count);
    }();
    // A window no column fits (widths or a split from a damaged file) never moves the
    // origins off the sheet.
    s.left_col = static_cast<int16_t>(std::clamp<int>(s.left_col, 0, max_col));
    s.top_row = static_cast<int16_t>(std::clamp<int>(s.top_row, 0, max_row));
    // The sheet is redrawn only when an origin changed; the cursor cell and status field are
    // redrawn every time.
    if (moved) redraw_sheet(s);
    show_cursor_cell(s);
    set_activity_mark(s, ' ');
    if (s.window_split != 0) draw_second_window(s);
    // Callers that still need the key must copy work_text before calling, because it is emptied
    // here.
    s.work_text = "";
}

void show_cell_at_cursor(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    const ByteString& text = s.text_at(s.cursor_col, s.cursor_row);
    const int w = cursor_width(s);
    // An empty work_text: the cell has just been blanked.
    const bool blanked = s.work_text.empty();
    poke_status_cell(s, status_cell::type, blanked ? ' ' : type_char(text));
    poke_status_cell(s, status_cell::format, blanked ? ' ' : format_char(text));
    const CellView view = cell_view(s, s.cursor_col, s.cursor_row, w,
                                    blanked ? CellPlace::BlankedCursorSlot : CellPlace::CursorSlot);
    // work_text now holds the slot's field text, exactly w characters.
    s.work_text = view.text;

    check_cursor_in_second_window(s);
    if (s.cursor_in_second_window != 0) return;
    sum_widths_left_of_cursor(s);
    // The cell at left_col is drawn at offset 0 without using the summed widths.
    const int x = s.cursor_col > s.left_col ? s.cursor_x_offset : 0;
    const int row = s.cursor_row + 4 - s.top_row;
    // A slot off the grid (the cursor outside the main window) is not drawn.
    if (row < 4 || row > std::min<int>(s.screen_rows, scr.rows()) - 2 || x + 4 > screen_line_width(s))
        return;
    // The slot is written as text in the highlight colours, and the colours then go back to 7 on
    // 0.
    scr.set_cursor_position(row, x + 4);
    scr.set_text_colour(s.highlight_fg_color, s.highlight_bg_color);
    put_screen_text(s, view.text);
    scr.set_text_colour(7, 0);
}

void place_window_at_cursor(ProgramState& s) {
    move_cursor(s);
    // Both origins move back by the title count minus one, then are raised to at least the title
    // origins; for example, title_cols 2 with left_col 10 gives left_col 9.
    if (s.title_cols > 0) s.left_col = static_cast<int16_t>(s.left_col - (s.title_cols - 1));
    if (s.title_rows > 0) s.top_row = static_cast<int16_t>(s.top_row - (s.title_rows - 1));
    if (s.left_col <= s.title_left_col) s.left_col = s.title_left_col;
    if (s.top_row <= s.title_top_row) s.top_row = s.title_top_row;
    redraw_sheet(s);
}

// Returns false for a key that is not an arrow, without moving. Left scrolls one column at once
// when scroll_left_flag is -1 and the cursor reaches the column after the titles.
bool move_by_arrow_key(ProgramState& s, const ByteString& k) {
    if (k == key::left) {
        --s.cursor_col;
        if (s.cursor_col == s.title_cols + s.left_col && s.scroll_left_flag == -1) {
            if (s.left_col > 0) --s.left_col;
            redraw_sheet(s);
        }
    } else if (k == key::right) {
        ++s.cursor_col;
    } else if (k == key::up) {
        --s.cursor_row;
    } else if (k == key::down) {
        ++s.cursor_row;
    } else {
        return false;
    }
    move_cursor(s);
    return true;
}

}  // namespace qm
