#include <algorithm>

#include "core/pure_functions.h"
#include "core/sheet_routines.h"
#include "formula/formula.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "screen/cell_view.h"
#include "screen/grid.h"
#include "screen/prompt_status.h"
#include "screen/render.h"
#include "screen/split_window.h"

namespace qm {

int bounded_width(ProgramState& s, int col) { return std::max<int>(0, s.width_of(col)); }

namespace {

// The main window's last column and row from left_col, top_row: the columns the last count
// found, the grid's rows down to the line above the prompt.
int last_shown_col(const ProgramState& s) { return s.left_col + s.shown_col_count - 1; }
int last_shown_row(const ProgramState& s) { return s.top_row + s.screen_rows - 6; }

// Fit count from left_col: the columns whose widths, after the three-column margin, stay
// within the line less its last column.
int fit_columns(ProgramState& s) {
    const int limit = 40 * s.wide_mode + 39;
    int sum = 3;
    int fit = 0;
    for (int col = s.left_col; col <= s.max_col; ++col) {
        sum += s.width_of(col);
        if (sum > limit) break;
        ++fit;
    }
    return fit;
}

ByteString header_cell(ProgramState& s, int col, char separator, bool marked) {
    if (col > s.max_col) return ByteString();
    const int w = bounded_width(s, col);
    ByteString text = left(ByteString(1, separator) + spaces(w - 1), w);
    const int h = w / 2;
    auto put = [&](int pos, char c) {   // 1-based, never past the end
        if (pos >= 1 && pos <= static_cast<int>(text.size())) text[pos - 1] = c;
    };
    int after;
    if (col <= 25) {
        put(h + 1, static_cast<char>(65 + col));
        after = h + 2;
    } else {
        const ByteString letters = two_letter_column(static_cast<int16_t>(col));
        put(h, letters[0]);
        put(h + 1, letters[1]);
        after = h + 2;
    }
    if (marked) put(after, '*');
    return text;
}

}  // namespace

int screen_line_width(const ProgramState& s) { return line_width(s); }

void put_screen_text(ProgramState& s, const ByteString& text) {
    TextScreen& scr = s.plat->screen();
    const int row = scr.cursor_row();
    const int col = scr.cursor_column();
    const int cols = scr.columns();
    if (row < 1 || row > scr.rows() - 2) return;
    const int n = std::min(static_cast<int>(text.size()), cols - col + 1);
    if (n <= 0) return;
    scr.print_characters(text.substr(0, static_cast<size_t>(n)));
}

void count_shown_cols(ProgramState& s) { s.shown_col_count = static_cast<int16_t>(fit_columns(s)); }

void count_visible_cols(ProgramState& s) { s.visible_cols = static_cast<int16_t>(fit_columns(s)); }

void apply_default_col_width(ProgramState& s) {
    const int w = s.default_col_width;
    int visible = 79 / std::max(1, w);   // a width of 0 from a damaged file divides by 1
    if (s.wide_mode == 0) visible /= 2;
    reset_column_widths(s);
    s.visible_cols = static_cast<int16_t>(visible);
}

ByteString build_column_header(ProgramState& s, int col, char separator) {
    return header_cell(s, col, separator, false);
}

void draw_column_header(ProgramState& s, int col) {
    put_screen_text(s, header_cell(s, col, static_cast<char>(179), false));
}

void draw_marked_column_header(ProgramState& s, int col) {
    put_screen_text(s, header_cell(s, col, static_cast<char>(179), true));
}

void sum_widths_left_of_cursor(ProgramState& s) {
    int sum = 0;
    s.loop_i = s.left_col;
    for (; s.loop_i <= s.cursor_col - 1; ++s.loop_i) sum += bounded_width(s, s.loop_i);
    s.cursor_x_offset = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
}

void draw_cell(ProgramState& s, int col, int row) {
    const CellView view = cell_view(s, col, row, bounded_width(s, col), CellPlace::Grid);
    s.work_text = view.text;
    use_cell_colours(s);
    const size_t index = static_cast<size_t>(ProgramState::cell_index(col, row));
    if (index < s.print_range_marks.size() && s.print_range_marks[index] == 1) use_mark_colours(s);
    put_screen_text(s, view.text);
}

void show_recalculated_cell(ProgramState& s, int col, int row) {
    if (col < s.left_col || col > last_shown_col(s)) return;
    if (row < s.top_row || row > last_shown_row(s)) return;
    int x = 4;
    for (int c = s.left_col; c < col; ++c) x += s.width_of(c);
    // The columns counted by the last redraw may no longer fit (Load widened them).
    if (x > screen_line_width(s)) return;
    const CellView view = cell_view(s, col, row, s.width_of(col), CellPlace::Recalculated);
    s.plat->screen().set_cursor_position(row - s.top_row + 4, x);
    use_cell_colours(s);
    const size_t index = static_cast<size_t>(ProgramState::cell_index(col, row));
    if (index < s.print_range_marks.size() && s.print_range_marks[index] == 1) use_mark_colours(s);
    if (col == s.cursor_col && row == s.cursor_row)
        s.plat->screen().set_text_colour(s.highlight_fg_color, s.highlight_bg_color);
    s.work_text = view.text;
    put_screen_text(s, view.text);
}

void recalculate_sheet(ProgramState& s) {
    clear_prompt_line(s);
    set_activity_mark(s, '!');
    // The cells shown: show_recalculated_cell draws those of them that fit the line (and,
    // told of every cell when the sweep does not filter, keeps to the same window itself).
    FormulaReports reports{show_recalculated_cell, show_formula_error};
    reports.first_col = s.left_col;
    reports.last_col = last_shown_col(s);
    reports.first_row = s.top_row;
    reports.last_row = last_shown_row(s);
    recalculate_cells(s, reports);
    set_activity_mark(s, ' ');
    if (s.window_split != 0) draw_second_window(s);
}

ByteString row_label(int n, bool locked) { return right((locked ? "*" : " ") + int_to_text(n), 3); }

void draw_row_cells(ProgramState& s, int n, int first, int last) {
    const int line = screen_line_width(s);
    const bool past_sheet = n > s.max_row + 1;
    int x = s.plat->screen().cursor_column();
    last = std::min<int>(last, s.max_col);
    // Columns wider than the rest of the line are cut at its end, never wrapped.
    for (int c = first; c <= last && x <= line; ++c) {
        if (past_sheet) {
            use_cell_colours(s);
            put_screen_text(s, spaces(bounded_width(s, c)));
        } else {
            draw_cell(s, c, n - 1);
        }
        x += bounded_width(s, c);
    }
}

void redraw_sheet(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    const int line = screen_line_width(s);
    scr.set_text_colour(7, 0);
    for (int r = 1; r <= 2; ++r) {
        scr.set_cursor_position(r, 1);
        put_screen_text(s, spaces(line));
    }
    count_shown_cols(s);
    use_frame_colours(s);
    scr.set_cursor_position(3, 1);
    put_screen_text(s, "   ");
    // The cursor just right of the last column that fits: the window moves one column.
    // A first column too wide for the screen (a damaged file) fits alone; it is drawn cut
    // at the row's end rather than moved out of view.
    if (s.cursor_col == s.left_col + s.shown_col_count && s.shown_col_count > 0) ++s.left_col;
    const int drawn = std::max<int>(s.shown_col_count, 1);
    const int last_col = std::min<int>(s.left_col + drawn - 1, s.max_col);
    // Columns wider than the screen (a damaged file) are cut at the row's end, never wrapped.
    int x = 4;
    for (int c = s.left_col; c <= last_col && x <= line; ++c) {
        draw_column_header(s, c);
        x += bounded_width(s, c);
    }
    if (x <= line) put_screen_text(s, chr(179));
    pad_screen_line(s);
    const int rows = std::min(s.screen_rows - 5, scr.rows() - 5);
    for (int i = 0; i < rows; ++i) {
        const int n = s.top_row + 1 + i;
        // Rows past the sheet's last row (a window loaded near its end) show no number and
        // empty cells, never what an earlier redraw left there.
        const bool past_sheet = n > s.max_row + 1;
        scr.set_cursor_position(4 + i, 1);
        use_frame_colours(s);
        put_screen_text(s, past_sheet ? "   " : row_label(n, false));
        draw_row_cells(s, n, s.left_col, last_col);
        pad_screen_line(s);
    }
    if (s.title_rows != 0 || s.title_cols != 0) draw_main_window_titles(s);
    if (s.window_split != 0) draw_second_window(s);
    show_recalculation_marks(s);
    s.work_text = "";
    show_memory_indicator(s);
}

}  // namespace qm
