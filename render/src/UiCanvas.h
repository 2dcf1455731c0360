#pragma once
// Turns the world's UI canvases into quads: screen-space canvases scaled from
// their reference resolution into the screen batch, world-space canvases as
// camera-facing billboards into the world batch.

#include <glm/glm.hpp>

#include "GlyphAtlas.h"
#include "MeshPass.h"
#include "UiBatch.h"

namespace engine {
class World;
}

namespace render {

struct UiContext {
    SpriteAtlas& sprites;
    GlyphAtlas& glyphs;
    const FrameView* view;  // null without a camera: world-space canvases are skipped
};

void buildCanvases(engine::World& world, UiContext& ctx, UiBatch& worldBatch, UiBatch& screenBatch);

}  // namespace render
