#include "MeshPass.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"

namespace render {
namespace {

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];
};

// The vertex attribute slots; they must match the layout(location = ...) lines of mesh.vert.
namespace attrib {
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kModel = 3;  // per instance: four slots, one column of the world matrix each
constexpr GLuint kModelColumns = 4;
constexpr GLuint kTint = 7;  // per instance
}  // namespace attrib

// Frames between sweeps for meshes whose source is gone (two seconds at 60 frames a second).
constexpr unsigned kSweepFrames = 120;
// A tint's alpha at or above this draws opaque: 8-bit colour cannot tell it from 1.
constexpr float kOpaqueAlpha = 0.999f;
// The sun without a Light in the scene: a slightly warm white.
constexpr glm::vec3 kDefaultSunColor{1.0f, 0.96f, 0.88f};
// View distances over which the floor's detail fades out: full detail, none.
constexpr glm::vec2 kDetailFade{14.0f, 34.0f};
// How far above its feet the focus object is kept in view: a character's chest.
constexpr float kFocusLift = 1.0f;

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The six planes of the view volume, each as (normal, distance) with the
// inside on the positive side.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

// The shadow radius of a tagged object: from its collider's footprint (a
// little wider, so the camera above and behind still sees it round the
// feet), else half a unit.
float casterRadius(const engine::GameObject& o) {
    if (const auto* box = o.getComponent<engine::BoxCollider>()) return 0.9f * std::max(box->size.x, box->size.z);
    if (const auto* sphere = o.getComponent<engine::SphereCollider>()) return 1.5f * sphere->radius;
    if (const auto* capsule = o.getComponent<engine::CapsuleCollider>()) return 1.6f * capsule->radius;
    return 0.5f;
}

// The larger of a matrix's scales along x and z (a shadow lies flat).
float flatScale(const glm::mat4& m) { return std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2]))); }

// Whether a mesh lies flat in its box and its triangles fill the box's
// rectangle: their areas seen from above add up to the rectangle's (a hole
// would leave the sum short).
bool isFlat(const glm::vec3& mn, const glm::vec3& mx) {
    return mx.x > mn.x && mx.z > mn.z && mx.y - mn.y <= 1e-5f * std::max(mx.x - mn.x, mx.z - mn.z);
}

bool fillsFlatBox(const engine::Mesh& mesh, const glm::vec3& mn, const glm::vec3& mx) {
    const float boxArea = (mx.x - mn.x) * (mx.z - mn.z);
    if (!isFlat(mn, mx)) return false;
    double sum = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 &a = mesh.positions[mesh.indices[i]], &b = mesh.positions[mesh.indices[i + 1]],
                        &c = mesh.positions[mesh.indices[i + 2]];
        sum += 0.5 * std::abs(double(b.x - a.x) * double(c.z - a.z) - double(b.z - a.z) * double(c.x - a.x));
    }
    return std::abs(sum - double(boxArea)) <= 1e-4 * double(boxArea);
}

bool shadowTagged(const engine::GameObject& o, const engine::RenderSettings& settings) {
    for (const std::string& tag : settings.shadowTags)
        if (o.compareTag(tag)) return true;
    return false;
}

}  // namespace

float occluderAlpha(const glm::vec3& eye, const glm::vec3& focus, const glm::vec3& centre, float radius, float faded) {
    const glm::vec3 line = focus - eye;
    const float length2 = glm::dot(line, line);
    if (length2 < 1e-8f || radius <= 0.0f) return 1.0f;
    const float t = glm::dot(centre - eye, line) / length2;
    if (t >= 1.0f) return 1.0f;  // behind the focus: it hides nothing
    const float d = glm::distance(centre, eye + std::max(t, 0.0f) * line);
    // Fully faded while the line runs through the inner half of the sphere, opaque from its rim.
    const float s = std::clamp((d / radius - 0.5f) / 0.5f, 0.0f, 1.0f);
    return glm::mix(faded, 1.0f, s * s * (3.0f - 2.0f * s));
}

