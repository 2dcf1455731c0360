#pragma once
// The two small passes between the opaque and the blended meshes: the sky
// gradient where no mesh was drawn, and the blob shadows on the ground.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "GlApi.h"
#include "MeshPass.h"
#include "Shader.h"

namespace engine {
class RenderSettings;
}

namespace render {

class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    bool init(bool gles, std::string* error);
    // One screen-covering triangle at the far plane (after the opaque meshes, so only the empty pixels are shaded).
    void draw(const FrameView& view, const engine::RenderSettings& settings, RenderStats& stats);

private:
    Program program_;
    GLint uInverseViewProj_ = -1, uEye_ = -1, uZenith_ = -1, uHorizon_ = -1, uGround_ = -1;
    GLuint vao_ = 0;
};

class ShadowPass {
public:
    ShadowPass() = default;
    ~ShadowPass();
    bool init(bool gles, std::string* error);
    // Every caster as a soft disc a little above its feet, in one instanced draw.
    void draw(const std::vector<ShadowCaster>& casters, const FrameView& view, const Lighting& lighting,
              RenderStats& stats);

private:
    struct Instance {
        glm::vec4 shadow;  // centre, radius
        float strength;
    };
    Program program_;
    GLint uViewProj_ = -1, uView_ = -1, uFog_ = -1;
    GLuint vao_ = 0, quadVbo_ = 0, instanceVbo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Instance> staging_;
};

}  // namespace render
