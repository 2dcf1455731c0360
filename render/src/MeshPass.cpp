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

}  // namespace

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
    if (!program_.build("mesh.vert", "mesh.frag", gles, error)) return false;
    uViewProj_ = program_.uniform("uViewProj");
    uView_ = program_.uniform("uView");
    uToSun_ = program_.uniform("uToSun");
    uSunColor_ = program_.uniform("uSunColor");
    uAmbient_ = program_.uniform("uAmbient");
    uGroundAmbient_ = program_.uniform("uGroundAmbient");
    uFogColor_ = program_.uniform("uFogColor");
    uFog_ = program_.uniform("uFog");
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
    g.indexCount = static_cast<GLsizei>(mesh->indices.size());
    gl::GenVertexArrays(1, &g.vao);
    gl::GenBuffers(1, &g.vbo);
    gl::GenBuffers(1, &g.ibo);
    gl::BindVertexArray(g.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    // The per-instance attributes point into the shared instance buffer; the
    // offsets are set again before each draw.
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint a = 3; a <= 7; ++a) {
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
    const engine::RenderSettings* settings = world.findService<engine::RenderSettings>();
    static const engine::RenderSettings kDefaults;
    if (!settings) settings = &kDefaults;
    shadows_.clear();
    order_.clear();
    firstBlended_ = 0;
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        releaseExpired();
    }
    for (auto& [key, g] : groups_) g.instances.clear();

    const auto planes = frustumPlanes(fv.viewProj);
    auto visible = [&](const glm::vec3& centre, float radius) {
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
        return true;
    };
    auto shadowTagged = [&](const engine::GameObject& o) {
        for (const std::string& tag : settings->shadowTags)
            if (o.compareTag(tag)) return true;
        return false;
    };
    const engine::Light* sun = nullptr;
    for (engine::GameObject* o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (!settings->shadowTags.empty() && shadowTagged(*o)) {
            // Only the outermost tagged object casts: an enemy's tagged parts share its shadow.
            bool nested = false;
            for (const engine::Transform* t = o->transform().parent(); t && !nested; t = t->parent())
                nested = shadowTagged(t->gameObject());
            if (!nested) {
                const glm::mat4 m = o->transform().localToWorld();
                const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
                const float radius = casterRadius(*o) * scale;
                const glm::vec3 at(m[3]);
                if (visible(at, radius)) shadows_.push_back({at, radius, settings->shadowStrength});
            }
        }
        for (const auto& c : o->components()) {
            if (!sun)
                if (auto* l = dynamic_cast<const engine::Light*>(c.get()); l && l->enabled()) sun = l;
            if (auto* b = dynamic_cast<const engine::BlobShadow*>(c.get())) {
                if (b->enabled() && b->radius > 0.0f && b->strength > 0.0f) {
                    const glm::mat4 m = o->transform().localToWorld();
                    const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
                    const glm::vec3 at = glm::vec3(m[3]) + b->offset;
                    const float radius = b->radius * scale;
                    if (visible(at, radius))
                        shadows_.push_back({at, radius, std::clamp(settings->shadowStrength * b->strength, 0.0f, 1.0f)});
                }
                continue;
            }
            auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get());
            if (!r || !r->enabled() || !r->visible || !r->mesh || r->color.w <= 0.0f) continue;
            GpuMesh* g = upload(r->mesh, world);
            if (!g) continue;
            const glm::mat4 model = o->transform().localToWorld();
            const glm::vec3 center = glm::vec3(model * glm::vec4(g->bounds.center, 1.0f));
            const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
            const float radius = g->bounds.radius * scale;
            if (!visible(center, radius)) {
                ++stats.culled;
                continue;
            }
            const bool blended = r->color.w < 0.999f;
            Group& grp = groups_[(static_cast<std::uint64_t>(r->mesh->id()) << 1) | (blended ? 1u : 0u)];
            const float depth = glm::dot(center - fv.eye, fv.forward);
            if (grp.instances.empty() || depth < grp.nearest) grp.nearest = depth;
            grp.mesh = g;
            grp.blended = blended;
            grp.instances.push_back({model, r->color});
        }
    }

    // The light and fog of this frame.
    lighting_.toSun = -settings->defaultSunDirection;
    lighting_.sunColor = glm::vec3(1.0f, 0.96f, 0.88f);
    if (sun) {
        lighting_.toSun = -sun->transform().forward();
        lighting_.sunColor = sun->color * sun->intensity;
    }
    lighting_.toSun = glm::length(lighting_.toSun) > 1e-6f ? glm::normalize(lighting_.toSun) : glm::vec3(0, 1, 0);
    lighting_.ambient = settings->ambient;
    const glm::vec3 ground = settings->groundAmbient;
    lighting_.groundAmbient = ground.x < 0 || ground.y < 0 || ground.z < 0 ? settings->ambient : ground;
    lighting_.fogColor = fogColor;
    const float span = settings->fogEnd - settings->fogStart;
    lighting_.fog = {settings->fogStart, settings->fog && span > 1e-3f ? 1.0f / span : 0.0f};

    // Opaque groups first, then blended groups far to near.
    for (auto& [key, g] : groups_)
        if (!g.instances.empty()) order_.push_back(&g);
    std::sort(order_.begin(), order_.end(), [](const Group* a, const Group* b) {
        if (a->blended != b->blended) return !a->blended;
        if (a->blended) return a->nearest > b->nearest;
        return a->mesh->vao < b->mesh->vao;
    });
    while (firstBlended_ < order_.size() && !order_[firstBlended_]->blended) ++firstBlended_;
    staging_.clear();
    for (Group* g : order_) {
        if (g->blended) {
            std::sort(g->instances.begin(), g->instances.end(), [&](const Instance& a, const Instance& b) {
                return glm::dot(glm::vec3(a.model[3]) - fv.eye, fv.forward) >
                       glm::dot(glm::vec3(b.model[3]) - fv.eye, fv.forward);
            });
        }
        staging_.insert(staging_.end(), g->instances.begin(), g->instances.end());
    }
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

