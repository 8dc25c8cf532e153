// Split windows and locked titles, drawn over the main window; the cursor's window, the active
// window's bounds and the switch between the two windows.
//
// Every row is placed explicitly and stays on the screen: nothing is drawn below the last grid
// row, a column of the second window is drawn only when it ends before the line's last column,
// and the main window's locked columns and rows are cut at the line's end and the grid's last
// row.
#include <algorithm>

#include "core/pure_functions.h"
#include "core/program_state.h"
#include "platform/platform.h"
#include "screen/cell_view.h"
#include "screen/coordinates.h"
#include "screen/display.h"
#include "screen/grid.h"
#include "screen/split_window.h"
#include "screen/prompt_status.h"
#include "screen/render.h"

namespace qm {
namespace {

constexpr int kBar = 179;

// Rows 4 to the last grid row show the sheet.
int grid_rows(ProgramState& s) { return std::min<int>(s.screen_rows, s.plat->screen().rows()) - 5; }

// The second window's frame is black on light grey whatever the colour set says.
void second_frame_colours(ProgramState& s) { s.plat->screen().set_text_colour(0, 7); }

// Screen cursor to (row, col) when that cell lies in the grid's rows.
bool place(ProgramState& s, int row, int col) {
    if (row < 3 || row > grid_rows(s) + 3 || col < 1 || col > screen_line_width(s)) return false;
    s.plat->screen().set_cursor_position(row, col);
    return true;
}

// One cell of the second window at the screen cursor in its column's width.  The caller has
// set the cell pair.  Unlike the main window, a hidden cell shows its contents, a logical
// formula its number and an @LCHOOSE its own value.
void draw_cell_in_second_window(ProgramState& s, int col, int row) {
    const size_t index = static_cast<size_t>(ProgramState::cell_index(col, row));
    if (index < s.print_range_marks.size() && s.print_range_marks[index] == 1) use_mark_colours(s);
    put_screen_text(s, cell_view(s, col, row, bounded_width(s, col), CellPlace::SecondWindow).text);
}

// Draws the columns first..last (not past the sheet) from the screen cursor at column x,
// each only when it ends before the line's last column, stopping at the first that does not.
// True when every one was drawn; x ends after the last one drawn.
template <class Draw>
bool draw_fitting_columns(ProgramState& s, int first, int last, int& x, Draw&& draw) {
    const int line = screen_line_width(s);
    last = std::min<int>(last, s.max_col);
    for (int c = first; c <= last; ++c) {
        if (x + bounded_width(s, c) > line) return false;
        draw(c);
        x += bounded_width(s, c);
    }
    return true;
}

// The second window's header on screen row `row` from column `label_x`: the corner, the
// headers that fit, the closing bar when all fitted and room is left, blanks to the line end.
void draw_second_header(ProgramState& s, int row, int label_x, int first, int last) {
    if (!place(s, row, label_x)) return;
    second_frame_colours(s);
    put_screen_text(s, "   ");
    int x = label_x + 3;
    const bool all = draw_fitting_columns(s, first, last, x, [&](int c) { draw_column_header(s, c); });
    if (all && x < screen_line_width(s) - 1) put_screen_text(s, chr(kBar));
    pad_screen_line(s);
}

// One row of the second window on screen row `screen_row`: its label from `label_x`, then the
// cells of the columns first..last that fit; the rest of the line padded unless `pad` is false.
void draw_second_row(ProgramState& s, int screen_row, int label_x, int r, bool locked, int first,
                     int last, bool pad) {
    if (!place(s, screen_row, label_x)) return;
    second_frame_colours(s);
    const bool past_sheet = r > s.max_row;
    put_screen_text(s, past_sheet ? "   " : row_label(r + 1, locked));
    int x = label_x + 3;
    draw_fitting_columns(s, first, last, x, [&](int c) {
        use_cell_colours(s);
        if (past_sheet) {
            put_screen_text(s, spaces(bounded_width(s, c)));
            return;
        }
        draw_cell_in_second_window(s, c, r);
    });
    if (pad) pad_screen_line(s);
}

// The second window does not fit on the line: split and titles are given up, silently; the
// screen shows one window from the next redraw on.
void give_up_split(ProgramState& s) {
    s.layout_wide_mode = 2;
    reset_windows_on_mode_change(s);
}

// Screen column after which a right-hand window starts: the widths of the columns the left
// window showed when the screen was split.
int right_window_offset(ProgramState& s) {
    int sum = 0;
    for (int c = s.win2_left_col; c <= s.split_cell_col - 1; ++c) sum += bounded_width(s, c);
    return sum;
}

void draw_right_window(ProgramState& s) {
    if (s.windows_synced != 0) s.win2_top_row = s.top_row;
    const int line = screen_line_width(s);
    const int sum = right_window_offset(s);
    const int first_width = bounded_width(s, s.split_cell_col > s.win2_left_col ? s.split_cell_col : s.win2_left_col);
    // Its first column must end on the line, and so must its row labels (narrow columns from
    // a file can leave room for the one but not the other).
    if (sum + std::max(3, first_width) > line) {
        give_up_split(s);
        return;
    }
    const int label_x = sum + 1;
    const int last_col = std::max<int>(s.win2_left_col + s.shown_col_count - 1, s.split_cell_col);
    draw_second_header(s, 3, label_x, s.split_cell_col, last_col);
    for (int i = 0; i < grid_rows(s); ++i)
        draw_second_row(s, 4 + i, label_x, s.win2_top_row + i, false, s.split_cell_col,
                        last_col, true);
    if (s.win2_needs_init != 0) {
        --s.cursor_col;
        s.win2_needs_init = 0;
    }
    // The locked rows cover the right-hand window's top rows.
    if (s.title_rows != 0) {
        const int locked = std::min(s.title_rows - s.title_top_row, grid_rows(s));
        for (int i = 0; i < locked; ++i)
            draw_second_row(s, 4 + i, label_x, s.title_top_row + i, true, s.split_cell_col,
                            last_col, true);
    }
}

void draw_lower_window(ProgramState& s) {
    if (s.windows_synced != 0) s.win2_left_col = s.left_col;
    // The header stands where the split row stood: inside the grid, below its first row.
    const int header_row = s.split_cell_row - s.win2_top_row + 4;
    if (header_row < 5 || header_row > grid_rows(s) + 3) {
        give_up_split(s);
        return;
    }
    const int first = s.win2_left_col;
    const int last = s.win2_left_col + s.shown_col_count - 1;
    draw_second_header(s, header_row, 1, first, last);
    const int last_row = s.win2_top_row + grid_rows(s) - 2;
    for (int r = s.split_cell_row; r <= last_row; ++r)
        draw_second_row(s, r - s.win2_top_row + 5, 1, r, false, first, last, true);
    if (s.win2_needs_init != 0) {
        --s.cursor_row;
        s.win2_needs_init = 0;
    }
    if (s.title_cols == 0) return;
    // The locked columns cover the lower window's first columns; no bar, no blanks after them.
    if (place(s, header_row, 1)) {
        second_frame_colours(s);
        put_screen_text(s, "   ");
        int x = 4;
        draw_fitting_columns(s, s.title_left_col, s.title_cols - 1, x,
                             [&](int c) { draw_marked_column_header(s, c); });
    }
    for (int r = s.split_cell_row; r <= last_row; ++r)
        draw_second_row(s, r - s.win2_top_row + 5, 1, r, false, s.title_left_col, s.title_cols - 1,
                        false);
}

// The main window's row n (from 1) on screen row `screen_row`: its label in the frame pair,
// then the cells of the columns first..last as the main window draws them.
void draw_main_title_row(ProgramState& s, int screen_row, int n, bool locked, int first, int last) {
    if (!place(s, screen_row, 1)) return;
    use_frame_colours(s);
    put_screen_text(s, n > s.max_row + 1 ? "   " : row_label(n, locked));
    draw_row_cells(s, n, first, last);
}

}  // namespace

void draw_main_window_titles(ProgramState& s) {
    const int rows = grid_rows(s);
    const int locked_rows = s.title_rows == 0 ? 0 : std::clamp(s.title_rows - s.title_top_row, 0, rows);
    // The locked rows over the first rows of the scrolling part, as wide as the window.
    for (int i = 0; i < locked_rows; ++i) {
        draw_main_title_row(s, 4 + i, s.title_top_row + i + 1, true, s.left_col,
                            s.left_col + s.visible_cols - 1);
        pad_screen_line(s);
    }
    if (s.title_cols == 0) return;
    // Which way the Left arrow scrolls past the locked columns (none after the last column).
    const int next = s.title_cols;
    s.scroll_left_flag = 0;
    if (next >= 1 && next <= s.max_col) {
        const int d = s.width_of(next) - s.width_of(next - 1);
        s.scroll_left_flag = static_cast<int16_t>((d > 0) - (d < 0));
    }
    const int first = s.title_left_col;
    const int last = s.title_cols - 1;
    // Their headers, then the locked columns over the first columns of every row, then the
    // corner where locked rows and columns meet.
    const int line = screen_line_width(s);
    use_frame_colours(s);
    place(s, 3, 1);
    put_screen_text(s, "   ");
    int x = 4;
    for (int c = first; c <= std::min<int>(last, s.max_col) && x <= line; ++c) {
        draw_marked_column_header(s, c);
        x += bounded_width(s, c);
    }
    if (x <= line) put_screen_text(s, chr(kBar));
    for (int i = 0; i < rows; ++i) draw_main_title_row(s, 4 + i, s.top_row + i + 1, false, first, last);
    for (int i = 0; i < locked_rows; ++i)
        draw_main_title_row(s, 4 + i, s.title_top_row + i + 1, true, first, last);
}

void draw_second_window(ProgramState& s) {
    if (s.split_kind == "V") draw_right_window(s);
    else if (s.split_kind == "H") draw_lower_window(s);
}

void check_cursor_in_second_window(ProgramState& s) {
    s.cursor_in_second_window = 0;
    if (s.window_split != -1) return;
    if (s.split_kind == "V" &&
        s.cursor_col - s.left_col >= s.wide_mode + (s.visible_cols - 1 - s.split_col_count) + 2)
        s.cursor_in_second_window = -1;
    if (s.split_kind == "H" && s.cursor_row - s.top_row >= (s.screen_rows - 5) - s.split_row_count)
        s.cursor_in_second_window = -1;
}

void compute_active_pane_bounds(ProgramState& s) {
    s.pane_col1 = 0;
    s.pane_col2 = s.max_col;
    s.pane_row1 = 0;
    s.pane_row2 = s.max_row;
    const bool second = s.active_pane != 0;
    if (s.split_kind == "V") {
        if (second) s.pane_col1 = s.split_cell_col;
        else s.pane_col2 = static_cast<int16_t>(s.split_cell_col - 1);
    }
    if (s.split_kind == "H") {
        if (second) s.pane_row1 = s.split_cell_row;
        else s.pane_row2 = static_cast<int16_t>(s.split_cell_row - 1);
    }
}

void switch_window_pane(ProgramState& s) {
    s.active_pane = static_cast<int16_t>(1 - s.active_pane);
    poke_status_cell(s, status_cell::pane, 32 + 10 * s.active_pane);
    if (s.active_pane == 0) {
        s.coord_col = s.pane_saved_col;
        s.coord_row = s.pane_saved_row;
        goto_cell(s);
        return;
    }
    s.coord_col = s.cursor_col;
    s.coord_row = s.cursor_row;
    if (s.split_kind == "V") {
        s.coord_col = s.split_cell_col;
        s.coord_row = std::max(s.win2_top_row, s.title_rows);
    } else if (s.split_kind == "H") {
        s.coord_col = std::max(s.win2_left_col, s.title_cols);
        s.coord_row = s.split_cell_row;
    }
    s.pane_saved_col = s.cursor_col;
    s.pane_saved_row = s.cursor_row;
    goto_cell(s);
}

}  // namespace qm
