// Cell glyphs from TrueType fonts (FreeType), found by file or through fontconfig.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/window_font.h"
#include "platform/window_render.h"

namespace qm::win {

namespace {

// One lock covers both libraries; each public function below holds it while calling FreeType or
// fontconfig.
std::mutex g_font_mu;   // FreeType and fontconfig are used from one thread at a time

// Owns a FreeType library and one face, and frees the face before its library on every return
// path.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    bool open(const std::string& file) {
        if (FT_Init_FreeType(&lib) != 0) return false;
        // The face is set back to null on failure so the destructor does not free it.
        if (FT_New_Face(lib, file.c_str(), 0, &face) != 0) { face = nullptr; return false; }
        // Faces without outlines are refused, because the callers set pixel sizes of their own
        // choosing.
        return FT_IS_SCALABLE(face);
    }
    int advance_of(char32_t ch) {
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_DEFAULT) != 0) return 0;
        // The advance is 26.6 fixed point, and adding 32 before the shift rounds it: 600 units
        // (9.375 px) gives 9. A missing glyph gives 0 so callers can fall back.
        return static_cast<int>((face->glyph->advance.x + 32) >> 6);
    }
};

// Renders every character not drawn as lines or blocks into the atlas, baseline at `ascent`.
void rasterise(Face& f, GlyphAtlas& atlas, int ascent, int x_shift, bool embolden) {
    const int w = atlas.cell_w, h = atlas.cell_h;
    // Each cell is cleared first, so any character skipped below stays blank.
    for (int ch = 0; ch < 256; ++ch) {
        uint8_t* cov = atlas.cell(ch);
        std::memset(cov, 0, static_cast<size_t>(w) * h);
        // Characters that draw_box_glyph handles are drawn by code, not taken from the font.
        if (draw_box_glyph(ch, w, h, cov)) continue;
        const char32_t u = cp437_to_unicode(static_cast<uint8_t>(ch));
        // Unmapped codes and both space characters stay blank; a character the font lacks gets the
        // fallback shape instead.
        if (u == 0 || u == 0x20 || u == 0xA0) continue;
        FT_UInt gi = FT_Get_Char_Index(f.face, u);
        if (!gi) { draw_fallback_glyph(ch, w, h, cov); continue; }
        // A glyph that fails to load or render is left blank and does not get the fallback shape.
        if (FT_Load_Glyph(f.face, gi, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) continue;
        if (embolden) FT_GlyphSlot_Embolden(f.face->glyph);
        if (FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_GlyphSlot g = f.face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        // bitmap_top is the height above the baseline, so the bitmap's top row goes at ascent
        // minus it.
        const int ox = g->bitmap_left + x_shift, oy = ascent - g->bitmap_top;
        for (unsigned y = 0; y < bm.rows; ++y)
            for (unsigned x = 0; x < bm.width; ++x) {
                const int px = ox + static_cast<int>(x), py = oy + static_cast<int>(y);
                // Pixels outside the cell are clipped, so a large glyph cannot spill into the next
                // cell's coverage.
                if (px < 0 || px >= w || py < 0 || py >= h) continue;
                const uint8_t v = bm.buffer[y * bm.pitch + x];
                cov[py * w + px] = std::max(cov[py * w + px], v);
            }
    }
}

std::string find_monospace_font_locked(bool bold) {
    if (!FcInit()) return "";
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddInteger(pat, FC_SPACING, FC_MONO);
    FcPatternAddBool(pat, FC_OUTLINE, FcTrue);
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    std::string found;
    for (int i = 0; set && i < set->nfont && found.empty(); ++i) {
        FcPattern* font = set->fonts[i];
        int spacing = 0;
        FcBool outline = FcFalse;
        FcChar8* file = nullptr;
        // A font that is proportional or has no spacing value is skipped, even when the sort ranks
        // it first; dual-width and wider spacings pass.
        if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) != FcResultMatch || spacing < FC_DUAL) continue;
        if (FcPatternGetBool(font, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        found = reinterpret_cast<const char*>(file);
    }
    // The file string belongs to the font set, so it is copied into found before the set is
    // destroyed.
    if (set) FcFontSetDestroy(set);
    FcPatternDestroy(pat);
    return found;
}

}  // namespace

std::string find_monospace_font(bool bold) {
    std::lock_guard<std::mutex> lock(g_font_mu);
    return find_monospace_font_locked(bold);
}

std::shared_ptr<GlyphAtlas> atlas_from_font_file(const std::string& file, int pixel_height, bool bold) {
    std::lock_guard<std::mutex> lock(g_font_mu);
    Face f;
    if (file.empty() || !f.open(file)) return nullptr;
    pixel_height = std::clamp(pixel_height, 6, 96);
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixel_height)) != 0) return nullptr;
    const FT_Size_Metrics& m = f.face->size->metrics;
    // Ascender and descender are 26.6 values rounded up; the descender is negative, hence the sign
    // change.
    const int ascent = static_cast<int>((m.ascender + 63) >> 6);
    const int descent = static_cast<int>((-m.descender + 63) >> 6);
    // Bold is made up only when the face is not bold already, and the cell then gets one extra
    // pixel of width for the thicker strokes.
    const bool embolden = bold && !(f.face->style_flags & FT_STYLE_FLAG_BOLD);
    int advance = f.advance_of(U'M');
    // Without an M glyph, the face's widest advance sets the cell width.
    if (advance <= 0) advance = static_cast<int>((m.max_advance + 32) >> 6);
    if (embolden) advance += 1;
    auto atlas = std::make_shared<GlyphAtlas>();
    atlas->cell_w = std::max(4, advance);
    atlas->cell_h = std::max(pixel_height, ascent + descent);
    atlas->source = file;
    atlas->coverage.assign(static_cast<size_t>(256) * atlas->cell_w * atlas->cell_h, 0);
    // Spare height is split to centre the glyphs: with cell 20, ascent 14 and descent 4, the
    // baseline sits at 14 + 1 = 15.
    rasterise(f, *atlas, ascent + (atlas->cell_h - ascent - descent) / 2, 0, embolden);
    return atlas;
}

