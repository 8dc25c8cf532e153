// Format and Attribute on the cursor cell.  A cell's text is type, format character,
// attribute digit (48 + the attribute code), then the content.
#include "layout/format_attribute.h"

#include "core/program_state.h"
#include "core/sheet_routines.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

constexpr int kFormatPos = 2, kAttributePos = 3;

bool even(int code) { return (code & 1) == 0; }

// The attribute code after an answer to "Cella Protetta: S N " (protect) or
// "Cella Nascosta: S N " (hide); other keys change nothing.
int after_protect(int code, const ByteString& key) {
    if (key == "S" && even(code)) return code + 1;
    if (key == "N" && !even(code)) return code - 1;
    return code;
}

int after_hide(int code, const ByteString& key) {
    if (key == "S") {
        // Hidden cells become protected as well; a hidden unprotected labels-only cell (12)
        // becomes a hidden protected plain one.
        if (code <= 9) return code + 10 + (even(code) ? 1 : 0);
        if (code == 12) return 11;
    }
    if (key == "N" && code > 9) return code - 10;
    return code;
}

}  // namespace

void format_command(ProgramState& s) {
    const ByteString& text = s.text_at(s.cursor_col, s.cursor_row);
    if (text.empty()) {
        show_prompt(s, "Cella vuota");
        return;
    }
    const bool label = text[0] == 'L';
    ask_key(s, label ? "Format: L R C" : "Format: G $ I *");
    const ByteString& k = s.work_text;
    const bool taken = label ? (k == "L" || k == "R" || k == "C")
                             : (k == "G" || k == "$" || k == "I" || k == "*");
    if (!taken) {
        clear_prompt_line(s);
        return;
    }
    ByteString changed = text;
    overwrite(changed, kFormatPos, k, 1);
    s.write_text(s.cursor_col, s.cursor_row, std::move(changed));
    show_cell_at_cursor(s);   // the key still in work_text: the cell drawn with its marks
}

void attribute_command(ProgramState& s) {
    ask_key(s, "Attribute: P H A L V");
    ByteString copy = s.text_at(s.cursor_col, s.cursor_row);
    read_cell_attr(s);
    int code = s.cell_attr;
    const ByteString key = s.work_text;
    bool empty_refused = false;
    bool made_cell = false;
    if (key == "P" || key == "H") {
        ask_key(s, key == "P" ? "Cella Protetta: S N " : "Cella Nascosta: S N ");
        const ByteString& answer = s.work_text;
        if (copy.empty())
            empty_refused = answer == "S" || answer == "N";
        else
            code = key == "P" ? after_protect(code, answer) : after_hide(code, answer);
    } else if (key == "A") {
        if (copy.empty())
            empty_refused = true;
        else if (even(code))
            code = 0;
    } else if (key == "L" || key == "V") {
        const bool labels = key == "L";
        if (copy.empty()) {
            copy = labels ? "LL0" : "VG0";
            code = labels ? 2 : 4;
            made_cell = true;
        } else if (even(code) && code <= 1 && copy[0] == key[0]) {
            code += labels ? 2 : 4;
        }
    }
    if (empty_refused) {
        show_prompt(s, "Cella Vuota");
        return;
    }
    if (!copy.empty()) {
        // A text too short to hold its attribute character gets one.
        if (copy.size() < kAttributePos) copy.resize(kAttributePos, '0');
        overwrite(copy, kAttributePos, chr(48 + code), 1);
        s.write_text(s.cursor_col, s.cursor_row, copy);
    }
    // A cell made here from an empty one lies inside the used extent, so that the
    // recalculation and Save see it.
    if (made_cell) note_used_extent(s);
    clear_prompt_line(s);
    recalculate_sheet(s);
    redraw_sheet(s);
    show_cursor_cell(s);
}

}  // namespace qm
