// Start-up of the worksheet program through the headless platform.
#include <algorithm>
#include <filesystem>

#include "app/startup.h"
#include "tests/support/not_plain.h"
#include "tests/support/program_run.h"
#include "platform/number_text.h"
#include "screen/display.h"

namespace qm::testing_app {
namespace {

using testing_support::RunFolder;

namespace fs = std::filesystem;

using Startup = RunFolder;

// This single byte separates the fields of the bottom frame row in both layouts.
const std::string kBar(1, static_cast<char>(186));

// The shipped files give a sheet of 96 columns by 512 rows. Every per-cell array holds 96 × 512
// entries. The external function table has 21 slots: slot 0 plus up to 20 entries.
TEST_F(Startup, ShippedFilesGiveTheStartingState) {
    shipped_files();
    start();

    EXPECT_EQ(plat->window_title(), "QUILLMOR 2.1 for DUXO");
    EXPECT_EQ(s.max_row, 511);
    EXPECT_EQ(s.max_col, 95);
    ASSERT_EQ(s.cell_text.size(), 96u * 512u);
    EXPECT_EQ(s.cell_value.size(), 96u * 512u);
    EXPECT_EQ(s.print_range_marks.size(), 96u * 512u);
    EXPECT_EQ(s.column_width.size(), 96u);
    EXPECT_EQ(s.external_function_table.size(), 21u);
    EXPECT_TRUE(std::all_of(s.cell_flags.begin(), s.cell_flags.end(), [](int16_t f) { return f == 7; }));
    EXPECT_TRUE(std::all_of(s.column_width.begin(), s.column_width.end(), [](int16_t w) { return w == 9; }));
    EXPECT_TRUE(std::all_of(s.cell_text.begin(), s.cell_text.end(), [](const ByteString& t) { return t.empty(); }));

    // Settings as shipped, colours from STANDARD.COL.
    EXPECT_EQ(s.screen_rows, 25);
    EXPECT_EQ(s.screen_cols, 80);
    EXPECT_EQ(s.wide_mode, 1);
    EXPECT_EQ(s.colour_scheme, 0);
    EXPECT_EQ(s.data_path, "C:");
    EXPECT_EQ(s.printer_device, "LPT1:");
    EXPECT_EQ(s.printer_type, 0);
    EXPECT_EQ(s.sound_flag, 0);
    EXPECT_EQ((std::vector<int>{s.cell_fg, s.cell_bg, s.frame_fg, s.frame_bg, s.highlight_fg_color,
                                s.highlight_bg_color, s.mark_fg, s.mark_bg}),
              (std::vector<int>{14, 1, 15, 3, 0, 7, 15, 4}));

    EXPECT_EQ(s.video_segment, -18432);
    EXPECT_EQ(s.status_poke_offset, 3976);
    EXPECT_EQ(s.blank_line, std::string(80, ' '));
    EXPECT_EQ(s.default_col_width, 9);
    EXPECT_EQ(s.visible_cols, 8);
    EXPECT_EQ(s.number_picture_source, "         #########");
    EXPECT_EQ(s.histogram_char, "*");
    // The degree factor is π/180 in single precision.
    EXPECT_EQ(s.degree_factor, 0.0174532924f);
    EXPECT_EQ(s.memory_total, 655360.0f);
    EXPECT_EQ(s.auto_garbage, 1);
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_EQ(s.window_split, 0);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.last_used_col, 0);
    EXPECT_EQ(s.last_used_row, 0);
    EXPECT_EQ(s.external_function_count, 0);
    EXPECT_EQ(s.prn_end, "\x0c");
    EXPECT_EQ(s.bold_on, "");

