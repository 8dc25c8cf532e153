// The window's pieces that need no display: keys, character set, cell glyphs, the picture of
// the text screen with its text cursor, the error box and the tone samples.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <unistd.h>

#include "platform/key_queue.h"
#include "platform/runtime_error.h"
#include "platform/window_font.h"
#include "platform/window_render.h"
#include "platform/window_sound.h"
#include "platform/window_wake.h"

#include <GL/freeglut.h>

namespace qm::testing_window {

using namespace qm::win;

TEST(WindowKeys, SpecialKeysBecomeScanCodes) {
    struct Case { int glut; bool ctrl; std::string want; };
    const Case cases[] = {
        {GLUT_KEY_UP, false, key::up},        {GLUT_KEY_DOWN, false, key::down},
        {GLUT_KEY_LEFT, false, key::left},    {GLUT_KEY_RIGHT, false, key::right},
        {GLUT_KEY_HOME, false, key::home},    {GLUT_KEY_END, false, key::end},
        {GLUT_KEY_PAGE_UP, false, key::pgup}, {GLUT_KEY_PAGE_DOWN, false, key::pgdn},
        {GLUT_KEY_INSERT, false, key::ins},   {GLUT_KEY_DELETE, false, key::del},
        {GLUT_KEY_HOME, true, key::ctrl_home}, {GLUT_KEY_END, true, key::ctrl_end},
        {GLUT_KEY_UP, true, key::up},         {GLUT_KEY_F1, false, ""},
        // Shift, Ctrl and Alt pressed alone (112 to 117) never reach the queue; 117 is also
        // Ctrl+End's scan code, which must not come from them.
        {112, false, ""}, {113, false, ""}, {114, false, ""}, {115, true, ""}, {116, false, ""}, {117, true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_special(c.glut, c.ctrl), c.want) << "glut key " << c.glut;
}

TEST(WindowKeys, CharactersBecomeCodePage437Bytes) {
    struct Case { unsigned char in; std::string want; };
    const Case cases[] = {
        {'a', "a"}, {'/', "/"}, {13, key::enter}, {27, key::esc}, {8, key::backspace}, {9, key::tab},
        {5, key::ctrl_e}, {127, key::del}, {0, ""},
        {0xE0, "\x85"}, {0xE8, "\x8A"}, {0xE9, "\x82"}, {0xF2, "\x95"}, {0xF9, "\x97"}, {0xEC, "\x8D"},
        {0xA3, "\x9C"}, {0xB0, "\xF8"}, {0xA4, ""}, {0xC0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_char(c.in), c.want) << "byte " << int(c.in);
}

TEST(WindowCharset, TableAgreesWithLatin1AndKnownGlyphs) {
    EXPECT_EQ(cp437_to_unicode(179), U'\u2502');
    EXPECT_EQ(cp437_to_unicode(186), U'\u2551');
    EXPECT_EQ(cp437_to_unicode(196), U'\u2500');
    EXPECT_EQ(cp437_to_unicode(205), U'\u2550');
    EXPECT_EQ(cp437_to_unicode(201), U'\u2554');
    EXPECT_EQ(cp437_to_unicode(219), U'\u2588');
    EXPECT_EQ(cp437_to_unicode(225), U'\u00DF');
    EXPECT_EQ(cp437_to_unicode(65), U'A');
    for (int b = 128; b < 256; ++b) {
        const char32_t u = cp437_to_unicode(static_cast<uint8_t>(b));
        if (u >= 0xA0 && u <= 0xFF) {
            EXPECT_EQ(latin1_to_cp437(static_cast<uint8_t>(u)), b) << b;
        }
    }
}

namespace {

// Number of separate ink runs along one edge of a glyph.
int runs(const std::vector<uint8_t>& cov, int w, int h, char edge) {
    const int n = (edge == 't' || edge == 'b') ? w : h;
    int count = 0;
    bool in = false;
    for (int i = 0; i < n; ++i) {
        int x = 0, y = 0;
        switch (edge) {
        case 't': x = i, y = 0; break;
        case 'b': x = i, y = h - 1; break;
        case 'l': x = 0, y = i; break;
        default: x = w - 1, y = i; break;
        }
        const bool ink = cov[y * w + x] > 127;
        if (ink && !in) ++count;
        in = ink;
    }
    return count;
}

}  // namespace

TEST(WindowGlyphs, LineCharactersMeetTheirNeighbours) {
    // Up, down, left, right: 0 none, 1 single, 2 double line reaching that edge of the cell.
    struct Case { int ch; const char* lines; };
    const Case cases[] = {
        {179, "1100"}, {186, "2200"}, {196, "0011"}, {205, "0022"}, {197, "1111"}, {206, "2222"},
        {201, "0202"}, {187, "0220"}, {200, "2002"}, {188, "2020"}, {218, "0101"}, {217, "1010"},
        {209, "0122"}, {210, "0211"}, {216, "1122"}, {215, "2211"}, {181, "1120"}, {199, "2201"},
    };
    for (auto [w, h] : {std::pair{8, 16}, std::pair{12, 24}, std::pair{10, 20}}) {
        for (const Case& c : cases) {
            std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
            ASSERT_TRUE(draw_box_glyph(c.ch, w, h, cov.data()));
            EXPECT_EQ(runs(cov, w, h, 't'), c.lines[0] - '0') << c.ch << " top, cell " << w << "x" << h;
            EXPECT_EQ(runs(cov, w, h, 'b'), c.lines[1] - '0') << c.ch << " bottom, cell " << w << "x" << h;
            EXPECT_EQ(runs(cov, w, h, 'l'), c.lines[2] - '0') << c.ch << " left, cell " << w << "x" << h;
            EXPECT_EQ(runs(cov, w, h, 'r'), c.lines[3] - '0') << c.ch << " right, cell " << w << "x" << h;
        }
    }
}

TEST(WindowGlyphs, DoubleCornerLeavesItsInsideOpen) {
    // In the corner of a double frame the two lines stay apart: the middle of the cell is empty.
    const int w = 12, h = 24;
    for (int ch : {201, 187, 200, 188, 206}) {
        std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
        draw_box_glyph(ch, w, h, cov.data());
        EXPECT_EQ(cov[(h / 2) * w + w / 2], 0) << ch;
    }
}

TEST(WindowGlyphs, BlocksFillTheirPart) {
    const int w = 8, h = 16;
    auto ink = [&](int ch, int x, int y) {
        std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
        draw_box_glyph(ch, w, h, cov.data());
        return cov[y * w + x] > 0;
    };
    EXPECT_TRUE(ink(219, 0, 0) && ink(219, 7, 15));
    EXPECT_TRUE(ink(220, 3, 15) && !ink(220, 3, 0));
    EXPECT_TRUE(ink(223, 3, 0) && !ink(223, 3, 15));
    EXPECT_TRUE(ink(221, 0, 8) && !ink(221, 7, 8));
    EXPECT_TRUE(ink(222, 7, 8) && !ink(222, 0, 8));
    std::vector<uint8_t> cov(static_cast<size_t>(w) * h, 0);
    EXPECT_FALSE(draw_box_glyph('A', w, h, cov.data()));
}

TEST(WindowFonts, BuiltInCellsAndTrueTypeFonts) {
    auto count_ink = [](const GlyphAtlas& a, int ch) {
        int n = 0;
        const uint8_t* c = a.cell(ch);
        for (int i = 0; i < a.cell_w * a.cell_h; ++i) n += c[i] > 0;
        return n;
    };
    auto builtin = builtin_atlas();
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin->cell_w, 8);
    EXPECT_EQ(builtin->cell_h, 16);
    EXPECT_GT(count_ink(*builtin, 'A'), 5);
    EXPECT_EQ(count_ink(*builtin, ' '), 0);
    EXPECT_EQ(count_ink(*builtin, 0), 0);

    // Without any TrueType font the small font still shows every printable character.
    GlyphAtlas small;
    small.coverage.assign(256 * 8 * 16, 0);
    for (int ch = 0; ch < 256; ++ch) draw_fallback_glyph(ch, 8, 16, small.cell(ch));
    for (int ch = 33; ch < 127; ++ch) EXPECT_GT(count_ink(small, ch), 0) << ch;

    EXPECT_EQ(atlas_from_font_file("/nonexistent/cour.ttf", 20, true), nullptr);
    const auto not_font = std::filesystem::temp_directory_path() / ("qm_not_a_font_" + std::to_string(getpid()) + ".ttf");
    std::ofstream(not_font) << "no font here";
    EXPECT_EQ(atlas_from_font_file(not_font.string(), 20, true), nullptr);
    std::filesystem::remove(not_font);

    const std::string mono = find_monospace_font(true);
    if (mono.empty()) GTEST_SKIP() << "no monospace TrueType font on this machine";
    auto tt = atlas_from_font_file(mono, 20, true);
    ASSERT_TRUE(tt);
    EXPECT_GE(tt->cell_h, 20);
    EXPECT_GE(tt->cell_w, 8);
    EXPECT_GT(count_ink(*tt, 'M'), 10);
    EXPECT_GT(count_ink(*tt, 0x85), 5);   // a grave: Italian text needs the accented letters
}

namespace {

TextScreen::Snapshot blank_screen(int attr = 0x07) {
    TextScreen::Snapshot s;
    s.cols = 80;
    s.rows = 25;
    s.cells.assign(80 * 25 * 2, 0);
    for (size_t i = 0; i < s.cells.size(); i += 2) {
        s.cells[i] = ' ';
        s.cells[i + 1] = static_cast<uint8_t>(attr);
    }
    return s;
}

uint32_t pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

void set_cell(TextScreen::Snapshot& s, int row, int col, int ch, int attr) {
    s.cells[(row * s.cols + col) * 2] = static_cast<uint8_t>(ch);
    s.cells[(row * s.cols + col) * 2 + 1] = static_cast<uint8_t>(attr);
}

}  // namespace

TEST(WindowPicture, CellsShowTheirColoursAndBlink) {
    auto atlas = builtin_atlas();
    TextScreen::Snapshot s = blank_screen();
    set_cell(s, 0, 0, 219, 0x1E);     // full block, yellow on blue: all yellow
    set_cell(s, 0, 1, ' ', 0x47);     // blank, red background
    set_cell(s, 1, 0, 219, 0x8F);     // blinking white block
    set_cell(s, 2, 0, 179, 0x70);     // black line on light grey
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    render_screen(s, *atlas, nullptr, true, rgba, w, h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 400);
    EXPECT_EQ(pixel(rgba, w, 3, 8), 0xFFFF55u);
    EXPECT_EQ(pixel(rgba, w, 8 + 3, 8), 0xAA0000u);
    EXPECT_EQ(pixel(rgba, w, 4, 16 + 8), 0xFFFFFFu);
    EXPECT_EQ(pixel(rgba, w, 4, 32 + 1), 0x000000u);   // the line runs through the top of the cell
    EXPECT_EQ(pixel(rgba, w, 0, 32 + 8), 0xAAAAAAu);
    EXPECT_EQ(pixel(rgba, w, 79 * 8 + 4, 24 * 16 + 8), 0x000000u);
    render_screen(s, *atlas, nullptr, false, rgba, w, h);
    EXPECT_EQ(pixel(rgba, w, 4, 16 + 8), 0x000000u);   // blinking ink hidden in the off phase
    EXPECT_EQ(pixel(rgba, w, 3, 8), 0xFFFF55u);

    // Forty columns: the same 25 rows, half as wide a picture.
    TextScreen::Snapshot narrow = s;
    narrow.cols = 40;
    narrow.cells.resize(40 * 25 * 2);
    render_screen(narrow, *atlas, nullptr, true, rgba, w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 400);
}

TEST(WindowPicture, OnlyChangedRowsArePaintedAgain) {
    auto atlas = builtin_atlas();
    TextScreen::Snapshot before = blank_screen();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    render_screen(before, *atlas, nullptr, true, rgba, w, h);
    Painted none = render_screen(before, *atlas, nullptr, true, rgba, w, h, &before);
    EXPECT_EQ(none.first_row, -1);

    TextScreen::Snapshot after = before;
    set_cell(after, 3, 10, 'X', 0x1F);
    set_cell(after, 5, 70, 205, 0x07);
    Painted some = render_screen(after, *atlas, nullptr, true, rgba, w, h, &before);
    EXPECT_EQ(some.first_row, 3);
    EXPECT_EQ(some.last_row, 5);
    std::vector<uint8_t> whole;
    render_screen(after, *atlas, nullptr, true, whole, w, h);
    EXPECT_EQ(rgba, whole);
}

// The text cursor: a bar low in its cell in the cell's ink, shown in the blink's on phase only;
// painting only what changed takes it away from the cell it left.
TEST(WindowPicture, TextCursorBlinksAtTheCursorAndMovesCleanly) {
    auto atlas = builtin_atlas();
    TextScreen::Snapshot s = blank_screen(0x1E);   // yellow on blue
    s.cur_row = 3;
    s.cur_col = 5;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const int x = 4 * 8 + 4, low = 2 * 16 + 13, high = 2 * 16 + 4;   // inside the cell at row 3, column 5
    render_screen(s, *atlas, nullptr, true, rgba, w, h);
    EXPECT_EQ(pixel(rgba, w, x, low), 0x0000AAu);   // not shown: only the background
    s.text_cursor = true;
    EXPECT_TRUE(has_blinking(s));
    render_screen(s, *atlas, nullptr, true, rgba, w, h);
    EXPECT_EQ(pixel(rgba, w, x, low), 0xFFFF55u);
    EXPECT_EQ(pixel(rgba, w, x, high), 0x0000AAu);   // the upper part of the cell stays clear
    render_screen(s, *atlas, nullptr, false, rgba, w, h);
    EXPECT_EQ(pixel(rgba, w, x, low), 0x0000AAu);

    render_screen(s, *atlas, nullptr, true, rgba, w, h);
    TextScreen::Snapshot moved = s;
    moved.cur_col = 6;
    render_screen(moved, *atlas, nullptr, true, rgba, w, h, &s);
    EXPECT_EQ(pixel(rgba, w, x, low), 0x0000AAu);
    EXPECT_EQ(pixel(rgba, w, x + 8, low), 0xFFFF55u);
    TextScreen::Snapshot hidden = moved;
    hidden.text_cursor = false;
    render_screen(hidden, *atlas, nullptr, true, rgba, w, h, &moved);
    std::vector<uint8_t> whole;
    render_screen(hidden, *atlas, nullptr, true, whole, w, h);
    EXPECT_EQ(rgba, whole);
}

// The program thread wakes the window once it has done a key's work: only when the screen, the
// text cursor or the window's look changed since the last call; a screen rewritten with the
// same contents, or a cursor moved while no text cursor shows, lets the window sleep.
TEST(WindowWake, OnlyAChangedScreenWakesTheWindow) {
    TextScreen screen;
    FrameWake wake;
    auto woken = [&] {
        pollfd pfd{wake.fd(), POLLIN, 0};
        const bool readable = ::poll(&pfd, 1, 0) == 1;
        wake.take();
        return readable;
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        uint64_t look;
        bool wakes;
    };
    const Step steps[] = {
        {"the first screen", [] {}, 0, true},
        {"nothing new", [] {}, 0, false},
        {"a text printed", [&] { screen.set_cursor_position(1, 1); screen.print_text("Ciao"); }, 0, true},
        {"rewritten alike", [&] { screen.set_cursor_position(1, 1); screen.print_text("Ciao"); }, 0, false},
        {"the cursor moved, no text cursor", [&] { screen.set_cursor_position(5, 5); }, 0, false},
        {"the text cursor shown", [&] { screen.show_text_cursor(true); }, 0, true},
        {"the text cursor moved", [&] { screen.set_cursor_position(6, 6); }, 0, true},
        {"one cell changed", [&] { screen.write_memory_byte(0, 'c'); }, 0, true},
        {"a new look (font, report)", [] {}, 1, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(wake.wake_if_changed(screen, step.look), step.wakes) << step.what;
        EXPECT_EQ(woken(), step.wakes) << step.what;
    }
    EXPECT_TRUE(wake.wake_if_changed(screen, 1, true));   // a new title wakes it whatever the screen
    EXPECT_TRUE(woken());
    for (int i = 0; i < 10000; ++i) wake.wake();   // calls beyond what the pipe holds are dropped
    EXPECT_TRUE(woken());
    EXPECT_FALSE(woken());
}

TEST(WindowErrorBox, TitleMessageAndButtonsStandInsideTheScreen) {
    const ErrorBox box = error_box_for(53, "open_file TAVOLK.INI");
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Unhandled Error #53");
    ASSERT_EQ(box.message.size(), 2u);
    EXPECT_EQ(box.message[0], "File not found");
    EXPECT_EQ(box.message[1], "in open_file TAVOLK.INI");
    EXPECT_EQ(error_box_for(62, "").message, std::vector<std::string>{"Input past end of file"});
    EXPECT_EQ(error_name(52), "Bad file name or number");
    EXPECT_EQ(error_name(258), "Invalid handle");

    const ErrorBox long_box = error_box_for(53, std::string(200, 'x'));
    for (int cols : {80, 40}) {
        for (const ErrorBox* b : {&box, &long_box}) {
            const ErrorBoxLayout l = error_box_layout(*b, cols, 25);
            EXPECT_GE(l.left, 0) << cols;
            EXPECT_LE(l.left + l.width, cols) << cols;
            EXPECT_EQ(l.top, (25 - l.height) / 2);
            EXPECT_GT(l.button_row, l.top);
            EXPECT_LT(l.button_row, l.top + l.height - 1);
            EXPECT_GT(l.button_col[0], l.left);                                  // Yes, then No, inside the frame
            EXPECT_LT(l.button_col[0] + l.button_width, l.button_col[1] + 1);
            EXPECT_LT(l.button_col[1] + l.button_width, l.left + l.width);
        }
    }
}

TEST(WindowErrorBox, ClicksFindTheButtons) {
    ErrorBox box = error_box_for(53, "open_file TAVOLK.INI");
    for (int cols : {80, 40}) {
        const ErrorBoxLayout l = error_box_layout(box, cols, 25);
        struct Case { int col, row, want; };
        const Case cases[] = {
            {l.button_col[0], l.button_row, 0},
            {l.button_col[0] + l.button_width - 1, l.button_row, 0},
            {l.button_col[1], l.button_row, 1},
            {l.button_col[1] + l.button_width - 1, l.button_row, 1},
            {l.button_col[0] - 1, l.button_row, -1},
            {l.button_col[0] + l.button_width, l.button_row, -1},   // between the two
            {l.button_col[1] + l.button_width, l.button_row, -1},
            {l.button_col[0], l.button_row - 1, -1},
            {l.button_col[1], l.button_row + 1, -1},
        };
        for (const Case& c : cases)
            EXPECT_EQ(error_box_button_at(box, cols, 25, c.col, c.row), c.want) << cols << ": " << c.col << "," << c.row;
    }
    box.shown = false;
    const ErrorBoxLayout l = error_box_layout(box, 80, 25);
    EXPECT_EQ(error_box_button_at(box, 80, 25, l.button_col[0], l.button_row), -1);
}

TEST(WindowErrorBox, IsDrawnOverTheScreenWithTheMarkedButton) {
    auto atlas = builtin_atlas();
    const TextScreen::Snapshot s = blank_screen(0x07);
    ErrorBox box = error_box_for(53, "open_file TAVOLK.INI");
    const ErrorBoxLayout l = error_box_layout(box, 80, 25);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Colour at the top left pixel of a cell.
    auto at = [&](int col, int row) { return pixel(rgba, w, col * 8, row * 16); };
    render_screen(s, *atlas, &box, true, rgba, w, h);
    EXPECT_EQ(at(l.left + l.width - 1, l.top), 0xAA0000u);          // the title bar
    EXPECT_EQ(at(l.left + 2, l.top + 1), 0xAAAAAAu);                // the body
    EXPECT_EQ(at(l.button_col[0] + 1, l.button_row), 0x0000AAu);   // the buttons
    EXPECT_EQ(at(l.button_col[1] + 1, l.button_row), 0x0000AAu);
    EXPECT_EQ(at(l.left - 1, l.top), 0x000000u);                    // the screen around it unchanged
    EXPECT_EQ(at(l.left, l.top + l.height), 0x000000u);

    // The marked button is bracketed: Yes at first, No after the mark moved.
    auto ink_at = [&](int col) {
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) ink += pixel(rgba, w, col * 8 + x, l.button_row * 16 + y) != 0x0000AAu;
        return ink;
    };
    EXPECT_GT(ink_at(l.button_col[0]), 0);
    EXPECT_EQ(ink_at(l.button_col[1]), 0);
    box.focus = 1;
    render_screen(s, *atlas, &box, true, rgba, w, h);
    EXPECT_EQ(ink_at(l.button_col[0]), 0);
    EXPECT_GT(ink_at(l.button_col[1]), 0);
}

TEST(WindowSound, ToneAndBeepSamples) {
    const int rate = 22050;
    const auto beep = ToneGenerator::samples(783.99, 0.2, 0.25, rate);
    ASSERT_EQ(beep.size(), static_cast<size_t>(0.45 * rate + 0.5));
    const size_t tone_end = static_cast<size_t>(0.2 * rate + 0.5);
    for (size_t i = tone_end; i < beep.size(); ++i) ASSERT_EQ(beep[i], 0) << i;
    // A square wave of about 784 Hz: about 2 x 784 x 0.2 sign changes in the tone.
    int changes = 0;
    for (size_t i = 1; i < tone_end; ++i) changes += (beep[i] > 0) != (beep[i - 1] > 0);
    EXPECT_NEAR(changes, 2 * 784 * 0.2, 4);
    // The error tone: 44 Hz for one tick of 1/18.2 s.
    const auto tick = ToneGenerator::samples(44, 1 / 18.2, 0, rate);
    EXPECT_EQ(tick.size(), static_cast<size_t>(rate / 18.2 + 0.5));
    EXPECT_TRUE(ToneGenerator::samples(0, 1, 0, rate).empty());
    EXPECT_TRUE(ToneGenerator::samples(440, -1, 0, rate).empty());
}

namespace {

// Mono samples of a wave file as OpenAL Soft's file output writes it (float or 16-bit).
std::vector<float> read_wave(const std::filesystem::path& file, int& rate) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8)); };
    auto u32 = [&](size_t at) { return u16(at) | (u16(at + 2) << 16); };
    std::vector<float> out;
    unsigned channels = 1, bits = 16;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.data() + at, 4);
        size_t size = u32(at + 4);
        if (id == "fmt ") {
            channels = u16(at + 10);
            rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            if (size == 0 || at + 8 + size > b.size()) size = b.size() - at - 8;
            const size_t frame = channels * bits / 8;
            for (size_t f = at + 8; f + frame <= at + 8 + size; f += frame) {
                if (bits == 32) {
                    float v;
                    std::memcpy(&v, b.data() + f, 4);
                    out.push_back(v);
                } else {
                    out.push_back(static_cast<int16_t>(u16(f)) / 32768.0f);
                }
            }
            break;
        }
        at += 8 + size + (size & 1);
    }
    return out;
}

