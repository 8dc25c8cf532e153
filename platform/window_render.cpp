// The window's picture of the text screen, drawn on the CPU: code page 437, the text-screen palette,
// line-drawing and block characters as rectangles, a small fallback font, key translation.
#include <GL/freeglut.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/key_queue.h"
#include "platform/runtime_error.h"
#include "platform/window_render.h"

namespace qm::win {

namespace {

// Unicode code point of each code page 437 byte, indexed by the byte. cp437_to_unicode reads it
// directly and latin1_to_cp437 searches its upper half, so changing an entry changes both
// conversions.
constexpr std::array<char16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The 16 text-screen colours as 0xRRGGBB, indexed by a 4-bit colour. paint_cell takes the
// foreground from all 16 but the background only from the first 8, because attribute bit 7 means
// blink.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// Lines of the characters 179 to 218: weight up, down, left, right (0 none, 1 single, 2 double).
constexpr const char* kBoxLines[40] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",  // 179-188
    "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",  // 189-198
    "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",  // 199-208
    "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // 209-218
};

// Fills rectangles in a row-major coverage buffer of w × h bytes. The clipping lets callers pass
// rectangles with negative or oversized corners, which happens for a double line's band when its
// offset is larger than the cell's middle.
struct Painter {
    int w, h;
    uint8_t* cov;
    void fill(int x0, int y0, int x1, int y1, uint8_t v) {   // [x0,x1) x [y0,y1), clipped
        // After clamping, a rectangle with x1 <= x0 or y1 <= y0 paints nothing, so an empty
        // segment needs no special case.
        x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, w), y1 = std::min(y1, h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) cov[y * w + x] = v;
    }
};

// Precondition: ch is 179 to 218, the only characters draw_box_glyph passes here. Each line runs
// from the cell's middle to its edge, so neighbouring cells join up.
void draw_lines(int ch, int w, int h, uint8_t* cov) {
    // d has exactly four digit characters, read as weights for up, down, left and right.
    const char* d = kBoxLines[ch - 179];
    const int up = d[0] - '0', down = d[1] - '0', left = d[2] - '0', right = d[3] - '0';
    Painter p{w, h, cov};
    // For an 8 × 16 cell: t = max(1, 8/8) = 1, g = max(2, 24/16) = 2, lo = 0. A 16 × 32 cell gives
    // t = 2, g = 3, lo = -1.
    const int t = std::max(1, std::min(w, h) / 8);              // line thickness
    // g is at least t + 1, so the two lines of a double, at c-g+lo and c+g+lo, always leave a gap
    // of at least t + 2 pixels. In the 8 × 16 cell the lines are at 2 and 6, with a gap of 3 to 5.
    const int g = std::max(t + 1, (std::min(w, h) * 3) / 16);   // offset of each line of a double
    // Centres the thickness on c: t = 2 gives lo = -1, covering c-1 and c.
    const int lo = -(t / 2);                                    // a line at c covers [c+lo, c+lo+t)
    // Where a segment stops depends on the heaviest line crossing its axis, so a single line
    // meeting a double one ends at the double's nearer line rather than running through its gap.
    const int vert = std::max(up, down), horiz = std::max(left, right);
    // Ends of the segments along one axis with its middle c, by the weight of the lines across.
    // Towards the start (0) of the axis the segment runs from 0 to near_end; towards the far
    // side it runs from far_start to the edge.
    struct Ends { int thick, hollow, single; };
    // Ends for the segment from the axis's start. Take an 8 × 16 cell, an up segment with horiz 2,
    // and c = 8. thick is 11, reaching past the lower horizontal line at row 10. hollow is 10, so
    // the gap stops just above that line. single is 7, so it ends on the upper line at row 6. With
    // no crossing line all three are c+lo+t = 9, one past the middle.
    auto near_end = [&](int c, int across) {
        if (across == 2) return Ends{c + g + lo + t, c + g + lo, c - g + lo + t};
        if (across == 1) return Ends{c + lo + t, c + lo, c + lo + t};
        return Ends{c + lo + t, c + lo + t, c + lo + t};
    };
    // Mirror of near_end for the segment to the far edge. In the same cell with horiz 2, a down
    // double's band starts at the upper line (6) and its gap at 7, while a down single starts at
    // the lower line (10). With nothing across, all start at c+lo = 8, so opposite segments
    // overlap at the middle.
    auto far_start = [&](int c, int across) {
        if (across == 2) return Ends{c - g + lo, c - g + lo + t, c + g + lo};
        if (across == 1) return Ends{c + lo, c + lo + t, c + lo};
        return Ends{c + lo, c + lo, c + lo};
    };
    // Middles round down: an 8-wide cell has cx = 4, a 16-high one cy = 8.
    const int cx = w / 2, cy = h / 2;
    // u and dn are the vertical segments, so they end by the horizontal weight; l and r end by the
    // vertical weight.
    const Ends u = near_end(cy, horiz), dn = far_start(cy, horiz);
    const Ends l = near_end(cx, vert), r = far_start(cx, vert);
    // Double lines: a band as wide as both lines, then the gap between them taken out.
    const int bx0 = cx - g + lo, bx1 = cx + g + lo + t, by0 = cy - g + lo, by1 = cy + g + lo + t;
    // Bands for all four sides are drawn before any gap is cleared, so one side's band cannot
    // cover a gap already cleared for another side.
    if (up == 2) p.fill(bx0, 0, bx1, u.thick, 255);
    if (down == 2) p.fill(bx0, dn.thick, bx1, h, 255);
    if (left == 2) p.fill(0, by0, l.thick, by1, 255);
    if (right == 2) p.fill(r.thick, by0, w, by1, 255);
    // Clears the space between a double's two lines, t in from each side of the band. In the 8 ×
    // 16 example columns 3 to 5 go dark, leaving lines at 2 and 6.
    if (up == 2) p.fill(bx0 + t, 0, bx1 - t, u.hollow, 0);
    if (down == 2) p.fill(bx0 + t, dn.hollow, bx1 - t, h, 0);
    if (left == 2) p.fill(0, by0 + t, l.hollow, by1 - t, 0);
    if (right == 2) p.fill(r.hollow, by0 + t, w, by1 - t, 0);
    // Single lines, drawn last.
    if (up == 1) p.fill(cx + lo, 0, cx + lo + t, u.single, 255);
    if (down == 1) p.fill(cx + lo, dn.single, cx + lo + t, h, 255);
    // A horizontal single covers rows cy+lo to cy+lo+t-1, row 8 in an 8 × 16 cell, the row where
    // two vertical singles with nothing across overlap.
    if (left == 1) p.fill(0, cy + lo, l.single, cy + lo + t, 255);
    if (right == 1) p.fill(r.single, cy + lo, w, cy + lo + t, 255);
}

