// The real window's fonts: glyph atlases from a TrueType file or from fontconfig's monospace font.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm::win {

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

// Atlas rasterised from a TrueType file at a pixel height (bold: embolden a regular face);
// nullptr when the file is no usable font.
std::shared_ptr<GlyphAtlas> atlas_from_font_file(const std::string& file, int pixel_height, bool bold);
// 8 x 16 cells: a monospace font from fontconfig rasterised to fit, else the small font.
std::shared_ptr<GlyphAtlas> builtin_atlas();
// The file of a monospace (bold when asked) outline font found through fontconfig, or "".
std::string find_monospace_font(bool bold);

}  // namespace qm::win
