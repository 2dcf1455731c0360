/*
 * Packs sprites into an atlas, collects rectangles, sprites and text as quads of four vertices,
 * and draws them through GL. The atlas coordinates are baked into the vertices, so a batch must be
 * drawn before its atlas starts over; that is why the sprite atlas resets only in beginFrame().
 * UiPass needs a successful init() first; its draw() uploads changed atlas rows, regroups the
 * quads into runs of one program each and issues one call per run. Sprites stay on texture unit 0
 * and glyphs on unit 1 throughout.
 */
#include "UiBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace render {
namespace {
// Rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. Clamping first keeps the cast in
// range.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
constexpr int kWhiteSize = 4;
// Rectangle tests a UI quad may spend looking for an earlier run of its kind.
constexpr int kRunTests = 256;
}  // namespace

// ---------------------------------------------------------------- sprite atlas

SpriteAtlas::SpriteAtlas(int maxSize, int firstSize) : ShelfAtlas(maxSize, 4, 0, firstSize) { reset(); }

// Invalidates every Entry pointer and atlas coordinate handed out before. The first sprite lands
// at x = 5, which leaves one free texel beside the 4-texel white patch.
void SpriteAtlas::reset() {
    entries_.clear();
    // The white patch in the top-left corner is the first shelf's start.
    startOver(kWhiteSize + 1, 0, kWhiteSize);
    for (int y = 0; y < kWhiteSize; ++y)
        for (int x = 0; x < kWhiteSize; ++x) std::memset(texel(x, y), 0xFF, 4);
    // The centre of the patch, 2/512 in a 512-texel atlas, so linear filtering reads white on all
    // sides. It is worked out again on each reset because startOver() may have doubled the size.
    white_ = glm::vec2(kWhiteSize * 0.5f / static_cast<float>(size()));
}

void SpriteAtlas::beginFrame() {
    // Sprites that are gone free nothing until the atlas fills; then it starts over.
    if (full()) reset();
}

const SpriteAtlas::Entry* SpriteAtlas::find(const std::shared_ptr<const engine::Sprite>& s) {
    if (!s || s->width <= 0 || s->height <= 0 ||
        s->rgba().size() < static_cast<std::size_t>(s->width) * static_cast<std::size_t>(s->height) * 4)
        return nullptr;
    auto it = entries_.find(s.get());
    // An address can be reused by a new sprite after the old one is freed.
    if (it != entries_.end() && !it->second.source.expired() && it->second.source.lock() == s) return &it->second;
    // This comes after the lookup, so sprites already packed are still found in a full atlas. New
    // ones get nullptr until beginFrame() resets it, even if a small one might fit.
    if (full()) return nullptr;
    const std::optional<glm::ivec2> at = place(s->width, s->height);
    if (!at) return nullptr;
    // Copied row by row because an atlas row is normally wider than the sprite's. place() has
    // already marked these rows for upload.
    for (int row = 0; row < s->height; ++row)
        std::memcpy(texel(at->x, at->y + row), &s->rgba()[static_cast<std::size_t>(row) * s->width * 4],
                    static_cast<std::size_t>(s->width) * 4);
    const float inv = 1.0f / static_cast<float>(size());
    Entry e;
    // Half a texel in from the edges, so linear filtering stays inside the sprite.
    e.uv0 = {(static_cast<float>(at->x) + 0.5f) * inv, (static_cast<float>(at->y) + 0.5f) * inv};
    // A sprite 32 texels wide at x = 5 in a 512-texel atlas spans u from 5.5/512 to 36.5/512.
    e.uv1 = {(static_cast<float>(at->x + s->width) - 0.5f) * inv, (static_cast<float>(at->y + s->height) - 0.5f) * inv};
    e.source = s;
    // Overwrites a stale entry left under a reused address; its old block stays occupied until the
    // reset. The returned pointer survives later insertions, since unordered_map does not move its
    // elements, but not a reset().
    return &(entries_[s.get()] = e);
}

// ---------------------------------------------------------------- batch