int rowsCoveredByFloors(const FrameView& fv, const std::vector<Floor>& floors, glm::ivec2 size) {
    if (floors.empty() || size.x <= 0 || size.y <= 0) return 0;
    const glm::mat4 inverse = glm::inverse(fv.viewProj);
    // The view ray through a window point, from the near plane to the far one.
    auto ray = [&](float x, float y, glm::vec3& from, glm::vec3& to) {
        const glm::vec2 ndc(2.0f * x / static_cast<float>(size.x) - 1.0f, 2.0f * y / static_cast<float>(size.y) - 1.0f);
        const glm::vec4 n = inverse * glm::vec4(ndc, -1.0f, 1.0f), f = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        from = glm::vec3(n) / n.w;
        to = glm::vec3(f) / f.w;
    };
    // Whether the ray meets the floor inside its rectangle and well short of
    // the far plane (where the depth would round to the cleared value).
    auto hits = [](const Floor& fl, const glm::mat4& toLocal, const glm::vec3& from, const glm::vec3& to) {
        const glm::vec3 a(toLocal * glm::vec4(from, 1.0f)), b(toLocal * glm::vec4(to, 1.0f));
        if (std::abs(b.y - a.y) < 1e-9f) return false;
        const float t = (fl.min.y - a.y) / (b.y - a.y);
        if (!(t >= 0.0f && t <= 0.9f)) return false;
        const glm::vec3 p = a + (b - a) * t;
        const float mx = 1e-3f * (fl.max.x - fl.min.x), mz = 1e-3f * (fl.max.z - fl.min.z);
        return p.x > fl.min.x + mx && p.x < fl.max.x - mx && p.z > fl.min.z + mz && p.z < fl.max.z - mz;
    };
    std::vector<glm::mat4> toLocal;
    toLocal.reserve(floors.size());
    for (const Floor& fl : floors) toLocal.push_back(glm::inverse(fl.model));
    // A row is covered when one floor holds the four corners of its strip: the
    // strip's rays meet the flat rectangle in a convex patch inside it.
    auto edgeCovered = [&](float y, std::size_t i) {
        glm::vec3 a0, a1, b0, b1;
        ray(0.0f, y, a0, a1);
        ray(static_cast<float>(size.x), y, b0, b1);
        return hits(floors[i], toLocal[i], a0, a1) && hits(floors[i], toLocal[i], b0, b1);
    };
    // Each row's top edge is the next row's bottom edge: worked out once.
    std::vector<char> below(floors.size()), above(floors.size());
    for (std::size_t i = 0; i < floors.size(); ++i) below[i] = edgeCovered(0.0f, i);
    int rows = 0;
    for (; rows < size.y; ++rows) {
        bool covered = false;
        for (std::size_t i = 0; i < floors.size(); ++i) {
            above[i] = edgeCovered(static_cast<float>(rows + 1), i);
            covered = covered || (below[i] && above[i]);
        }
        if (!covered) break;
        below.swap(above);
    }
    return rows;
}

int rowsWithFloorNearerThan(const FrameView& fv, const std::vector<Floor>& floors, float distance) {
    const int height = static_cast<int>(fv.size.y);
    if (floors.empty() || height <= 0 || fv.size.x <= 0) return 0;
    const glm::mat4 inverse = glm::inverse(fv.viewProj);
    struct Plane {
        glm::vec3 point, normal;
    };
    std::vector<Plane> planes;
    for (const Floor& fl : floors) {
        const glm::vec3 point(fl.model * glm::vec4(fl.min, 1.0f));
        const glm::vec3 normal = glm::normalize(glm::transpose(glm::inverse(glm::mat3(fl.model))) * glm::vec3(0, 1, 0));
        // Seen from below (or edge on) the rule about rows does not hold: all rows count as near.
        if (glm::dot(normal, fv.eye - point) <= 1e-4f) return height;
        planes.push_back({point, normal});
    }
    const float limit = distance * 1.001f;
    // Whether the floor under this window point is at least `limit` away, or not under it at all.
    auto far = [&](float x, float y) {
        const glm::vec2 ndc(2.0f * x / fv.size.x - 1.0f, 2.0f * y / fv.size.y - 1.0f);
        const glm::vec4 n = inverse * glm::vec4(ndc, -1.0f, 1.0f), f = inverse * glm::vec4(ndc, 1.0f, 1.0f);
        const glm::vec3 a = glm::vec3(n) / n.w, b = glm::vec3(f) / f.w;
        for (const Plane& p : planes) {
            if (glm::dot(p.normal, a - p.point) <= 0.0f) return false;  // the near plane cuts the floor
            const float towards = glm::dot(p.normal, b - a);
            if (towards >= 0.0f) continue;  // above the horizon: this floor is not under the point
            const glm::vec3 hit = a + (b - a) * (glm::dot(p.normal, p.point - a) / towards);
            if ((fv.view * glm::vec4(hit, 1.0f)).z < limit) return false;
        }
        return true;
    };
    const float w = fv.size.x;
    bool top = far(0.0f, static_cast<float>(height)) && far(w, static_cast<float>(height));
    int row = height;
    while (row > 0) {
        const float y = static_cast<float>(row - 1);
        const bool bottom = far(0.0f, y) && far(w, y);
        if (!(top && bottom)) break;
        top = bottom;
        --row;
    }
    return row;
}

