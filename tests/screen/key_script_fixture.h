// Test helpers for the prompt line, the key wait, the top-line editor, the entries and the main
// key loop: a headless platform fed from a key script, and a worksheet state on it.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/control.h"
#include "core/program_state.h"
#include "core/routines.h"
#include "platform/platform.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/temp_folder.h"

namespace qm::testing {

// A headless platform whose key queue is refilled from a script whenever the program waits,
// so that scripts longer than the 15-key queue can be typed.  Without script keys left the
// wait ends the run (KeysExhausted).
class ScriptedPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void feed(const std::string& chars) {
        for (char c : chars) script.push_back(std::string(1, c));
    }
    void feed_key(const std::string& code) { script.push_back(code); }
    void idle_wait(std::chrono::milliseconds) override {
        ++idle_waits;
        if (keys_.empty() && !script.empty()) {
            while (!script.empty() && keys_.size() < KeyQueue::kCapacity) {
                keys_.push(script.front());
                script.pop_front();
            }
            return;
        }
        if (keys_.empty()) throw KeysExhausted{};
    }
    std::deque<std::string> script;
    int idle_waits = 0;
};

// Highlight pair used by the fixtures: 15 on 1, attribute byte 31.
constexpr int kHighlightAttr = 15 + 16 * 1;

// A worksheet state set up by hand (no start-up): stores, screen geometry and colours.
class BareScreen : public ::testing::Test {
protected:
    void SetUp() override {
        plat = std::make_unique<ScriptedPlatform>(dir);
        s.plat = plat.get();
        setup(80);
    }

    void setup(int cols) {
        testing_support::fill_sheet_stores(s);
        s.eval_accumulator.assign(21, 0.0f);
        s.screen_rows = 25;
        s.screen_cols = static_cast<int16_t>(cols);
        s.wide_mode = cols == 80 ? 1 : 0;
        s.blank_line = std::string(cols, ' ');
        s.status_poke_offset = static_cast<int16_t>(2 * (25 * cols - 12));
        s.highlight_fg_color = 15;
        s.highlight_bg_color = 1;
        s.auto_garbage = 1;
        s.memory_total = 655360;
        plat->screen().set_screen_size(cols, 25);
    }

    // Runs body until it returns or the script runs out.
    void run(const std::function<void()>& body) {
        try {
            body();
        } catch (const KeysExhausted&) {
        }
    }

    std::string row(int r) const { return plat->text(r); }
    int attr(int r, int c) const { return plat->screen().attribute_at(r, c); }
    // Row text with the clock (columns 38 to 56 of row 25) blanked.
    std::string masked(int r) const {
        std::string t = row(r);
        if (r == 25 && t.size() >= 56) t.replace(37, 19, std::string(19, ' '));
        return t;
    }
    std::string status_cells() const {   // the 14 cells of the status field
        const std::string t = row(25);
        return t.substr(t.size() - 14);
    }

    testing_support::TempFolder folder;
    std::filesystem::path dir = folder.path();
    std::unique_ptr<ScriptedPlatform> plat;
    ProgramState s;
};

// The whole program: start-up from settings and colour files, then the main key loop until
// the key script runs out.
class WholeProgram : public BareScreen {
protected:
    void SetUp() override {
        plat = std::make_unique<ScriptedPlatform>(dir);
        s.plat = plat.get();
    }
    void write_file(const std::string& name, const std::string& body) { folder.write(name, body); }
    // Starts the program with the given screen width; keys already fed are handled in order.
    void start(int cols = 80) {
        write_file("TAVOLK.INI", "25\r\n" + std::to_string(cols) + "\r\n0\r\nDATI\r\nLPT1:\r\n0\r\n0\r\n");
        write_file("STANDARD.COL", "7,0,0,7,15,1,0,7\r\n");
        run([&] { start_program(s); });
    }
    // Feeds more keys and goes on in the main key loop.
    void more(const std::function<void()>& feed_keys) {
        feed_keys();
        run([&] { main_loop(s); });
    }
    ByteString& cell(int col, int row_) { return s.text_at(col, row_); }
};

}  // namespace qm::testing