void UiBatch::quad(const glm::vec3 c[4], glm::vec2 uvTL, glm::vec2 uvBR, glm::vec4 color, float kind) {
    // v runs down while the corners start at the bottom left, so the two lower corners take
    // uvBR.y.
    const glm::vec2 uv[4] = {{uvTL.x, uvBR.y}, {uvBR.x, uvBR.y}, {uvBR.x, uvTL.y}, {uvTL.x, uvTL.y}};
    quadUv(c, uv, color, kind);
}

void UiBatch::quadUv(const glm::vec3 c[4], const glm::vec2 uv[4], glm::vec4 color, float kind) {
    const std::uint8_t rgba[4] = {toByte(color.x), toByte(color.y), toByte(color.z), toByte(color.w)};
    // Exactly four vertices go in per quad; quadCount(), sortIntoRuns() and the index pattern in
    // draw() depend on it.
    for (int i = 0; i < 4; ++i)
        vertices_.push_back(
            Vertex{{c[i].x, c[i].y, c[i].z}, {uv[i].x, uv[i].y}, {rgba[0], rgba[1], rgba[2], rgba[3]}, kind});
}

void UiBatch::rect(const Frame2D& f, glm::vec2 mn, glm::vec2 mx, glm::vec4 color, const SpriteAtlas& atlas) {
    if (color.w <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    const glm::vec3 c[4] = {f.at(mn), f.at({mx.x, mn.y}), f.at(mx), f.at({mn.x, mx.y})};
    // All four corners share one white texel position, so a plain rectangle counts as a sprite
    // quad and can be drawn in the same run as sprites.
    quad(c, atlas.whiteUv(), atlas.whiteUv(), color, 0.0f);
}

void UiBatch::sprite(const Frame2D& f, glm::vec2 mn, glm::vec2 mx, const SpriteAtlas::Entry& e, glm::vec2 uv0,
                     glm::vec2 uv1, glm::vec4 color) {
    if (color.w <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    const glm::vec3 c[4] = {f.at(mn), f.at({mx.x, mn.y}), f.at(mx), f.at({mn.x, mx.y})};
    const glm::vec2 span = e.uv1 - e.uv0;
    // Maps the 0..1 part into the entry's inset range: with u from 5.5/512 to 36.5/512, a uv0.x of
    // 0.5 gives 21/512.
    quad(c, e.uv0 + span * uv0, e.uv0 + span * uv1, color, 0.0f);
}

void UiBatch::text(const Frame2D& f, glm::vec2 mn, glm::vec2 mx, std::u32string_view text, const TextStyle& st,
                   GlyphAtlas& atlas) {
    if (!atlas.ready() || text.empty() || st.color.w <= 0.0f || st.size <= 0.0f) return;
    const int px = std::clamp(st.rasterPixels, kMinGlyphPixels, kMaxGlyphPixels);
    // Scales raster pixels to frame units, so clamping px changes sharpness but not layout size:
    // size 24 rasterised at 48 gives k = 0.5.
    const float k = st.size / static_cast<float>(px);
    const float lineHeight = atlas.lineHeight(px) * k * st.lineSpacing;
    const float ascender = atlas.ascender(px) * k;
    const float boxWidth = mx.x - mn.x;

    // A half-open range of indices into the text, with its summed advances in frame units.
    struct Line {
        std::size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    Line cur{0, 0, 0.0f};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t cp = text[i];
        // The newline belongs to no line. A trailing one still adds an empty line: "a\n" gives [0,
        // 1) and [2, 2), which counts towards the block height.
        if (cp == U'\n') {
            cur.end = i;
            lines.push_back(cur);
            cur = Line{i + 1, i + 1, 0.0f};
            continue;
        }
        const Glyph* g = atlas.glyph(cp, px);
        const float adv = g ? g->advance * k : 0.0f;
        // Breaks before the character that overflows, not at word boundaries: with a box of 100
        // and advances of 30, the fourth character starts a new line. The test on cur.begin keeps
        // at least one character per line, so a box narrower than a glyph does not yield empty
        // lines. The 0.01 absorbs rounding when text fits exactly.
        if (st.wrap && boxWidth > 0 && cur.width + adv > boxWidth + 0.01f && i > cur.begin) {
            cur.end = i;
            lines.push_back(cur);
            cur = Line{i, i, 0.0f};
        }
        cur.width += adv;
    }
    cur.end = text.size();
    lines.push_back(cur);

    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    float top = mx.y;
    // In a box from 0 to 100, two lines of height 20 give top = (0 + 100 + 40) / 2 = 70, so the
    // block covers 30 to 70. Text taller than the box spills over both edges equally.
    if (st.valign == VAlign::Middle) top = (mn.y + mx.y + blockHeight) * 0.5f;
    if (st.valign == VAlign::Bottom) top = mn.y + blockHeight;
    float baseline = top - ascender;
    for (const Line& line : lines) {
        float pen = mn.x;
        if (st.align == TextAlign::Center) pen = (mn.x + mx.x - line.width) * 0.5f;
        if (st.align == TextAlign::Right) pen = mx.x - line.width;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = atlas.glyph(text[i], px);
            // A missing glyph moves the pen nowhere, matching the zero advance it was given when
            // the line was measured.
            if (!g) continue;
            // Glyphs without pixels, such as a space, add no quad but still advance the pen.
            if (g->width > 0 && g->height > 0) {
                const float x0 = pen + static_cast<float>(g->bearingX) * k;
                const float y1 = baseline + static_cast<float>(g->bearingY) * k;
                const float x1 = x0 + static_cast<float>(g->width) * k;
                const float y0 = y1 - static_cast<float>(g->height) * k;
                const glm::vec3 c[4] = {f.at({x0, y0}), f.at({x1, y0}), f.at({x1, y1}), f.at({x0, y1})};
                quad(c, {g->u0, g->v0}, {g->u1, g->v1}, st.color, 1.0f);
            }
            pen += g->advance * k;
        }
        baseline -= lineHeight;
    }
}

// ---------------------------------------------------------------- GL pass

UiPass::~UiPass() {
    if (!gl::loaded()) return;
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    // Names still 0 after a failed or skipped init() are ignored by the GL delete calls.
    GLuint buffers[2] = {vbo_, ibo_};
    gl::DeleteBuffers(2, buffers);
    GLuint textures[2] = {spriteTex_, glyphTex_};
    gl::DeleteTextures(2, textures);
}

bool UiPass::init(bool gles, std::string* error) {
    if (!spriteProgram_.build("ui.vert", "ui_sprite.frag", gles, error) ||
        !glyphProgram_.build("ui.vert", "ui_glyph.frag", gles, error))
        return false;
    uSpriteMatrix_ = spriteProgram_.uniform("uMatrix");
    uGlyphMatrix_ = glyphProgram_.uniform("uMatrix");
    spriteProgram_.use();
    // Sampler units are stored in the program, so setting them once here is enough; they must
    // match the units used in uploadAtlases().
    gl::Uniform1i(spriteProgram_.uniform("uSprites"), 0);
    glyphProgram_.use();
    gl::Uniform1i(glyphProgram_.uniform("uGlyphs"), 1);
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    using V = UiBatch::Vertex;
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
    gl::EnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, kind)));
    // The vertex array records this binding, so it must be made while vao_ is bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BindVertexArray(0);
    for (GLuint* tex : {&spriteTex_, &glyphTex_}) {
        gl::GenTextures(1, tex);
        gl::BindTexture(GL_TEXTURE_2D, *tex);
        // The default minifying filter expects mipmaps; with only level 0 uploaded the texture
        // would be incomplete.
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return true;
}

