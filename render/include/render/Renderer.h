#pragma once
// Draws a World into the current OpenGL framebuffer: every active, visible
// MeshRenderer (instanced by mesh) through engine::Camera::main with a sun,
// hemisphere ambient light and distance fog, the sky gradient behind them and
// soft blob shadows under characters (engine::RenderSettings says which);
// then world-space canvases as billboards;
// then screen-space canvases scaled from their reference resolution; then the
// overlay texts and rectangles queued on the renderer itself.
// A Renderer needs a current GL 3.3 core or GLES 3.0 context for its whole life.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class World;
}

namespace render {

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;  // instances drawn after culling
    int culled = 0;         // instances outside the view
    int faded = 0;          // instances drawn see-through: they stood before the focus
    long triangles = 0;
    int uiQuads = 0;
};

enum class TextAlign { Left, Center, Right };

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the GL entry points through `getProc` and builds the shaders; false
    // with a reason. `gles` picks "#version 300 es" for the shaders. With a
    // `programCache` folder the linked programs are kept there as the driver's
    // binaries and taken from there by the next start on the same driver.
    bool init(void* (*getProc)(const char*), bool gles, std::string* error = nullptr,
              const std::string& programCache = {});
    bool ready() const;
    // Opens the font for every text; false with a reason (texts are then skipped).
    bool setFont(const std::string& path, std::string* error = nullptr);
    bool hasFont() const;

    // Draws one frame of the world into a framebuffer of this size in pixels.
    void render(engine::World& world, glm::ivec2 framebufferSize);

    // ---- overlay, drawn over everything in the next render() and then cleared.
    // Positions are pixels from the bottom-left corner; `at` is the text's
    // baseline start (Left), middle (Center) or end (Right).
    void queueText(std::string_view utf8, glm::vec2 at, float pixelSize, glm::vec4 color,
                   TextAlign align = TextAlign::Left);
    void queueRect(glm::vec2 min, glm::vec2 max, glm::vec4 color);

    // The framebuffer's pixels as RGBA rows from the top, alpha forced opaque.
    std::vector<std::uint8_t> readPixels(glm::ivec2 size) const;
    const RenderStats& stats() const;
    // Waits until every command so far has been drawn (benchmarks time whole frames).
    void finish() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows (from the top) as a PNG; false with a reason.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error = nullptr);

}  // namespace render
