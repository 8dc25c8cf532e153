// The prompt line, the key wait, the top-line editor, the entries and the main key loop on the
// headless platform: a worksheet set up by hand (BareScreen), or the whole program started from
// its settings and colour files (WholeProgram).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "app/main_loop.h"
#include "tests/support/headless_run.h"

namespace qm::testing {

// Highlight pair used by the fixtures: 15 on 1, attribute byte 31.
constexpr int kHighlightAttr = 15 + 16 * 1;

// A worksheet state set up by hand (no start-up), highlight 15 on 1.
class BareScreen : public testing_support::HeadlessRun {
protected:
    void SetUp() override { setup(80); }

    void setup(int cols) {
        fresh_sheet(cols);
        s.highlight_fg_color = 15;
        s.highlight_bg_color = 1;
        s.auto_garbage = 1;
        s.memory_total = 655360;
    }

    // Runs body until it returns or the keys run out; the program must not quit or restart.
    void run(const std::function<void()>& body) {
        const std::string end = HeadlessRun::run(body);
        EXPECT_TRUE(end.empty() || end == "returned") << "the run ended with " << end;
    }
};

// The whole program: start-up from settings and colour files, then the main key loop until
// the keys run out.
class WholeProgram : public BareScreen {
protected:
    void SetUp() override {}
    // Starts the program with the given screen width; keys already typed are handled in order.
    void start(int cols = 80) {
        write("TAVOLK.INI", "25\r\n" + std::to_string(cols) + "\r\n0\r\nDATI\r\nLPT1:\r\n0\r\n0\r\n");
        write("STANDARD.COL", "7,0,0,7,15,1,0,7\r\n");
        run([&] { start_program(s); });
    }
    // Types more keys and goes on in the main key loop.
    void more(const std::function<void()>& type_keys) {
        type_keys();
        run([&] { main_loop(s); });
    }
    // Types more keys, every byte of the text one key, and goes on in the main key loop.
    void more_keys(const std::string& chars) {
        more([&] { plat->type(chars); });
    }
    // Presses more keys, one key code each, and goes on in the main key loop.
    void key_codes(const std::vector<std::string>& codes) {
        more([&] {
            for (const auto& c : codes) key_code(c);
        });
    }
    ByteString& cell(int col, int row_) { return s.text_at(col, row_); }
};

}  // namespace qm::testing
