// The worksheet set up by hand on the headless platform as the start-up leaves it, without
// running the start-up: StorageState with the sheet alone, BareScreen with the highlight pair
// 15 on 1.  Both build on HeadlessRun (tests/support/headless_run.h).
#pragma once

#include "core/program_state.h"
#include "tests/support/headless_run.h"

namespace qm::testing_support {

// Highlight pair used by BareScreen: 15 on 1, attribute byte 31.
constexpr int kHighlightAttr = 15 + 16 * 1;

// The worksheet set up as after the start-up (80 x 25), without running the start-up.
class StorageState : public HeadlessRun {
protected:
    StorageState() { fresh_sheet(); }
};

// A worksheet state set up by hand (no start-up), highlight 15 on 1.
class BareScreen : public HeadlessRun {
protected:
    void SetUp() override { setup(80); }

    void setup(int cols) {
        fresh_sheet(cols);
        s.highlight_fg_color = 15;
        s.highlight_bg_color = 1;
        s.auto_garbage = 1;
        s.memory_total = 655360;
    }
};

}  // namespace qm::testing_support
