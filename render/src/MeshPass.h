#pragma once
// The 3D pass: gathers the world's MeshRenderers, culls them against the view,
// groups them by mesh and draws each group with one instanced call.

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

class MeshPass {
public:
    MeshPass() = default;
    ~MeshPass();
    bool init(bool gles, std::string* error);
    void draw(engine::World& world, const FrameView& view, const glm::vec3& fogColor, RenderStats& stats);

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

    Program program_;
    GLint uViewProj_ = -1, uView_ = -1, uToSun_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1;
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<std::uint32_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, Group> groups_;
    std::vector<Instance> staging_;
    unsigned framesSinceSweep_ = 0;
};

}  // namespace render