void UiPass::uploadAtlases(SpriteAtlas& sprites, GlyphAtlas& glyphs) {
    // Rows are tightly packed, and a one-channel row need not be a multiple of GL's default
    // four-byte alignment.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, spriteTex_);
    upload(sprites, spriteTexSize_, GL_RGBA8, GL_RGBA);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, glyphTex_);
    upload(glyphs, glyphTexSize_, GL_R8, GL_RED);
    gl::ActiveTexture(GL_TEXTURE0);
}

void UiPass::upload(ShelfAtlas& atlas, int& texSize, GLint internalFormat, GLenum format) {
    const std::size_t rowBytes = static_cast<std::size_t>(atlas.size()) * static_cast<std::size_t>(atlas.channels());
    // texSize starts at 0, so the first upload always creates the texture; later this branch runs
    // when the atlas has grown.
    if (texSize != atlas.size()) {
        texSize = atlas.size();
        gl::TexImage2D(GL_TEXTURE_2D, 0, internalFormat, texSize, texSize, 0, format, GL_UNSIGNED_BYTE,
                       atlas.pixels().data());
    } else if (atlas.dirty()) {
        const int top = atlas.dirtyTop(), rows = atlas.dirtyBottom() - top;
        gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, top, texSize, rows, format, GL_UNSIGNED_BYTE,
                          atlas.pixels().data() + static_cast<std::size_t>(top) * rowBytes);
    } else {
        return;
    }
    // The dirty range is kept in the atlas, not per texture, so a second UiPass fed the same atlas
    // would miss rows already sent here.
    atlas.clearDirty();
}