// 5 x 7 glyphs of the printable ASCII characters, a row per byte (bit 4 leftmost).
constexpr uint8_t kSmallFont[95][7] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04},
    {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}, {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A},
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}, {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03},
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}, {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00},
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}, {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08},
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}, {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}, {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}, {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00},
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
    {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}, {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08},
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}, {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00},
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}, {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04},
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}, {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11},
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}, {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}, {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}, {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}, {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}, {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}, {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}, {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}, {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E},
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}, {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E},
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F},
    {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}, {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E},
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}, {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E},
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}, {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E},
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}, {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12},
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11},
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}, {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E},
    {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}, {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01},
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}, {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E},
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}, {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D},
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}, {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A},
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}, {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E},
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}, {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02},
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08},
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00},
};

// Latin-1 letters U+00C0..U+00FF without their accents, for the small font.
constexpr const char* kPlainLatin1 = "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYPsaaaaaaaceeeeiiiidnooooo/ouuuuypy";

// Writes without clipping. Callers keep x and y inside the w-wide buffer; draw_fallback_glyph
// tests px and py first.
void put_pixel(uint8_t* cov, int w, int x, int y, uint8_t v) { cov[y * w + x] = v; }

}  // namespace

// Any byte indexes the 256 entries, so there is no out-of-range case.
char32_t cp437_to_unicode(uint8_t byte) { return kCp437[byte]; }

// ASCII passes through unchanged. A Latin-1 byte equals its Unicode code point, so a byte of 0x80
// or more is looked up by searching the upper half for that code point. The first matching byte
// wins, and a character code page 437 lacks gives -1.
int latin1_to_cp437(uint8_t byte) {
    if (byte < 0x80) return byte;
    for (int i = 128; i < 256; ++i)
        if (kCp437[i] == byte) return i;
    return -1;
}

// Only the low 4 bits count: colour 17 gives the same as 1, and -1 gives 15.
uint32_t palette_rgb(int colour) { return kPalette[colour & 15]; }