    EXPECT_EQ(s.prompt_text, "Premi '/' per il menu");
    EXPECT_EQ(row(24).substr(0, 22), "Premi '/' per il menu ");
    // The main key loop's clock fills the 19 blanks (columns 38 to 56).
    std::string frame = "  ZERANTO TAVOLK 2.1  " + kBar + std::string(13, ' ') + kBar +
                        std::string(19, ' ') + kBar + " Status";
    std::string shown = row(25).substr(0, frame.size());
    // Index 37 is column 38. The 19 clock columns are blanked in the screen copy, so the time of
    // the run cannot affect the comparison.
    shown.replace(37, 19, std::string(19, ' '));
    EXPECT_EQ(shown, frame);
    // The attribute puts the background in the high nibble. The highlight colours 0 on 7 therefore
    // give 0 + 16 × 7 = 112.
    EXPECT_EQ(plat->screen().attribute_at(25, 1), 0 + 16 * 7);   // highlight colours
    EXPECT_EQ(plat->screen().columns(), 80);
}

// Settings rows and columns given, with the layout expected from them.
struct GeometryCase {
    int rows, cols;
    int want_cols, want_wide, want_poke, want_visible;
};

class StartupGeometry : public RunFolder, public ::testing::WithParamInterface<GeometryCase> {};

// Rows always come out as 25, even when 50 is asked. Any column count other than 40, including 132
// and 25, falls back to 80.
TEST_P(StartupGeometry, OnlyFortyColumnsGiveTheNarrowLayout) {
    const GeometryCase c = GetParam();
    shipped_files();
    settings(c.rows, c.cols, 0);
    start();
    EXPECT_EQ(s.screen_rows, 25);
    EXPECT_EQ(s.screen_cols, c.want_cols);
    EXPECT_EQ(s.wide_mode, c.want_wide);
    EXPECT_EQ(s.status_poke_offset, c.want_poke);
    EXPECT_EQ(s.visible_cols, c.want_visible);
    EXPECT_EQ(s.shown_col_count, c.want_visible);
    EXPECT_EQ(s.blank_line, std::string(c.want_cols, ' '));
    EXPECT_EQ(plat->screen().columns(), c.want_cols);
    if (c.want_wide == 0)
        EXPECT_EQ(row(25).substr(0, 26), "QUILLMOR 2.1" + kBar + std::string(12, ' ') + kBar);
    else
        EXPECT_EQ(row(25).substr(0, 9), "  ZERANTO");
}

INSTANTIATE_TEST_SUITE_P(Settings, StartupGeometry,
                         ::testing::Values(GeometryCase{25, 40, 40, 0, 1976, 4},
                                           GeometryCase{25, 132, 80, 1, 3976, 8},
                                           GeometryCase{25, 25, 80, 1, 3976, 8},
                                           GeometryCase{50, 80, 80, 1, 3976, 8},
                                           GeometryCase{50, 40, 40, 0, 1976, 4}),
                         [](const auto& info) {
                             // Parameter names may hold only letters, digits and underscores, so a
                             // case reads, for example, rows25_cols40.
                             return "rows" + std::to_string(info.param.rows) + "_cols" +
                                    std::to_string(info.param.cols);
                         });

TEST_F(Startup, ColourSchemeChoosesTheColourFile) {
    shipped_files();
    // First number of each shipped file: MONO 7, STANDARD 14, ZADIRU 11.
    const std::pair<int, int> cases[] = {{0, 14}, {1, 7}, {2, 11}, {7, 11}, {-1, 11}};
    // Scheme 0 picks STANDARD and scheme 1 picks MONO. Any other value, including 7 and -1, falls
    // to ZADIRU, as the expected 11 shows. The state is reset between runs so each scheme starts
    // fresh.
    for (auto [scheme, fg] : cases) {
        settings(25, 80, scheme);
        reset_program_state(s);
        start();
        EXPECT_EQ(s.cell_fg, fg) << "scheme " << scheme;
    }
}

struct ExternalCase {
    const char* name;
    // Distinguishing a missing file from an empty one is what separates the first two cases.
    std::string list;        // "" writes no file at all when missing is true
    bool missing;
    int count;
    std::string first, last;
};

class StartupExternal : public RunFolder, public ::testing::WithParamInterface<ExternalCase> {};

// Builds n list lines, each ending in CR LF. For example, entries(2) gives "XFUN1\r\nXFUN2\r\n".
std::string entries(int n) {
    std::string out;
    for (int i = 1; i <= n; ++i) out += "XFUN" + std::to_string(i) + "\r\n";
    return out;
}

// Entries fill slots 1 to count and slot 0 stays empty. The list file must be closed again once
// start-up reaches the main loop.
TEST_P(StartupExternal, ListIsReadIntoTheTable) {
    const ExternalCase& c = GetParam();
    shipped_files();
    if (!c.missing) write("ZQEXTF.DAT", c.list);
    start();
    EXPECT_EQ(s.external_function_count, c.count);
    if (c.count > 0) {
        EXPECT_EQ(s.external_function_table[1], c.first);
        EXPECT_EQ(s.external_function_table[c.count], c.last);
    }
    EXPECT_EQ(s.external_function_table[0], "");
    EXPECT_EQ(s.prompt_text, "Premi '/' per il menu");
    EXPECT_FALSE(plat->files().is_open(1));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, StartupExternal,
    ::testing::Values(ExternalCase{"missing", "", true, 0, "", ""},
                      ExternalCase{"empty", "", false, 0, "", ""},
                      ExternalCase{"two_on_one_line", "XSOMMA,\"YMEDIA, X\"  \r\n", false, 2,
                                   "XSOMMA", "YMEDIA, X"},
                      ExternalCase{"twenty", entries(20), false, 20, "XFUN1", "XFUN20"}),
    [](const auto& info) { return std::string(info.param.name); });

// The 21st entry raises error 9, and the table keeps the first 20. The start-up still draws the
// 80-column screen and a full new sheet, whose last cell, column 95 row 511, has the default flags
// and width.
TEST_F(Startup, TwentyFirstExternalEntryIsErrorNineAndStartUpGoesOn) {
    shipped_files();
    write("ZQEXTF.DAT", entries(21));
    start();
    EXPECT_EQ(s.external_function_count, 20);
    EXPECT_EQ(s.external_function_table[20], "XFUN20");
    EXPECT_FALSE(plat->files().is_open(1));
    EXPECT_EQ(row(24).substr(0, 9), "Errore 9 ");
    // The screen and a new sheet stand before the main key loop.
    EXPECT_EQ(row(25).substr(0, 9), "  ZERANTO");
    EXPECT_EQ(s.status_poke_offset, 3976);
    EXPECT_EQ(s.flags_at(95, 511), 7);
    EXPECT_EQ(s.width_of(95), 9);
}

// A named pipe at the external-function list is reported once the screen stands, never waited
// on, and the start-up goes on without the list.
TEST_F(Startup, ANamedPipeAtTheExternalListIsReportedAndStartUpGoesOn) {
    shipped_files();
    testing_support::NotPlain not_plain;
    not_plain.plant(testing_support::NotPlain::pipe, dir.path() / "ZQEXTF.DAT");
    start();
    EXPECT_EQ(s.external_function_count, 0);
    EXPECT_EQ(row(24).substr(0, 10), "Errore 75 ");
    EXPECT_EQ(row(25).substr(0, 9), "  ZERANTO");
    EXPECT_FALSE(plat->files().is_open(1));
}

// One damaged start-up file and the first-row message it must produce.
struct BadFileCase {
    const char* name;
    const char* file;      // the file to damage
    std::string content;   // written in place of the file; "-" removes it, "|" puts a named
                           // pipe there, "@" a link to a device
    std::string message;
};

class StartupBadFile : public RunFolder, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(StartupBadFile, StopsInOrderNamingTheFile) {
    const BadFileCase& c = GetParam();
    shipped_files();
    testing_support::NotPlain not_plain;
    // The three one-character markers first remove the shipped file. A pipe or a device link is
    // then planted in its place.
    if (c.content == "-" || c.content == "|" || c.content == "@") fs::remove(dir.path() / c.file);
    if (c.content == "|") not_plain.plant(testing_support::NotPlain::pipe, dir.path() / c.file);
    if (c.content == "@") not_plain.plant(testing_support::NotPlain::link_to_device, dir.path() / c.file);
    // Only the markers are one character long, so any other content, including the empty string,
    // is written as the file.
    if (c.content.size() != 1) write(c.file, c.content);
    // The typed key answers the closing prompt, which start_program shows before throwing
    // ProgramEnded.
    plat->type("x");
    EXPECT_THROW(start_program(s), ProgramEnded);
    EXPECT_EQ(row(1).substr(0, c.message.size()), c.message);
    EXPECT_NE(plat->dump().find("Press any key to continue"), std::string::npos);
    EXPECT_FALSE(plat->files().is_open(1));
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupBadFile,
    ::testing::Values(
        BadFileCase{"settings_missing", "TAVOLK.INI", "-", "File non trovato: TAVOLK.INI"},
        BadFileCase{"settings_short", "TAVOLK.INI", " 25 \r\n 80 \r\n 0 \r\nC:\r\n",
                    "File incompleto: TAVOLK.INI"},
        BadFileCase{"settings_empty", "TAVOLK.INI", "", "File incompleto: TAVOLK.INI"},
        BadFileCase{"settings_number_too_large", "TAVOLK.INI", " 25 \r\n 99999 \r\n",
                    "Errore 6 nel file TAVOLK.INI"},
        BadFileCase{"colours_missing", "STANDARD.COL", "-", "File non trovato: STANDARD.COL"},
        BadFileCase{"colours_short", "STANDARD.COL", " 14 \r\n 1 \r\n 15 \r\n",
                    "File incompleto: STANDARD.COL"},
        // Neither waited on nor read: a named pipe or a device is no settings file.
        BadFileCase{"settings_pipe", "TAVOLK.INI", "|", "Errore 75 nel file TAVOLK.INI"},
        BadFileCase{"settings_device", "TAVOLK.INI", "@", "Errore 75 nel file TAVOLK.INI"},
        BadFileCase{"colours_pipe", "STANDARD.COL", "|", "Errore 75 nel file STANDARD.COL"},
        BadFileCase{"colours_device", "STANDARD.COL", "@", "Errore 75 nel file STANDARD.COL"}),
    [](const auto& info) { return std::string(info.param.name); });

// The changed settings ask for 40 columns, scheme 2, a new path and printer, printer type 1 and
// sound -1. A one-entry external list is also written. The second start must read all of these and
// empty the sheet and the cursor state.
TEST_F(Startup, ClearStartsAfreshWithTheFilesReadAgain) {
    shipped_files();
    start();
    s.write_text(3, 4, "L-0x");
    s.value_at(3, 4) = 5;
    s.cursor_col = 3;
    s.cursor_row = 4;
    s.last_used_col = 3;
    s.last_used_row = 4;
    s.title_rows = 2;
    s.manual_recalc = 1;
    settings(25, 40, 2, "C:\\DATI", "LPT2:", 1, -1);
    write("ZQEXTF.DAT", "XUNO\r\n");

    reset_program_state(s);
    start();

    EXPECT_EQ(s.text_at(3, 4), "");
    EXPECT_EQ(s.value_at(3, 4), 0.0f);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.last_used_col, 0);
    EXPECT_EQ(s.last_used_row, 0);
    EXPECT_EQ(s.title_rows, 0);
    EXPECT_EQ(s.manual_recalc, 0);
    EXPECT_EQ(s.screen_cols, 40);
    // Scheme 2 selects ZADIRU, whose first number is 11.
    EXPECT_EQ(s.cell_fg, 11);
    EXPECT_EQ(s.data_path, "C:\\DATI");
    EXPECT_EQ(s.printer_device, "LPT2:");
    // Printer type 1 yields this bold code, where the shipped type 0 gives an empty one.
    EXPECT_EQ(s.bold_on, "\x1b" "E");
    EXPECT_EQ(s.sound_flag, -1);
    EXPECT_EQ(s.external_function_count, 1);
    EXPECT_EQ(s.prompt_text, "Premi '/' per il menu");
}

