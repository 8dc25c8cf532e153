// The Global command: settings that hold for the whole worksheet.
#include <cmath>

#include "core/pure_functions.h"
#include "core/program_state.h"
#include "layout/global.h"
#include "platform/key_queue.h"
#include "platform/number_text.h"
#include "screen/prompt_status.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/split_window.h"
#include "screen/key_wait.h"

namespace qm {
namespace {

// The column widths the command takes.
constexpr int kMinWidth = 6, kMaxWidth = 32;

// Keys other than A and M leave manual_recalc as it was, but the recalculation marks are drawn
// again in every case.
void recalc_method(ProgramState& s) {
    ask_key(s, "Metodo di Ricalcolo: A M");
    if (s.work_text == "A") {
        show_prompt(s, "Calcolo Automatico");
        s.manual_recalc = 0;
    } else if (s.work_text == "M") {
        show_prompt(s, "Calcolo Manuale");
        s.manual_recalc = 1;
    }
    show_recalculation_marks(s);
}

// C sets calc_by_rows to 0 and R to 1; any other key keeps it.
void recalc_order(ProgramState& s) {
    ask_key(s, "Tipo di Calcolo: R C");
    if (s.work_text == "C") {
        show_prompt(s, "Calcolo per Colonne");
        s.calc_by_rows = 0;
    } else if (s.work_text == "R") {
        show_prompt(s, "Calcolo per Righe");
        s.calc_by_rows = 1;
    }
    show_recalculation_marks(s);
}

void memory_mode(ProgramState& s) {
    ask_key(s, "Memoria: A F M");
    clear_prompt_line(s);
    if (s.work_text == "A") {
        show_prompt(s, "Garbage Automatico");
        s.auto_garbage = 1;
        show_memory_indicator(s);
    } else if (s.work_text == "M") {
        show_prompt(s, "Garbage Manuale");
        s.auto_garbage = 0;
        poke_status_cell(s, status_cell::memory, '?');
        poke_status_cell(s, status_cell::memory + 1, '?');
    } else if (s.work_text == "F") {
        // The first number keeps its sign position (the blank after the colon).
        show_prompt(s, "Memoria libera:" + number_to_text(std::floor(memory_size(0))) + " [" +
                       number_to_text(65536).substr(1) + "]");
    }
}

void column_width(ProgramState& s) {
    clear_top_lines(s);
    show_prompt(s, "Largh. Colonne (C)[6..32]");
    s.edit_extent = 0;
    // The value -1 holds only for this one edit of the top line and goes back to 0 straight after
    // it.
    s.edit_free_arrows = -1;
    edit_top_line(s);
    s.edit_free_arrows = 0;
    ByteString answer = s.work_text;
    // A leading "C" limits the change to the cursor column and is cut off before the number is
    // read.
    const bool cursor_column_only = left(answer, 1) == "C";
    if (cursor_column_only) answer = mid(answer, 2);
    // An empty answer or Esc counts as 0, which is below the minimum and so cancels.
    const double value = answer.empty() || answer == key::esc ? 0 : text_to_number(answer);
    // The check is made before rounding, so an answer such as "C40" or "5" clears the top lines
    // and changes no width.
    if (value < kMinWidth || value > kMaxWidth) {
        clear_top_lines(s);
        return;
    }
    const int16_t width = to_nearest_integer(value);
    if (cursor_column_only) {
        s.width_of(s.cursor_col) = width;
        count_visible_cols(s);
    } else {
        s.default_col_width = width;
        apply_default_col_width(s);
    }
    redraw_sheet(s);
    move_cursor(s);
}

// The new format character of a cell for the key, or 0 when the cell keeps its own.
char new_format(char type, char key) {
    // D puts back the type's own default, G for a value and L for a label; a key from the other
    // type's set gives 0, so for example R leaves a value cell as it is.
    if (type == 'V') {
        if (key == 'D') return 'G';
        if (key == 'G' || key == 'I' || key == '$' || key == '*') return key;
    } else if (type == 'L') {
        if (key == 'D') return 'L';
        if (key == 'L' || key == 'R' || key == 'C') return key;
    }
    return 0;
}

void pane_format(ProgramState& s) {
    ask_key(s, "Format: D G I $ * L R C");
    // An empty answer or one of more than one character gives key 0, which matches no type, so no
    // cell changes but the sheet is still drawn again.
    const char key = s.work_text.size() == 1 ? s.work_text[0] : 0;
    compute_active_pane_bounds(s);
    for (int c = s.pane_col1; c <= s.pane_col2; ++c) {
        for (int r = s.pane_row1; r <= s.pane_row2; ++r) {
            const ByteString& text = s.text_at(c, r);
            // A text shorter than two characters has no format character to replace.
            if (text.size() < 2) continue;
            if (const char f = new_format(text[0], key)) {
                ByteString changed = text;
                changed[1] = f;
                s.write_text(c, r, std::move(changed));
            }
        }
    }
    redraw_sheet(s);
    move_cursor(s);
}

void iteration(ProgramState& s) {
    ask_key(s, "Iterative: R C D");
    if (s.work_text == "C" || s.work_text == "R") {
        const bool by_rows = s.work_text == "R";
        show_prompt(s, by_rows ? "Iterativo per Righe" : "Iterativo per Colonne");
        // Iteration forces manual recalculation and an iteration count of 1 before it
        // recalculates; D clears both, going back to automatic recalculation.
        s.manual_recalc = 1;
        s.calc_by_rows = by_rows ? 1 : 0;
        s.iteration_count = 1;
        show_recalculation_marks(s);
        poke_status_cell(s, status_cell::iteration, 'I');
        recalculate_sheet(s);
    } else if (s.work_text == "D") {
        show_prompt(s, "Iterativo Disabilitato");
        s.iteration_count = 0;
        s.manual_recalc = 0;
        show_recalculation_marks(s);
        poke_status_cell(s, status_cell::iteration, ' ');
    }
}

}  // namespace

void global_menu(ProgramState& s) {
    ask_key(s, "Global: C O R F M I");
    clear_prompt_line(s);
    // Keys outside the menu fall through with nothing done beyond the cleared prompt line.
    const ByteString k = s.work_text;
    if (k == "R") recalc_method(s);
    else if (k == "O") recalc_order(s);
    else if (k == "M") memory_mode(s);
    else if (k == "C") column_width(s);
    else if (k == "F") pane_format(s);
    else if (k == "I") iteration(s);
}

}  // namespace qm
