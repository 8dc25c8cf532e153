/*
 * Implements the HeadlessSheet helpers: files in the run folder, a worksheet state built by hand,
 * cells and the cursor put straight into that state, and runs of the program. run() catches each
 * way the program can stop and turns it into a short word, which start() and type() pass back
 * after queuing their keys.
 */
#include "tests/support/headless_run.h"

#include "core/control.h"
#include "app/startup.h"
#include "app/main_loop.h"
#include "core/sheet_routines.h"
#include "screen/cursor.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_support {

namespace fs = std::filesystem;

bool HeadlessSheet::exists(const std::string& name) const { return fs::exists(dir.path() / name); }

void HeadlessSheet::shipped_files() {
    for (const char* f : {"TAVOLK.INI", "MONO.COL", "STANDARD.COL", "ZADIRU.COL"})
        fs::copy_file(fs::path(QM_SOURCE_DIR) / "data" / f, dir.path() / f,
                      fs::copy_options::overwrite_existing);
}

void HeadlessSheet::settings(int rows, int cols, int scheme, const std::string& path,
                           const std::string& printer, int type, int sound) {
    // Negative numbers get no leading blank: n(25) gives " 25 \r\n" and n(-1) gives "-1 \r\n".
    auto n = [](int v) { return (v < 0 ? "" : " ") + std::to_string(v) + " \r\n"; };
    write("TAVOLK.INI",
          n(rows) + n(cols) + n(scheme) + path + "\r\n" + printer + "\r\n" + n(type) + n(sound));
}

void HeadlessSheet::fresh_sheet(ProgramState& st, int columns) {
    set_up_formula_sheet(st);
    st.default_col_width = 9;
    st.screen_cols = static_cast<int16_t>(columns);
    // Only an 80-column screen counts as wide; 40 columns give 0.
    st.wide_mode = columns == 80 ? 1 : 0;
    st.layout_wide_mode = st.wide_mode;
    st.blank_line = std::string(static_cast<size_t>(columns), ' ');
    st.split_kind = "N";
    // Twelve cells before the end of a 25-row screen, at two bytes a cell: 80 columns give 2 *
    // (2000 - 12) = 3976.
    st.status_poke_offset = static_cast<int16_t>(2 * (25 * columns - 12));
    st.plat->screen().set_screen_size(columns, 25);
}

void HeadlessSheet::put(int col, int row, const std::string& text, float value, int flags) {
    put_cell(s, col, row, text, value, flags);
}

void HeadlessSheet::put_used(int col, int row, const std::string& text) {
    s.write_text(col, row, text);
    note_used(col, row);
}

void HeadlessSheet::note_used(int col, int row) { note_used_cell(s, col, row); }

void HeadlessSheet::go(int col, int row) {
    s.cursor_col = static_cast<int16_t>(col);
    s.cursor_row = static_cast<int16_t>(row);
    move_cursor(s);
}

std::string HeadlessSheet::run(const std::function<void()>& body) {
    try {
        body();
    } catch (const KeysExhausted&) {
        return "";
    } catch (const RestartProgram&) {
        return "restart";
    } catch (const QuitProgram&) {
        return "quit";
    } catch (const ProgramEnded&) {
        return "quit";
    }
    return "returned";
}

std::string HeadlessSheet::start(const std::string& typed) {
    keys(typed);
    return run([&] { start_program(s); });
}

std::string HeadlessSheet::type(const std::string& typed) {
    keys(typed);
    const std::string end = run([&] { main_loop(s); });
    // Any key left in the queue means the loop ended before reading everything typed.
    EXPECT_EQ(plat->keys_not_yet_typed(), 0u) << "the program stopped waiting for keys early";
    return end;
}

std::string HeadlessSheet::prompt_line() const { return trim_right(row(24)); }

std::string HeadlessSheet::status_cells() const {
    const std::string t = row(25);
    // The last 14 characters of row 25.
    return t.substr(t.size() - 14);
}

std::string HeadlessSheet::masked(int r) const {
    std::string t = row(r);
    // Blanks the 19 characters from index 37 of row 25, only when the row is at least 56 long.
    if (r == 25 && t.size() >= 56) t.replace(37, 19, std::string(19, ' '));
    return t;
}

std::string HeadlessSheet::screen_text() const {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += row(r) + "\n";
    return all;
}

}  // namespace qm::testing_support
