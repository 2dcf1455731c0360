#pragma once
// The 3D pass: gathers the world's MeshRenderers, culls them against the view,
// groups them by mesh and draws each group with one instanced call. The
// opaque groups and the blended ones are drawn apart, so the sky and the
// ground shadows can go in between; the same walk over the objects collects
// the shadow casters. Opaque groups go near to far, floors last, so the
// depth test spares the pixels already covered; scenery standing between
// the camera and the focus object is moved to the blended groups, faded.

#include <array>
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
class GameObject;
class BlobShadow;
class Light;
class MeshRenderer;
class RenderSettings;
}  // namespace engine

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

// How opaque scenery stays when its bounding sphere (centre, radius) is seen
// on the way from the camera at `eye` to the `focus` point: `faded` while the
// line runs through the inner half of the sphere, rising smoothly to 1 at its
// rim; 1 for anything behind the focus.
float occluderAlpha(const glm::vec3& eye, const glm::vec3& focus, const glm::vec3& centre, float radius, float faded);

// An opaque floor drawn this frame whose triangles fill a flat rectangle: its
// box in model space (y the same at both ends) and its world matrix. The sky
// needs no pixel that a floor covers.
struct Floor {
    glm::mat4 model{1.0f};
    glm::vec3 min{0.0f}, max{0.0f};
};

// How many window rows, counted from the bottom, the floors cover from edge to
// edge, well inside the view's depth range: the sky cannot show in them.
int rowsCoveredByFloors(const FrameView& view, const std::vector<Floor>& floors, glm::ivec2 size);

// How many window rows, counted from the bottom, hold a point of one of these
// flat floors nearer than `distance` along the view; above them every floor
// pixel is farther. (A plane's depth along a row is least at one of its ends.)
int rowsWithFloorNearerThan(const FrameView& view, const std::vector<Floor>& floors, float distance);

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
    const std::vector<Floor>& floors() const { return floors_; }

private:
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
        std::weak_ptr<const engine::Mesh> source;
        engine::Bounds bounds;
        glm::vec3 boxMin{0.0f}, boxMax{0.0f};
        bool flat = false;          // all its vertices at one height
        bool fillsFlatBox = false;  // flat, and its triangles fill the box's rectangle without a hole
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
        bool groundDetail = false;  // drawn by the floor program
        float nearest = 0;          // view depth of the nearest instance, to order the groups
    };
    // The lit mesh program and its uniforms; the floor's differs in its fragment stage.
    struct MeshProgram {
        Program program;
        GLint viewProj = -1, view = -1, toSun = -1, sunColor = -1, ambient = -1, groundAmbient = -1, fogColor = -1,
              fog = -1, detailFade = -1;
        bool build(const char* fragmentFile, bool gles, std::string* error);
        void bind(const FrameView& view, const Lighting& lighting) const;
    };
    // What the walk over the objects needs besides the pass itself.
    struct GatherContext {
        const engine::RenderSettings& settings;
        const FrameView& view;
        std::array<glm::vec4, 6> planes;  // the view volume
        bool hasFocus = false;
        glm::vec3 focus{0.0f};  // the point that scenery must not hide
        bool visible(const glm::vec3& centre, float radius) const;
    };

    GpuMesh* upload(const engine::MeshPtr& mesh, engine::World& world);
    void releaseExpired();
    // The steps of gather, in order.
    void beginFrame();
    void addShadowCaster(const engine::GameObject& object, const GatherContext& ctx);
    void addBlobShadow(const engine::BlobShadow& shadow, const GatherContext& ctx);
    void addRenderer(const engine::MeshRenderer& renderer, engine::World& world, const GatherContext& ctx,
                     RenderStats& stats);
    void setLighting(const engine::RenderSettings& settings, const engine::Light* sun, const glm::vec3& fogColor);
    void orderGroups(const FrameView& view);
    void uploadInstances();
    void drawGroups(const FrameView& view, bool blended, RenderStats& stats);
    // A floor group: the detail program where it is near enough to show detail, the plain one above.
    void drawFloor(const Group& group, std::size_t first, const FrameView& view, RenderStats& stats);
    void drawGroup(const Group& group, std::size_t first, const MeshProgram& program, const FrameView& view,
                   RenderStats& stats);

    MeshProgram program_, floorProgram_;
    const MeshProgram* bound_ = nullptr;  // the program bound in this drawGroups call
    Lighting lighting_;
    std::vector<ShadowCaster> shadows_;
    std::vector<Floor> floors_;
    std::vector<Floor> floorScratch_;  // one floor group's instances, for drawFloor
    std::vector<Group*> order_;        // this frame's groups: opaque ones first, then blended far to near
    std::size_t firstBlended_ = 0;     // index in order_ of the first blended group
    GLuint instanceVbo_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::unordered_map<std::uint32_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, Group> groups_;
    std::vector<Instance> staging_;
    unsigned framesSinceSweep_ = 0;
};

}  // namespace render
