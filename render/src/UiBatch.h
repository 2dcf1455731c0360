#pragma once
// Quads of the UI (rectangles, sprites, glyphs) collected into one vertex
// list per pass and drawn with as few calls as the texture order allows:
// sprites and glyphs live in two atlases that one shader samples together,
// so a whole canvas is normally a single draw call.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "GlApi.h"
#include "GlyphAtlas.h"
#include "Shader.h"
#include "ShelfAtlas.h"
#include "engine/Sprite.h"
#include "render/Renderer.h"

namespace render {

// An RGBA atlas of the sprites drawn so far, with a white patch for plain
// colours. A sprite is copied in on first use, so its pixels are fixed from then on.
class SpriteAtlas : public ShelfAtlas {
public:
    explicit SpriteAtlas(int maxSize = 2048, int firstSize = 512);
    struct Entry {
        glm::vec2 uv0{0.0f}, uv1{0.0f};  // top-left and bottom-right, v down
        std::weak_ptr<const engine::Sprite> source;
    };
    // The sprite's place in the atlas, packing it on first use; nullptr if it does not fit.
    const Entry* find(const std::shared_ptr<const engine::Sprite>& sprite);
    glm::vec2 whiteUv() const { return white_; }
    void beginFrame();

private:
    void reset();
    std::unordered_map<const engine::Sprite*, Entry> entries_;
    glm::vec2 white_{0.0f};
};

// A plane in which 2D UI coordinates are laid: (a, b) -> origin + a*x + b*y.
struct Frame2D {
    glm::vec3 origin{0.0f};
    glm::vec3 x{1, 0, 0};
    glm::vec3 y{0, 1, 0};
    glm::vec3 at(glm::vec2 p) const { return origin + p.x * x + p.y * y; }
};

enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
    float size = 24;        // em size in frame units
    int rasterPixels = 24;  // glyphs are rasterised at this pixel size, then scaled to `size`
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;  // break lines at the box width
    float lineSpacing = 1.0f;
};

class UiBatch {
public:
    struct Vertex {
        float position[3];
        float uv[2];
        std::uint8_t color[4];
        float kind;  // 0 sprite atlas, 1 glyph atlas
    };

    void clear() { vertices_.clear(); }
    bool empty() const { return vertices_.empty(); }
    std::size_t quadCount() const { return vertices_.size() / 4; }
    const std::vector<Vertex>& vertices() const { return vertices_; }

    // A quad by its corners bottom-left, bottom-right, top-right, top-left, with
    // atlas coordinates of the top-left and bottom-right texels.
    void quad(const glm::vec3 corners[4], glm::vec2 uvTopLeft, glm::vec2 uvBottomRight, glm::vec4 color, float kind);
    // A quad with its own atlas coordinate at each corner (a triangle repeats its last corner).
    void quadUv(const glm::vec3 corners[4], const glm::vec2 uvs[4], glm::vec4 color, float kind);
    // An axis-aligned rectangle of the frame filled with a plain colour.
    void rect(const Frame2D& f, glm::vec2 min, glm::vec2 max, glm::vec4 color, const SpriteAtlas& atlas);
    // The same with part of a sprite: uv0/uv1 of the part inside the sprite (0..1, v down).
    void sprite(const Frame2D& f, glm::vec2 min, glm::vec2 max, const SpriteAtlas::Entry& e, glm::vec2 uv0,
                glm::vec2 uv1, glm::vec4 color);
    // Text laid in the box [min, max] of the frame (y up), aligned and wrapped by the style.
    void text(const Frame2D& f, glm::vec2 min, glm::vec2 max, std::u32string_view text, const TextStyle& style,
              GlyphAtlas& atlas);

private:
    std::vector<Vertex> vertices_;
};

// The GL side of UI drawing: the shader, the two atlas textures and a streamed vertex buffer.
class UiPass {
public:
    UiPass() = default;
    ~UiPass();
    bool init(bool gles, std::string* error);
    // Uploads changed atlas rows, then draws the batch with this matrix.
    void draw(const UiBatch& batch, const glm::mat4& matrix, bool depthTest, SpriteAtlas& sprites, GlyphAtlas& glyphs,
              RenderStats& stats);

private:
    void uploadAtlases(SpriteAtlas& sprites, GlyphAtlas& glyphs);
    // Sends an atlas's changed rows to the bound texture, all of it while the texture is new or of another size.
    static void upload(ShelfAtlas& atlas, int& texSize, GLint internalFormat, GLenum format);
    // Where each quad goes: runs of one kind (sprite or glyph), in drawing order.
    struct Run {
        bool glyphs = false;
        std::vector<std::uint32_t> quads;
        glm::vec4 box{0.0f};  // the union of its quads' screen rectangles: min x, min y, max x, max y
    };
    // Groups the batch's quads into as few runs as keep every pixel's blend order.
    void sortIntoRuns(const UiBatch& batch, const glm::mat4& matrix);
    Program spriteProgram_, glyphProgram_;
    GLint uSpriteMatrix_ = -1, uGlyphMatrix_ = -1;
    std::vector<Run> runs_;
    std::size_t runCount_ = 0;             // runs_ in use this draw (the rest keep their storage)
    std::vector<glm::vec4> rects_;         // each quad's screen rectangle, as Run::box
    std::vector<UiBatch::Vertex> sorted_;  // the vertices in run order
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, spriteTex_ = 0, glyphTex_ = 0;
    std::size_t vboCapacity_ = 0, quadCapacity_ = 0;
    int glyphTexSize_ = 0, spriteTexSize_ = 0;
};

}  // namespace render
