// Version and Service, through the whole program.
#include "screen/display.h"
#include "tests/layout/layout_fixture.h"

namespace qm::testing_layout {
namespace {

using testing_support::ProgramRun;

// Keeps the screen as it stands when the program pauses for half a second.
class PauseWatch : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void pause(std::chrono::milliseconds d) override {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += text(r) + "\n";
        at_pause.push_back(all);
        cursor_at_pause.push_back({screen_.cursor_row(), screen_.cursor_column()});
        HeadlessPlatform::pause(d);
    }
    std::vector<std::string> at_pause;
    std::vector<std::pair<int, int>> cursor_at_pause;
};

class Service : public ProgramRun {
protected:
    void SetUp() override {
        watch = &use_platform<PauseWatch>();
        start();
    }
    PauseWatch* watch = nullptr;
};

TEST_F(Service, VersionLineStaysOnThePromptLine) {
    type("/V");
    EXPECT_EQ(prompt_line(), "Version Number: ZQ-2.1-KEP-IBM");
    key_code(key::right);
    type("");
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(Service, GoToCellAndKeysNotOffered) {
    type("/X>C5\r");
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 4);
    for (const char* keys : {"/XQ", "/X\x1b", "/X?"}) {
        const std::string before = s.text_at(2, 4);
        type(keys);
        EXPECT_EQ(prompt_line(), "Service: M > *") << keys;
        EXPECT_EQ(s.cursor_col, 2);
        EXPECT_EQ(s.text_at(2, 4), before);
    }
}

// The key is echoed after the question for half a second, then the line is cleared; bars
// drawn afterwards use it, bars already on the screen keep the old character.
TEST_F(Service, HistogramCharacterIsEchoedAndUsedForLaterBars) {
    s.write_text(0, 0, "V*03");
    s.value_at(0, 0) = 3;
    key_code(key::home);
    type("/X*#");
    ASSERT_EQ(watch->at_pause.size(), 1u);
    EXPECT_EQ(watch->at_pause[0].substr(23 * 81, 27), "Carattere per istogramma: #");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.histogram_char, "#");
    EXPECT_EQ(row(4).substr(3, 4), " ***");
    key_code(key::home);
    type("");
    EXPECT_EQ(row(4).substr(3, 4), " ###");
}

// An echoed control key shows as its character: nothing scrolls, moves or clears, neither
// here nor in Repeat.  Any key is taken, two-byte keys too.
TEST_F(Service, EchoedControlKeysShowAsCharacters) {
    type("\"Titolo\r");
    const std::string typed[] = {key::enter, "\n", "\x0c", key::tab, "\x0b", "\x1e", key::ext('H')};
    for (const std::string& k : typed) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(k.back())));
        watch->at_pause.clear();
        watch->cursor_at_pause.clear();
        const std::string before = screen_text();
        keys("/X*");
        key_code(k);
        keys("/-");
        key_code(k);
        type("");
        ASSERT_EQ(watch->at_pause.size(), 2u);
        for (const std::string& shot : watch->at_pause) {
            EXPECT_EQ(shot.substr(0, 23 * 81), before.substr(0, 23 * 81));   // rows 1 to 23
            EXPECT_EQ(shot.substr(24 * 81), before.substr(24 * 81));         // the status line
        }
        EXPECT_EQ(watch->at_pause[0].substr(23 * 81, 26 + k.size()), "Carattere per istogramma: " + k);
        EXPECT_EQ(watch->cursor_at_pause[0], std::make_pair(24, 27 + static_cast<int>(k.size())));
        EXPECT_EQ(watch->cursor_at_pause[1].first, 24);
        EXPECT_EQ(s.histogram_char, k);
    }
}

}  // namespace
}  // namespace qm::testing_layout

