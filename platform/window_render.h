// Pieces of the real window that need no window system: the character set, the palette, cell
// glyphs, the CPU picture of the text screen, key translation and the error box.  The freeglut
// side (window_platform.cpp) puts them together.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_screen.h"
#include "platform/window_font.h"

namespace qm::win {

// Code page 437 byte -> Unicode code point (0 shows as a blank).
char32_t cp437_to_unicode(uint8_t byte);
// Latin-1 byte (as keyboards deliver it) -> code page 437 byte, or -1 when it has none.
int latin1_to_cp437(uint8_t byte);

// The 16 colours of the text-screen palette as 0xRRGGBB.
uint32_t palette_rgb(int colour);

// Draws the line-drawing and block characters (176 to 223) of one cell into coverage.
// Returns false for other characters.
bool draw_box_glyph(int ch, int w, int h, uint8_t* coverage);
// A small font of our own for ASCII, used when no TrueType font can be had.
void draw_fallback_glyph(int ch, int w, int h, uint8_t* coverage);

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

}  // namespace qm::win