// Waits until done() holds; false when it still does not after a minute.
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// An output that keeps what it is handed and holds each tone until the test lets it end.
class HeldOutput : public ToneOutput {
public:
    struct Shared {
        std::mutex mu;
        std::vector<std::vector<int16_t>> played;
        std::vector<int> rates;
        bool let_end = false;
        size_t count() {
            std::lock_guard<std::mutex> lock(mu);
            return played.size();
        }
    };
    explicit HeldOutput(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    void play(const std::vector<int16_t>& pcm, int rate,
              const std::function<bool(std::chrono::milliseconds)>& wait) override {
        {
            std::lock_guard<std::mutex> lock(shared_->mu);
            shared_->played.push_back(pcm);
            shared_->rates.push_back(rate);
        }
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(shared_->mu);
                if (shared_->let_end) return;
            }
            if (wait(std::chrono::milliseconds(5))) return;
        }
    }

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace

// What the tones hand to the sound library: the beep's samples at its pitch and length, and
// nothing of a tone asked for while another sounds; once it has ended the next one sounds.
// play() never waits for the sound.
TEST(WindowSound, HandsOverEachToneAndDropsOverlappingOnes) {
    auto shared = std::make_shared<HeldOutput::Shared>();
    {
        ToneGenerator tones(std::make_unique<HeldOutput>(shared));
        EXPECT_TRUE(tones.play(783.99, 0.2, 0.25));
        EXPECT_FALSE(tones.play(783.99, 0.2, 0.25));   // back at once, the first still sounds
        ASSERT_TRUE(eventually([&] { return shared->count() == 1; }));
        EXPECT_FALSE(tones.play(44, 1 / 18.2));         // still held: within the beep or its silence
        EXPECT_FALSE(tones.play(0, 1));
        {
            std::lock_guard<std::mutex> lock(shared->mu);
            shared->let_end = true;
        }
        EXPECT_TRUE(eventually([&] { return tones.play(44, 1 / 18.2); }));
        ASSERT_TRUE(eventually([&] { return shared->count() == 2; }));
    }
    const int rate = ToneGenerator::kRate;
    EXPECT_EQ(shared->rates, (std::vector<int>{rate, rate}));
    EXPECT_EQ(shared->played[0], ToneGenerator::samples(783.99, 0.2, 0.25, rate));
    EXPECT_EQ(shared->played[1], ToneGenerator::samples(44, 1 / 18.2, 0, rate));
}