// Clears the whole cell, then draws 176 to 178 as dot patterns, 219 to 223 as filled blocks, and
// 179 to 218 through draw_lines. The coverage written is only 0 or 255.
bool draw_box_glyph(int ch, int w, int h, uint8_t* cov) {
    if (ch < 176 || ch > 223) return false;
    Painter p{w, h, cov};
    p.fill(0, 0, w, h, 0);
    // 176 lights one pixel in eight: even rows, every fourth column, shifted by two on every other
    // lit row. 177 lights half in a checkerboard. 178 lights all but one in eight, its dark pixels
    // placed like 176's lit ones but shifted by two columns.
    if (ch <= 178) {   // light, medium and dark shade: a regular pattern of dots
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                bool on;
                if (ch == 176) on = (y % 2 == 0) && ((x + (y / 2) * 2) % 4 == 0);
                else if (ch == 177) on = (x + y) % 2 == 0;
                else on = !((y % 2 == 0) && ((x + (y / 2) * 2) % 4 == 2));
                if (on) put_pixel(cov, w, x, y, 255);
            }
        return true;
    }
    switch (ch) {
    // Halves use integer division: with h = 16, 220 lights rows 8 to 15 and 223 rows 0 to 7. An
    // odd size gives the larger half to 220 and 222.
    case 219: p.fill(0, 0, w, h, 255); return true;
    case 220: p.fill(0, h / 2, w, h, 255); return true;
    case 221: p.fill(0, 0, w / 2, h, 255); return true;
    case 222: p.fill(w / 2, 0, w, h, 255); return true;
    case 223: p.fill(0, 0, w, h / 2, 255); return true;
    default: draw_lines(ch, w, h, cov); return true;
    }
}

// Clears the cell and gives box and block characters their drawn shapes. Any other character gets
// a 5 × 7 glyph of the small font, scaled into the cell.
void draw_fallback_glyph(int ch, int w, int h, uint8_t* cov) {
    std::memset(cov, 0, static_cast<size_t>(w) * h);
    if (draw_box_glyph(ch, w, h, cov)) return;
    char32_t u = kCp437[ch & 255];
    // Accented Latin-1 letters borrow a plain character from kPlainLatin1, whose 64 characters
    // match U+00C0 to U+00FF one by one, since the small font has only ASCII.
    if (u >= 0xC0 && u <= 0xFF) u = static_cast<unsigned char>(kPlainLatin1[u - 0xC0]);
    // Integer scales: an 8 × 16 cell gives sx = 1, sy = 2, ox = 1 and oy = max(0, 1 - 1) = 0, so
    // the glyph covers columns 1 to 5 and rows 0 to 13. The half step subtracted from oy lifts the
    // glyph slightly.
    const int sx = std::max(1, w / 7), sy = std::max(1, h / 8);
    const int ox = (w - 5 * sx) / 2, oy = std::max(0, (h - 7 * sy) / 2 - sy / 2);
    // Anything still outside printable ASCII gets a placeholder box, unless it is a blank: byte 0
    // or the no-break space.
    if (u < 0x20 || u > 0x7E) {
        if (ch == 0 || ch == 32 || u == 0xA0) return;
        Painter p{w, h, cov};   // a character the small font lacks: a hollow box
        // In the 8 × 16 cell the box fills columns 1 to 5, rows 2 to 13. Its inside, columns 2 to
        // 4 and rows 4 to 11, is then cleared again.
        p.fill(ox, oy + sy, ox + 5 * sx, oy + 7 * sy, 255);
        p.fill(ox + sx, oy + 2 * sy, ox + 4 * sx, oy + 6 * sy, 0);
        return;
    }
    // Glyph rows start at the space character, so u is offset by 0x20. Each set bit becomes an sx
    // × sy block, clipped to the cell.
    const uint8_t* rows = kSmallFont[u - 0x20];
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
            if (rows[r] & (0x10 >> c))
                for (int y = 0; y < sy; ++y)
                    for (int x = 0; x < sx; ++x) {
                        int px = ox + c * sx + x, py = oy + r * sy + y;
                        if (px >= 0 && px < w && py >= 0 && py < h) put_pixel(cov, w, px, py, 255);
                    }
}

// Comparing cells compares characters and attributes together. The cursor's row and column are
// ignored while it is hidden, so moving a hidden cursor is no change.
bool same_picture(const TextScreen::Snapshot& a, const TextScreen::Snapshot& b) {
    return a.cols == b.cols && a.rows == b.rows && a.cells == b.cells && a.text_cursor == b.text_cursor &&
           (!a.text_cursor || (a.cur_row == b.cur_row && a.cur_col == b.cur_col));
}

