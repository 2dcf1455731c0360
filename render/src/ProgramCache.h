#pragma once
// Linked shader programs kept as the driver's own binaries in a folder, so a
// later start links them without compiling (on Mesa the first compile of a
// run sets up its GLSL compiler: a tenth of the window's first frame). A
// binary is found by a hash of the two sources and the driver's vendor,
// renderer and version strings; the file holds a header with its length and
// a checksum, and one that is damaged, of another layout or refused by the
// driver is ignored (the program is compiled and its file written anew).
// Writing is best effort: a cache that cannot be written only costs time.

#include <cstdint>
#include <string>
#include <string_view>

#include "GlApi.h"

namespace render {

class ProgramCache {
public:
    // Keeps nothing: every program is compiled.
    ProgramCache() = default;
    // Keeps binaries in `dir` (made when the first is written) for the
    // current context's driver, if the context can give and take binaries.
    ProgramCache(std::string dir, std::string driver);

    bool enabled() const { return enabled_; }
    // A program linked from the kept binary of these sources; 0 if there is
    // none, it is damaged or the driver refuses it.
    GLuint load(std::string_view vertex, std::string_view fragment) const;
    // Before linking a program whose binary is to be kept.
    void prepare(GLuint program) const;
    // Keeps a linked program's binary; false if it cannot.
    bool store(GLuint program, std::string_view vertex, std::string_view fragment) const;
    // The file that holds the binary of these sources.
    std::string pathFor(std::string_view vertex, std::string_view fragment) const;

    // The driver strings of the current context, one per line.
    static std::string currentDriver();
    // The largest file read back; a larger one is not a binary of ours.
    static constexpr std::uint32_t kMaxBytes = 8u << 20;

private:
    std::string dir_, driver_;
    bool enabled_ = false;
};

// Program::build goes through this cache while the scope lives.
class ProgramCacheScope {
public:
    explicit ProgramCacheScope(const ProgramCache& cache);
    ~ProgramCacheScope();
    ProgramCacheScope(const ProgramCacheScope&) = delete;
    ProgramCacheScope& operator=(const ProgramCacheScope&) = delete;
    // The cache in use, or null.
    static const ProgramCache* current();

private:
    const ProgramCache* previous_;
};

}  // namespace render