bool MeshPass::GatherContext::visible(const glm::vec3& centre, float radius) const {
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
}

bool MeshPass::MeshProgram::build(const char* fragmentFile, bool gles, std::string* error) {
    if (!program.build("mesh.vert", fragmentFile, gles, error)) return false;
    viewProj = program.uniform("uViewProj");
    view = program.uniform("uView");
    toSun = program.uniform("uToSun");
    sunColor = program.uniform("uSunColor");
    ambient = program.uniform("uAmbient");
    groundAmbient = program.uniform("uGroundAmbient");
    fogColor = program.uniform("uFogColor");
    fog = program.uniform("uFog");
    detailFade = program.uniform("uDetailFade");
    return true;
}

void MeshPass::MeshProgram::bind(const FrameView& fv, const Lighting& l) const {
    program.use();
    gl::UniformMatrix4fv(viewProj, 1, GL_FALSE, &fv.viewProj[0][0]);
    gl::UniformMatrix4fv(view, 1, GL_FALSE, &fv.view[0][0]);
    gl::Uniform3f(toSun, l.toSun.x, l.toSun.y, l.toSun.z);
    gl::Uniform3f(sunColor, l.sunColor.x, l.sunColor.y, l.sunColor.z);
    gl::Uniform3f(ambient, l.ambient.x, l.ambient.y, l.ambient.z);
    gl::Uniform3f(groundAmbient, l.groundAmbient.x, l.groundAmbient.y, l.groundAmbient.z);
    gl::Uniform3f(fogColor, l.fogColor.x, l.fogColor.y, l.fogColor.z);
    gl::Uniform2f(fog, l.fog.x, l.fog.y);
    if (detailFade >= 0) gl::Uniform2f(detailFade, kDetailFade.x, kDetailFade.y);
}

MeshPass::~MeshPass() {
    if (!gl::loaded()) return;
    for (auto& [id, m] : meshes_) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    if (instanceVbo_) gl::DeleteBuffers(1, &instanceVbo_);
}

bool MeshPass::init(bool gles, std::string* error) {
    if (!program_.build("mesh.frag", gles, error) || !floorProgram_.build("ground.frag", gles, error)) return false;
    gl::GenBuffers(1, &instanceVbo_);
    return true;
}

