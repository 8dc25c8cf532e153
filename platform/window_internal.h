// Pieces of the real window that need no window system: the character set, the palette,
// cell glyphs, the CPU picture of the text screen, key translation and error texts.
// The freeglut side (window_platform.cpp) puts them together.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace qm::win {

// Code page 437 byte -> Unicode code point (0 shows as a blank).
char32_t cp437_to_unicode(uint8_t byte);
// Latin-1 byte (as keyboards deliver it) -> code page 437 byte, or -1 when it has none.
int latin1_to_cp437(uint8_t byte);

// The 16 colours of the text-screen palette as 0xRRGGBB.
uint32_t palette_rgb(int colour);

// Glyph coverage bitmaps for the 256 characters at one cell size (0 = background, 255 = ink).
struct GlyphAtlas {
    int cell_w = 8, cell_h = 16;
    std::string source;                 // font file the glyphs came from ("" built in)
    std::vector<uint8_t> coverage;      // 256 cells of cell_w * cell_h bytes
    uint8_t* cell(int ch) { return coverage.data() + static_cast<size_t>(ch & 255) * cell_w * cell_h; }
    const uint8_t* cell(int ch) const {
        return coverage.data() + static_cast<size_t>(ch & 255) * cell_w * cell_h;
    }
};

// Draws the line-drawing and block characters (176 to 223) of one cell into coverage.
// Returns false for other characters.
bool draw_box_glyph(int ch, int w, int h, uint8_t* coverage);
// A small font of our own for ASCII, used when no TrueType font can be had.
void draw_fallback_glyph(int ch, int w, int h, uint8_t* coverage);

// Atlas rasterised from a TrueType file at a pixel height (bold: embolden a regular face);
// nullptr when the file is no usable font.
std::shared_ptr<GlyphAtlas> atlas_from_font_file(const std::string& file, int pixel_height, bool bold);
// 8 x 16 cells: a monospace font from fontconfig rasterised to fit, else the small font.
std::shared_ptr<GlyphAtlas> builtin_atlas();
// The file of a monospace (bold when asked) outline font found through fontconfig, or "".
std::string find_monospace_font(bool bold);

// The unhandled-error report, drawn over the text screen as a message box: a title bar, the
// message, "Continue?" and the buttons Yes and No.
struct ErrorBox {
    bool shown = false;
    std::string title;                  // "Unhandled Error #53"
    std::vector<std::string> message;   // code page 437 lines
    int focus = 0;                      // the button that Enter chooses: 0 Yes, 1 No
};
// The box for an error: its number in the title; the error's name (from the platform's one
// table) and the failing operation as the message.
ErrorBox error_box_for(int code, const std::string& operation);

// Where the box stands on a screen of cols x rows cells (0-based cells): centred, of a fixed
// height, the two buttons side by side on one row around the middle column.
struct ErrorBoxLayout {
    int left = 0, top = 0, width = 0, height = 0;
    int button_row = 0, button_width = 0;
    int button_col[2] = {0, 0};   // first column of Yes and of No
};
ErrorBoxLayout error_box_layout(const ErrorBox& box, int cols, int rows);
// The button at a screen cell: 0 Yes, 1 No, -1 none.
int error_box_button_at(const ErrorBox& box, int cols, int rows, int col, int row);

// Paints the screen copy into rgba (width cols*cell_w, height rows*cell_h, 4 bytes a pixel).
// blink_on: phase of blinking characters (attribute bit 7) and of the text cursor.  With
// `previous` (what rgba shows now, same size and font) only the cells that differ are painted.
// Gives the first and last text row painted (-1, -1 when nothing changed).
struct Painted { int first_row = -1, last_row = -1; };
Painted render_screen(const TextScreen::Snapshot& snap, const GlyphAtlas& atlas, const ErrorBox* box,
                      bool blink_on, std::vector<uint8_t>& rgba, int& width, int& height,
                      const TextScreen::Snapshot* previous = nullptr);
// True when something on the screen blinks: a character with the blink bit, or the text cursor.
bool has_blinking(const TextScreen::Snapshot& snap);
// True when two copies of the screen look the same: the same cells, and the same text cursor
// (its place counts only while it shows).
bool same_picture(const TextScreen::Snapshot& a, const TextScreen::Snapshot& b);

// freeglut input -> KeyCode ("" when the key never reaches the queue).
std::string key_from_char(unsigned char key);
std::string key_from_special(int glut_key, bool ctrl);

// The program thread's call to the window's main loop, through a pipe the loop waits on beside
// the display's connection: once the program has done a key's work and waits for the next key,
// a screen that changed since the last call wakes the window to draw it at once (rather than at
// its next tick); a screen merely rewritten with the same contents wakes nothing, so an idle
// program lets the window sleep.
class FrameWake {
public:
    FrameWake();
    ~FrameWake();
    FrameWake(const FrameWake&) = delete;
    FrameWake& operator=(const FrameWake&) = delete;
    // Readable while a call waits.
    int fd() const { return fds_[0]; }
    // Program thread: wakes the window when the screen looks different from the last call's,
    // when the window's look (font, error report) changed, or `always`.  True when it woke it.
    bool wake_if_changed(const TextScreen& screen, uint64_t look, bool always = false);
    void wake();
    // Window thread: takes every waiting call.
    void take();
private:
    int fds_[2] = {-1, -1};
    uint64_t woken_version_ = ~0ull, woken_look_ = ~0ull;
    TextScreen::Snapshot woken_;
};

// Tones through OpenAL on a thread of their own: play() never waits, a tone asked for while
// one plays is dropped, and without an audio device nothing sounds and nothing fails.
class ToneGenerator {
public:
    ToneGenerator();
    ~ToneGenerator();
    // A square wave of hz for `seconds`, then `silence` seconds in which no other tone starts.
    // False when dropped.
    bool play(double hz, double seconds, double silence = 0.0);
    // Samples of a request (mono 16-bit), for the player and for tests.
    static std::vector<int16_t> samples(double hz, double seconds, double silence, int rate);
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm::win