void UiPass::sortIntoRuns(const UiBatch& batch, const glm::mat4& matrix) {
    const std::vector<UiBatch::Vertex>& v = batch.vertices();
    const std::size_t quads = batch.quadCount();
    constexpr float kHuge = 1e30f;
    rects_.resize(quads);
    for (std::size_t q = 0; q < quads; ++q) {
        // Starts inside out, so the first projected corner sets both the minimum and the maximum.
        glm::vec4 r(kHuge, kHuge, -kHuge, -kHuge);
        for (std::size_t i = 0; i < 4; ++i) {
            const float* p = v[q * 4 + i].position;
            const glm::vec4 clip = matrix * glm::vec4(p[0], p[1], p[2], 1.0f);
            if (clip.w <= 1e-6f) {  // behind the eye: its rectangle is not known, take the whole plane
                r = glm::vec4(-kHuge, -kHuge, kHuge, kHuge);
                break;
            }
            const glm::vec2 ndc = glm::vec2(clip) / clip.w;
            r = glm::vec4(glm::min(glm::vec2(r), ndc), glm::max(glm::vec2(r.z, r.w), ndc));
        }
        rects_[q] = r;
    }
    // Edges that touch count as meeting, so a shared pixel keeps its order.
    auto meet = [](const glm::vec4& a, const glm::vec4& b) {
        return a.x <= b.z && b.x <= a.z && a.y <= b.w && b.y <= a.w;
    };
    runCount_ = 0;
    for (std::size_t q = 0; q < quads; ++q) {
        const bool glyphs = v[q * 4].kind > 0.5f;
        const glm::vec4& rect = rects_[q];
        // The earliest run of its kind it can join: every run after that one
        // holds no quad its rectangle meets, so moving it forward past them
        // changes no pixel's order of blending.
        std::size_t target = runCount_;
        // A few hundred rectangle tests at most per quad: past that it simply
        // starts or joins the last run, as it would in a batch drawn in order.
        int budget = kRunTests;
        // Walks from the newest run back. Take sprite A, glyph B over it, then sprite C: if C
        // misses B it joins A's run and two runs suffice; if C meets B the walk stops there and C
        // opens a third.
        for (std::size_t r = runCount_; r-- > 0;) {
            const Run& run = runs_[r];
            bool meets = false;
            // The run's box is a cheap first test; only when it is hit are single quads compared
            // and the budget spent.
            if (meet(run.box, rect))
                for (std::uint32_t o : run.quads) {
                    if (--budget < 0) break;
                    if (meet(rects_[o], rect)) {
                        meets = true;
                        break;
                    }
                }
            // A run only partly tested cannot be joined or passed. A target found in a newer run
            // still stands, because the runs after it were tested in full.
            if (budget < 0) break;
            // Set before the check on meets: a quad may join a run it overlaps, since it is
            // appended after that run's quads and so still blends over them.
            if (run.glyphs == glyphs) target = r;
            if (meets) break;
        }
        // Joining the last run keeps the batch's order whatever the tests found.
        if (target == runCount_ && runCount_ > 0 && runs_[runCount_ - 1].glyphs == glyphs) target = runCount_ - 1;
        if (target == runCount_) {
            // Runs left from earlier draws are reused so their index lists keep their storage.
            if (runs_.size() <= runCount_) runs_.emplace_back();
            Run& fresh = runs_[runCount_++];
            fresh.glyphs = glyphs;
            fresh.quads.clear();
            fresh.box = rect;
        }
        Run& run = runs_[target];
        run.quads.push_back(static_cast<std::uint32_t>(q));
        run.box = glm::vec4(glm::min(glm::vec2(run.box), glm::vec2(rect)),
                            glm::max(glm::vec2(run.box.z, run.box.w), glm::vec2(rect.z, rect.w)));
    }
    sorted_.clear();
    for (std::size_t r = 0; r < runCount_; ++r)
        for (std::uint32_t q : runs_[r].quads) sorted_.insert(sorted_.end(), v.begin() + q * 4, v.begin() + q * 4 + 4);
}