MeshPass::GpuMesh* MeshPass::upload(const engine::MeshPtr& mesh, engine::World& world) {
    auto it = meshes_.find(mesh->id());
    if (it != meshes_.end()) return it->second.valid ? &it->second : nullptr;
    GpuMesh& g = meshes_[mesh->id()];
    g.source = mesh;
    if (!mesh->valid() || mesh->indices.empty()) {
        // Kept as an invalid entry so the line is logged once per mesh.
        world.log().warning("renderer: mesh '" + mesh->name + "' has mismatched attributes or bad indices; not drawn");
        return nullptr;
    }
    std::vector<Vertex> vertices(mesh->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3& p = mesh->positions[i];
        const glm::vec3& n = mesh->normals[i];
        const glm::vec4& c = mesh->colors[i];
        vertices[i] = Vertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {toByte(c.x), toByte(c.y), toByte(c.z), toByte(c.w)}};
    }
    g.bounds = mesh->bounds();
    g.boxMin = g.boxMax = mesh->positions.front();
    for (const glm::vec3& p : mesh->positions) {
        g.boxMin = glm::min(g.boxMin, p);
        g.boxMax = glm::max(g.boxMax, p);
    }
    g.flat = isFlat(g.boxMin, g.boxMax);
    g.fillsFlatBox = fillsFlatBox(*mesh, g.boxMin, g.boxMax);
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(attrib::kPosition);
    gl::VertexAttribPointer(attrib::kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::EnableVertexAttribArray(attrib::kNormal);
    gl::VertexAttribPointer(attrib::kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl::EnableVertexAttribArray(attrib::kColor);
    gl::VertexAttribPointer(attrib::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    // The per-instance attributes point into the shared instance buffer; the
    // offsets are set again before each draw.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a : {attrib::kModel, attrib::kModel + 1, attrib::kModel + 2, attrib::kModel + 3, attrib::kTint}) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    g.valid = true;
    return &g;
}

void MeshPass::releaseExpired() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            if (it->second.vao) gl::DeleteVertexArrays(1, &it->second.vao);
            if (it->second.vbo) gl::DeleteBuffers(1, &it->second.vbo);
            if (it->second.ibo) gl::DeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
            groups_.clear();  // groups may point at the released mesh
        } else {
            ++it;
        }
    }
}

void MeshPass::draw(engine::World& world, const FrameView& fv, const glm::vec3& fogColor, RenderStats& stats) {
    gather(world, fv, fogColor, stats);
    drawOpaque(fv, stats);
    drawBlended(fv, stats);
}

void MeshPass::gather(engine::World& world, const FrameView& fv, const glm::vec3& fogColor, RenderStats& stats) {
    static const engine::RenderSettings kDefaults;
    const engine::RenderSettings* found = world.findService<engine::RenderSettings>();
    GatherContext ctx{found ? *found : kDefaults, fv, frustumPlanes(fv.viewProj)};
    if (!ctx.settings.fadeFocusTag.empty())
        if (const engine::GameObject* focus = world.findWithTag(ctx.settings.fadeFocusTag)) {
            ctx.hasFocus = true;
            ctx.focus = focus->transform().position() + glm::vec3(0.0f, kFocusLift, 0.0f);
        }
    beginFrame();

    const engine::Light* sun = nullptr;
    for (engine::GameObject* o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (!ctx.settings.shadowTags.empty() && shadowTagged(*o, ctx.settings)) addShadowCaster(*o, ctx);
        for (const auto& c : o->components()) {
            if (!sun)
                if (auto* l = dynamic_cast<const engine::Light*>(c.get()); l && l->enabled()) sun = l;
            if (auto* b = dynamic_cast<const engine::BlobShadow*>(c.get())) addBlobShadow(*b, ctx);
            else if (auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get())) addRenderer(*r, world, ctx, stats);
        }
    }
    setLighting(ctx.settings, sun, fogColor);
    orderGroups(fv);
    uploadInstances();
}

void MeshPass::beginFrame() {
    shadows_.clear();
    floors_.clear();
    order_.clear();
    firstBlended_ = 0;
    if (++framesSinceSweep_ >= kSweepFrames) {
        framesSinceSweep_ = 0;
        releaseExpired();
    }
    for (auto& [key, g] : groups_) g.instances.clear();
}

void MeshPass::addShadowCaster(const engine::GameObject& o, const GatherContext& ctx) {
    // Only the outermost tagged object casts: an enemy's tagged parts share its shadow.
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        if (shadowTagged(t->gameObject(), ctx.settings)) return;
    const glm::mat4 m = o.transform().localToWorld();
    const float radius = casterRadius(o) * flatScale(m);
    const glm::vec3 at(m[3]);
    if (ctx.visible(at, radius)) shadows_.push_back({at, radius, ctx.settings.shadowStrength});
}

