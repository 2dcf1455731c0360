#pragma once
// Glyphs rasterised by FreeType on demand into one coverage (R8) atlas,
// packed in shelves. The renderer uploads the changed rows once per frame.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ShelfAtlas.h"

namespace render {

struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v down
    int width = 0, height = 0;             // bitmap size in pixels
    int bearingX = 0, bearingY = 0;        // from the pen to the bitmap's top-left, y up
    float advance = 0;                     // pen advance in pixels
};

class GlyphAtlas : public ShelfAtlas {
public:
    explicit GlyphAtlas(int maxSize = 2048, int firstSize = 512);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Opens the font (face 0 of a .ttc collection); false with a reason.
    bool open(const std::string& path, std::string* error = nullptr);
    bool ready() const { return face_ != nullptr; }
    const std::string& path() const { return path_; }

    // The glyph at this pixel size, rasterised on first use; nullptr when the
    // font is not open or the atlas is full (it is cleared at the next beginFrame).
    const Glyph* glyph(char32_t codePoint, int pixelSize);
    bool hasGlyph(char32_t codePoint) const;
    float lineHeight(int pixelSize);
    float ascender(int pixelSize);

    // Clears a full atlas (larger, if it can grow) so the coming frame can lay its texts out again.
    void beginFrame();

private:
    struct Metrics {
        float lineHeight = 0, ascender = 0;
    };
    bool setSize(int pixelSize);
    const Metrics& metrics(int pixelSize);
    void reset();

    std::unordered_map<std::uint64_t, Glyph> glyphs_;
    std::unordered_map<int, Metrics> metrics_;
    int currentSize_ = 0;
    void* library_ = nullptr;  // FT_Library
    void* face_ = nullptr;     // FT_Face
    std::string path_;
};

// Pixel sizes are kept within this range.
constexpr int kMinGlyphPixels = 6;
constexpr int kMaxGlyphPixels = 160;

}  // namespace render
