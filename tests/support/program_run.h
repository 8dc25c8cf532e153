// The whole worksheet program on the headless platform, as the program tests drive it: set up by
// hand as the start-up leaves it (StorageState, BareScreen), or started from the files of its
// run folder and driven with keys (ProgramRun, RunFolder, WholeProgram).  All build on
// HeadlessRun (tests/support/headless_run.h).
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/startup.h"
#include "core/control.h"
#include "core/program_state.h"
#include "tests/support/headless_run.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_storage {

// The worksheet set up as after the start-up (80 x 25), without running the start-up.
class StorageState : public testing_support::HeadlessRun {
protected:
    StorageState() { fresh_sheet(); }
};

// The whole worksheet program on a run folder with the shipped settings and colour files
// and an empty "TAVOLK" folder.
class ProgramRun : public testing_support::HeadlessRun {
protected:
    ProgramRun() {
        shipped_files();
        std::filesystem::create_directories(dir.path() / "TAVOLK");
    }
};

}  // namespace qm::testing_storage

namespace qm::testing_core {

class RunFolder : public testing_support::HeadlessRun {
protected:
    // Runs the start-up until the main key loop asks for a key that is not there.
    void start() { EXPECT_EQ(HeadlessRun::start(), "") << "the start-up did not end waiting for a key"; }
    // Lets the main key loop run until it asks for a key that is not there.
    void loop() { EXPECT_EQ(run([&] { main_loop(s); }), "") << "the key loop did not end waiting for a key"; }
    // Puts a cell's text and value in place and shows it as the cursor cell.
    void put_cursor_cell(int col, int row_index, const std::string& text, float value = 0) {
        s.write_text(col, row_index, text);
        s.value_at(col, row_index) = value;
        go(col, row_index);
    }
};

}  // namespace qm::testing_core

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
    const ByteString& cell(int col, int row_) { return s.text_at(col, row_); }
};

}  // namespace qm::testing
