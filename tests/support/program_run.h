// The whole worksheet program on the headless platform, started from the files of its run
// folder and driven with keys: ProgramRun on the shipped settings, RunFolder on the files a test
// writes, WholeProgram on settings of a chosen screen width.  All build on HeadlessRun
// (tests/support/headless_run.h).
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
#include "tests/support/sheet_by_hand.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_support {

// The whole worksheet program on a run folder with the shipped settings and colour files
// and an empty "TAVOLK" folder.
class ProgramRun : public HeadlessRun {
protected:
    ProgramRun() {
        shipped_files();
        std::filesystem::create_directories(dir.path() / "TAVOLK");
    }
};

// The whole program on a run folder whose files the test writes itself.
class RunFolder : public HeadlessRun {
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

// The whole program: start-up from settings and colour files, then the main key loop until
// the keys run out.
class WholeProgram : public HeadlessRun {
protected:
    // Starts the program with the given screen width; keys already typed are handled in order.
    void start(int cols = 80) {
        write("TAVOLK.INI", "25\r\n" + std::to_string(cols) + "\r\n0\r\nDATI\r\nLPT1:\r\n0\r\n0\r\n");
        write("STANDARD.COL", "7,0,0,7,15,1,0,7\r\n");
        run_in_place([&] { start_program(s); });
    }
    // Types more keys and goes on in the main key loop.
    void more(const std::function<void()>& type_keys) {
        type_keys();
        run_in_place([&] { main_loop(s); });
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

}  // namespace qm::testing_support
