// Label and value entry: the cursor cell's new text is typed on the top line, stored with the
// cell's format and attribute characters, and (for values) evaluated.
#include "app/entry.h"

#include "app/main_loop.h"
#include "core/sheet_routines.h"
#include "formula/formula.h"
#include "platform/number_text.h"
#include "screen/cursor.h"
#include "screen/grid.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

bool is_odd(int attr) { return (attr & 1) != 0; }

ByteString attribute_char(const ProgramState& s) {
    return ByteString(1, static_cast<char>((48 + s.cell_attr) & 0xFF));
}

const ByteString& cursor_text(const ProgramState& s) { return s.text_at(s.cursor_col, s.cursor_row); }
void write_cursor_text(ProgramState& s, ByteString text) { s.write_text(s.cursor_col, s.cursor_row, std::move(text)); }

// Blanks the edit line (row 1; rows 1 and 2 at 40 columns) so that nothing of an earlier text
// is read back with the new entry, and puts the cursor on its first cell.
void blank_edit_line(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    scr.print_text(spaces(80));
    scr.set_cursor_position(1, 1);
}

// The shared start of both entries: the attribute test and the prompt.  False when refused.
bool open_entry(ProgramState& s, const char* empty_format, int refused_attr,
                const char* prompt) {
    const ByteString key = s.work_text;
    clear_prompt_line(s);
    read_cell_attr(s);
    const ByteString& text = cursor_text(s);
    if (text.empty()) {
        s.cell_format_code = empty_format;
        s.cell_attr = 0;
    } else {
        s.cell_format_code = mid(text, 2, 1);
        if (is_odd(s.cell_attr) || s.cell_attr == refused_attr) {
            show_prompt(s, "Cella Bloccata");
            s.edit_free_arrows = 0;
            s.entry_from_key = 0;
            return false;
        }
    }
    show_prompt(s, prompt);
    blank_edit_line(s);
    s.edit_extent = 0;
    s.work_text = key;
    return true;
}

// Runs the editor: from the opening key, or over what the top line already shows.
void run_editor(ProgramState& s) {
    if (s.entry_from_key == -1) {
        s.entry_from_key = 0;
        s.edit_column = 1;
        s.edit_exit_key = "";
        edit_top_line_from_key(s);
    } else {
        edit_top_line(s);
        // Edit keeps aside the end of a text too long for the line and puts it back here.
        if (s.work_text != key::esc) s.work_text += s.edit_tail;
        s.edit_tail.clear();
    }
}

// The end of a stored or abandoned entry: an arrow that ended it moves the cursor.
void finish_entry(ProgramState& s) {
    set_activity_mark(s, ' ');
    clear_prompt_line(s);
    if (s.edit_free_arrows != -1 && !s.edit_exit_key.empty()) {
        s.work_text = s.edit_exit_key;
        s.edit_exit_key = "";
        dispatch_key(s);
    } else {
        s.edit_exit_key = "";
        s.edit_free_arrows = 0;
    }
}

// A formula that failed: the cell keeps its new text and its old value and display; the
// report stays on the prompt line and no arrow is dispatched.
void fail_entry(ProgramState& s) {
    note_used_extent(s);
    s.edit_exit_key = "";
    s.edit_free_arrows = 0;
}

}  // namespace

void enter_label(ProgramState& s) {
    if (!open_entry(s, "L", 4, "Label")) return;
    edit_label_text(s);
}

void edit_label_text(ProgramState& s) {
    s.keep_case = -1;
    run_editor(s);
    store_label_text(s);
}

void store_label_text(ProgramState& s) {
    s.keep_case = 0;
    if (s.work_text != key::esc) {
        note_used_extent(s);
        write_cursor_text(s, "L" + s.cell_format_code + attribute_char(s) + s.work_text);
        s.flags_at(s.cursor_col, s.cursor_row) = 7;
        show_cell_at_cursor(s);
    }
    finish_entry(s);
}

void enter_value(ProgramState& s) {
    if (!open_entry(s, "G", 2, "Valore")) return;
    edit_value_text(s);
}

void edit_value_text(ProgramState& s) {
    bool frozen_stored = false;
    for (;;) {
        run_editor(s);
        if (s.work_text == key::esc) {
            if (frozen_stored) {
                // The cell already holds the frozen number as text and value.
                note_used_extent(s);
                show_cell_at_cursor(s);
            }
            finish_entry(s);
            return;
        }
        s.eval_col = s.cursor_col;
        s.eval_row = s.cursor_row;
        evaluate_formula(s, {.formula_error = show_formula_error});
        const ByteString prefix = "V" + s.cell_format_code + attribute_char(s);
        if (s.freeze_flag != -1) {
            write_cursor_text(s, prefix + s.work_text);
            if (s.eval_error != 0) {
                fail_entry(s);
                return;
            }
            break;
        }
        const float result = s.eval_result;
        write_cursor_text(s, prefix + number_to_text(result));
        if (s.eval_error != 0) {
            fail_entry(s);
            return;
        }
        // Offer the frozen number for editing; Enter stores it as a plain value.
        clear_top_lines(s);
        TextScreen& scr = s.plat->screen();
        scr.set_cursor_position(1, 1);
        scr.print_text(mid(cursor_text(s), 4));
        s.value_at(s.cursor_col, s.cursor_row) = result;
        frozen_stored = true;
        s.edit_extent = static_cast<int16_t>(cursor_text(s).size());
        show_prompt(s, "[Edit]: Valore");
        s.edit_free_arrows = -1;
    }
    note_used_extent(s);
    s.value_at(s.cursor_col, s.cursor_row) = s.eval_result;
    show_cell_at_cursor(s);
    if (s.manual_recalc == 0) recalculate_sheet(s);
    finish_entry(s);
}

}  // namespace qm
