// The whole worksheet program driven by keys, for the layout commands: the status field, the
// saved layout records and the tones.
#pragma once
#include <filesystem>
#include <string>

#include "tests/support/program_run.h"
#include "screen/cursor.h"

namespace qm::testing_layout {

using testing_support::HeadlessRun;

class LayoutRun : public testing_support::ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }

    // The records a Save writes now (the sheet saved as a fresh file).
    std::string saved() {
        std::filesystem::remove(dir.path() / "TAVOLK" / "LAYOUT.VCC");
        s.sheet_name = "";
        type("/SSLAYOUT\r");
        return read("TAVOLK/LAYOUT.VCC");
    }
    bool saved_has(const std::string& records) {
        const std::string all = saved();
        const bool found = all.find(records) != std::string::npos;
        if (!found) ADD_FAILURE() << "missing " << records << " in\n" << all;
        return found;
    }
    void put(int col, int row, const std::string& text) { put_used(col, row, text); }
    // Cursor to (col, row) as the go-to prompt puts it there: the window placed around it.
    void go(int col, int row) {
        s.cursor_col = static_cast<int16_t>(col);
        s.cursor_row = static_cast<int16_t>(row);
        place_window_at_cursor(s);
        HeadlessRun::go(col, row);
    }
};

}  // namespace qm::testing_layout
