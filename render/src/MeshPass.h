#pragma once
// The 3D pass: gathers the world's MeshRenderers, culls them against the view,
// groups them by mesh and draws each group with one instanced call. The
// opaque groups and the blended ones are drawn apart, so the sky and the
// ground shadows can go in between; the same walk over the objects collects
// the shadow casters.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "GlApi.h"
#include "Shader.h"
#include "engine/render/Mesh.h"
#include "render/Renderer.h"

namespace engine {
class World;
class Camera;
}

namespace render {

struct FrameView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProj{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    glm::vec2 size{1.0f};
};

// The scene's light and fog for this frame, shared by the passes.
struct Lighting {
    glm::vec3 toSun{0, 1, 0};  // unit vector towards the sun
    glm::vec3 sunColor{1.0f};
    glm::vec3 ambient{0.4f};
    glm::vec3 groundAmbient{0.4f};
    glm::vec3 fogColor{0.5f};
    glm::vec2 fog{0.0f, 0.0f};  // start distance, 1 / (end - start); 0 turns fog off
};

// A soft shadow to lay on the ground.
struct ShadowCaster {
    glm::vec3 centre{0.0f};
    float radius = 0.5f;
    float strength = 0.5f;
};

class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    bool init(bool gles, std::string* error);
    // Collects, culls and groups this frame's renderers and shadow casters, and the light.
    void gather(engine::World& world, const FrameView& view, const glm::vec3& fogColor, RenderStats& stats);
    // The opaque groups, then (after the caller's sky and shadows) the blended ones far to near.
    void drawOpaque(const FrameView& view, RenderStats& stats);
    void drawBlended(const FrameView& view, RenderStats& stats);
    // gather, drawOpaque and drawBlended in one go.
    void draw(engine::World& world, const FrameView& view, const glm::vec3& fogColor, RenderStats& stats);

    const Lighting& lighting() const { return lighting_; }
    const std::vector<ShadowCaster>& shadows() const { return shadows_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::weak_ptr<const engine::Mesh> source;
        engine::Bounds bounds;
        bool valid = false;
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 tint;
    };
    struct Group {
        GpuMesh* mesh = nullptr;
        std::vector<Instance> instances;
        bool blended = false;
        float nearest = 0;  // view depth of the nearest instance, to order blended groups
    };

    GpuMesh* upload(const engine::MeshPtr& mesh, engine::World& world);
    void releaseExpired();
    void drawGroups(const FrameView& view, bool blended, RenderStats& stats);

    Program program_;
    GLint uViewProj_ = -1, uView_ = -1, uToSun_ = -1, uSunColor_ = -1, uAmbient_ = -1, uGroundAmbient_ = -1,
          uFogColor_ = -1, uFog_ = -1;
    Lighting lighting_;
    std::vector<ShadowCaster> shadows_;
    std::vector<Group*> order_;      // this frame's groups: opaque ones first, then blended far to near
    std::size_t firstBlended_ = 0;   // index in order_ of the first blended group
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<std::uint32_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, Group> groups_;
    std::vector<Instance> staging_;
    unsigned framesSinceSweep_ = 0;
};

}  // namespace render