std::shared_ptr<GlyphAtlas> builtin_atlas() {
    auto atlas = std::make_shared<GlyphAtlas>();
    atlas->cell_w = 8;
    atlas->cell_h = 16;
    atlas->coverage.assign(static_cast<size_t>(256) * 8 * 16, 0);
    // The font is looked up before the lock is taken, because find_monospace_font takes the same
    // non-recursive lock itself.
    const std::string file = find_monospace_font(false);
    std::lock_guard<std::mutex> lock(g_font_mu);
    Face f;
    if (!file.empty() && f.open(file)) {
        // The largest size whose characters fit into 8 x 16 cells.
        for (int px = 16; px >= 8; --px) {
            if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px)) != 0) continue;
            const FT_Size_Metrics& m = f.face->size->metrics;
            const int ascent = static_cast<int>((m.ascender + 63) >> 6);
            const int descent = static_cast<int>((-m.descender + 63) >> 6);
            const int adv = f.advance_of(U'M');
            // A size is skipped when M is missing or wider than 8 pixels, or when ascent plus
            // descent exceeds 16.
            if (adv <= 0 || adv > 8 || ascent + descent > 16) continue;
            atlas->source = file;
            // Narrower glyphs are centred: an advance of 7 gives a shift of 0, and an advance of 6
            // a shift of 1.
            rasterise(f, *atlas, ascent + (16 - ascent - descent) / 2, (8 - adv) / 2, false);
            return atlas;
        }
    }
    // With no usable font, or none that fits at 8 to 16 pixels, every cell gets the fallback
    // shape.
    for (int ch = 0; ch < 256; ++ch) draw_fallback_glyph(ch, 8, 16, atlas->cell(ch));
    return atlas;
}

}  // namespace qm::win