// A shown cursor always counts, since it blinks. Otherwise each attribute byte, at the odd
// positions of the interleaved character/attribute bytes, is tested for bit 7.
bool has_blinking(const TextScreen::Snapshot& snap) {
    if (snap.text_cursor) return true;
    for (size_t i = 1; i < snap.cells.size(); i += 2)
        if (snap.cells[i] & 0x80) return true;
    return false;
}

namespace {

// Blends background and foreground per channel by the coverage byte, rounding to nearest: a = 128
// between black and white gives (255·128 + 127) / 255 = 128. A blinking cell in its off phase uses
// coverage 0, so only its background shows. stride is the picture's width in pixels.
void paint_cell(const GlyphAtlas& atlas, int ch, int attr, bool blink_on, uint8_t* rgba, int stride,
                int px, int py) {
    // Foreground comes from bits 0 to 3 of attr, background from bits 4 to 6; bit 7 is the blink
    // bit tested next.
    const uint32_t fg = kPalette[attr & 15], bg = kPalette[(attr >> 4) & 7];
    const bool hide = (attr & 0x80) && !blink_on;
    const uint8_t* cov = atlas.cell(ch);
    for (int y = 0; y < atlas.cell_h; ++y) {
        uint8_t* out = rgba + (static_cast<size_t>(py + y) * stride + px) * 4;
        for (int x = 0; x < atlas.cell_w; ++x, out += 4) {
            const int a = hide ? 0 : cov[y * atlas.cell_w + x];
            for (int k = 0; k < 3; ++k) {
                // k = 0, 1, 2 take red, green and blue from the 0xRRGGBB value, in the RGBA byte
                // order of the picture.
                const int shift = 16 - 8 * k;
                const int f = (fg >> shift) & 255, b = (bg >> shift) & 255;
                out[k] = static_cast<uint8_t>((b * (255 - a) + f * a + 127) / 255);
            }
            out[3] = 255;
        }
    }
}

// The text cursor: a bar over the lower part of the cell in the cell's foreground colour, as
// a text screen's cursor shows.
void paint_text_cursor(const GlyphAtlas& atlas, int attr, uint8_t* rgba, int stride, int px, int py) {
    // Overwrites only the colour bytes; alpha stays as paint_cell left it. For a 16-pixel cell,
    // bottom = 15 and top = 13, so rows 13 and 14 are covered. Short cells still get a bar of at
    // least two rows, with at least one row below it.
    const uint32_t fg = kPalette[attr & 15];
    const int bottom = atlas.cell_h - std::max(1, atlas.cell_h / 16);
    const int top = bottom - std::max(2, atlas.cell_h / 8);
    for (int y = std::max(0, top); y < bottom; ++y) {
        uint8_t* out = rgba + (static_cast<size_t>(py + y) * stride + px) * 4;
        for (int x = 0; x < atlas.cell_w; ++x, out += 4) {
            out[0] = static_cast<uint8_t>(fg >> 16);
            out[1] = static_cast<uint8_t>(fg >> 8);
            out[2] = static_cast<uint8_t>(fg);
        }
    }
}

// Colours of the error box: title bar white on red, body black on light grey, buttons on blue
// (the one Enter chooses in bright white).
constexpr int kBoxTitleAttr = 0x4F, kBoxBodyAttr = 0x70, kButtonAttr = 0x17, kFocusButtonAttr = 0x1F;
constexpr int kBoxHeight = 10;   // title, blank, two message lines, blank, question, blank, buttons, blank, frame
constexpr int kButtonWidth = 9;
constexpr const char* kButtonLabels[2] = {"Yes", "No"};
const std::string kQuestion = "Continue?";

// Paints over the already rendered cells, clipping every cell to the screen. The title bar is the
// box's top edge. The sides are character 179, and the bottom row is 192, 196 and 217, all in the
// body colours.
void paint_error_box(const ErrorBox& box, const GlyphAtlas& atlas, int cols, int rows, uint8_t* rgba,
                     int stride) {
    const ErrorBoxLayout l = error_box_layout(box, cols, rows);
    auto put = [&](int col, int row, int ch, int attr) {
        if (col < 0 || col >= cols || row < 0 || row >= rows) return;
        paint_cell(atlas, ch, attr, true, rgba, stride, col * atlas.cell_w, row * atlas.cell_h);
    };
    // Writes exactly room cells: shorter text is padded with spaces in the same attribute, and
    // longer text is cut, which is how overlong message lines stop at the frame.
    auto text = [&](int col, int row, const std::string& t, int attr, int room) {
        for (int i = 0; i < room; ++i)
            put(col + i, row, i < static_cast<int>(t.size()) ? static_cast<uint8_t>(t[i]) : ' ', attr);
    };
    const int inner = l.width - 4;   // text room between the frame and a blank on each side
    text(l.left, l.top, " " + box.title, kBoxTitleAttr, l.width);
    for (int r = 1; r < l.height - 1; ++r) {
        put(l.left, l.top + r, 179, kBoxBodyAttr);
        text(l.left + 1, l.top + r, "", kBoxBodyAttr, l.width - 2);
        put(l.left + l.width - 1, l.top + r, 179, kBoxBodyAttr);
    }
    // Only the first two message lines fit; error_box_for makes at most two.
    for (int i = 0; i < 2 && i < static_cast<int>(box.message.size()); ++i)
        text(l.left + 2, l.top + 2 + i, box.message[i], kBoxBodyAttr, inner);
    text(l.left + 2, l.top + 5, kQuestion, kBoxBodyAttr, inner);
    for (int b = 0; b < 2; ++b) {
        const std::string label = kButtonLabels[b];
        // With button_width 9, "Yes" gets pad 3 and becomes "   Yes   ". "No" also gets pad 3 and
        // is filled to "   No    ". The marked button has its end spaces replaced by brackets, as
        // in "[  Yes  ]".
        const int pad = (l.button_width - static_cast<int>(label.size())) / 2;
        std::string face = std::string(static_cast<size_t>(pad), ' ') + label;
        face.resize(static_cast<size_t>(l.button_width), ' ');
        if (box.focus == b) face.front() = '[', face.back() = ']';
        text(l.button_col[b], l.button_row, face, box.focus == b ? kFocusButtonAttr : kButtonAttr, l.button_width);
    }
    put(l.left, l.top + l.height - 1, 192, kBoxBodyAttr);
    for (int c = 1; c < l.width - 1; ++c) put(l.left + c, l.top + l.height - 1, 196, kBoxBodyAttr);
    put(l.left + l.width - 1, l.top + l.height - 1, 217, kBoxBodyAttr);
}

}  // namespace

