#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "core/program_state.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "tests/support/not_plain.h"
#include "tests/support/outside_file.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_config {
namespace {

namespace fs = std::filesystem;

using testing_support::TempFolder;

// The headless platform with the font loading watched, and made to fail when asked.
class FontWatchPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    // Types the lines, each followed by Enter.
    void lines(const std::vector<std::string>& typed) {
        for (const auto& l : typed) {
            type(l);
            press(key::enter);
        }
    }
    int load_font(const std::string& file, int height, const std::string& options) override {
        fonts_asked.push_back(file);
        return font_loads ? HeadlessPlatform::load_font(file, height, options) : -1;
    }
    bool font_loads = true;
    std::vector<std::string> fonts_asked;
};

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The editor's two built screen images, copied into a run folder.
void copy_screen_images(const TempFolder& folder) {
    const fs::path help = fs::path(QM_BINARY_DIR) / "data" / "HELP";
    for (const char* image : {"KRELOF_C.BLD", "KRELOF_M.BLD"})
        folder.write(std::string("HELP/") + image, file_bytes(help / image));
}

// The worksheet program's colour files, copied into a run folder.
void copy_colour_files(const TempFolder& folder) {
    for (const char* f : {"MONO.COL", "STANDARD.COL", "ZADIRU.COL"})
        fs::copy_file(fs::path(QM_SOURCE_DIR) / "data" / f, folder.path() / f);
}

const std::string kShipped = " 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n";

// One settings-editor run on a headless platform in a fresh folder.
class ConfigRun : public ::testing::Test {
protected:
    ConfigRun() : plat(dir.path()) {
        s.plat = &plat;
        copy_screen_images(dir);
    }
    // Types the lines (each followed by Enter).  True when the program came to its end,
    // false when it was still waiting for a key.
    bool run(const std::vector<std::string>& lines) {
        plat.lines(lines);
        try {
            start_config(s);
        } catch (ProgramEnded&) {
            return true;
        } catch (KeysExhausted&) {
            return false;
        }
        return false;
    }
    std::string panel(int row) const { return plat.text(row).substr(kPanelColumn - 1); }
    std::vector<int> reported() const {
        std::vector<int> codes;
        for (const auto& e : plat.reported_errors) codes.push_back(e.code);
        return codes;
    }
    int beeps() const { return static_cast<int>(plat.tones_.size()); }

    TempFolder dir;
    FontWatchPlatform plat;
    ConfigState s;
};

TEST_F(ConfigRun, SaveWritesTheWholeFileEvenUnchanged) {
    dir.write("TAVOLK.INI", kShipped);
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), kShipped);
    EXPECT_EQ(dir.read("TAVOLK.INI").size(), 38u);
    EXPECT_TRUE(reported().empty());
    EXPECT_EQ(plat.window_title(), "QUILLMOR 2.1 Config for DUXO");
    // The end: a cleared screen and the closing prompt on row 25.
    EXPECT_EQ(plat.text(25).substr(0, 25), "Press any key to continue");
    EXPECT_EQ(plat.text(7), std::string(80, ' '));
}

TEST_F(ConfigRun, StartUpShowsImageAndPanel) {
    dir.write("TAVOLK.INI", kShipped);
    EXPECT_FALSE(run({}));
    const char* expected[] = {" 25 ", " 80 ", " 0  ", " C: ", " LPT1:     ", " 1  ", " 1  "};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(panel(7 + i).substr(0, std::string(expected[i]).size()), expected[i]) << 7 + i;
        EXPECT_EQ(plat.screen().attribute_at(7 + i, kPanelColumn), 0x70);
    }
    EXPECT_NE(plat.text(1).find("Configurazione"), std::string::npos);
    EXPECT_EQ(plat.text(15).substr(kMenuColumn - 1, 2), "? ");
    EXPECT_EQ(plat.text(17), std::string(80, ' '));   // left free for the option prompt
    EXPECT_EQ(plat.screen().foreground(), 7);
    EXPECT_EQ(plat.screen().background(), 0);
    EXPECT_EQ(s.video_segment, -18432);
    EXPECT_EQ(s.font_options, "monospace,bold");
    EXPECT_EQ(s.font_path, s.system_root + "\\Fonts\\cour.ttf");
    EXPECT_EQ(plat.fonts_asked, std::vector<std::string>{s.font_path});
}

