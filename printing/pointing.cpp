// Pointing a print block: it grows from the cursor cell with the arrow keys and shows in the
// mark colours.
#include <algorithm>

#include "core/pure_functions.h"
#include "platform/platform.h"
#include "printing/printing.h"
#include "screen/coordinates.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

// Writes the mark value into every cell of the inclusive rectangle col1..col2 by row1..row2; if
// col2 < col1 or row2 < row1 it writes nothing. Pointing writes 1 to mark a cell and 0 to unmark
// it.
void set_marks(ProgramState& s, int col1, int row1, int col2, int row2, int16_t mark) {
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c) s.print_range_marks[ProgramState::cell_index(c, r)] = mark;
}

void show_pointing_prompt(ProgramState& s) {
    show_prompt(s, "Print: Fino a ");
    // Column letters, a dot and the 1-based row: cursor_row 9 shows as row 10.
    s.plat->screen().print_text(column_letters(s.cursor_col) + "." + std::to_string(s.cursor_row + 1));
}

}  // namespace

void choose_print_range(ProgramState& s) {
    s.mark_start_col = s.cursor_col;
    s.mark_start_row = s.cursor_row;
    s.point_cancelled = 0;
    // At the start the block is the single cursor cell, and mark_start stays its top-left corner
    // for the whole pointing.
    set_marks(s, s.cursor_col, s.cursor_row, s.cursor_col, s.cursor_row, 1);
    for (;;) {
        redraw_sheet(s);
        show_pointing_prompt(s);
        wait_key(s);
        // The key is copied because move_cursor, reached through move_by_arrow_key, empties
        // work_text.
        const ByteString k = s.work_text;
        if (k == key::esc) {
            s.point_cancelled = -1;
            clear_print_marks(s);
            return_to_range_start(s);
            return;
        }
        if (k == key::enter) {
            // The end cell goes out in coord_col/coord_row, and the cursor fields return to the
            // first cell, which read_block_end then uses as the start of the block.
            s.coord_col = s.cursor_col;
            s.coord_row = s.cursor_row;
            s.cursor_col = s.mark_start_col;
            s.cursor_row = s.mark_start_row;
            return;
        }
        // Left and Up give up the block's last column or row before the move.
        if (k == key::left) unmark_cursor_column(s);
        if (k == key::up) unmark_cursor_row(s);
        // Clamping after the move keeps the cursor from going above or left of the start cell. For
        // example, Left at the start column first unmarks that column, moves one column left, is
        // pulled back, and the set_marks below marks the column again.
        move_by_arrow_key(s, k);
        if (s.cursor_col < s.mark_start_col) s.cursor_col = s.mark_start_col;
        if (s.cursor_row < s.mark_start_row) s.cursor_row = s.mark_start_row;
        // The whole block is marked again on every pass, so keys that grow the block need no
        // separate marking step.
        set_marks(s, s.mark_start_col, s.mark_start_row, s.cursor_col, s.cursor_row, 1);
    }
}

void return_to_range_start(ProgramState& s) {
    // goto_cell reads coord_col/coord_row, so the start cell has to be copied there first.
    s.coord_col = s.mark_start_col;
    s.coord_row = s.mark_start_row;
    goto_cell(s);
}

void clear_print_marks(ProgramState& s) {
    // This clears the whole mark array, not just the current block.
    std::fill(s.print_range_marks.begin(), s.print_range_marks.end(), 0);
}

void unmark_cursor_column(ProgramState& s) {
    set_marks(s, s.cursor_col, s.mark_start_row, s.cursor_col, s.cursor_row, 0);
}

void unmark_cursor_row(ProgramState& s) {
    set_marks(s, s.mark_start_col, s.cursor_row, s.cursor_col, s.cursor_row, 0);
}

}  // namespace qm
