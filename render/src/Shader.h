#pragma once
// Shader programs built from the sources embedded from render/shaders/.

#include <string>
#include <string_view>

#include "GlApi.h"

namespace render {

// The embedded source of a shader file ("mesh.vert"), its first line set to
// "#version 300 es" or "#version 330 core"; empty if there is no such file.
std::string shaderSource(std::string_view fileName, bool gles);

class Program {
public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links two embedded shader files; false with the GL log.
    // Inside a ProgramCacheScope a kept binary of the same sources stands in
    // for the compile, and a compiled program's binary is kept.
    bool build(std::string_view vertexFile, std::string_view fragmentFile, bool gles, std::string* error);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }
    void use() const { gl::UseProgram(id_); }

private:
    GLuint id_ = 0;
};

}  // namespace render
