/*
 * Rasterises glyphs on first request and remembers them by character and size, so later requests
 * are a map lookup. open must succeed before glyph returns anything. When the atlas has no room,
 * glyph returns null for new characters until beginFrame empties it. Clearing waits for a frame
 * boundary because coordinates already handed out would otherwise point at other glyphs.
 */
#include "GlyphAtlas.h"

#include <algorithm>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace render {
namespace {
FT_Library lib(void* p) { return static_cast<FT_Library>(p); }
FT_Face face(void* p) { return static_cast<FT_Face>(p); }
// Packs the size into the low 16 bits, which the clamped range of 6 to 160 fits. Character 65 at
// 20 pixels gives 65 * 65536 + 20 = 4259860.
std::uint64_t key(char32_t cp, int px) {
    return (static_cast<std::uint64_t>(cp) << 16) | static_cast<std::uint64_t>(px);
}
}  // namespace

// One texel of padding round every glyph keeps linear filtering from bleeding neighbours in.
GlyphAtlas::GlyphAtlas(int maxSize, int firstSize) : ShelfAtlas(maxSize, 1, 1, firstSize) { startOver(1, 1, 0); }

GlyphAtlas::~GlyphAtlas() {
    // The face belongs to the library, so it goes first.
    if (face_) FT_Done_Face(face(face_));
    if (library_) FT_Done_FreeType(lib(library_));
}

bool GlyphAtlas::open(const std::string& path, std::string* error) {
    if (face_) {
        FT_Done_Face(face(face_));
        face_ = nullptr;
    }
    if (!library_) {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            if (error) *error = "FreeType could not start";
            return false;
        }
        library_ = l;
    }
    FT_Face f = nullptr;
    if (path.empty() || FT_New_Face(lib(library_), path.c_str(), 0, &f) != 0) {
        if (error) *error = path.empty() ? "no font file set" : "cannot open the font file " + path;
        return false;
    }
    face_ = f;
    path_ = path;
    // A new face has no size set yet; zero matches no clamped size, so the next setSize reaches
    // FreeType.
    currentSize_ = 0;
    reset();
    return true;
}

bool GlyphAtlas::hasGlyph(char32_t cp) const {
    return face_ && FT_Get_Char_Index(face(face_), static_cast<FT_ULong>(cp)) != 0;
}

bool GlyphAtlas::setSize(int px) {
    if (px == currentSize_) return true;
    if (FT_Set_Pixel_Sizes(face(face_), 0, static_cast<FT_UInt>(px)) != 0) return false;
    currentSize_ = px;
    return true;
}

const GlyphAtlas::Metrics& GlyphAtlas::metrics(int px) {
    auto it = metrics_.find(px);
    if (it != metrics_.end()) return it->second;
    Metrics m;
    if (face_ && setSize(px)) {
        const FT_Size_Metrics& sm = face(face_)->size->metrics;
        // FreeType gives these in 1/64 pixel units, so a height of 1536 is 24 pixels.
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    }
    // Without usable metrics, a 20 pixel font gets a line height of 24 and an ascender of 18.
    if (m.lineHeight <= 0) m.lineHeight = static_cast<float>(px) * 1.2f;
    if (m.ascender <= 0) m.ascender = static_cast<float>(px) * 0.9f;
    return metrics_.emplace(px, m).first->second;
}

float GlyphAtlas::lineHeight(int px) { return metrics(std::clamp(px, kMinGlyphPixels, kMaxGlyphPixels)).lineHeight; }
float GlyphAtlas::ascender(int px) { return metrics(std::clamp(px, kMinGlyphPixels, kMaxGlyphPixels)).ascender; }

void GlyphAtlas::reset() {
    // The map and the atlas are emptied together, since stored coordinates mean nothing once the
    // space is reused.
    glyphs_.clear();
    startOver(1, 1, 0);
}

void GlyphAtlas::beginFrame() {
    if (full()) reset();
}

const Glyph* GlyphAtlas::glyph(char32_t cp, int px) {
    if (!face_) return nullptr;
    px = std::clamp(px, kMinGlyphPixels, kMaxGlyphPixels);
    const std::uint64_t k = key(cp, px);
    if (auto it = glyphs_.find(k); it != glyphs_.end()) return &it->second;
    // Checked after the lookup, so glyphs already cached are still served from a full atlas.
    if (full() || !setSize(px)) return nullptr;
    FT_Face f = face(face_);
    if (FT_Load_Char(f, static_cast<FT_ULong>(cp), FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) return nullptr;
    const FT_GlyphSlot slot = f->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A blank such as a space has no bitmap and takes no room, but is cached for its advance.
    if (g.width > 0 && g.height > 0) {
        const std::optional<glm::ivec2> at = place(g.width, g.height);
        if (!at) return nullptr;
        for (int row = 0; row < g.height; ++row) {
            // Rows are stepped by pitch, which can differ from the width when rows are padded.
            const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::memcpy(texel(at->x, at->y + row), src, static_cast<std::size_t>(g.width));
        }
        const float inv = 1.0f / static_cast<float>(size());
        g.u0 = static_cast<float>(at->x) * inv;
        g.v0 = static_cast<float>(at->y) * inv;
        g.u1 = static_cast<float>(at->x + g.width) * inv;
        g.v1 = static_cast<float>(at->y + g.height) * inv;
    }
    return &glyphs_.emplace(k, g).first->second;
}

}  // namespace render
