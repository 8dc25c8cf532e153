// The test fixture every program test builds on: a fresh run folder, the headless platform on
// it and a program state on that platform.  Keys go through the platform's own queue (the
// first ones at once, the rest as the program waits for them); the screen is read back as
// text.  The worksheet is set up either by hand as the start-up leaves it (fresh_sheet) or by
// the start-up itself (start).  HeadlessSheet is the same without GoogleTest's fixture, for a
// test that needs two runs side by side.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "core/program_state.h"
#include "platform/platform.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_support {

class HeadlessSheet {
public:
    HeadlessSheet() : plat(std::make_unique<HeadlessPlatform>(dir.path())) { s.plat = plat.get(); }
    HeadlessSheet(const HeadlessSheet&) = delete;
    HeadlessSheet& operator=(const HeadlessSheet&) = delete;

    // A platform that watches or stands in for more (a kind of HeadlessPlatform, on the same
    // run folder) in place of the plain one; the state uses it from now on.
    template <class P, class... Args>
    P& use_platform(Args&&... args) {
        auto p = std::make_unique<P>(dir.path(), std::forward<Args>(args)...);
        P& made = *p;
        plat = std::move(p);
        s.plat = plat.get();
        return made;
    }

    // The run folder.
    void write(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
    std::string read(const std::string& name) const { return dir.read(name); }
    bool exists(const std::string& name) const;
    // The shipped settings and colour files.
    void shipped_files();
    // A settings file: rows, columns, colour scheme, data path, printer, printer type, sound.
    void settings(int rows, int cols, int scheme, const std::string& path = "C:",
                  const std::string& printer = "LPT1:", int type = 0, int sound = 0);

    // The worksheet as the start-up leaves it, set up by hand on a screen `columns` wide:
    // the 96 x 512 stores (widths 9), the evaluator's levels, the screen geometry and the
    // number picture.  Nothing is drawn.
    void fresh_sheet(int columns = 80) { fresh_sheet(s, columns); }
    static void fresh_sheet(ProgramState& st, int columns);

    // Cells put straight into the stores (no entry, no recalculation): text, value and flags;
    // put_used also raises the used extent over the cell, as an entry would.
    void put(int col, int row, const std::string& text, float value = 0, int flags = 7);
    void put_used(int col, int row, const std::string& text);
    void note_used(int col, int row);
    // Cursor to (col, row) the way the key loop asks for it.
    void go(int col, int row);

    // Keys, in order: every byte of a text one key, or one key code.
    void keys(const std::string& text) { plat->type(text); }
    void key_code(const std::string& code) { plat->press(code); }
    void keys(std::initializer_list<std::string> codes) {
        for (const std::string& k : codes) plat->press(k);
    }
    // Keys typed only once the program waits for a key with none waiting.
    void keys_on_wait(const std::string& text) {
        plat->then(nullptr);
        plat->type(text);
    }
    // A step that runs when the program waits for the key after it.
    void then(std::function<void()> step) { plat->then(std::move(step)); }

    // Runs body until it returns or the keys run out.  What ended it: "" (the keys ran out),
    // "restart", "quit" (the program quit or ended) or "returned".
    std::string run(const std::function<void()>& body);
    // The start-up, then the main key loop until the keys run out.
    std::string start(const std::string& typed = "");
    // Types keys and lets the main key loop take them until they run out.
    std::string type(const std::string& typed);

    // The screen: rows 1 to 25 as text, and one cell's character and attribute.
    std::string row(int r) const { return plat->text(r); }
    int attr(int r, int c) const { return plat->screen().attribute_at(r, c); }
    int chr_at(int r, int c) const { return plat->screen().char_at(r, c); }
    std::string prompt_line() const;                // row 24, trailing blanks cut
    std::string status_cells() const;              // the 14 cells of the status field
    std::string masked(int r) const;               // row r, the clock of row 25 blanked
    std::string screen_text() const;               // rows 1 to 25, each ended by "\n"
    size_t tones() const { return plat->tones_.size(); }

    TempFolder dir;
    std::unique_ptr<HeadlessPlatform> plat;
    ProgramState s;
};

// The same as a GoogleTest fixture.
class HeadlessRun : public ::testing::Test, public HeadlessSheet {
protected:
    // Runs body until it returns or the keys run out; the program must neither quit nor
    // restart.
    void run_in_place(const std::function<void()>& body) {
        const std::string end = run(body);
        EXPECT_TRUE(end.empty() || end == "returned") << "the run ended with " << end;
    }
};

}  // namespace qm::testing_support
