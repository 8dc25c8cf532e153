// Cell-coordinate input key by key, and the ">" go-to-cell prompt.
#include "screen/coordinates.h"

#include "platform/platform.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

// Code of the first byte of the key just read (a two-byte key starts with 0).
int key_code(const ProgramState& s) { return static_cast<unsigned char>(s.work_text[0]); }

// Only ASCII capitals count as column letters, so lower-case input fails.
bool is_capital(int code) { return code >= 'A' && code <= 'Z'; }
bool is_digit_code(int code) { return code >= '0' && code <= '9'; }

void echo(ProgramState& s, const ByteString& text) { s.plat->screen().print_text(text); }

void fail(ProgramState& s) { s.coord_error = -1; }

}  // namespace

// Reads a letter, then an optional second letter, then digits until Enter. Any other key sets
// coord_error to -1 and returns with that key still in work_text, which lets read_block_end tell
// Esc apart from a bad key.
void read_cell_coordinates(ProgramState& s) {
    s.coord_error = 0;

    wait_key(s);
    int code = key_code(s);
    if (!is_capital(code)) return fail(s);
    echo(s, s.work_text);
    s.coord_col = static_cast<int16_t>(code - 'A');

    wait_key(s);
    code = key_code(s);
    if (is_capital(code) && s.work_text.size() == 1) {
        // With two letters the column is 26*(first+1)+second, so AA gives 26 and BC gives 26*2+2 =
        // 54. The row starts at 0 and is built only from the digits that follow.
        s.coord_col = static_cast<int16_t>(26 * (s.coord_col + 1) + code - 'A');
        s.coord_row = 0;
        echo(s, s.work_text + ".");
    } else {
        if (!is_digit_code(code) || s.work_text.size() != 1) return fail(s);
        // A single letter must be followed by a digit, which starts the row number.
        s.coord_row = static_cast<int16_t>(code - '0');
        echo(s, "." + s.work_text);
    }

    // Digits until Enter; a row number above 100 ends the name by itself.
    for (;;) {
        wait_key(s);
        if (s.work_text == key::enter) break;
        code = key_code(s);
        if (!is_digit_code(code) || s.work_text.size() != 1) return fail(s);
        s.coord_row = static_cast<int16_t>(10 * s.coord_row + code - '0');
        echo(s, s.work_text);
        // Typing 1, 0, 1 gives 101, which ends the name without Enter; 100 and any smaller number
        // still need Enter.
        if (s.coord_row > 100) break;
    }
    // The row is stored 0-based, so A1 gives coord_row 0.
    --s.coord_row;
}

void prompt_goto_cell(ProgramState& s) {
    show_prompt(s, "GOTO: Coordinate ");
    read_cell_coordinates(s);
    if (s.coord_error != 0) {
        show_cell_error(s);
        return;
    }
    goto_cell(s);
}

void goto_cell(ProgramState& s) {
    // Locked titles that would cover the target cell are given up before the move.
    if (s.title_rows > s.coord_row || s.title_cols > s.coord_col) clear_locked_titles(s);
    redraw_sheet(s);
    // The bounds are checked only after the redraw, so a cell beyond the sheet leaves the cursor
    // where it was.
    if (s.coord_row > s.max_row || s.coord_col > s.max_col) {
        show_cell_error(s);
        return;
    }
    s.cursor_col = s.coord_col;
    s.cursor_row = s.coord_row;
    place_window_at_cursor(s);
    move_cursor(s);
}

}  // namespace qm