// The keys type "hi" into A1 and move right. A first Clear is declined and a second is confirmed.
// The run continues until the queue runs dry, which surfaces as KeysExhausted.
TEST_F(Startup, ClearFromTheMenuRunsTheStartUpAgain) {
    shipped_files();
    // The first Clear is not confirmed; the second is.
    keys({"h", "i", key::right, "/", "c", "n", "/", "c", "s"});
    try {
        run_worksheet_program(s);
    } catch (KeysExhausted&) {
    }
    // The start-up keeps the cursor: only the emptied state puts it back on A1.
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.text_at(0, 0), "");
    EXPECT_EQ(s.last_used_col, 0);
    EXPECT_EQ(s.prompt_text, "Premi '/' per il menu");
    EXPECT_EQ(row(24).substr(0, 21), "Premi '/' per il menu");
    // A blank start of row 1 shows the redrawn screen has lost the typed text.
    EXPECT_EQ(row(1).substr(0, 3), "   ");
}

TEST_F(Startup, QuitEndsTheRun) {
    shipped_files();
    // The final space answers the closing prompt, so run_worksheet_program returns instead of
    // throwing.
    keys({"/", "s", "q", "s", " "});
    run_worksheet_program(s);   // returns
    EXPECT_NE(plat->dump().find("Press any key to continue"), std::string::npos);
}

