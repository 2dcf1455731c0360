#include "MeshPass.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/GameObject.h"
#include "engine/World.h"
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
    if (++framesSinceSweep_ >= 120) {
        framesSinceSweep_ = 0;
        releaseExpired();
    }
    for (auto& [key, g] : groups_) g.instances.clear();

    const auto planes = frustumPlanes(fv.viewProj);
    const engine::Light* sun = nullptr;
    for (engine::GameObject* o : world.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (const auto& c : o->components()) {
            if (!sun)
                if (auto* l = dynamic_cast<const engine::Light*>(c.get()); l && l->enabled()) sun = l;
            auto* r = dynamic_cast<const engine::MeshRenderer*>(c.get());
            if (!r || !r->enabled() || !r->visible || !r->mesh || r->color.w <= 0.0f) continue;
            GpuMesh* g = upload(r->mesh, world);
            if (!g) continue;
            const glm::mat4 model = o->transform().localToWorld();
            const glm::vec3 center = glm::vec3(model * glm::vec4(g->bounds.center, 1.0f));
            const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
            const float radius = g->bounds.radius * scale;
            bool inside = true;
            for (const glm::vec4& p : planes)
                if (glm::dot(glm::vec3(p), center) + p.w < -radius) {
                    inside = false;
                    break;
                }
            if (!inside) {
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

    // Opaque groups first, then blended groups far to near.
    std::vector<Group*> order;
    for (auto& [key, g] : groups_)
        if (!g.instances.empty()) order.push_back(&g);
    std::sort(order.begin(), order.end(), [](const Group* a, const Group* b) {
        if (a->blended != b->blended) return !a->blended;
        if (a->blended) return a->nearest > b->nearest;
        return a->mesh->vao < b->mesh->vao;
    });
    staging_.clear();
    for (Group* g : order) {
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
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());

    const engine::RenderSettings* settings = world.findService<engine::RenderSettings>();
    static const engine::RenderSettings kDefaults;
    if (!settings) settings = &kDefaults;
    glm::vec3 toSun = -settings->defaultSunDirection;
    glm::vec3 sunColor(1.0f, 0.96f, 0.88f);
    if (sun) {
        toSun = -sun->transform().forward();
        sunColor = sun->color * sun->intensity;
    }
    toSun = glm::length(toSun) > 1e-6f ? glm::normalize(toSun) : glm::vec3(0, 1, 0);

    program_.use();
    gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, &fv.viewProj[0][0]);
    gl::UniformMatrix4fv(uView_, 1, GL_FALSE, &fv.view[0][0]);
    gl::Uniform3f(uToSun_, toSun.x, toSun.y, toSun.z);
    gl::Uniform3f(uSunColor_, sunColor.x, sunColor.y, sunColor.z);
    gl::Uniform3f(uAmbient_, settings->ambient.x, settings->ambient.y, settings->ambient.z);
    gl::Uniform3f(uFogColor_, fogColor.x, fogColor.y, fogColor.z);
    const float span = settings->fogEnd - settings->fogStart;
    gl::Uniform2f(uFog_, settings->fogStart, settings->fog && span > 1e-3f ? 1.0f / span : 0.0f);

    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    // Our meshes wind so that cross(b - a, c - a) points outwards, which the
    // left-handed camera turns into clockwise on screen.
    gl::FrontFace(GL_CW);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);

    std::size_t first = 0;
    bool blending = false;
    for (Group* g : order) {
        if (g->blended && !blending) {
            blending = true;
            gl::Enable(GL_BLEND);
            gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            gl::DepthMask(GL_FALSE);
        }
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