// The first message line is error_name's text for the code. A second line, "in " plus the
// operation, is added only when an operation is given.
ErrorBox error_box_for(int code, const std::string& operation) {
    ErrorBox box;
    box.shown = true;
    box.title = "Unhandled Error #" + std::to_string(code);
    box.message.push_back(error_name(code));
    if (!operation.empty()) box.message.push_back("in " + operation);
    return box;
}

// On an 80 × 25 screen whose longest need is 30 columns: width 30 (at least 2 × 9 + 8 = 26), left
// 25, height 10, top 7, buttons on row 14. The buttons follow the screen's middle column, not the
// box's left edge, so at 80 columns Yes covers 30 to 38 and No covers 41 to 49.
ErrorBoxLayout error_box_layout(const ErrorBox& box, int cols, int rows) {
    // The title needs its own length plus two columns. The question and each message line need
    // four more, for the frame and a blank on each side.
    size_t longest = std::max(box.title.size() + 2, kQuestion.size() + 4);
    for (const std::string& m : box.message) longest = std::max(longest, m.size() + 4);
    ErrorBoxLayout l;
    // Wide enough for the two buttons with room around them, at most the screen less a column
    // each side; longer message lines are cut at the frame.
    l.width = std::clamp(static_cast<int>(longest), 2 * kButtonWidth + 8, std::max(1, cols - 2));
    l.height = std::min(kBoxHeight, rows);
    l.left = (cols - l.width) / 2;
    l.top = (rows - l.height) / 2;
    l.button_row = l.top + l.height - 3;
    l.button_width = kButtonWidth;
    const int middle = cols / 2;
    l.button_col[0] = middle - 1 - kButtonWidth;
    l.button_col[1] = middle + 1;
    return l;
}

// Uses the same layout as paint_error_box, so the clickable cells are the painted button faces. A
// hidden box never has a button.
int error_box_button_at(const ErrorBox& box, int cols, int rows, int col, int row) {
    if (!box.shown) return -1;
    const ErrorBoxLayout l = error_box_layout(box, cols, rows);
    if (row != l.button_row) return -1;
    for (int b = 0; b < 2; ++b)
        if (col >= l.button_col[b] && col < l.button_col[b] + l.button_width) return b;
    return -1;
}

