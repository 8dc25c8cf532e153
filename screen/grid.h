// The worksheet grid: column fit counts, column headers, grid cells, the cursor and its slot,
// and the recalculation as the screen shows it.  screen/ may include formula/, core/ and
// platform/.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

// Column col's width as the drawing uses it: never below 0.
int bounded_width(ProgramState& s, int col);

// The whole grid drawn again from left_col, top_row.
void redraw_sheet(ProgramState& s);
// The cursor moved to cursor_col, cursor_row: the window follows it when needed, the top lines
// and status field show its cell and the slot gets the highlight.
void move_cursor(ProgramState& s);
// The main key loop's move for an arrow key (the cursor moved and shown); false for any
// other key.
bool move_by_arrow_key(ProgramState& s, const ByteString& key);
void show_cursor_cell(ProgramState& s);
// The cursor's cell drawn in its slot in the highlight pair (an empty work_text: just blanked).
void show_cell_at_cursor(ProgramState& s);
// The window placed so that the cursor cell shows, past any locked titles, and drawn.
void place_window_at_cursor(ProgramState& s);
// The default column width applied to every column, and the count of columns it fits.
void apply_default_col_width(ProgramState& s);
// Recalculates the sheet, drawing each value cell as it is computed and each formula error
// as it is met.
void recalculate_sheet(ProgramState& s);

// Columns that fit from left_col: into shown_col_count / visible_cols.
void count_shown_cols(ProgramState& s);
void count_visible_cols(ProgramState& s);
// The header cell of column col, exactly its width: the separator, then the column's letters in
// its middle; empty past the sheet's last column.
ByteString build_column_header(ProgramState& s, int col, char separator);
// The header cell of column col at the screen cursor, after the bar (byte 179); the marked form
// of a locked column puts "*" after the letters.
void draw_column_header(ProgramState& s, int col);
void draw_marked_column_header(ProgramState& s, int col);
// cursor_x_offset := the widths of the columns left_col .. cursor_col - 1 (loop_i ends on
// the column where the sum stopped).
void sum_widths_left_of_cursor(ProgramState& s);
// Grid cell (col, row) at the screen cursor, exactly its column's width, in the cell pair (the
// mark pair when marked for printing).
void draw_cell(ProgramState& s, int col, int row);
// A value cell just recalculated, drawn in its grid slot when the main window shows it (in
// the highlight pair at the cursor).
void show_recalculated_cell(ProgramState& s, int col, int row);

// Prints text at the screen cursor in the current colours, cut at the end of the row, with
// control bytes shown as characters.  Nothing is printed on the prompt and status lines, so
// the screen never scrolls because of it.
void put_screen_text(ProgramState& s, const ByteString& text);
// Screen line width: 40 or 80.
int screen_line_width(const ProgramState& s);

// Split windows and locked titles (screen/split_window.cpp, the one definition of each).
// Drawn on top of the main window when set up.
void draw_main_window_titles(ProgramState& s);
void draw_second_window(ProgramState& s);
// On a split, whether the cursor cell lies in the second window (cursor_in_second_window -1).
void check_cursor_in_second_window(ProgramState& s);
// ";" and Tab: the other window of a split becomes the active one.
void switch_window_pane(ProgramState& s);
// pane_col1..pane_col2, pane_row1..pane_row2 := the active window's part of the sheet (the
// whole sheet on one window), from split_kind and active_pane alone.
void compute_active_pane_bounds(ProgramState& s);
// Label of sheet row n (counted from 1): the last 3 characters of a blank, or "*" for a locked
// row, and the row's NumberText ("  5", "* 5", " 12").
ByteString row_label(int n, bool locked);
// The cells of sheet row n (counted from 1) in the columns first..last as the main window
// draws them (draw_cell), from the screen cursor on until the line ends; blanks in the cell
// pair for a row past the sheet.
void draw_row_cells(ProgramState& s, int n, int first, int last);

}  // namespace qm
