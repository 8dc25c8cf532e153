// Replicate: a range, or one cell, copied to the cursor; each reference of a copied formula is
// asked about: relative (it moves with the copy) or unchanged.
#include <algorithm>
#include <string>

#include "core/pure_functions.h"
#include "editing/editing.h"
#include "formula/reference.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/coordinates.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

struct Cell {
    int col = 0, row = 0;
    bool operator==(const Cell&) const = default;
};

// Prints text at the screen cursor on the two top lines, running on from the first into the
// second; what does not fit there is not shown.
void print_on_top_lines(ProgramState& s, const ByteString& text) {
    TextScreen& scr = s.plat->screen();
    for (size_t at = 0; at < text.size() && scr.cursor_row() <= 2;) {
        const size_t room = static_cast<size_t>(scr.columns() - scr.cursor_column() + 1);
        put_screen_text(s, text.substr(at, room));
        at += room;
    }
}

// "(D5)" for the cell D5.
ByteString heading(const Cell& c) { return "(" + column_letters(static_cast<int16_t>(c.col)) + std::to_string(c.row + 1) + ")"; }

// The common end: prompt line cleared, grid and cursor cell shown again, and the sheet
// recalculated when recalculation is automatic.
void show_sheet_after_copy(ProgramState& s) {
    clear_prompt_line(s);
    redraw_sheet(s);
    show_cursor_cell(s);
    if (s.manual_recalc == 0) recalculate_sheet(s);
}

// One cell of the dialogue: the prompt, then a cell name.  When the keys form none: the cell
// error, one key, and the command ends with the sheet shown again.
bool ask_cell(ProgramState& s, const char* prompt, Cell& cell) {
    show_prompt(s, prompt);
    read_cell_coordinates(s);
    if (s.coord_error == 0) {
        cell = {s.coord_col, s.coord_row};
        return true;
    }
    show_cell_error(s);
    wait_key(s);
    show_sheet_after_copy(s);
    return false;
}

// The used extent raised to cover `last`, never past the sheet.
void raise_extent_to(ProgramState& s, const Cell& last) {
    s.last_used_col = static_cast<int16_t>(std::max<int>(s.last_used_col, std::min<int>(last.col, s.max_col)));
    s.last_used_row = static_cast<int16_t>(std::max<int>(s.last_used_row, std::min<int>(last.row, s.max_row)));
}

// The question for the reference at loop_i of cell_body, in a formula copied from `from` to
// `to`: row 1 shows the formula up to it and the reference in reverse video.  "R" moves it by
// the copy's distance (one that would leave the sheet stays, with the error tone); any other
// key keeps it as written.
void ask_relative_reference(ProgramState& s, const Cell& from, const Cell& to) {
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(1, 1);
    print_on_top_lines(s, heading(to) + ": ");
    split_reference(s);
    print_on_top_lines(s, s.ref_prefix_text);
    scr.set_text_colour(0, 7);
    print_on_top_lines(s, s.ref_old_text);
    scr.set_text_colour(7, 0);
    ask_key(s, "<R>elativo o <N>o cambio");
    if (s.work_text != "R") return;
    s.eval_col = as_line_index(s.eval_col + to.col - from.col);
    s.eval_row = as_line_index(s.eval_row + to.row - from.row);
    if (!rewrite_reference(s)) error_beep(s);
    scr.set_cursor_position(1, 1);
    print_on_top_lines(s, s.cell_body);
}

// The formula body in cell_body, copied from `from` to `to`: row 1 blanked and headed with the
// destination, then every reference asked about in turn.
void adjust_replicated_formula(ProgramState& s, const Cell& from, const Cell& to) {
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    put_screen_text(s, left(s.blank_line, screen_line_width(s)));
    scr.set_cursor_position(1, 1);
    print_on_top_lines(s, heading(to) + ":");
    scan_references(s, 1, [&](ProgramState& st) { ask_relative_reference(st, from, to); });
}

// Cell `from` copied onto `to`: only the text, a label as it stands, a formula through the
// dialogue.  A source with nothing after its three header characters is left out.  Returns
// the type letter copied, or 0 when nothing was.
char copy_cell(ProgramState& s, const Cell& from, const Cell& to) {
    const ByteString text = s.text_at(from.col, from.row);
    s.cell_body = mid(text, 4);
    if (s.cell_body.empty()) return 0;
    const ByteString header = left(text, 3);
    if (header[0] != 'L') adjust_replicated_formula(s, from, to);
    s.write_text(to.col, to.row, header + s.cell_body);
    return header[0];
}

// Copies a block of `cols` by `rows` cells to the cursor, columns outer and rows inner, each
// source read just before its destination is written.  From a range, every destination copies
// the cell at its own offset from `source`; from a single source, each column starts from the
// source, and a formula further down the column is copied from the copy just above it.
void copy_block(ProgramState& s, const Cell& source, int cols, int rows, bool single) {
    if (cols > 0 && rows > 0) {
        const Cell start{s.cursor_col, s.cursor_row};
        Cell written{-1, -1};
        try {
            for (int k = 0; k < cols; ++k) {
                Cell from = source;
                for (int m = 0; m < rows; ++m) {
                    const Cell to{start.col + k, start.row + m};
                    if (!single) from = {source.col + k, source.row + m};
                    const char copied = copy_cell(s, from, to);
                    if (copied == 0) continue;
                    written = {std::max(written.col, to.col), std::max(written.row, to.row)};
                    if (single && copied != 'L') from = to;
                }
            }
        } catch (const RuntimeError&) {
            raise_extent_to(s, written);   // the cells copied before the error stay
            throw;
        }
        raise_extent_to(s, {start.col + cols - 1, start.row + rows - 1});
    }
    show_sheet_after_copy(s);
}

}  // namespace

void replicate_command(ProgramState& s) {
    Cell first, last;
    if (!ask_cell(s, "Replicate: Sorg. Da ", first)) return;
    clear_prompt_line(s);
    if (!ask_cell(s, "Replicate: Sorg. A  ", last)) return;

    // The destination starts at the cursor cell, shown as "B.5"; any key goes on.
    show_prompt(s, "Replicate: Dest. Da ");
    s.plat->screen().set_text_colour(7, 0);
    s.plat->screen().print_text(column_letters(s.cursor_col) + "." + std::to_string(s.cursor_row + 1));
    wait_key(s);

    if (first == last) {
        Cell dest_to;
        if (!ask_cell(s, "Replicate: Dest. A  ", dest_to)) return;
        copy_block(s, first, dest_to.col - s.cursor_col + 1, dest_to.row - s.cursor_row + 1, true);
    } else {
        copy_block(s, first, last.col - first.col + 1, last.row - first.row + 1, false);
    }
}

}  // namespace qm