TEST_F(Startup, WidthChangeKeepsCellsAndTheirExtent) {
    shipped_files();
    start();
    s.write_text(10, 40, "VG01+2");
    s.value_at(10, 40) = 3;
    // 64 + 7 = 71. The width change must bring this back as 7: the 64 is cleared and the default 7
    // kept.
    s.flags_at(10, 40) = 64 + 7;
    s.last_used_col = 10;
    s.last_used_row = 40;
    s.cursor_col = 2;
    s.cursor_row = 3;
    s.screen_cols = 40;
    s.wide_mode = 0;
    // Forty columns with wide_mode 0 move the status place to offset 1976. Cells, extents and the
    // cursor must survive the redraw.
    setup_screen_after_mode(s);   // draws and returns: no second key loop waits for a key
    EXPECT_EQ(plat->screen().columns(), 40);
    EXPECT_EQ(s.status_poke_offset, 1976);
    EXPECT_EQ(s.text_at(10, 40), "VG01+2");
    EXPECT_EQ(s.value_at(10, 40), 3.0f);
    EXPECT_EQ(s.flags_at(10, 40), 7);
    EXPECT_EQ(s.last_used_col, 10);
    EXPECT_EQ(s.last_used_row, 40);
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 3);
}

}  // namespace
}  // namespace qm::testing_app
