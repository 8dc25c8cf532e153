// The key wait, the half-second pause and the top-line editor.  The edited text lives in the
// screen cells of the edit line (row 1, rows 1 and 2 at 40 columns) and is read back from
// them when the edit ends.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/program_state.h"
#include "core/pure_functions.h"
#include "screen/prompt_status.h"
#include "screen/key_wait.h"

namespace qm {

namespace {

constexpr int kLastEditColumn = 80;

TextScreen& screen_of(ProgramState& s) { return s.plat->screen(); }

// Screen-memory offset of the character byte of edit column c.
int edit_offset(int c) { return 2 * (c - 1); }

// Places the cursor on the screen cell of edit column c (1 to 80).
void cursor_to_edit_column(ProgramState& s, int c) {
    const int width = line_width(s);
    screen_of(s).set_cursor_position(1 + (c - 1) / width, (c - 1) % width + 1);
}

// How long the key wait sleeps when no key comes: until the clock's next second, which it then
// shows (the clock's ticks come 18.2 times a second, so it may wake a tick early and once more).
std::chrono::milliseconds until_next_second(ProgramState& s) {
    const double secs = s.plat->seconds_since_midnight();
    const auto ms = static_cast<int>(std::ceil((std::floor(secs) + 1 - secs) * 1000));
    return std::chrono::milliseconds(std::clamp(ms, 1, 1000));
}

// Reads columns 1 to the extent back into work_text, control codes 64 higher, trailing
// blanks cut.
void read_back(ProgramState& s) {
    set_activity_mark(s, '#');
    TextScreen& scr = screen_of(s);
    ByteString text;
    for (int c = 1; c <= s.edit_extent; ++c) {
        const int16_t code = static_cast<int16_t>(scr.read_memory_byte(edit_offset(c)));
        text += static_cast<char>(add_64_to_control(code) & 0xFF);
    }
    s.work_text = trim_right(text);
    show_memory_indicator(s);
}

void raise_extent(ProgramState& s, int to) {
    if (to > s.edit_extent) s.edit_extent = static_cast<int16_t>(to > 32767 ? 32767 : to);
}

// The edit loop: one key per pass until Enter, Esc or an arrow that ends a cell entry.
void run_edit_loop(ProgramState& s) {
    TextScreen& scr = screen_of(s);
    for (;;) {
        const int c = s.edit_column;
        scr.write_memory_byte(edit_offset(c) + 1, highlight_attribute(s));
        wait_key(s);
        scr.write_memory_byte(edit_offset(c) + 1, 7);
        const ByteString& k = s.work_text;

        if (k == key::enter) {
            read_back(s);
            return;
        }
        if (k == key::esc) return;
        if (k == key::backspace) {
            s.edit_column = static_cast<int16_t>(c > 1 ? c - 1 : 1);
            scr.write_memory_byte(edit_offset(s.edit_column), ' ');
            continue;
        }
        if (k == key::del) {
            for (int i = c; i <= kLastEditColumn; ++i)
                scr.write_memory_byte(edit_offset(i), scr.read_memory_byte(edit_offset(i + 1)));
            scr.write_memory_byte(edit_offset(kLastEditColumn + 1), ' ');
            continue;
        }
        if (k == key::ins) {
            for (int i = kLastEditColumn + 1; i > c; --i)
                scr.write_memory_byte(edit_offset(i), scr.read_memory_byte(edit_offset(i - 1)));
            scr.write_memory_byte(edit_offset(c), ' ');
            raise_extent(s, s.edit_extent + 1);
            continue;
        }
        if (is_arrow_key(k) && s.edit_free_arrows == 0) {
            s.edit_exit_key = k;
            read_back(s);
            return;
        }
        if (k == key::up || k == key::down) continue;
        if (k == key::right) {
            if (c <= 79) s.edit_column = static_cast<int16_t>(c + 1);
            continue;
        }
        if (k == key::left) {
            if (c > 1) s.edit_column = static_cast<int16_t>(c - 1);
            continue;
        }
        if (k == key::home) {
            s.edit_column = 1;
            continue;
        }
        if (k == key::end) {
            // An empty line (extent 0) keeps the column on 1; an extent pushed past the line
            // by Ins stops on its last column.
            int to = s.edit_extent;
            if (to < 1) to = 1;
            if (to > kLastEditColumn) to = kLastEditColumn;
            s.edit_column = static_cast<int16_t>(to);
            continue;
        }
        if (c > 79) {
            s.edit_column = kLastEditColumn;   // the line is full: the key is dropped
            // While Edit keeps the end of a long text aside, the user sees the text go on
            // past the line: a typed key that cannot go in sounds the tone.
            if (!s.edit_tail.empty() && k.size() == 1 && k != "\"") error_beep(s);
            continue;
        }
        if (k == "\"" || k.size() != 1) continue;
        cursor_to_edit_column(s, c);
        // A control key shows as its character: it never moves, scrolls or clears the screen.
        scr.print_characters(k);
        s.edit_column = static_cast<int16_t>(c + 1);
        raise_extent(s, s.edit_column);
    }
}

}  // namespace

ByteString ask_key(ProgramState& s, const ByteString& question) {
    show_prompt(s, question);
    wait_key(s);
    return s.work_text;
}

bool ask_confirmation(ProgramState& s, const ByteString& question) {
    ask_key(s, question);
    clear_prompt_line(s);
    return s.work_text == "S";
}

bool run_menu_chain(ProgramState& s, const MenuLink* chain, int count) {
    if (s.work_text.size() != 1) return false;
    for (int i = 0; i < count; ++i) {
        if (s.work_text[0] != chain[i].letter) continue;
        if (!chain[i].handler) return false;
        chain[i].handler(s);
        return true;
    }
    return false;
}

void wait_key(ProgramState& s) {
    for (;;) {
        s.work_text = s.plat->poll_key();
        show_clock(s);
        if (!s.work_text.empty()) break;
        s.plat->idle_wait(until_next_second(s));
    }
    if (s.keep_case != 0) return;
    if (s.work_text.size() == 1) {
        const unsigned char ch = static_cast<unsigned char>(s.work_text[0]);
        if (ch >= 97 && ch <= 122) s.work_text[0] = static_cast<char>(ch - 32);
    }
}

void pause_half_second(ProgramState& s) { s.plat->pause(std::chrono::milliseconds(500)); }

void edit_top_line(ProgramState& s) {
    s.edit_column = 1;
    s.edit_exit_key = "";
    screen_of(s).set_cursor_position(1, 1);
    run_edit_loop(s);
}

void continue_top_line_edit(ProgramState& s) {
    if (s.edit_column < 1) s.edit_column = 1;
    if (s.edit_column > kLastEditColumn) s.edit_column = kLastEditColumn;
    run_edit_loop(s);
}

void edit_top_line_from_key(ProgramState& s) {
    screen_of(s).print_characters(s.work_text);
    s.edit_column = 2;
    s.edit_extent = 2;
    run_edit_loop(s);
}

}  // namespace qm
