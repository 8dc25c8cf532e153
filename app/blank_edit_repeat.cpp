// Blank, Edit and Repeat on the cursor cell.
#include "app/blank_edit_repeat.h"

#include "app/entry.h"
#include "app/main_loop.h"
#include "core/pure_functions.h"
#include "core/sheet_routines.h"
#include "platform/platform.h"
#include "screen/prompt_status.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"

namespace qm {

namespace {

constexpr int kEditColumns = 80;   // the top-line editor's columns

// The type character that the status field shows for the cursor cell.
int shown_type_mark(ProgramState& s) {
    return s.plat->screen().read_memory_byte(status_cell_offset(s, status_cell::type));
}

// Puts the editable part of body on the edit line, as the cursor-cell display shows a cell,
// and keeps aside (in edit_tail) what the line cannot hold.  Returns the length put on the line.
int put_on_edit_line(ProgramState& s, const ByteString& body) {
    ByteString shown = body;
    s.edit_tail.clear();
    if (static_cast<int>(body.size()) >= kEditColumns - 1) {
        // The editor takes typed keys up to the line's next-to-last column: show no more than
        // the columns before it, so that End lands where a typed key goes into the text, at
        // the end of the shown part.  Blanks at the cut travel with the tail, since the
        // read-back drops trailing blanks.
        size_t cut = kEditColumns - 2;
        while (cut > 0 && body[cut - 1] == ' ') --cut;
        shown = body.substr(0, cut);
        s.edit_tail = body.substr(cut);
    }
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    scr.print_text(shown + spaces(kEditColumns - static_cast<int>(shown.size())));
    return static_cast<int>(shown.size());
}

}  // namespace

void blank_command(ProgramState& s) {
    if (s.work_text != "B") return;
    wait_key(s);
    ByteString arrow;
    if (is_arrow_key(s.work_text))
        arrow = s.work_text;
    else if (s.work_text != key::enter)
        return;
    s.edit_exit_key = arrow;

    clear_top_lines(s);
    s.work_text = "";
    s.write_text(s.cursor_col, s.cursor_row, "");
    s.value_at(s.cursor_col, s.cursor_row) = 0;
    s.flags_at(s.cursor_col, s.cursor_row) = 7;
    show_cell_at_cursor(s);

    if (!arrow.empty()) {
        s.work_text = arrow;
        s.edit_exit_key = "";
        dispatch_key(s);
    }
}

void edit_cell(ProgramState& s) {
    const ByteString text = s.text_at(s.cursor_col, s.cursor_row);
    if (text.empty()) return;   // an empty cell: nothing to edit
    s.cell_format_code = mid(text, 2, 1);
    read_cell_attr(s);
    // Protected cells, and hidden ones whose text the line would only show as asterisks.
    if ((s.cell_attr & 1) != 0 || s.cell_attr > 9) {
        show_prompt(s, "Cella Bloccata");
        return;
    }
    const int type = shown_type_mark(s);
    if (type != 'L' && type != 'V') return;

    show_prompt(s, type == 'L' ? "[Edit]: Label" : "[Edit]: Valore");
    const int shown = put_on_edit_line(s, mid(text, 4));
    s.edit_extent = static_cast<int16_t>(shown + 1);
    s.edit_free_arrows = -1;
    s.entry_from_key = 0;
    if (type == 'L')
        edit_label_text(s);
    else
        edit_value_text(s);
    s.edit_tail.clear();
}

void repeat_char_command(ProgramState& s) {
    if (s.work_text != "-") return;
    ask_key(s, "Carattere da ripetere: ");
    if (s.work_text == "\"" || s.work_text == key::enter) s.work_text = "-";
    // A line end or an end-of-file byte cannot stand in a worksheet file.
    if (s.work_text == "\n" || s.work_text == "\x1a")
        s.work_text = chr(add_64_to_control(static_cast<int16_t>(s.work_text[0])));
    s.plat->screen().print_characters(s.work_text);
    pause_half_second(s);
    s.cell_format_code = "-";
    s.cell_attr = 0;
    store_label_text(s);
}

}  // namespace qm
