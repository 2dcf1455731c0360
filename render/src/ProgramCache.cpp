/*
 * Hashes two shader sources with the driver strings into a file name, and moves linked program
 * binaries between GL and that file. load checks header and checksum before the driver sees the
 * bytes and returns 0 on failure, so the caller can compile instead; prepare then belongs before
 * the link and store after it. A disabled cache makes all three do nothing. The scope class
 * publishes the current cache through one unsynchronised global pointer.
 */
#include "ProgramCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace render {
namespace {

namespace fs = std::filesystem;

// The file's layout: this tag, the driver's binary format, the binary's
// length and its checksum (each little-endian as written on this machine),
// then the binary. A new layout takes a new tag.
constexpr char kTag[8] = {'F', 'G', 'L', 'P', 'R', 'G', '0', '1'};
// 24 bytes: tag at 0, format at 8, length at 12, checksum at 16.
constexpr std::size_t kHeader = sizeof kTag + 4 + 4 + 8;

// FNV-1a, 64 bits: the same on every build, unlike std::hash.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    // A part of a key, its length first so that no two splits of one text match.
    void part(std::string_view s) {
        const std::uint64_t n = s.size();
        bytes(&n, sizeof n);
        bytes(s.data(), s.size());
    }
};

const ProgramCache* gCurrent = nullptr;

}  // namespace

ProgramCache::ProgramCache(std::string dir, std::string driver) : dir_(std::move(dir)), driver_(std::move(driver)) {
#ifndef __EMSCRIPTEN__
    // These entry points may be null; leaving enabled_ false keeps the other methods from calling
    // them.
    if (dir_.empty() || !gl::GetProgramBinary || !gl::ProgramBinary || !gl::ProgramParameteri) return;
    // A context without program binaries reports no format (or refuses the
    // question, leaving the count at zero).
    GLint formats = 0;
    gl::GetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // Drained so that a refused query is not blamed on a later call.
    while (gl::GetError() != GL_NO_ERROR) {
    }
    enabled_ = formats > 0;
#endif
}

std::string ProgramCache::currentDriver() {
    std::string out;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* s = reinterpret_cast<const char*>(gl::GetString(name));
        out += s ? s : "";
        out += '\n';
    }
    return out;
}

std::string ProgramCache::pathFor(std::string_view vertex, std::string_view fragment) const {
    Fnv key;
    key.part(std::string_view(kTag, sizeof kTag));
    key.part(driver_);
    key.part(vertex);
    key.part(fragment);
    char name[32];
    // 16 hex digits, ".bin" and the terminator take 21 of the 32 bytes.
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(key.h));
    return (fs::path(dir_) / name).string();
}

GLuint ProgramCache::load(std::string_view vertex, std::string_view fragment) const {
    if (!enabled_) return 0;
    std::ifstream in(pathFor(vertex, fragment), std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // A failed tellg gives -1, which the lower bound also rejects.
    if (size < std::streamoff(kHeader) || size > std::streamoff(kHeader + kMaxBytes)) return 0;
    in.seekg(0);
    std::vector<char> file(static_cast<std::size_t>(size));
    if (!in.read(file.data(), size)) return 0;
    std::uint32_t format = 0, length = 0;
    std::uint64_t sum = 0;
    std::memcpy(&format, file.data() + sizeof kTag, 4);
    std::memcpy(&length, file.data() + sizeof kTag + 4, 4);
    std::memcpy(&sum, file.data() + sizeof kTag + 8, 8);
    // The length must match the file exactly, which catches truncation and keeps the checksum
    // below inside the buffer.
    if (std::memcmp(file.data(), kTag, sizeof kTag) != 0 || length != file.size() - kHeader) return 0;
    Fnv check;
    check.bytes(file.data() + kHeader, length);
    if (check.h != sum) return 0;
    const GLuint p = gl::CreateProgram();
    gl::ProgramBinary(p, format, file.data() + kHeader, static_cast<GLsizei>(length));
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    // A refused binary can raise a GL error as well as fail the link; the error is dropped and the
    // link status decides.
    while (gl::GetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

void ProgramCache::prepare(GLuint program) const {
    if (enabled_) gl::ProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

bool ProgramCache::store(GLuint program, std::string_view vertex, std::string_view fragment) const {
    if (!enabled_) return false;
    GLint length = 0;
    gl::GetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || std::uint32_t(length) > kMaxBytes) return false;
    std::vector<char> file(kHeader + static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    gl::GetProgramBinary(program, length, &written, &format, file.data() + kHeader);
    while (gl::GetError() != GL_NO_ERROR) {
    }
    // written stays 0 if the driver's call failed, so it doubles as the success test.
    if (written <= 0 || written > length) return false;
    // The driver may write less than it announced; without trimming, load would reject the file
    // for its length.
    file.resize(kHeader + static_cast<std::size_t>(written));
    const std::uint32_t format32 = format, length32 = static_cast<std::uint32_t>(written);
    Fnv sum;
    sum.bytes(file.data() + kHeader, length32);
    std::memcpy(file.data(), kTag, sizeof kTag);
    std::memcpy(file.data() + sizeof kTag, &format32, 4);
    std::memcpy(file.data() + sizeof kTag + 4, &length32, 4);
    std::memcpy(file.data() + sizeof kTag + 8, &sum.h, 8);
    // Written beside and renamed over, so a reader never meets half a file.
    std::error_code ec;
    // A failure here is not checked, since opening the file below then fails too.
    fs::create_directories(dir_, ec);
    const std::string path = pathFor(vertex, fragment), partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Flushing brings out buffered write errors, such as a full disk, before the rename can
        // replace a good file.
        if (!out || !out.write(file.data(), static_cast<std::streamsize>(file.size())) || !out.flush()) {
            out.close();
            fs::remove(partial, ec);
            return false;
        }
    }
    fs::rename(partial, path, ec);
    if (!ec) return true;
    fs::remove(partial, ec);
    return false;
}

// Scopes nest by restoring the previous pointer, so they must end in reverse order, and the cache
// must outlive its scope.
ProgramCacheScope::ProgramCacheScope(const ProgramCache& cache) : previous_(gCurrent) { gCurrent = &cache; }
ProgramCacheScope::~ProgramCacheScope() { gCurrent = previous_; }
const ProgramCache* ProgramCacheScope::current() { return gCurrent; }

}  // namespace render
