// The Help command's pages through the whole program, the built page files, the screen-image
// maker's 40-column and monochrome forms, and the run folder's refresh of the pages.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "screen/display.h"
#include "tests/support/program_run.h"

namespace qm::testing_screen {
namespace {

using testing_support::WholeProgram;
using testing_support::kHighlightAttr;

namespace fs = std::filesystem;

const fs::path kBuiltHelp = fs::path(QM_BINARY_DIR) / "data" / "HELP";

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The characters of row r of a screen snapshot.
std::string shot_row(const TextScreen::Snapshot& shot, int r) {
    std::string out;
    for (int c = 0; c < shot.cols; ++c) out += static_cast<char>(shot.cells[static_cast<size_t>(((r - 1) * shot.cols + c) * 2)]);
    return out;
}

// The characters of row r of a page file laid out cols wide.
std::string page_row(const std::string& page, int r, int cols) {
    std::string out;
    for (int c = 0; c < cols; ++c) out += page[7 + static_cast<size_t>(((r - 1) * cols + c) * 2)];
    return out;
}

class Help : public WholeProgram {
protected:
    void SetUp() override { fresh(); }
    // A new program state and platform on a run folder holding the built help pages.
    void fresh() {
        reset_program_state(s);
        use_platform<HeadlessPlatform>();
        waits.clear();
        fs::remove_all(dir.path() / "HELP");
        fs::create_directories(dir.path() / "HELP");
        for (const auto& e : fs::directory_iterator(kBuiltHelp))
            if (e.path().filename().string().rfind("VEHLP", 0) == 0)
                fs::copy_file(e.path(), dir.path() / "HELP" / e.path().filename());
    }
    // Starts at the given width with a label in A1 and the cursor on B3, then types keys.
    void start_with_sheet(int cols) {
        start(cols);
        type_keys({"\"", "T", "i", "t", "o", "l", "o", key::enter, key::down, key::down, key::right});
        waits.clear();
    }
    // Gives the program one key at a time, each when it waits for a key, and keeps a copy of
    // the screen it waited on.
    void type_keys(const std::vector<std::string>& codes) {
        more([&] {
            for (const auto& c : codes) {
                then([this] { waits.push_back(plat->screen().snapshot()); });
                plat->press(c);
            }
        });
    }
    // Where the screen that the program waited on differs from the page file (the clock left
    // out); "" when it shows the page.
    static std::string differs_from_page(const TextScreen::Snapshot& shot, const std::string& page) {
        const std::string body = page.substr(7);
        if (shot.cells.size() != body.size()) return "size " + std::to_string(shot.cells.size());
        for (size_t i = 0; i < body.size(); ++i) {
            const int row = static_cast<int>(i / 2) / shot.cols + 1, col = static_cast<int>(i / 2) % shot.cols + 1;
            if (shot.cols == 80 && row == 25 && col >= 38 && col <= 56) continue;
            if (shot.cells[i] != static_cast<uint8_t>(body[i]))
                return "row " + std::to_string(row) + " column " + std::to_string(col);
        }
        return "";
    }
    std::vector<TextScreen::Snapshot> waits;
};

// Each page waits for one key, whatever the key; after the last one the sheet is back with
// the cursor where it was, and the next key reaches the main key loop.
TEST_F(Help, EveryPageShownForOneKeyThenTheSheetComesBack) {
    struct Case { int cols; bool mono; std::vector<std::string> pages; } cases[] = {
        {80, false, {"VEHLP8A.BLD", "VEHLP8B.BLD", "VEHLP8C.BLD"}},
        {40, false, {"VEHLP4A.BLD", "VEHLP4B.BLD", "VEHLP4C.BLD", "VEHLP4D.BLD", "VEHLP4E.BLD"}},
        {80, true, {"VEHLP8AM.BLD", "VEHLP8BM.BLD", "VEHLP8CM.BLD"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pages[0]);
        fresh();
        start_with_sheet(c.cols);
        if (c.mono) s.video_segment = kMonochromeSegment;
        std::vector<std::string> typed = {"/", "?", key::esc};   // Esc only turns the page
        for (size_t i = 1; i < c.pages.size(); ++i) typed.push_back(i % 2 ? key::enter : "q");
        typed.push_back(key::right);
        type_keys(typed);

        ASSERT_EQ(waits.size(), c.pages.size() + 3);
        for (size_t i = 0; i < c.pages.size(); ++i)
            EXPECT_EQ(differs_from_page(waits[i + 2], file_bytes(dir.path() / "HELP" / c.pages[i])), "")
                << c.pages[i];
        // Back on the sheet: the label redrawn, the Right arrow moved the cursor from B3 to C3.
        EXPECT_EQ(row(4).substr(3, 6), "Titolo");
        EXPECT_EQ(s.cursor_col, 2);
        EXPECT_EQ(s.cursor_row, 2);
        EXPECT_EQ(status_cells().substr(6, 4), " C3 ");
        EXPECT_EQ(attr(25, c.cols - 13), kHighlightAttr);   // the status field recoloured
        // The status line is the last page's frame.
        EXPECT_EQ(row(25).substr(0, 12), c.cols == 80 ? "  ZERANTO TA" : "QUILLMOR 2.1");
        EXPECT_EQ(row(24), std::string(static_cast<size_t>(c.cols), ' '));
    }
}

// A missing or damaged page ends the series as a failed file list ends: its message over what
// the screen shows, then the next key is consumed (it starts no label) and the sheet screen
// comes back whole.
TEST_F(Help, AMissingOrDamagedPageEndsTheSeries) {
    struct Case { const char* name; std::string page_b; bool no_folder; const char* message; } cases[] = {
        {"missing page", "", false, "File non trovato !"},
        {"no HELP folder", "", true, "File non trovato !"},
        {"bad first byte", std::string("\xFC\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(4000, 'x'), false, "Errore 54"},
        {"short page", std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + std::string(3999, 'x'), false, "Errore 54"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        fs::remove(dir.path() / "HELP" / "VEHLP8B.BLD");
        if (!c.page_b.empty()) write("HELP/VEHLP8B.BLD", c.page_b);
        if (c.no_folder) fs::remove_all(dir.path() / "HELP");
        start_with_sheet(80);
        const std::vector<std::string> typed = c.no_folder ? std::vector<std::string>{"/", "?", "x", key::right}
                                                           : std::vector<std::string>{"/", "?", key::esc, "x", key::right};
        type_keys(typed);
        ASSERT_EQ(waits.size(), typed.size());
        const TextScreen::Snapshot& failed = waits[typed.size() - 2];   // waiting for the "x"
        EXPECT_EQ(shot_row(failed, 24).substr(0, std::string(c.message).size()), c.message);
        if (!c.no_folder) {   // over page A
            EXPECT_EQ(shot_row(failed, 5), page_row(file_bytes(kBuiltHelp / "VEHLP8A.BLD"), 5, 80));
        }
        // The "x" only brought the sheet back; the Right arrow moved the cursor from B3 to C3.
        const TextScreen::Snapshot& back = waits.back();
        for (int r = 1; r <= 24; ++r) EXPECT_EQ(shot_row(back, r), shot_row(waits[0], r)) << r;
        EXPECT_EQ(shot_row(back, 25).substr(0, 12), "  ZERANTO TA");
        EXPECT_EQ(s.text_at(1, 2), "");
        EXPECT_EQ(s.cursor_col, 2);
        EXPECT_EQ(s.cursor_row, 2);
        EXPECT_EQ(status_cells().substr(6, 4), " C3 ");
    }
}

// A page laid out for 80 columns shown on the 40-column screen fills the screen and writes
// nothing past it.
TEST_F(Help, APageNeverWritesPastTheVisibleScreen) {
    fs::copy_file(kBuiltHelp / "VEHLP8A.BLD", dir.path() / "HELP" / "VEHLP4A.BLD", fs::copy_options::overwrite_existing);
    start_with_sheet(40);
    TextScreen& scr = plat->screen();
    for (int i = 2000; i < 4000; ++i) scr.write_memory_byte(i, 0xAB);
    type_keys({"/", "?", "1"});
    ASSERT_EQ(waits.size(), 3u);
    const TextScreen::Snapshot& shown = waits[2];
    const std::string page = file_bytes(kBuiltHelp / "VEHLP8A.BLD");
    for (size_t i = 0; i < shown.cells.size(); ++i) ASSERT_EQ(shown.cells[i], static_cast<uint8_t>(page[7 + i])) << i;
    for (int i = 2000; i < 4000; ++i) ASSERT_EQ(scr.read_memory_byte(i), 0xAB) << i;
}

// The built pages: a whole screen of their width behind the header, a status frame on row 25
// whose fields are left blank for the program, and only monochrome colours in the M pages.
TEST(HelpPages, BuiltPagesFitTheScreenAndTheStatusFrame) {
    const std::string bar(1, static_cast<char>(186));
    const std::string frame80 = "  ZERANTO TAVOLK 2.1  " + bar + std::string(13, ' ') + bar +
                                std::string(19, ' ') + bar + " Status" + std::string(16, ' ');
    const std::string frame40 = "QUILLMOR 2.1" + bar + std::string(12, ' ') + bar + std::string(14, ' ');
    for (const char* name : {"VEHLP8A", "VEHLP8B", "VEHLP8C", "VEHLP8AM", "VEHLP8BM", "VEHLP8CM",
                             "VEHLP4A", "VEHLP4B", "VEHLP4C", "VEHLP4D", "VEHLP4E"}) {
        SCOPED_TRACE(name);
        const std::string page = file_bytes(kBuiltHelp / (std::string(name) + ".BLD"));
        const bool wide = name[5] == '8';
        const int cols = wide ? 80 : 40;
        ASSERT_EQ(page.size(), 7u + static_cast<size_t>(cols) * 50);
        EXPECT_EQ(page.substr(0, 7), wide ? std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7)
                                          : std::string("\xFD\x00\xB8\x00\x00\xD0\x07", 7));
        EXPECT_EQ(page_row(page, 25, cols), wide ? frame80 : frame40);
        if (std::string(name).size() == 8) {
            for (size_t i = 8; i < page.size(); i += 2) {
                const int a = static_cast<uint8_t>(page[i]);
                ASSERT_TRUE(a == 0x07 || a == 0x0F || a == 0x70) << i;
            }
        }
    }
}

// The image maker's 40-column form and its monochrome colours; a row or a width it cannot
// place is refused.
TEST(HelpPages, ImageMakerBuildsFortyColumnsAndMonochrome) {
    testing_support::TempFolder work;
    const std::string tool = (fs::path(QM_BINARY_DIR) / "tools" / "make_screen_image").string();
    auto make = [&](const std::string& source, const std::string& option) {
        work.write("in.src", source);
        fs::remove(work.path() / "out.BLD");
        const std::string cmd = "'" + tool + "' " + option + " '" + (work.path() / "in.src").string() +
                                "' '" + (work.path() / "out.BLD").string() + "' 2>/dev/null";
        return std::system(cmd.c_str()) == 0 ? work.read("out.BLD") : std::string("refused");
    };
    std::string rows24;
    for (int i = 0; i < 24; ++i) rows24 += "|\n";
    const std::string forty = "=columns 40\n=colour 14 1\n|" + std::string(40, 'x') + "\n" + rows24;
    const std::string img = make(forty, "");
    ASSERT_EQ(img.size(), 2007u);
    EXPECT_EQ(img.substr(5, 2), "\xD0\x07");
    EXPECT_EQ(img.substr(7, 2), "x\x1E");
    EXPECT_EQ(img.substr(87, 2), " \x1E");   // row 2 in the colours that still hold
    // Monochrome: a coloured background becomes reverse, bright text white, the rest grey.
    const std::string mono = make("=colour 14 1\n|a\n=colour 12 0\n|b\n=colour 3 0\n|c\n" +
                                  rows24.substr(4), "--mono");
    ASSERT_EQ(mono.size(), 4007u);
    EXPECT_EQ(mono[8], '\x70');
    EXPECT_EQ(mono[8 + 160], '\x0F');
    EXPECT_EQ(mono[8 + 320], '\x07');
    for (const std::string& bad : {"=columns 40\n|" + std::string(41, 'x') + "\n" + rows24,
                                   "|\n=columns 40\n" + rows24, "=columns 60\n|\n" + rows24})
        EXPECT_EQ(make(bad, ""), "refused") << bad.substr(0, 14);
}

// A rebuild refreshes the program's own screen images in the run folder; settings, colour
// files and worksheets already there are never overwritten.
TEST(HelpPages, RunFolderRefreshesPagesButKeepsTheUsersFiles) {
    testing_support::TempFolder work;
    work.write("data/HELP/VEHLP8A.BLD", "new page");
    work.write("data/HELP/KRELOF_C.BLD", "new screen");
    work.write("data/TAVOLK.INI", "shipped settings");
    work.write("data/STANDARD.COL", "shipped colours");
    work.write("data/TAVOLK/DEMO.VCC", "shipped sheet");
    work.write("data/ZQEXTF.DAT", "shipped list");
    work.write("run/HELP/VEHLP8A.BLD", "old page");
    work.write("run/HELP/KRELOF_C.BLD", "old screen");
    work.write("run/TAVOLK.INI", "my settings");
    work.write("run/STANDARD.COL", "my colours");
    work.write("run/TAVOLK/DEMO.VCC", "my sheet");
    const std::string script = (fs::path(QM_SOURCE_DIR) / "scripts" / "prepare_run_folder.sh").string();
    ASSERT_EQ(std::system(("'" + script + "' '" + (work.path() / "data").string() + "' '" +
                           (work.path() / "run").string() + "'").c_str()), 0);
    EXPECT_EQ(work.read("run/HELP/VEHLP8A.BLD"), "new page");
    EXPECT_EQ(work.read("run/HELP/KRELOF_C.BLD"), "new screen");
    EXPECT_EQ(work.read("run/TAVOLK.INI"), "my settings");
    EXPECT_EQ(work.read("run/STANDARD.COL"), "my colours");
    EXPECT_EQ(work.read("run/TAVOLK/DEMO.VCC"), "my sheet");
    EXPECT_EQ(work.read("run/ZQEXTF.DAT"), "shipped list");   // missing files are still filled in
}

}  // namespace
}  // namespace qm::testing_screen
