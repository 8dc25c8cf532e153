// A temporary run folder with a headless platform and a program state on it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <memory>
#include <string>

#include "core/control.h"
#include "core/routines.h"
#include "platform/platform.h"
#include "tests/support/temp_folder.h"
#include "screen/grid.h"

namespace qm::testing_core {

namespace fs = std::filesystem;

class RunFolder : public ::testing::Test {
protected:
    void SetUp() override {
        plat = std::make_unique<HeadlessPlatform>(dir);
        s.plat = plat.get();
    }
    void write(const std::string& name, const std::string& bytes) { folder.write(name, bytes); }
    // The shipped settings and colour files.
    void shipped_files() {
        for (const char* f : {"TAVOLK.INI", "MONO.COL", "STANDARD.COL", "ZADIRU.COL"})
            fs::copy_file(fs::path(QM_SOURCE_DIR) / "data" / f, dir / f,
                          fs::copy_options::overwrite_existing);
    }
    void settings(int rows, int cols, int scheme, const std::string& path = "C:",
                  const std::string& printer = "LPT1:", int type = 0, int sound = 0) {
        auto n = [](int v) { return (v < 0 ? "" : " ") + std::to_string(v) + " \r\n"; };
        write("TAVOLK.INI", n(rows) + n(cols) + n(scheme) + path + "\r\n" + printer + "\r\n" +
                                n(type) + n(sound));
    }
    // Runs the start-up until the main key loop asks for a key that is not there.
    void start() {
        try {
            start_program(s);
            ADD_FAILURE() << "start_program returned";
        } catch (KeysExhausted&) {
        }
    }
    std::string row(int r) const { return plat->text(r); }
    // Queues keys: each text of the list is one key.
    void keys(std::initializer_list<std::string> list) {
        for (const std::string& k : list) plat->press(k);
    }
    // Lets the main key loop run until it asks for a key that is not there.
    void loop() {
        try {
            main_loop(s);
            ADD_FAILURE() << "main_loop returned";
        } catch (KeysExhausted&) {
        }
    }
    // Puts a cell's text and value in place and shows it as the cursor cell.
    void put_cursor_cell(int col, int row_index, const std::string& text, float value = 0) {
        s.text_at(col, row_index) = text;
        s.value_at(col, row_index) = value;
        s.cursor_col = static_cast<int16_t>(col);
        s.cursor_row = static_cast<int16_t>(row_index);
        move_cursor(s);
    }

    testing_support::TempFolder folder;
    fs::path dir = folder.path();
    std::unique_ptr<HeadlessPlatform> plat;
    ProgramState s;
};

}  // namespace qm::testing_core
