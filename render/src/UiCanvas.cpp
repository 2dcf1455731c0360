#include "UiCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "render/Font.h"

namespace render {
namespace {

using engine::ui::DrawItem;
using engine::ui::FillMethod;
using engine::ui::Image;
using engine::ui::ImageType;
using engine::ui::Text;
using engine::ui::TextAnchor;

constexpr float kPi = 3.14159265358979f;

// A graphic's rectangle as a frame: origin at its lower-left corner, axes one
// local unit long (screen pixels for overlay canvases, world units otherwise).
struct Placed {
    Frame2D frame;
    glm::vec2 size{0.0f};  // in local units
};

Placed placeOf(const DrawItem& item) {
    Placed p;
    const engine::ui::RectTransform& rt = item.graphic->rectTransform();
    p.size = rt.rect().size();
    const glm::mat4 m = rt.transform().localToWorld();
    p.frame.origin = item.corners[0];
    p.frame.x = glm::vec3(m[0]);
    p.frame.y = glm::vec3(m[1]);
    return p;
}

// Texts in a box of local units: align and valign from the anchor.
void alignmentOf(TextAnchor a, TextAlign& h, VAlign& v) {
    const int i = static_cast<int>(a);
    h = i % 3 == 0 ? TextAlign::Left : i % 3 == 1 ? TextAlign::Center : TextAlign::Right;
    v = i / 3 == 0 ? VAlign::Top : i / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
}

// Pixels on screen per world unit at this point, for sizing world-space glyphs.
float pixelsPerUnit(const FrameView& fv, const glm::vec3& at) {
    const float depth = std::max(glm::dot(at - fv.eye, fv.forward), 0.05f);
    // projection[1][1] is 1 / tan(fov / 2).
    return fv.projection[1][1] * fv.size.y * 0.5f / depth;
}

// The point of the rectangle [0,1]^2 seen from its centre at this angle.
glm::vec2 onSquare(float angle) {
    const glm::vec2 d(std::cos(angle), std::sin(angle));
    const float t = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return glm::vec2(0.5f) + d * t;
}

void drawImage(const DrawItem& item, const Image& img, UiBatch& batch, UiContext& ctx) {
    Placed p = placeOf(item);
    if (p.size.x <= 0 || p.size.y <= 0) return;
    const SpriteAtlas::Entry* sprite = img.sprite ? ctx.sprites.find(img.sprite) : nullptr;
    glm::vec2 mn(0.0f), mx = p.size;
    if (sprite && img.preserveAspect && img.sprite->height > 0) {
        // Fit the sprite's aspect inside the rectangle, centred.
        const float aspect = static_cast<float>(img.sprite->width) / static_cast<float>(img.sprite->height);
        glm::vec2 fit = p.size;
        if (fit.x / fit.y > aspect) fit.x = fit.y * aspect;
        else fit.y = fit.x / aspect;
        mn = (p.size - fit) * 0.5f;
        mx = mn + fit;
    }
    // Atlas coordinates of a point given as a fraction of the rectangle (y up).
    auto uvAt = [&](glm::vec2 f) {
        if (!sprite) return ctx.sprites.whiteUv();
        return glm::vec2(sprite->uv0.x + (sprite->uv1.x - sprite->uv0.x) * f.x,
                         sprite->uv1.y + (sprite->uv0.y - sprite->uv1.y) * f.y);
    };
    auto posAt = [&](glm::vec2 f) { return p.frame.at(mn + (mx - mn) * f); };
    auto emit = [&](glm::vec2 f0, glm::vec2 f1) {  // the part [f0, f1] of the rectangle
        if (f1.x <= f0.x || f1.y <= f0.y) return;
        const glm::vec3 c[4] = {posAt(f0), posAt({f1.x, f0.y}), posAt(f1), posAt({f0.x, f1.y})};
        batch.quad(c, uvAt({f0.x, f1.y}), uvAt({f1.x, f0.y}), item.color, 0.0f);
    };

    if (img.type == ImageType::Sliced && sprite) {
        const glm::vec2 spriteSize(static_cast<float>(img.sprite->width), static_cast<float>(img.sprite->height));
        for (const engine::ui::SlicePiece& piece :
             engine::ui::slicePieces(mx - mn, spriteSize, img.border, img.borderScale)) {
            const glm::vec3 c[4] = {p.frame.at(mn + piece.min), p.frame.at(mn + glm::vec2(piece.max.x, piece.min.y)),
                                    p.frame.at(mn + piece.max), p.frame.at(mn + glm::vec2(piece.min.x, piece.max.y))};
            const glm::vec2 span = sprite->uv1 - sprite->uv0;
            batch.quad(c, sprite->uv0 + span * piece.uv0, sprite->uv0 + span * piece.uv1, item.color, 0.0f);
        }
        return;
    }
    const float amount = img.type == ImageType::Filled ? img.fillAmount() : 1.0f;
    if (amount <= 0.0f) return;
    if (amount >= 1.0f || img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        glm::vec2 f0(0.0f), f1(1.0f);
        if (img.type == ImageType::Filled && img.fillMethod == FillMethod::Horizontal) {
            if (img.fillOrigin == 1) f0.x = 1.0f - amount;
            else f1.x = amount;
        } else if (img.type == ImageType::Filled && img.fillMethod == FillMethod::Vertical) {
            if (img.fillOrigin == 1) f0.y = 1.0f - amount;
            else f1.y = amount;
        }
        emit(f0, f1);
        return;
    }
    // Radial360: a pie from the origin side, cut at the rectangle's corners so
    // every slice meets a single edge and is exact.
    static constexpr float kStart[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};  // bottom, right, top, left
    const float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
    const float sweep = 2.0f * kPi * amount * (img.fillClockwise ? -1.0f : 1.0f);
    std::vector<float> cuts = {0.0f, std::abs(sweep)};
    for (int k = 0; k < 4; ++k) {
        const float corner = 0.25f * kPi + 0.5f * kPi * static_cast<float>(k);
        float rel = (corner - start) * (img.fillClockwise ? -1.0f : 1.0f);
        rel = std::fmod(std::fmod(rel, 2.0f * kPi) + 2.0f * kPi, 2.0f * kPi);
        if (rel > 0.0f && rel < std::abs(sweep)) cuts.push_back(rel);
    }
    std::sort(cuts.begin(), cuts.end());
    const float dir = img.fillClockwise ? -1.0f : 1.0f;
    const glm::vec2 centre(0.5f);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const glm::vec2 a = onSquare(start + dir * cuts[i]), b = onSquare(start + dir * cuts[i + 1]);
        const glm::vec3 c[4] = {posAt(centre), posAt(a), posAt(b), posAt(b)};  // a triangle as a folded quad
        const glm::vec2 uv[4] = {uvAt(centre), uvAt(a), uvAt(b), uvAt(b)};
        batch.quadUv(c, uv, item.color, 0.0f);
    }
}

void drawText(const DrawItem& item, const Text& txt, UiBatch& batch, UiContext& ctx, bool world) {
    if (txt.text.empty() || txt.fontSize <= 0 || !ctx.glyphs.ready()) return;
    Placed p = placeOf(item);
    TextStyle st;
    st.size = static_cast<float>(txt.fontSize);
    st.color = item.color;
    st.wrap = txt.wrap;
    st.lineSpacing = txt.lineSpacing;
    alignmentOf(txt.alignment, st.align, st.valign);
    // The size on screen decides the raster size; world-space sizes are
    // rounded to steps of 4 pixels so moving texts reuse their glyphs.
    const float unit = glm::length(p.frame.x);
    float pixels = st.size * unit;
    if (world) {
        if (!ctx.view) return;
        pixels *= pixelsPerUnit(*ctx.view, item.corners[0]);
        st.rasterPixels = std::max(4, static_cast<int>(std::lround(pixels / 4.0f)) * 4);
    } else {
        st.rasterPixels = static_cast<int>(std::lround(pixels));
    }
    if (pixels < 2.0f) return;  // too small to read
    const std::u32string text = decodeUtf8(txt.text);
    if (txt.shadowColor.w > 0.0f) {
        TextStyle shadow = st;
        shadow.color = glm::vec4(glm::vec3(txt.shadowColor), txt.shadowColor.w * item.color.w);
        Frame2D shifted = p.frame;
        shifted.origin += p.frame.x * txt.shadowOffset.x + p.frame.y * txt.shadowOffset.y;
        batch.text(shifted, {0.0f, 0.0f}, p.size, text, shadow, ctx.glyphs);
    }
    batch.text(p.frame, {0.0f, 0.0f}, p.size, text, st, ctx.glyphs);
    if (txt.fontStyle == engine::ui::FontStyle::Bold) {
        // A second pass a little to the right thickens the strokes.
        Frame2D shifted = p.frame;
        shifted.origin += p.frame.x * std::max(st.size / 28.0f, 1.0f / std::max(unit, 1e-6f));
        batch.text(shifted, {0.0f, 0.0f}, p.size, text, st, ctx.glyphs);
    }
}

void drawItems(std::vector<DrawItem>& items, UiBatch& batch, UiContext& ctx, bool world) {
    for (const DrawItem& item : items) {
        if (!item.graphic || item.color.w <= 0.0f) continue;
        if (const auto* img = dynamic_cast<const Image*>(item.graphic)) drawImage(item, *img, batch, ctx);
        else if (const auto* txt = dynamic_cast<const Text*>(item.graphic)) drawText(item, *txt, batch, ctx, world);
    }
}

}  // namespace

void buildCanvases(engine::World& world, UiContext& ctx, UiBatch& worldBatch, UiBatch& screenBatch) {
    if (ctx.view) {
        std::vector<DrawItem> items = engine::ui::collectDrawList(world, engine::ui::RenderMode::WorldSpace);
        // Far canvases first, so nearer bars and numbers blend over them;
        // inside a canvas the hierarchy order stays.
        const FrameView& fv = *ctx.view;
        auto depthOf = [&](const DrawItem& it) {
            return it.canvas ? glm::dot(it.canvas->transform().position() - fv.eye, fv.forward) : 0.0f;
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](const DrawItem& a, const DrawItem& b) { return depthOf(a) > depthOf(b); });
        drawItems(items, worldBatch, ctx, true);
    }
    std::vector<DrawItem> overlay = engine::ui::collectDrawList(world, engine::ui::RenderMode::ScreenSpaceOverlay);
    drawItems(overlay, screenBatch, ctx, false);
}

}  // namespace render