namespace qm::testing_layout {
namespace {

class WidthSwitch : public LayoutRun {
protected:
    // Cells inside and far outside the 40-column window, a width, the modes and the bar
    // character of their own, locked title rows and a vertical split.
    void busy_sheet() {
        put(0, 0, "LL0Titolo");
        put(2, 19, "VG012");
        put(95, 511, "VG0A1*2");
        s.width_of(3) = 14;
        s.manual_recalc = 1;
        s.calc_by_rows = 1;
        s.histogram_char = "#";
        go(0, 2);
        type("/TH");
        go(3, 6);
        type("/WV");
        ASSERT_EQ(s.split_kind, "V");
        ASSERT_EQ(s.title_rows, 3);
    }
    void expect_cells_kept(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(s.text_at(0, 0), "LL0Titolo");
        EXPECT_EQ(s.text_at(2, 19), "VG012");
        EXPECT_EQ(s.text_at(95, 511), "VG0A1*2");
        const std::string file = saved();
        for (const char* record : {">CR512:(VG0)A1*2\r\n", ">C20:(VG0)12\r\n", ">A1:(LL0)Titolo\r\n"})
            EXPECT_NE(file.find(record), std::string::npos) << record << " missing in\n" << file;
    }
};

// 80 to 40 and back: the screen takes the new width and a new-sheet layout, the split and the
// titles go, the cursor is on A1; every cell stays and a Save afterwards holds them all; the
// running key loop takes the next key.
TEST_F(WidthSwitch, BothWaysKeepEveryCell) {
    busy_sheet();
    keys("/XM");
    then([&] { EXPECT_EQ(prompt_line(), "Video mode: 40 80"); });
    EXPECT_EQ(type("4"), "");
    EXPECT_EQ(s.screen_cols, 40);
    EXPECT_EQ(s.wide_mode, 0);
    EXPECT_EQ(s.layout_wide_mode, 1);
    EXPECT_EQ(plat->screen().columns(), 40);
    EXPECT_EQ(row(25).substr(0, 13), "QUILLMOR 2.1\xba");
    EXPECT_EQ(prompt_line(), "Premi '/' per il menu");
    EXPECT_EQ(row(4).substr(3, 9), "Titolo   ");
    EXPECT_EQ(s.window_split, 0);
    EXPECT_EQ(s.split_kind, "N");
    EXPECT_EQ(s.title_rows, 0);
    EXPECT_EQ(s.title_cols, 0);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.width_of(3), 9);
    EXPECT_EQ(s.visible_cols, 4);
    EXPECT_EQ(s.manual_recalc, 0);
    EXPECT_EQ(s.calc_by_rows, 0);
    EXPECT_EQ(s.histogram_char, "*");
    key_code(key::right);
    type("");
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_TRUE(saved_has("/X>A1:>B1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM4\r\n/W1\r\n"));
    expect_cells_kept("at 40 columns");

    EXPECT_EQ(type("/XM8"), "");
    EXPECT_EQ(s.screen_cols, 80);
    EXPECT_EQ(s.wide_mode, 1);
    EXPECT_EQ(s.layout_wide_mode, 0);
    EXPECT_EQ(plat->screen().columns(), 80);
    EXPECT_EQ(row(25).substr(0, 23), "  ZERANTO TAVOLK 2.1  \xba");
    EXPECT_EQ(s.visible_cols, 8);
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_TRUE(saved_has("/XM8\r\n/W1\r\n"));
    expect_cells_kept("at 80 columns again");
}

// The width the screen already has, or any other key: the prompt line is cleared and only
// the layout's width mode is set.  A monochrome display refuses the switch outright.
TEST_F(WidthSwitch, SameWidthOtherKeyAndMonochromeChangeNothing) {
    const char* const typed[] = {"/XM8", "/XM\x1b", "/XMQ"};
    for (const char* k : typed) {
        SCOPED_TRACE(k + 1);
        reset_program_state(s);
        ASSERT_EQ(start(), "");
        busy_sheet();
        s.layout_wide_mode = 2;
        EXPECT_EQ(type(k), "");
        EXPECT_EQ(prompt_line(), "");
        EXPECT_EQ(s.layout_wide_mode, 1);
        EXPECT_EQ(s.screen_cols, 80);
        EXPECT_EQ(plat->screen().columns(), 80);
        EXPECT_EQ(s.split_kind, "V");
        EXPECT_EQ(s.title_rows, 3);
        EXPECT_EQ(s.width_of(3), 14);
        EXPECT_EQ(s.histogram_char, "#");
    }
    s.video_segment = kMonochromeSegment;
    EXPECT_EQ(type("/XM"), "");
    EXPECT_EQ(prompt_line(), "Service: M > *");
    EXPECT_EQ(s.screen_cols, 80);
    EXPECT_EQ(s.split_kind, "V");
}

}  // namespace
}  // namespace qm::testing_layout
