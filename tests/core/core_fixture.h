// The worksheet program on the headless platform, started from the files of its run folder and
// driven with keys.
#pragma once
#include <string>

#include "core/control.h"
#include "app/main_loop.h"
#include "tests/support/headless_run.h"

namespace qm::testing_core {

class RunFolder : public testing_support::HeadlessRun {
protected:
    // Runs the start-up until the main key loop asks for a key that is not there.
    void start() { EXPECT_EQ(HeadlessRun::start(), "") << "the start-up did not end waiting for a key"; }
    // Lets the main key loop run until it asks for a key that is not there.
    void loop() { EXPECT_EQ(run([&] { main_loop(s); }), "") << "the key loop did not end waiting for a key"; }
    // Puts a cell's text and value in place and shows it as the cursor cell.
    void put_cursor_cell(int col, int row_index, const std::string& text, float value = 0) {
        s.text_at(col, row_index) = text;
        s.value_at(col, row_index) = value;
        go(col, row_index);
    }
};

}  // namespace qm::testing_core
