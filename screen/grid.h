// The worksheet grid: column fit counts, column headers, grid cells, row labels and the
// recalculation as the screen shows it.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

// Column col's width as the drawing uses it: never below 0.
int bounded_width(ProgramState& s, int col);

// The whole grid drawn again from left_col, top_row.
void redraw_sheet(ProgramState& s);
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

// Label of sheet row n (counted from 1): the last 3 characters of a blank, or "*" for a locked
// row, and the row's NumberText ("  5", "* 5", " 12").
ByteString row_label(int n, bool locked);
// The cells of sheet row n (counted from 1) in the columns first..last as the main window
// draws them (draw_cell), from the screen cursor on until the line ends; blanks in the cell
// pair for a row past the sheet.
void draw_row_cells(ProgramState& s, int n, int first, int last);

}  // namespace qm