void MeshPass::addBlobShadow(const engine::BlobShadow& b, const GatherContext& ctx) {
    if (!b.enabled() || b.radius <= 0.0f || b.strength <= 0.0f) return;
    const glm::mat4 m = b.transform().localToWorld();
    const glm::vec3 at = glm::vec3(m[3]) + b.offset;
    const float radius = b.radius * flatScale(m);
    if (ctx.visible(at, radius))
        shadows_.push_back({at, radius, std::clamp(ctx.settings.shadowStrength * b.strength, 0.0f, 1.0f)});
}

void MeshPass::addRenderer(const engine::MeshRenderer& r, engine::World& world, const GatherContext& ctx,
                           RenderStats& stats) {
    if (!r.enabled() || !r.visible || !r.mesh || r.color.w <= 0.0f) return;
    const glm::mat4 model = r.transform().localToWorld();
    // Far away, the simpler model if there is one.
    const bool far =
        r.farMesh && r.farDistance > 0.0f && glm::distance(glm::vec3(model[3]), ctx.view.eye) > r.farDistance;
    const engine::MeshPtr& mesh = far ? r.farMesh : r.mesh;
    GpuMesh* g = upload(mesh, world);
    if (!g) return;
    const glm::vec3 center = glm::vec3(model * glm::vec4(g->bounds.center, 1.0f));
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    const float radius = g->bounds.radius * scale;
    if (!ctx.visible(center, radius)) {
        ++stats.culled;
        return;
    }
    glm::vec4 tint = r.color;
    if (r.fadesWhenInFront && ctx.hasFocus) {
        const float alpha = occluderAlpha(ctx.view.eye, ctx.focus, center, radius, ctx.settings.fadedAlpha);
        if (alpha < kOpaqueAlpha) {
            tint.w *= alpha;
            ++stats.faded;
        }
    }
    const bool blended = tint.w < kOpaqueAlpha;
    if (!blended && g->fillsFlatBox) floors_.push_back({model, g->boxMin, g->boxMax});
    const std::uint64_t key =
        (static_cast<std::uint64_t>(mesh->id()) << 2) | (r.groundDetail ? 2u : 0u) | (blended ? 1u : 0u);
    Group& grp = groups_[key];
    const float depth = glm::dot(center - ctx.view.eye, ctx.view.forward);
    if (grp.instances.empty() || depth < grp.nearest) grp.nearest = depth;
    grp.mesh = g;
    grp.blended = blended;
    grp.groundDetail = r.groundDetail;
    grp.instances.push_back({model, tint});
}

void MeshPass::setLighting(const engine::RenderSettings& settings, const engine::Light* sun,
                           const glm::vec3& fogColor) {
    lighting_.toSun = -settings.defaultSunDirection;
    lighting_.sunColor = kDefaultSunColor;
    if (sun) {
        lighting_.toSun = -sun->transform().forward();
        lighting_.sunColor = sun->color * sun->intensity;
    }
    lighting_.toSun = glm::length(lighting_.toSun) > 1e-6f ? glm::normalize(lighting_.toSun) : glm::vec3(0, 1, 0);
    lighting_.ambient = settings.ambient;
    const glm::vec3 ground = settings.groundAmbient;
    lighting_.groundAmbient = ground.x < 0 || ground.y < 0 || ground.z < 0 ? settings.ambient : ground;
    lighting_.fogColor = fogColor;
    const float span = settings.fogEnd - settings.fogStart;
    lighting_.fog = {settings.fogStart, settings.fog && span > 1e-3f ? 1.0f / span : 0.0f};
}

void MeshPass::orderGroups(const FrameView& fv) {
    // Opaque groups near to far with the floors after them, so the depth test
    // rejects what is covered before it is shaded; then blended groups far to near.
    for (auto& [key, g] : groups_)
        if (!g.instances.empty()) order_.push_back(&g);
    std::sort(order_.begin(), order_.end(), [](const Group* a, const Group* b) {
        if (a->blended != b->blended) return !a->blended;
        if (a->blended) return a->nearest > b->nearest;
        if (a->groundDetail != b->groundDetail) return !a->groundDetail;
        if (a->nearest != b->nearest) return a->nearest < b->nearest;
        return a->mesh->vao < b->mesh->vao;
    });
    while (firstBlended_ < order_.size() && !order_[firstBlended_]->blended) ++firstBlended_;
    for (std::size_t i = firstBlended_; i < order_.size(); ++i)
        std::sort(order_[i]->instances.begin(), order_[i]->instances.end(), [&](const Instance& a, const Instance& b) {
            return glm::dot(glm::vec3(a.model[3]) - fv.eye, fv.forward) >
                   glm::dot(glm::vec3(b.model[3]) - fv.eye, fv.forward);
        });
}

