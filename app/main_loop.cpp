// The main key loop: the one place that waits for a command key, and its dispatch table.
#include "core/control.h"
#include "core/program_state.h"
#include "core/pure_functions.h"
#include "app/entry.h"
#include "app/blank_edit_repeat.h"
#include "app/menu.h"
#include "app/error_handler.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/split_window.h"
#include "screen/prompt_status.h"
#include "screen/coordinates.h"
#include "screen/key_wait.h"

namespace qm {

namespace {

constexpr int kPageRows = 20;
constexpr int kMaxIterations = 49;

// Resets what a finished or abandoned entry may have left behind.
void reset_entry_state(ProgramState& s) {
    s.entry_from_key = 0;
    s.keep_case = 0;
    s.edit_free_arrows = 0;
    s.edit_exit_key = "";
}

void recalculate_with_iteration(ProgramState& s) {
    for (;;) {
        recalculate_sheet(s);
        if (s.iteration_count == 0) return;
        if (s.iteration_count <= kMaxIterations && s.delta_flag == 1) {
            ++s.iteration_count;
            continue;
        }
        return;
    }
}

void page_up(ProgramState& s) {
    s.cursor_row = static_cast<int16_t>(s.cursor_row - kPageRows);
    move_cursor(s);
    // Step down until the cursor leaves the locked title rows; stops at the sheet's last row.
    const int locked_rows = s.title_rows - s.title_top_row;
    for (int guard = 0; guard <= s.max_row && s.cursor_row_on_screen < locked_rows &&
                        s.cursor_row < s.max_row;
         ++guard) {
        ++s.cursor_row;
        move_cursor(s);
    }
}

}  // namespace

void dispatch_key(ProgramState& s) {
    const ByteString k = s.work_text;
    if (move_by_arrow_key(s, k)) return;
    if (k == key::pgdn) {
        s.cursor_row = static_cast<int16_t>(s.cursor_row + kPageRows);
        move_cursor(s);
    } else if (k == key::pgup) {
        page_up(s);
    } else if (k == key::home) {
        s.cursor_col = 0;
        s.cursor_row = 0;
        s.left_col = s.title_left_col;
        s.top_row = s.title_top_row;
        redraw_sheet(s);
        move_cursor(s);
    } else if (k == key::ctrl_e) {
        edit_cell(s);
    } else if (k == ">") {
        prompt_goto_cell(s);
    } else if (k == "/") {
        command_menu(s);
    } else if (k == "=" || k == "+") {
        enter_value(s);
    } else if ((k == ";" || k == key::tab) && s.window_split != 0) {
        switch_window_pane(s);
    } else if (k == "\"") {
        enter_label(s);
    } else if (k == key::ctrl_end) {
        s.cursor_col = static_cast<int16_t>(s.left_col + s.shown_col_count - s.split_col_count -
                                            s.title_left_col - 1);
        s.cursor_row = static_cast<int16_t>(s.top_row + s.screen_rows - s.split_row_count -
                                            s.title_top_row - 6);
        place_window_at_cursor(s);
        move_cursor(s);
    } else if (k == key::ctrl_home) {
        s.cursor_col = static_cast<int16_t>(s.title_cols + s.left_col);
        s.cursor_row = static_cast<int16_t>(s.title_rows + s.top_row);
        place_window_at_cursor(s);
        move_cursor(s);
    } else if (k == "!") {
        recalculate_with_iteration(s);
    } else if (is_digit(k) || k == "." || k == "-" || k == "@" || k == "(") {
        s.entry_from_key = -1;
        enter_value(s);
    } else if (is_letter(k) || k == " ") {
        s.entry_from_key = -1;
        enter_label(s);
    }
    // Any other key is ignored.
}

void end_command_on_error(ProgramState& s, const RuntimeError& e) {
    on_error_handler(s, e);
    show_prompt(s, s.prompt_text);
}

void main_loop(ProgramState& s) {
    for (;;) {
        try {
            reset_entry_state(s);
            set_activity_mark(s, ' ');
            wait_key(s);
            dispatch_key(s);
        } catch (const std::exception& e) {
            // Run-time errors and anything else that reaches the loop (a failed allocation, a
            // fault of the program's own) end the command with a message; the work stays.
            reset_entry_state(s);
            if (!dynamic_cast<const RuntimeError*>(&e)) s.plat->program_fault(e);
            end_command_on_error(s, as_runtime_error(e));
        }
    }
}

}  // namespace qm