void UiPass::draw(const UiBatch& batch, const glm::mat4& matrix, bool depthTest, SpriteAtlas& sprites,
                  GlyphAtlas& glyphs, RenderStats& stats) {
    // Comes before the empty check, so atlas changes reach the textures even when this batch has
    // nothing to draw.
    uploadAtlases(sprites, glyphs);
    if (batch.empty()) return;
    const std::size_t quads = batch.quadCount();
    gl::BindVertexArray(vao_);
    if (quads > quadCapacity_) {
        // Grows in steps, 256 quads at first and then 768, unless the batch needs more. The
        // indices depend only on the quad's number, so the buffer is rewritten only on growth.
        quadCapacity_ = std::max<std::size_t>(quads, quadCapacity_ * 2 + 256);
        std::vector<std::uint32_t> indices(quadCapacity_ * 6);
        for (std::size_t q = 0; q < quadCapacity_; ++q) {
            const auto b = static_cast<std::uint32_t>(q * 4);
            const std::uint32_t pattern[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(pattern, pattern + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
        }
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
    }
    sortIntoRuns(batch, matrix);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = sorted_.size() * sizeof(UiBatch::Vertex);
    vboCapacity_ = std::max(vboCapacity_, bytes);
    // Passing nullptr gives the buffer fresh storage, so the driver need not wait for earlier
    // draws still reading the old vertices.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sorted_.data());

    gl::Enable(GL_BLEND);
    // Alpha uses GL_ONE for the source so the target's coverage adds up: 0.5 over 0.5 gives 0.75,
    // where the colour factors would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::Disable(GL_CULL_FACE);
    // UI quads may be tested against existing depth but write none, so coplanar or overlapping
    // quads do not hide one another.
    gl::DepthMask(GL_FALSE);
    if (depthTest) {
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LEQUAL);
    } else {
        gl::Disable(GL_DEPTH_TEST);
    }
    std::size_t start = 0;
    for (std::size_t r = 0; r < runCount_; ++r) {
        const Run& run = runs_[r];
        const Program& program = run.glyphs ? glyphProgram_ : spriteProgram_;
        program.use();
        gl::UniformMatrix4fv(run.glyphs ? uGlyphMatrix_ : uSpriteMatrix_, 1, GL_FALSE, &matrix[0][0]);
        // The offset is in bytes: after a run of 10 quads the next starts at 10 * 6 * 4 = 240.
        // This works because sorted_ holds the runs back to back.
        gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads.size() * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(start * 6 * sizeof(std::uint32_t)));
        start += run.quads.size();
        ++stats.drawCalls;
    }
    stats.uiQuads += static_cast<int>(quads);
    gl::BindVertexArray(0);
    // Depth writes are switched back on, as a later depth clear would otherwise do nothing.
    // Blending, culling and the depth test stay as set above.
    gl::DepthMask(GL_TRUE);
}

}  // namespace render