void MeshPass::uploadInstances() {
    staging_.clear();
    for (const Group* g : order_) staging_.insert(staging_.end(), g->instances.begin(), g->instances.end());
    if (staging_.empty()) return;
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = staging_.size() * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    // Orphan the old storage so the driver need not wait for last frame's draws.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
}

void MeshPass::drawOpaque(const FrameView& fv, RenderStats& stats) { drawGroups(fv, false, stats); }

void MeshPass::drawBlended(const FrameView& fv, RenderStats& stats) { drawGroups(fv, true, stats); }

void MeshPass::drawGroup(const Group& g, std::size_t first, const MeshProgram& program, const FrameView& fv,
                         RenderStats& stats) {
    if (&program != bound_) {
        program.bind(fv, lighting_);
        bound_ = &program;
    }
    gl::BindVertexArray(g.mesh->vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t base = first * sizeof(Instance);
    for (GLuint col = 0; col < attrib::kModelColumns; ++col)
        gl::VertexAttribPointer(attrib::kModel + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
    gl::VertexAttribPointer(attrib::kTint, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + offsetof(Instance, tint)));
    gl::DrawElementsInstanced(GL_TRIANGLES, g.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(g.instances.size()));
    ++stats.drawCalls;
}

void MeshPass::drawFloor(const Group& g, std::size_t first, const FrameView& fv, RenderStats& stats) {
    // Where the floor is farther than the detail reaches, the detail program
    // would give the plain colour anyway: the plain program draws those rows
    // for less. Only flat floors have the row rule.
    const int height = static_cast<int>(fv.size.y), width = static_cast<int>(fv.size.x);
    int detailRows = height;
    if (g.mesh->flat && !g.blended) {
        floorScratch_.clear();
        for (const Instance& in : g.instances) floorScratch_.push_back({in.model, g.mesh->boxMin, g.mesh->boxMax});
        detailRows = rowsWithFloorNearerThan(fv, floorScratch_, kDetailFade.y);
    }
    if (detailRows >= height) {
        drawGroup(g, first, floorProgram_, fv, stats);
        return;
    }
    if (detailRows <= 0) {
        drawGroup(g, first, program_, fv, stats);
        return;
    }
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(0, 0, width, detailRows);
    drawGroup(g, first, floorProgram_, fv, stats);
    gl::Scissor(0, detailRows, width, height - detailRows);
    drawGroup(g, first, program_, fv, stats);
    gl::Disable(GL_SCISSOR_TEST);
}

void MeshPass::drawGroups(const FrameView& fv, bool blended, RenderStats& stats) {
    const std::size_t begin = blended ? firstBlended_ : 0, end = blended ? order_.size() : firstBlended_;
    if (begin >= end) return;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our meshes wind so that cross(b - a, c - a) points outwards, which the
    // left-handed camera turns into clockwise on screen.
    gl::FrontFace(GL_CW);
    if (blended) {
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
    } else {
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }

    // Instances of the groups before `begin` come first in the buffer.
    std::size_t first = 0;
    for (std::size_t i = 0; i < begin; ++i) first += order_[i]->instances.size();
    bound_ = nullptr;
    for (std::size_t i = begin; i < end; ++i) {
        const Group* g = order_[i];
        if (g->groundDetail) drawFloor(*g, first, fv, stats);
        else drawGroup(*g, first, program_, fv, stats);
        stats.meshInstances += static_cast<int>(g->instances.size());
        stats.triangles += static_cast<long>(g->mesh->indexCount / 3) * static_cast<long>(g->instances.size());
        first += g->instances.size();
    }
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
}

}  // namespace render