// Works in two modes. A whole repaint clears rgba and paints every cell. An incremental one
// repaints only cells whose character, attribute or cursor state differ from previous, and reports
// the rows touched so the caller can upload just those. At least one column and one row keep the
// picture non-empty.
Painted render_screen(const TextScreen::Snapshot& snap, const GlyphAtlas& atlas, const ErrorBox* box,
                      bool blink_on, std::vector<uint8_t>& rgba, int& width, int& height,
                      const TextScreen::Snapshot* previous) {
    const int cols = std::max(1, snap.cols), rows = std::max(1, snap.rows);
    width = cols * atlas.cell_w;
    height = rows * atlas.cell_h;
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    const bool boxed = box && box->shown;
    // A change of size, a buffer of the wrong size, or a shown error box forces a whole repaint.
    // The box is drawn over the cells, so the cells under it are painted fresh each time.
    const bool whole = !previous || previous->cols != snap.cols || previous->rows != snap.rows ||
                       previous->cells.size() != snap.cells.size() || rgba.size() != bytes || boxed;
    if (whole) rgba.assign(bytes, 0);
    // The cells under the text cursor, now and before, are painted again whenever it is shown
    // or was shown.
    auto is_cursor_cell = [&](const TextScreen::Snapshot& s, int r, int c) {
        // Snapshot cursor positions are 1-based, hence r + 1 and c + 1.
        return s.text_cursor && s.cur_row == r + 1 && s.cur_col == c + 1;
    };
    Painted painted;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const size_t at = (static_cast<size_t>(r) * cols + c) * 2;
            // Past the end of a cells vector shorter than the screen, cells read as spaces on
            // attribute 7.
            const int ch = at < snap.cells.size() ? snap.cells[at] : 32;
            const int attr = at + 1 < snap.cells.size() ? snap.cells[at + 1] : 7;
            const bool cursor_here = is_cursor_cell(snap, r, c);
            // An unchanged cell is skipped only when the cursor is neither there now nor was there
            // before, so the cell a cursor leaves is restored.
            if (!whole && previous->cells[at] == ch && previous->cells[at + 1] == attr && !cursor_here &&
                !is_cursor_cell(*previous, r, c))
                continue;
            paint_cell(atlas, ch, attr, blink_on, rgba.data(), width, c * atlas.cell_w, r * atlas.cell_h);
            // The bar is drawn only in the on phase; in the off phase the cell stays without it,
            // which makes the cursor blink.
            if (cursor_here && blink_on)
                paint_text_cursor(atlas, attr, rgba.data(), width, c * atlas.cell_w, r * atlas.cell_h);
            if (painted.first_row < 0) painted.first_row = r;
            painted.last_row = r;
        }
    if (!boxed) return painted;
    paint_error_box(*box, atlas, cols, rows, rgba.data(), width);
    // With the box shown, the whole picture counts as painted.
    return Painted{0, rows - 1};
}

// Byte 127 becomes the delete key, byte 0 is dropped, and other ASCII bytes pass through as
// one-character keys. Higher Latin-1 bytes become their code page 437 byte, or are dropped when it
// has none.
std::string key_from_char(unsigned char key) {
    if (key == 127) return key::del;
    if (key == 0) return "";
    if (key < 128) return std::string(1, static_cast<char>(key));
    const int cp = latin1_to_cp437(key);
    return cp < 0 ? "" : std::string(1, static_cast<char>(cp));
}

std::string key_from_special(int glut_key, bool ctrl) {
    switch (glut_key) {
    case GLUT_KEY_UP: return key::up;
    case GLUT_KEY_DOWN: return key::down;
    case GLUT_KEY_LEFT: return key::left;
    case GLUT_KEY_RIGHT: return key::right;
    // Ctrl changes only Home and End; every other special key ignores it.
    case GLUT_KEY_HOME: return ctrl ? key::ctrl_home : key::home;
    case GLUT_KEY_END: return ctrl ? key::ctrl_end : key::end;
    case GLUT_KEY_PAGE_UP: return key::pgup;
    case GLUT_KEY_PAGE_DOWN: return key::pgdn;
    case GLUT_KEY_INSERT: return key::ins;
    case GLUT_KEY_DELETE: return key::del;
    default: return "";   // function keys, Shift, Ctrl, Alt and the like alone
    }
}

}  // namespace qm::win
