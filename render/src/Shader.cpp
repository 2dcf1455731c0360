/*
 * Turns pairs of embedded GLSL sources into linked GL programs. build() fetches both texts through
 * shaderSource(), asks the current ProgramCache for a kept program, and otherwise compiles, links
 * and stores the result. The id_ of the former program is replaced only once a new one is ready,
 * so a failed build leaves it usable.
 */
#include "Shader.h"

#include <vector>

#include "ProgramCache.h"

namespace render {
namespace {

struct EmbeddedShader {
    const char* name;
    const char* source;
};

const EmbeddedShader kShaders[] = {
#include "render/EmbeddedShaders.inc"
};

GLuint compile(GLenum stage, const std::string& source, std::string_view file, std::string* error) {
    const GLuint s = gl::CreateShader(stage);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The buffer holds at least one zero byte, so log.data() is a valid, empty C string even
        // when the driver reports no log.
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        gl::GetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) *error = std::string(file) + ": " + log.data();
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::string shaderSource(std::string_view fileName, bool gles) {
    for (const EmbeddedShader& s : kShaders) {
        if (fileName != s.name) continue;
        std::string text = s.source;
        const std::size_t eol = text.find('\n');
        // The newline stays, so later line numbers in GL logs still match the file. A source
        // without a newline would be replaced whole, since eol is then npos.
        text.replace(0, eol, gles ? "#version 300 es" : "#version 330 core");
        return text;
    }
    return {};
}

Program::~Program() {
    if (id_ && gl::loaded()) gl::DeleteProgram(id_);
}

bool Program::build(std::string_view vertexFile, std::string_view fragmentFile, bool gles, std::string* error) {
    const std::string vs = shaderSource(vertexFile, gles), fs = shaderSource(fragmentFile, gles);
    if (vs.empty() || fs.empty()) {
        if (error) *error = "missing embedded shader " + std::string(vs.empty() ? vertexFile : fragmentFile);
        return false;
    }
    const ProgramCache* cache = ProgramCacheScope::current();
    if (cache) {
        // The texts already carry their version line, so GLES and desktop variants reach the cache
        // as different sources.
        if (const GLuint kept = cache->load(vs, fs)) {
            if (id_) gl::DeleteProgram(id_);
            id_ = kept;
            return true;
        }
    }
    const GLuint v = compile(GL_VERTEX_SHADER, vs, vertexFile, error);
    if (!v) return false;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fs, fragmentFile, error);
    if (!f) {
        gl::DeleteShader(v);
        return false;
    }
    const GLuint p = gl::CreateProgram();
    gl::AttachShader(p, v);
    gl::AttachShader(p, f);
    // Comes before the link so that whatever it sets on the program is in place when linking
    // happens.
    if (cache) cache->prepare(p);
    gl::LinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        gl::GetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(len > 1 ? len : 1), '\0');
        gl::GetProgramInfoLog(p, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) *error = std::string(vertexFile) + " + " + std::string(fragmentFile) + ": " + log.data();
        gl::DeleteProgram(p);
        return false;
    }
    if (cache) cache->store(p, vs, fs);
    if (id_) gl::DeleteProgram(id_);
    id_ = p;
    return true;
}

}  // namespace render