void MeshPass::drawGroups(const FrameView& fv, bool blended, RenderStats& stats) {
    const std::size_t begin = blended ? firstBlended_ : 0, end = blended ? order_.size() : firstBlended_;
    if (begin >= end) return;
    const Lighting& l = lighting_;
    program_.use();
    gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, &fv.viewProj[0][0]);
    gl::UniformMatrix4fv(uView_, 1, GL_FALSE, &fv.view[0][0]);
    gl::Uniform3f(uToSun_, l.toSun.x, l.toSun.y, l.toSun.z);
    gl::Uniform3f(uSunColor_, l.sunColor.x, l.sunColor.y, l.sunColor.z);
    gl::Uniform3f(uAmbient_, l.ambient.x, l.ambient.y, l.ambient.z);
    gl::Uniform3f(uGroundAmbient_, l.groundAmbient.x, l.groundAmbient.y, l.groundAmbient.z);
    gl::Uniform3f(uFogColor_, l.fogColor.x, l.fogColor.y, l.fogColor.z);
    gl::Uniform2f(uFog_, l.fog.x, l.fog.y);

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
    for (std::size_t i = begin; i < end; ++i) {
        const Group* g = order_[i];
        gl::BindVertexArray(g->mesh->vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = first * sizeof(Instance);
        for (GLuint col = 0; col < 4; ++col)
            gl::VertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                    reinterpret_cast<void*>(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
        gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + offsetof(Instance, tint)));
        const auto count = static_cast<GLsizei>(g->instances.size());
        gl::DrawElementsInstanced(GL_TRIANGLES, g->mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.meshInstances += count;
        stats.triangles += static_cast<long>(g->mesh->indexCount / 3) * count;
        first += g->instances.size();
    }
    gl::BindVertexArray(0);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
}

}  // namespace render
