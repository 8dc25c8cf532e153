// The Window and Title commands: they set the split and the locked titles and ask for the
// redraw; the drawing itself belongs to the screen routines.
#include "core/program_state.h"
#include "layout/window_title.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/split_window.h"
#include "screen/prompt_status.h"
#include "screen/key_wait.h"

namespace qm {
namespace {

bool one_of(const ByteString& key, const char* keys) {
    return key.size() == 1 && key[0] != 0 && ByteString(keys).find(key[0]) != ByteString::npos;
}

// Shows the question and reads the answer; false (the prompt line cleared) when the key is
// none of `keys`.
bool ask(ProgramState& s, const char* question, const char* keys) {
    ask_key(s, question);
    if (one_of(s.work_text, keys)) return true;
    clear_prompt_line(s);
    return false;
}

// The screen drawn again after every Window key, refusals included; the prompt stays.
void redraw_windows(ProgramState& s) {
    redraw_sheet(s);
    show_cursor_cell(s);
    if (s.window_split != 0) draw_second_window(s);
}

// Window V and H: the split at the cursor; refused with the tone on the first column (row) of
// the main window's scrolling part, nothing at all on a screen already split.
void split_at_cursor(ProgramState& s, bool vertical) {
    if (s.window_split != 0) return;
    s.split_cell_col = s.cursor_col;
    s.split_cell_row = s.cursor_row;
    s.win2_left_col = s.left_col;
    s.win2_top_row = s.top_row;
    if (vertical ? s.cursor_col == s.left_col : s.cursor_row == s.top_row) {
        error_beep(s);
        return;
    }
    s.window_split = -1;
    s.win2_needs_init = -1;
    if (vertical) {
        s.split_kind = "V";
        s.split_col_count = static_cast<int16_t>(s.left_col + s.visible_cols - s.cursor_col);
    } else {
        s.split_kind = "H";
        s.split_row_count = static_cast<int16_t>(s.top_row + s.screen_rows - 5 - s.cursor_row);
    }
}

void join_windows(ProgramState& s) {
    if (s.window_split == 0) {
        error_beep(s);
        return;
    }
    clear_window_split(s);
    s.windows_synced = 0;
    s.active_pane = 0;
    s.cursor_col = 0;
    s.cursor_row = 0;
    poke_status_cell(s, status_cell::pane, ' ');
    place_window_at_cursor(s);
    move_cursor(s);
}

}  // namespace

void window_command(ProgramState& s) {
    if (!ask(s, "Window: H V S U 1", "HVSU1")) return;
    const char k = s.work_text[0];
    if (k == 'V' || k == 'H') split_at_cursor(s, k == 'V');
    if (k == '1') join_windows(s);
    if (k == 'S') s.windows_synced = -1;
    if (k == 'U') s.windows_synced = 0;
    redraw_windows(s);
}

void title_command(ProgramState& s) {
    if (!ask(s, "Title: H V B N", "HVBN")) return;
    const char k = s.work_text[0];
    // Locking every column up to the sheet's last one would leave no column to scroll.
    if ((k == 'V' || k == 'B') && s.cursor_col >= s.max_col) {
        error_beep(s);
        redraw_windows(s);
        return;
    }
    if (k == 'H' || k == 'B') {
        s.title_rows = static_cast<int16_t>(s.cursor_row + 1);
        s.title_top_row = s.top_row;
        ++s.cursor_row;
    }
    if (k == 'V' || k == 'B') {
        s.title_cols = static_cast<int16_t>(s.cursor_col + 1);
        s.title_left_col = s.left_col;
        ++s.cursor_col;
    }
    if (k == 'H') s.title_cols = 0;
    if (k == 'V') s.title_rows = 0;
    if (k == 'N') {
        s.title_cols = 0;
        s.title_rows = 0;
        s.scroll_left_flag = 0;
    }
    redraw_sheet(s);
    move_cursor(s);
}

}  // namespace qm
