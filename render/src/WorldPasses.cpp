/*
 * Draws two depth-tested passes that write no depth: a three-vertex sky triangle, and one
 * instanced quad per shadow caster. In both classes init builds the program, looks up its uniforms
 * and creates the GL objects, so it must succeed before draw is called. Each draw sets the depth,
 * blend and cull state it needs instead of relying on the pass before it, and turns depth writes
 * back on at the end. The shadow pass refills its instance buffer on each call that has casters;
 * the sky pass sends uniforms only.
 */
#include "WorldPasses.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/Light.h"

namespace render {

// ---------------------------------------------------------------- sky

SkyPass::~SkyPass() {
    // Stays away from GL when its functions were never loaded, or when init failed before creating
    // the vertex array and left the name at 0.
    if (vao_ && gl::loaded()) gl::DeleteVertexArrays(1, &vao_);
}

bool SkyPass::init(bool gles, std::string* error) {
    if (!program_.build("sky.vert", "sky.frag", gles, error)) return false;
    uInverseViewProj_ = program_.uniform("uInverseViewProj");
    uEye_ = program_.uniform("uEye");
    uZenith_ = program_.uniform("uZenith");
    uHorizon_ = program_.uniform("uHorizon");
    uGround_ = program_.uniform("uGround");
    // The triangle's corners come from gl_VertexID; a core context still wants a vertex array bound.
    gl::GenVertexArrays(1, &vao_);
    return true;
}

void SkyPass::draw(const FrameView& fv, const engine::RenderSettings& s, RenderStats& stats) {
    // Undoes projection and view together, so a clip-space point can be taken back to a world
    // position.
    const glm::mat4 inverse = glm::inverse(fv.viewProj);
    program_.use();
    gl::UniformMatrix4fv(uInverseViewProj_, 1, GL_FALSE, &inverse[0][0]);
    gl::Uniform3f(uEye_, fv.eye.x, fv.eye.y, fv.eye.z);
    gl::Uniform3f(uZenith_, s.skyZenith.x, s.skyZenith.y, s.skyZenith.z);
    gl::Uniform3f(uHorizon_, s.skyHorizon.x, s.skyHorizon.y, s.skyHorizon.z);
    gl::Uniform3f(uGround_, s.skyGround.x, s.skyGround.y, s.skyGround.z);
    gl::Enable(GL_DEPTH_TEST);
    // A fragment exactly at the far plane equals a depth buffer cleared to 1, and GL_LESS would
    // reject it.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(vao_);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep a later glClear from resetting
    // the depth buffer.
    gl::DepthMask(GL_TRUE);
    ++stats.drawCalls;
}

// ---------------------------------------------------------------- blob shadows

ShadowPass::~ShadowPass() {
    if (!gl::loaded()) return;
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    // Zero names need no check here, since glDeleteBuffers ignores them.
    GLuint buffers[2] = {quadVbo_, instanceVbo_};
    gl::DeleteBuffers(2, buffers);
}

bool ShadowPass::init(bool gles, std::string* error) {
    if (!program_.build("shadow.vert", "shadow.frag", gles, error)) return false;
    uViewProj_ = program_.uniform("uViewProj");
    uView_ = program_.uniform("uView");
    uFog_ = program_.uniform("uFog");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &quadVbo_);
    gl::GenBuffers(1, &instanceVbo_);
    gl::BindVertexArray(vao_);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip
    gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    // The attribute keeps the buffer bound at this moment, so each buffer must be bound before its
    // own pointer calls.
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offsetof(Instance, shadow)));
    // Advances once per instance, so the four corners of a quad share one centre and radius.
    gl::VertexAttribDivisor(1, 1);
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(offsetof(Instance, strength)));
    gl::VertexAttribDivisor(2, 1);
    gl::BindVertexArray(0);
    return true;
}

void ShadowPass::draw(const std::vector<ShadowCaster>& casters, const FrameView& fv, const Lighting& lighting,
                      RenderStats& stats) {
    if (casters.empty()) return;
    staging_.clear();
    for (const ShadowCaster& c : casters)
        // Lifted a hair above the feet so the ground under them does not win the depth test.
        staging_.push_back({glm::vec4(c.centre + glm::vec3(0.0f, 0.03f, 0.0f), c.radius), c.strength});
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const std::size_t bytes = staging_.size() * sizeof(Instance);
    // Only grows: after a frame with 10 casters, a frame with 4 keeps room for 10 and writes just
    // the first 4.
    capacity_ = std::max(capacity_, bytes);
    // Fresh storage with no data lets the driver keep the old contents for draws still in flight,
    // instead of waiting for them.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());

    program_.use();
    gl::UniformMatrix4fv(uViewProj_, 1, GL_FALSE, &fv.viewProj[0][0]);
    gl::UniformMatrix4fv(uView_, 1, GL_FALSE, &fv.view[0][0]);
    gl::Uniform2f(uFog_, lighting.fog.x, lighting.fog.y);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Darken what is there; the destination alpha stays as it was.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the discs towards the viewer in depth, on top of the lift given to each
    // centre.
    gl::PolygonOffset(-1.0f, -2.0f);
    gl::BindVertexArray(vao_);
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(staging_.size()));
    gl::BindVertexArray(0);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
    ++stats.drawCalls;
}

}  // namespace render