TEST(ConfigFontPath, FollowsSystemRoot) {
    TempFolder folder;
    for (const char* root : {"C:\\SYSTEM", ""}) {
        if (*root) setenv("SYSTEMROOT", root, 1);
        else unsetenv("SYSTEMROOT");
        FontWatchPlatform p(folder.path());
        ConfigState st;
        st.plat = &p;
        p.lines({"9"});
        EXPECT_THROW(start_config(st), ProgramEnded);
        EXPECT_EQ(st.font_path, std::string(root) + "\\Fonts\\cour.ttf");
    }
    unsetenv("SYSTEMROOT");
}

// Start-up failures are reported one by one; after "Continue" the editor works as usual.
TEST_F(ConfigRun, StartUpFailuresAreReportedAndTheEditorGoesOn) {
    struct Case { bool font; const char* image; std::vector<int> codes; } cases[] = {
        {false, nullptr, {258}},
        {true, "", {53}},                                   // no image file
        {true, "\xFC\x00\xB8\x00\x00\xA0\x0F", {54}},   // wrong first byte
        {true, "\xFD\x00\xB8\x00\x00\xA0\x0F  ", {54}}, // shorter than its header says
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.write("TAVOLK.INI", kShipped);
        if (c.image) {
            if (*c.image) folder.write("HELP/KRELOF_C.BLD", std::string(c.image, 7) + "  ");
            else fs::create_directories(folder.path() / "HELP");
        } else {
            copy_screen_images(folder);
        }
        FontWatchPlatform p(folder.path());
        p.font_loads = c.font;
        ConfigState st;
        st.plat = &p;
        p.lines({"2", "40", "0"});
        EXPECT_THROW(start_config(st), ProgramEnded);
        std::vector<int> codes;
        for (const auto& e : p.reported_errors) codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(folder.read("TAVOLK.INI"), " 25 \r\n 40 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
    }
}

TEST_F(ConfigRun, QuitNeverTouchesTheFile) {
    dir.write("TAVOLK.INI", kShipped);
    ASSERT_TRUE(run({"2", "40", "5", "", "9"}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), kShipped);
}

TEST_F(ConfigRun, UnknownMenuAnswersBeepAndAskAgain) {
    dir.write("TAVOLK.INI", kShipped);
    ASSERT_TRUE(run({"", "8", "00", "10", "a", " 1", "1 ", "0"}));
    EXPECT_EQ(beeps(), 7);
    EXPECT_EQ(plat.tones_[0].hz, 783.99);
    EXPECT_EQ(dir.read("TAVOLK.INI"), kShipped);
}

// Option answers: refused ones re-ask at once without a beep; the saved file shows what was
// accepted.
TEST_F(ConfigRun, OptionAnswersTable) {
    struct Case {
        std::vector<std::string> lines;
        std::string file;
    } cases[] = {
        {{"1", "50"}, kShipped},
        {{"2", "", "60", "40.5", "4E1"}, " 25 \r\n 40 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n"},
        {{"2", "8 0"}, kShipped},
        {{"2", "80.0"}, kShipped},
        {{"3", "-0.5", "3", "2.9"}, " 25 \r\n 80 \r\n 2 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n"},
        {{"3", "2", "3", "abc"}, kShipped},
        {{"4", "c:", "1:", "C", "CC", "", "D:"}, " 25 \r\n 80 \r\n 0 \r\nD:\r\nLPT1:\r\n 1 \r\n 1 \r\n"},
        {{"5", ""}, " 25 \r\n 80 \r\n 0 \r\nC:\r\n\r\n 1 \r\n 1 \r\n"},
        {{"5", " PRN.TXT "}, " 25 \r\n 80 \r\n 0 \r\nC:\r\n PRN.TXT \r\n 1 \r\n 1 \r\n"},
        {{"6", "1.0", "01", "3", "2"}, " 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 2 \r\n 1 \r\n"},
        {{"7", "2", "-1", "0"}, " 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 0 \r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        FontWatchPlatform p(folder.path());
        ConfigState st;
        st.plat = &p;
        folder.write("TAVOLK.INI", kShipped);
        auto lines = c.lines;
        lines.push_back("0");
        p.lines(lines);
        EXPECT_THROW(start_config(st), ProgramEnded) << c.lines[0];
        EXPECT_EQ(folder.read("TAVOLK.INI"), c.file) << c.lines[0] << " " << c.lines.back();
        EXPECT_TRUE(p.tones_.empty());
    }
}

// A comma in a text would split it into two items on reading and shift every later setting:
// such a text is saved between double quotes and reads back whole.
TEST_F(ConfigRun, TextWithCommaIsSavedQuotedAndReadsBackWhole) {
    dir.write("TAVOLK.INI", kShipped);
    ASSERT_TRUE(run({"5", "A\",B", "OUT,1.TXT", "6", "2", "0"}));
    const std::string saved = " 25 \r\n 80 \r\n 0 \r\nC:\r\n\"OUT,1.TXT\"\r\n 2 \r\n 1 \r\n";
    EXPECT_EQ(dir.read("TAVOLK.INI"), saved);
    FontWatchPlatform again(dir.path());
    ConfigState st;
    st.plat = &again;
    again.lines({"0"});
    EXPECT_THROW(start_config(st), ProgramEnded);
    EXPECT_EQ(st.printer_device, "OUT,1.TXT");
    EXPECT_EQ(st.printer_type, 2);
    EXPECT_EQ(dir.read("TAVOLK.INI"), saved);
}

// Printer device texts a bare item would cut, run on or trim: each is written so that both
// programs read it back whole, or refused and asked again when no item can carry it.
TEST(ConfigRoundTrip, PrinterTextsReadBackWholeInBothPrograms) {
    struct Case {
        std::vector<std::string> answers;   // to "Opzione n? " 5 (a refused one is asked again)
        std::string line;                   // the fifth line written
        std::string stored;
    };
    const std::vector<Case> cases = {
        {{"\"LPT2", "LPT3"}, "LPT3", "LPT3"},
        {{"  \"LPT2", " \"X\"", "LPT3"}, "LPT3", "LPT3"},
        {{" LPT2 "}, " LPT2 ", "LPT2"},   // edge blanks are dropped on reading
        {{"  "}, "  ", ""},
        {{"A\"B"}, "A\"B", "A\"B"},
        {{"A\"B "}, "A\"B ", "A\"B"},   // no item keeps the blank: trimmed as before
    };
    for (const Case& c : cases) {
        TempFolder folder;
        copy_colour_files(folder);
        folder.write("TAVOLK.INI", kShipped);
        copy_screen_images(folder);
        {
            FontWatchPlatform p(folder.path());
            ConfigState st;
            st.plat = &p;
            std::vector<std::string> lines = {"5"};
            lines.insert(lines.end(), c.answers.begin(), c.answers.end());
            lines.push_back("0");
            p.lines(lines);
            EXPECT_THROW(start_config(st), ProgramEnded) << c.line;
            EXPECT_EQ(folder.read("TAVOLK.INI"),
                      " 25 \r\n 80 \r\n 0 \r\nC:\r\n" + c.line + "\r\n 1 \r\n 1 \r\n");
            EXPECT_TRUE(p.reported_errors.empty()) << c.line;
        }
        {
            FontWatchPlatform p(folder.path());
            ConfigState st;
            st.plat = &p;
            p.lines({"9"});
            EXPECT_THROW(start_config(st), ProgramEnded);
            EXPECT_TRUE(p.reported_errors.empty()) << c.line;
            EXPECT_EQ(st.printer_device, c.stored);
            EXPECT_EQ(st.sound_flag, 1) << c.line;
        }
        HeadlessPlatform p(folder.path());
        ProgramState ws;
        ws.plat = &p;
        EXPECT_THROW(start_program(ws), KeysExhausted) << c.line;   // in the main key loop
        EXPECT_EQ(ws.printer_device, c.stored);
        EXPECT_EQ(ws.printer_type, 1);
    }
}

// Each answer starts on a cleared answer line: a refused or earlier answer never shows
// through a shorter one, at an option or at the menu.
TEST_F(ConfigRun, EachAnswerStartsOnAClearedLine) {
    struct Case {
        std::vector<std::string> lines;
        std::string typing;   // typed without Enter
        int row, col;
        std::string shown;
    } cases[] = {
        {{"4", "xyz1"}, "D:", kOptionRow, kOptionColumn, "Opzione 4? D:"},
        {{"2", "12345", "80", "5"}, "", kOptionRow, kOptionColumn, "Opzione 5? "},   // an earlier option's answer
        {{"12"}, "3", kMenuRow, kMenuColumn, "? 3"},
        {{"4", "C:"}, "", kMenuRow, kMenuColumn, "? "},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        copy_screen_images(folder);
        folder.write("TAVOLK.INI", kShipped);
        FontWatchPlatform p(folder.path());
        ConfigState st;
        st.plat = &p;
        p.lines(c.lines);
        p.type(c.typing);
        EXPECT_THROW(start_config(st), KeysExhausted) << c.shown;
        const std::string rest = p.text(c.row).substr(static_cast<size_t>(c.col - 1));
        EXPECT_EQ(rest, c.shown + std::string(81 - c.col - c.shown.size(), ' ')) << c.lines[0];
    }
}

TEST_F(ConfigRun, WideValuesShowPercentAndLeaveTheirSurplus) {
    dir.write("TAVOLK.INI", " 100 \r\n 80 \r\n 0 \r\nC:\\DATI\r\nLONGPRINTERNAME\r\n 1 \r\n-1 \r\n");
    EXPECT_FALSE(run({}));
    EXPECT_EQ(panel(7).substr(0, 6), " %100 ");
    EXPECT_EQ(panel(10).substr(0, 4), " C:\\");
    EXPECT_EQ(panel(11), " LONGPRINTE ");
    EXPECT_EQ(panel(13).substr(0, 6), " %-1  ");
}

TEST_F(ConfigRun, NarrowerValueKeepsTheOldSurplus) {
    dir.write("TAVOLK.INI", " 100 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
    EXPECT_FALSE(run({"1", ""}));
    EXPECT_EQ(panel(7).substr(0, 6), " 25 0 ");
}

TEST_F(ConfigRun, NumbersKeepSinglePrecisionThroughLoadAndSave) {
    const std::string file = " 2.5 \r\n 32768 \r\n .5 \r\nC:\r\nLPT1:\r\n-1 \r\n 1.234568E+07 \r\n";
    dir.write("TAVOLK.INI", file);
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), file);
}

TEST_F(ConfigRun, ItemsOnOneLineOrWithExtraLinesReadAlike) {
    dir.write("TAVOLK.INI", "25,80,1,C:,LPT2:,2,0\r\nextra\r\n");
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 25 \r\n 80 \r\n 1 \r\nC:\r\nLPT2:\r\n 2 \r\n 0 \r\n");
}

TEST_F(ConfigRun, MissingFileReportsOpenThenOneReadingStep) {
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(reported(), (std::vector<int>{53, 52}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 0 \r\n 0 \r\n 0 \r\n\r\n\r\n 0 \r\n 0 \r\n");
}

// A named pipe or a device at TAVOLK.INI is no settings file: neither waited on nor read, it is
// reported as the missing file is, and neither is written to by the save, which is refused
// for the pipe; a link to the device gives way to a new file.
TEST_F(ConfigRun, ANamedPipeOrADeviceAtTheSettingsFileIsNeverWaitedOn) {
    using testing_support::NotPlain;
    {
        NotPlain pipe;
        pipe.plant(NotPlain::pipe, dir.path() / "TAVOLK.INI");
        ASSERT_TRUE(run({"0"}));
        // the read's open and its one reading step, then the save's open and its seven writes
        EXPECT_EQ(reported(), (std::vector<int>{75, 52, 75, 52, 52, 52, 52, 52, 52, 52}));
        EXPECT_EQ(pipe.sent(), "");
        EXPECT_EQ(fs::symlink_status(dir.path() / "TAVOLK.INI").type(), fs::file_type::fifo);
    }
    fs::remove(dir.path() / "TAVOLK.INI");
    plat.reported_errors.clear();
    NotPlain device;
    device.plant(NotPlain::link_to_device, dir.path() / "TAVOLK.INI");
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(reported(), (std::vector<int>{75, 52}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 0 \r\n 0 \r\n 0 \r\n\r\n\r\n 0 \r\n 0 \r\n");
    EXPECT_TRUE(testing_support::is_plain_file(dir.path() / "TAVOLK.INI"));
}

TEST_F(ConfigRun, ShortFileKeepsTheItemsRead) {
    dir.write("TAVOLK.INI", " 25 \r\n 40 \r\n 2 \r\nD:\r\n");
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(reported(), (std::vector<int>{62}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 25 \r\n 40 \r\n 2 \r\nD:\r\n\r\n 0 \r\n 0 \r\n");
}

TEST_F(ConfigRun, NumberBeyondSinglePrecisionIsOverflowAndStopsTheReading) {
    dir.write("TAVOLK.INI", " 25 \r\n 1E39 \r\n 2 \r\nD:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(reported(), (std::vector<int>{6}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 25 \r\n 0 \r\n 0 \r\n\r\n\r\n 0 \r\n 0 \r\n");
}

TEST_F(ConfigRun, HexOverflowReAsksOption2AndStoresZeroForOption3) {
    dir.write("TAVOLK.INI", " 25 \r\n 80 \r\n 2 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
    ASSERT_TRUE(run({"2", "&H10000000000000000", "&H28", "3", "&O7777777777777777777777", "0"}));
    EXPECT_EQ(reported(), (std::vector<int>{6, 6}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 25 \r\n 40 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
}

TEST_F(ConfigRun, DecliningTheReportEndsAtOnceWithoutWriting) {
    plat.continue_after_error = false;
    EXPECT_TRUE(run({"0"}));
    EXPECT_EQ(reported(), (std::vector<int>{53}));
    EXPECT_FALSE(fs::exists(dir.path() / "TAVOLK.INI"));
}

TEST_F(ConfigRun, FailedSaveReportsTheOpenThenEachWrite) {
    dir.write("TAVOLK.INI", kShipped);
    read_settings(s);
    // A folder of the file's name: opening it for output must fail.
    fs::remove(dir.path() / "TAVOLK.INI");
    fs::create_directory(dir.path() / "TAVOLK.INI");
    plat.lines({"0"});
    EXPECT_THROW(config_menu(s), ProgramEnded);
    EXPECT_TRUE(fs::is_directory(dir.path() / "TAVOLK.INI"));
    ASSERT_EQ(reported().size(), 8u);
    EXPECT_NE(reported()[0], 52);
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(reported()[i], 52);
}

}  // namespace
}  // namespace qm::testing_config

namespace qm::testing_config {
namespace {

// What the editor saves, the worksheet program's start-up reads.
TEST(ConfigRoundTrip, WorksheetStartUpReadsTheSavedFile) {
    TempFolder folder;
    copy_colour_files(folder);
    folder.write("TAVOLK.INI", " 25 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n");
    {
        FontWatchPlatform p(folder.path());
        ConfigState st;
        st.plat = &p;
        p.lines({"2", "40", "3", "2", "4", "D:", "5", "PRN,2.TXT", "6", "2", "7", "0", "0"});
        EXPECT_THROW(start_config(st), ProgramEnded);
    }
    HeadlessPlatform p(folder.path());
    ProgramState ws;
    ws.plat = &p;
    EXPECT_THROW(start_program(ws), KeysExhausted);   // waiting in the main key loop
    EXPECT_EQ(ws.screen_rows, 25);
    EXPECT_EQ(ws.screen_cols, 40);
    EXPECT_EQ(ws.colour_scheme, 2);
    EXPECT_EQ(ws.data_path, "D:");
    EXPECT_EQ(ws.printer_device, "PRN,2.TXT");
    EXPECT_EQ(ws.printer_type, 2);
    EXPECT_EQ(ws.sound_flag, 0);
}

TEST(ConfigRoundTrip, HalvesReadToEvenAndTooLargeStopsTheWorksheetProgram) {
    TempFolder folder;
    copy_colour_files(folder);
    folder.write("TAVOLK.INI", " 25 \r\n 80 \r\n 2.5 \r\nC:\r\nLPT1:\r\n 3.5 \r\n 1 \r\n");
    {
        HeadlessPlatform p(folder.path());
        ProgramState ws;
        ws.plat = &p;
        EXPECT_THROW(start_program(ws), KeysExhausted);
        EXPECT_EQ(ws.colour_scheme, 2);
        EXPECT_EQ(ws.printer_type, 4);
    }
    // 32768 passes through the editor unchanged but cannot be read by the worksheet program.
    const std::string big = " 32768 \r\n 80 \r\n 0 \r\nC:\r\nLPT1:\r\n 1 \r\n 1 \r\n";
    folder.write("TAVOLK.INI", big);
    {
        FontWatchPlatform p(folder.path());
        ConfigState st;
        st.plat = &p;
        p.lines({"0"});
        EXPECT_THROW(start_config(st), ProgramEnded);
        EXPECT_EQ(folder.read("TAVOLK.INI"), big);
    }
    HeadlessPlatform p(folder.path());
    ProgramState ws;
    ws.plat = &p;
    EXPECT_THROW(start_program(ws), ProgramEnded);   // stopped with a message, not a crash
}

}  // namespace
}  // namespace qm::testing_config

namespace qm::testing_config {
namespace {

// The built screen images: the header places 4000 bytes on the text screen, and the places
// the editor writes to are left blank.
TEST(ConfigScreenImages, HeaderAndFreePlaces) {
    for (const char* name : {"KRELOF_C.BLD", "KRELOF_M.BLD"}) {
        const std::string img = file_bytes(fs::path(QM_BINARY_DIR) / "data" / "HELP" / name);
        ASSERT_EQ(img.size(), 4007u) << name;
        EXPECT_EQ(img.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7)) << name;
        auto ch = [&](int row, int col) { return img[7 + ((row - 1) * 80 + col - 1) * 2]; };
        for (int row = kPanelFirstRow; row < kPanelFirstRow + 7; ++row)
            for (int col = kPanelColumn; col <= 80; ++col) EXPECT_EQ(ch(row, col), ' ') << name << row;
        for (int col = kMenuColumn - 1; col <= 80; ++col) EXPECT_EQ(ch(kMenuRow, col), ' ') << name;
        for (int col = 1; col <= 80; ++col) {
            EXPECT_EQ(ch(kOptionRow, col), ' ') << name;
            EXPECT_EQ(ch(25, col), ' ') << name;
        }
    }
}

// The image maker refuses a source it cannot place exactly.
TEST(ConfigScreenImages, MakerRefusesBadSources) {
    TempFolder folder;
    const std::string tool = (fs::path(QM_BINARY_DIR) / "tools" / "make_screen_image").string();
    std::string rows25;
    for (int i = 0; i < 25; ++i) rows25 += "|row\n";
    struct Case { std::string source; int ok; } cases[] = {
        {rows25, 1},
        {"# comment\n=colour 15 1\n" + rows25, 1},
        {rows25.substr(5), 0},                          // 24 rows
        {rows25 + "|\n", 0},                            // 26 rows
        {"|" + std::string(81, 'x') + "\n" + rows25.substr(5), 0},
        {"=colour 16 0\n" + rows25, 0},
        {"text without bar\n" + rows25, 0},
        {"|\xE2\x82\xAC\n" + rows25.substr(5), 0},      // a euro sign has no code
        {"|\xC3\n" + rows25.substr(5), 0},              // cut UTF-8
    };
    for (const auto& c : cases) {
        folder.write("in.src", c.source);
        const fs::path out = folder.path() / "out.BLD";
        fs::remove(out);
        const std::string cmd = "'" + tool + "' '" + (folder.path() / "in.src").string() + "' '" +
                                out.string() + "' 2>/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()) == 0, c.ok == 1) << c.source.substr(0, 20);
        if (c.ok) {
            EXPECT_EQ(fs::file_size(out), 4007u);
        }
    }
    // Box drawing and accented letters take their code page 437 codes.
    folder.write("in.src", "=colour 14 1\n|\xE2\x94\x80\xC3\xA0\n" + rows25.substr(5));
    ASSERT_EQ(std::system(("'" + tool + "' '" + (folder.path() / "in.src").string() + "' '" +
                           (folder.path() / "out.BLD").string() + "'").c_str()), 0);
    const std::string img = folder.read("out.BLD");
    EXPECT_EQ(img.substr(7, 4), "\xC4\x1E\x85\x1E");
}

}  // namespace
}  // namespace qm::testing_config

namespace qm::testing_config {
namespace {

TEST_F(ConfigRun, AFailedSaveIsReportedAndKeepsTheOldFile) {
    dir.write("TAVOLK.INI", kShipped);
    plat.files().set_fault_hook([](const std::string& step) { return step == "close" ? ENOSPC : 0; });
    ASSERT_TRUE(run({"6", "2", "0"}));
    EXPECT_EQ(reported(), (std::vector<int>{61}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), kShipped);
    EXPECT_FALSE(fs::exists(dir.path() / "TAVOLK.$$$"));
}

// What stands at the temporary name TAVOLK.$$$ is not the editor's: a user's file of that name
// and a link planted there stay as they were (the link is never written through), and
// TAVOLK.INI is written as a file of its own all the same.
TEST_F(ConfigRun, SaveLeavesWhatStandsAtTheTemporaryName) {
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "a link" : "a user's file");
        testing_support::OutsideFile outside;
        dir.write("TAVOLK.INI", kShipped);
        fs::permissions(dir.path() / "TAVOLK.INI", fs::perms(0644));
        fs::remove(dir.path() / "TAVOLK.$$$");
        if (link)
            outside.link_from(dir.path() / "TAVOLK.$$$");
        else
            dir.write("TAVOLK.$$$", "the user's own");
        ASSERT_TRUE(run({"0"}));
        EXPECT_TRUE(reported().empty());
        EXPECT_TRUE(outside.unchanged());
        EXPECT_TRUE(testing_support::is_plain_file(dir.path() / "TAVOLK.INI"));
        EXPECT_EQ(dir.read("TAVOLK.INI"), kShipped);
        EXPECT_EQ(fs::status(dir.path() / "TAVOLK.INI").permissions(), fs::perms(0644));
        EXPECT_EQ(fs::is_symlink(dir.path() / "TAVOLK.$$$"), link);
        if (!link) {
            EXPECT_EQ(dir.read("TAVOLK.$$$"), "the user's own");
        }
    }
}

TEST_F(ConfigRun, TextsHoldingLineEndsAreSavedQuoted) {
    // A quoted item runs on over line ends; written back bare it would shift every later item.
    dir.write("TAVOLK.INI", " 25 \r\n 80 \r\n 0 \r\n\"C:\\DATI\r\nX\"\r\nLPT2:\r\n 2 \r\n 0 \r\n");
    ASSERT_TRUE(run({"0"}));
    EXPECT_EQ(dir.read("TAVOLK.INI"), " 25 \r\n 80 \r\n 0 \r\n\"C:\\DATI\r\nX\"\r\nLPT2:\r\n 2 \r\n 0 \r\n");
    EXPECT_EQ(s.printer_device, "LPT2:");
    EXPECT_EQ(s.printer_type, 2);
}

}  // namespace
}  // namespace qm::testing_config