namespace {

// OpenAL Soft's output that also counts the tones it has sounded to their end.
class CountedOutput : public ToneOutput {
public:
    explicit CountedOutput(std::atomic<int>& ended) : ended_(ended) {}
    void play(const std::vector<int16_t>& pcm, int rate,
              const std::function<bool(std::chrono::milliseconds)>& wait) override {
        inner_->play(pcm, rate, wait);
        ++ended_;
    }

private:
    std::unique_ptr<ToneOutput> inner_ = openal_output();
    std::atomic<int>& ended_;
};

}  // namespace

// Through OpenAL Soft's file output in place of a sound card: the library gets the beep whole,
// at its pitch, however long its mixing takes on a busy machine.
TEST(WindowSound, PlaysThroughOpenAl) {
    const auto dir = std::filesystem::temp_directory_path() / ("qm_window_sound_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto wav = dir / "out.wav";
    std::filesystem::remove(wav);
    std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers = wave\n[wave]\nfile = " << wav.string() << "\n";
    setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
    {
        std::atomic<int> ended{0};
        ToneGenerator tones(std::make_unique<CountedOutput>(ended));
        EXPECT_TRUE(tones.play(783.99, 0.2, 0.25));
        ASSERT_TRUE(eventually([&] { return ended == 1; }));
    }
    int rate = 0;
    const std::vector<float> s = read_wave(wav, rate);
    if (s.empty() || rate <= 0) GTEST_SKIP() << "OpenAL Soft wrote no file output here";
    // One stretch of sound: the beep, 0.2 s of a 784 Hz square wave (its faded ends below the
    // threshold).
    size_t first = s.size(), last = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > 0.02f) first = std::min(first, i), last = i;
    ASSERT_LT(first, last);
    EXPECT_NEAR(static_cast<double>(last - first) / rate, 0.2, 0.02);
    int changes = 0;
    for (size_t i = first + 1; i <= last; ++i) changes += (s[i] > 0) != (s[i - 1] > 0);
    EXPECT_NEAR(changes / 2.0 / (static_cast<double>(last - first) / rate), 784, 15);
    std::filesystem::remove_all(dir);
}

}  // namespace qm::testing_window
