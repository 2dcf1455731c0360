#include "render/Renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "GlApi.h"
#include "GlyphAtlas.h"
#include "MeshPass.h"
#include "ProgramCache.h"
#include "UiBatch.h"
#include "UiCanvas.h"
#include "WorldPasses.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/render/Light.h"
#include "render/Font.h"

namespace render {

struct Renderer::Impl {
    bool ready = false;
    MeshPass meshes;
    SkyPass sky;
    ShadowPass shadows;
    UiPass ui;
    SpriteAtlas sprites;
    GlyphAtlas glyphs;
    UiBatch worldBatch, screenBatch, overlayBatch;
    RenderStats stats;

    struct QueuedText {
        std::u32string text;
        glm::vec2 at;
        float size;
        glm::vec4 color;
        TextAlign align;
    };
    struct QueuedRect {
        glm::vec2 min, max;
        glm::vec4 color;
    };
    std::vector<QueuedText> texts;
    std::vector<QueuedRect> rects;
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

bool Renderer::init(void* (*getProc)(const char*), bool gles, std::string* error, const std::string& programCache) {
    const char* missing = nullptr;
    if (!gl::load(getProc, &missing)) {
        if (error) *error = std::string("OpenGL entry point missing: ") + (missing ? missing : "?");
        return false;
    }
    const ProgramCache cache =
        programCache.empty() ? ProgramCache() : ProgramCache(programCache, ProgramCache::currentDriver());
    const ProgramCacheScope scope(cache);
    if (!impl_->meshes.init(gles, error) || !impl_->sky.init(gles, error) || !impl_->shadows.init(gles, error) ||
        !impl_->ui.init(gles, error))
        return false;
    impl_->ready = true;
    return true;
}

bool Renderer::ready() const { return impl_->ready; }

bool Renderer::setFont(const std::string& path, std::string* error) { return impl_->glyphs.open(path, error); }

bool Renderer::hasFont() const { return impl_->glyphs.ready(); }

const RenderStats& Renderer::stats() const { return impl_->stats; }

void Renderer::finish() const {
    if (impl_->ready) gl::Finish();
}

void Renderer::queueText(std::string_view utf8, glm::vec2 at, float pixelSize, glm::vec4 color, TextAlign align) {
    impl_->texts.push_back({decodeUtf8(utf8), at, pixelSize, color, align});
}

void Renderer::queueRect(glm::vec2 min, glm::vec2 max, glm::vec4 color) { impl_->rects.push_back({min, max, color}); }

void Renderer::render(engine::World& world, glm::ivec2 size) {
    Impl& m = *impl_;
    m.stats = RenderStats{};
    if (!m.ready || size.x <= 0 || size.y <= 0) return;
    m.sprites.beginFrame();
    m.glyphs.beginFrame();

    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, size.x, size.y);
    gl::DepthMask(GL_TRUE);
    const engine::Camera* camera = engine::Camera::main(world);
    const glm::vec4 clear = camera ? camera->clearColor : glm::vec4(0.1f, 0.1f, 0.12f, 1.0f);
    gl::ClearColor(clear.x, clear.y, clear.z, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const glm::vec2 sizeF(size);
    FrameView fv;
    fv.size = sizeF;
    if (camera) {
        const engine::Transform& t = camera->transform();
        fv.view = camera->view();
        fv.projection = camera->projection(sizeF.x / sizeF.y);
        fv.viewProj = fv.projection * fv.view;
        fv.eye = t.position();
        fv.right = t.right();
        fv.up = t.up();
        fv.forward = t.forward();
        const auto* settings = world.findService<engine::RenderSettings>();
        const bool sky = settings && settings->sky;
        glm::vec3 fog = settings ? settings->fogColor : glm::vec3(-1.0f);
        if (fog.x < 0 || fog.y < 0 || fog.z < 0) fog = sky ? settings->skyHorizon : glm::vec3(clear);
        // Opaque meshes, the sky in what they left empty, the shadows on the
        // ground, then the blended meshes (effects) over all of it.
        m.meshes.gather(world, fv, fog, m.stats);
        m.meshes.drawOpaque(fv, m.stats);
        if (sky) {
            // The sky only above the rows the floors fill: a pass the depth test
            // would reject everywhere still costs a software rasteriser a full screen.
            const int covered = rowsCoveredByFloors(fv, m.meshes.floors(), size);
            if (covered < size.y) {
                if (covered > 0) {
                    gl::Enable(GL_SCISSOR_TEST);
                    gl::Scissor(0, covered, size.x, size.y - covered);
                }
                m.sky.draw(fv, *settings, m.stats);
                gl::Disable(GL_SCISSOR_TEST);
            }
        }
        m.shadows.draw(m.meshes.shadows(), fv, m.meshes.lighting(), m.stats);
        m.meshes.drawBlended(fv, m.stats);
    }

    // World-space canvases (health bars and floating numbers, facing the
    // camera), screen-space canvases and the overlay, laid out before any of
    // them is drawn: an atlas that filled up on the way grows and the layout
    // is made again, so a frame never lacks the glyphs or sprites that did not fit.
    UiContext ctx{m.sprites, m.glyphs, camera ? &fv : nullptr};
    const Frame2D screen;
    auto layOut = [&] {
        m.worldBatch.clear();
        m.screenBatch.clear();
        m.overlayBatch.clear();
        buildCanvases(world, ctx, m.worldBatch, m.screenBatch);
        for (const auto& r : m.rects) m.overlayBatch.rect(screen, r.min, r.max, r.color, m.sprites);
        for (const auto& t : m.texts) {
            TextStyle st;
            st.size = t.size;
            st.rasterPixels = static_cast<int>(t.size + 0.5f);
            st.color = t.color;
            st.align = t.align;
            st.wrap = false;
            st.valign = VAlign::Top;
            // The box's top sits one ascender above the baseline the caller gave.
            const float asc = m.glyphs.ready() ? m.glyphs.ascender(st.rasterPixels) : t.size;
            m.overlayBatch.text(screen, {t.at.x, t.at.y}, {t.at.x, t.at.y + asc}, t.text, st, m.glyphs);
        }
    };
    layOut();
    while (m.sprites.canGrow() || m.glyphs.canGrow()) {
        m.sprites.beginFrame();
        m.glyphs.beginFrame();
        layOut();
    }
    m.texts.clear();
    m.rects.clear();

    if (camera) m.ui.draw(m.worldBatch, fv.viewProj, true, m.sprites, m.glyphs, m.stats);
    // Canvases are laid out for the input's screen size (the front end keeps it
    // equal to the framebuffer); if a caller renders at another size they stretch.
    const glm::vec2 canvasSize =
        world.input().screenSize.x > 0 && world.input().screenSize.y > 0 ? world.input().screenSize : sizeF;
    m.ui.draw(m.screenBatch, glm::ortho(0.0f, canvasSize.x, 0.0f, canvasSize.y, -1.0f, 1.0f), false, m.sprites,
              m.glyphs, m.stats);
    const glm::mat4 ortho = glm::ortho(0.0f, sizeF.x, 0.0f, sizeF.y, -1.0f, 1.0f);
    m.ui.draw(m.overlayBatch, ortho, false, m.sprites, m.glyphs, m.stats);
}

std::vector<std::uint8_t> Renderer::readPixels(glm::ivec2 size) const {
    std::vector<std::uint8_t> rows;
    if (!impl_->ready || size.x <= 0 || size.y <= 0) return rows;
    const std::size_t stride = static_cast<std::size_t>(size.x) * 4;
    std::vector<std::uint8_t> raw(stride * static_cast<std::size_t>(size.y));
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    rows.resize(raw.size());
    // GL reads bottom row first; images are stored top row first.
    for (int y = 0; y < size.y; ++y)
        std::copy_n(raw.data() + static_cast<std::size_t>(size.y - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 0xFF;
    return rows;
}

}  // namespace render
