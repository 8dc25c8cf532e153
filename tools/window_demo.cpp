// Shows the real window without the worksheet program: colours, line drawing, keys, sound,
// fonts and the error report.  window_demo [--builtin] [title]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

using namespace qm;

namespace {

// A two-byte key whose first byte is zero is shown as "0+" and the second byte's code, so {0, 59}
// gives "0+59"; any other key shows only its first byte's code.
std::string key_name(const std::string& k) {
    if (k.size() == 2 && k[0] == '\0') return "0+" + std::to_string(static_cast<unsigned char>(k[1]));
    return std::to_string(static_cast<unsigned char>(k[0]));
}

void demo(Platform& p) {
    TextScreen& s = p.screen();
    // load_font returns -1 on failure, and the current font is then kept.
    const int font = p.load_font(p.get_environment_variable("SYSTEMROOT") + "\\Fonts\\cour.ttf", 20, "monospace,bold");
    if (font != -1) p.select_font(font);
    s.set_text_colour(7, 0);
    s.clear_screen();
    for (int c = 0; c < 16; ++c) {
        // Colour 0 gets background 7 so that its text stays visible; every other colour is drawn
        // on background 0.
        s.set_text_colour(c, c == 0 ? 7 : 0);
        s.print_text(" colour " + std::to_string(c) + " ");
    }
    s.set_text_colour(15, 1);
    s.set_cursor_position(4, 1);
    std::string line;
    // These three rows show byte values 176–223, then 128–175, then 224–255 followed by 1–31.
    for (int ch = 176; ch <= 223; ++ch) line += static_cast<char>(ch);
    s.print_text(line, true);
    line.clear();
    for (int ch = 128; ch < 176; ++ch) line += static_cast<char>(ch);
    s.print_text(line, true);
    line.clear();
    for (int ch = 224; ch < 256; ++ch) line += static_cast<char>(ch);
    // Codes 7, 9–13 and 28–31 are printed as spaces, so no bell, tab, line-feed or carriage-return
    // byte reaches print_text.
    for (int ch = 1; ch < 32; ++ch) line += ch == 7 || (ch >= 9 && ch <= 13) || ch >= 28 ? ' ' : static_cast<char>(ch);
    s.print_text(line, true);
    s.set_text_colour(7, 0);
    const char* frame[] = {"\xC9\xCD\xCD\xCD\xCB\xCD\xCD\xCD\xBB  \xDA\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xBF  \xD5\xCD\xD1\xCD\xB8  \xD6\xC4\xD2\xC4\xB7",
                           "\xBA   \xBA   \xBA  \xB3   \xB3   \xB3  \xB3 \xB3 \xB3  \xBA \xBA \xBA",
                           "\xCC\xCD\xCD\xCD\xCE\xCD\xCD\xCD\xB9  \xC3\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xB4  \xC6\xCD\xD8\xCD\xB5  \xC7\xC4\xD7\xC4\xB6",
                           "\xC8\xCD\xCD\xCD\xCA\xCD\xCD\xCD\xBC  \xC0\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xD9  \xD4\xCD\xCF\xCD\xBE  \xD3\xC4\xD0\xC4\xBD"};
    // The four frame rows go to screen rows 8–11, starting at column 3.
    for (int i = 0; i < 4; ++i) {
        s.set_cursor_position(8 + i, 3);
        s.print_text(frame[i]);
    }
    s.set_cursor_position(13, 1);
    s.print_text("Keys: b beep, t tone, e report, w busy, q end, Esc quit. Last key:");
    s.set_text_colour(0, 7);
    s.set_cursor_position(25, 1);
    s.print_text("Demo window");
    s.set_text_colour(7, 0);
    int n = 0;
    for (;;) {
        std::string k = p.poll_key();
        if (k.empty()) {
            // With no key waiting, the loop waits up to a second and then redraws the clock at row
            // 25, column 70.
            p.idle_wait(std::chrono::milliseconds(1000));
            s.set_cursor_position(25, 70);
            s.set_text_colour(0, 7);
            s.print_text(p.current_time_text());
            s.set_text_colour(7, 0);
            continue;
        }
        s.set_cursor_position(14, 1);
        // The trailing spaces overwrite any longer text left by an earlier key.
        s.print_text("key " + std::to_string(++n) + ": " + key_name(k) + "        ");
        if (k == "b") p.beep();
        else if (k == "t") p.play_tone(44, 1);
        else if (k == "w") {   // busy for a long while (five minutes) without waiting for keys
            // The loop spins without polling keys or redrawing the screen.
            const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        else if (k == "e") {
            const bool go_on = p.unhandled_error_report(RuntimeError(53, "open_file TAVOLK.INI"));
            s.set_cursor_position(15, 1);
            // Both answers are 16 characters long, so each fully overwrites the other.
            s.print_text(go_on ? "answer: continue" : "answer: end     ");
            if (!go_on) return;
        } else if (k == "q") p.end_program();
        else if (k == key::esc) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    WindowOptions o;
    o.program = "window_demo";
    o.title = "Window demo";
    for (int i = 1; i < argc; ++i) {
        // Arguments are read in order, so "--builtin T" keeps title T, while "T --builtin" clears
        // the title.
        if (std::strcmp(argv[i], "--builtin") == 0) o.builtin_font = true, o.resizable = false, o.title.clear();
        else o.title = argv[i];
    }
    return run_in_window(o, demo);
}
