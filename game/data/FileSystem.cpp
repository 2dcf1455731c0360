/*
 * Carries out the seam's operations with POSIX calls and the engine's file helpers, folding the
 * "-1 and errno" convention into one signed result. On top of that it builds a size-limited read
 * of a whole file, which works through any FileSystem and sorts each failure into a kind the
 * caller can act on.
 */
#include "data/FileSystem.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/DurableFile.h"

namespace game {
namespace {
// errno is taken at once, before another call can overwrite it; results of zero or more pass
// through unchanged.
int Result(int r) { return r < 0 ? -errno : r; }
}  // namespace

// Opening and flushing folders are the engine's, shared with the preferences file.
int PosixFileSystem::OpenRead(const std::string& path) { return engine::openForReading(path); }

int PosixFileSystem::OpenWrite(const std::string& path) { return engine::createNewFile(path); }

long PosixFileSystem::Read(int fd, char* data, std::size_t size) {
    const ssize_t n = ::read(fd, data, size);
    return n < 0 ? -errno : static_cast<long>(n);
}

long PosixFileSystem::Write(int fd, const char* data, std::size_t size) {
    const ssize_t n = ::write(fd, data, size);
    return n < 0 ? -errno : static_cast<long>(n);
}

int PosixFileSystem::Fsync(int fd) { return Result(::fsync(fd)); }

int PosixFileSystem::Close(int fd) { return Result(::close(fd)); }

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return Result(::rename(from.c_str(), to.c_str()));
}

int PosixFileSystem::Unlink(const std::string& path) { return Result(::unlink(path.c_str())); }

int PosixFileSystem::FsyncDir(const std::string& dir) { return engine::syncFolder(dir); }

int PosixFileSystem::Stat(const std::string& path, FileInfo& out) {
    struct stat st {};
    // lstat reports a link as itself, so a link to a plain file comes out as not regular. `out` is
    // filled only on success.
    if (::lstat(path.c_str(), &st) != 0) return -errno;
    out.regular = S_ISREG(st.st_mode);
    out.size = static_cast<std::uint64_t>(st.st_size);
    return 0;
}

int PosixFileSystem::MakeDirs(const std::string& dir) {
    if (dir.empty()) return 0;
    struct stat st {};
    // stat follows links, unlike Stat above, so a link to a directory counts as an existing
    // directory.
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : -ENOTDIR;
    const std::size_t cut = dir.find_last_of('/');
    // Parents come first: "/a/b/c" makes "/a", then "/a/b", then itself. `cut > 0` ends the
    // recursion below the root.
    if (cut != std::string::npos && cut > 0) {
        if (int r = MakeDirs(dir.substr(0, cut)); r != 0) return r;
    }
    // EEXIST is accepted because the directory may appear after the stat above, or through the
    // recursion: "a/b/" first makes "a/b".
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return -errno;
    return 0;
}

// Use `text` only when this returns true: a failure before the open leaves its old content, and a
// later one can leave part of the file in it.
bool ReadWholeFile(FileSystem& fs, const std::string& path, std::size_t maxBytes, std::string& text,
                   std::string& reason, ReadFailure* failure) {
    ReadFailure kind = ReadFailure::None;
    auto fail = [&](ReadFailure k, std::string why) {
        kind = k;
        reason = std::move(why);
        return false;
    };
    auto step = [&](const char* op, long err) {
        // A name that vanished is missing; a link that appeared is not ours; anything else is the disk's fault.
        const ReadFailure k = err == -ENOENT  ? ReadFailure::Missing
                              : err == -ELOOP ? ReadFailure::Refused
                                              : ReadFailure::Unreadable;
        return fail(k, std::string(op) + ": " + ErrorText(static_cast<int>(err)));
    };
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    bool ok = [&] {
        FileInfo info;
        if (const int r = fs.Stat(path, info); r != 0) return step("stat", r);
        if (!info.regular) return fail(ReadFailure::Refused, "not a regular file");
        if (info.size > maxBytes) return fail(ReadFailure::Refused, tooLarge);
        const int fd = RetryInterrupted([&] { return fs.OpenRead(path); });
        if (fd < 0) return step("open", fd);
        text.clear();
        char buf[8192];
        int interrupts = 0;
        bool done = true;
        while (true) {
            const long n = fs.Read(fd, buf, sizeof buf);
            // The count covers the whole file, not one call; the 1000th interruption is reported
            // as a read failure.
            if (n == -EINTR && ++interrupts < kMaxInterruptRetries) continue;
            if (n < 0) {
                // The file is already open here, so ENOENT is turned into EIO; otherwise step
                // would class it as Missing.
                done = step("read", n == -ENOENT ? -EIO : n);
                break;
            }
            if (n == 0) break;
            text.append(buf, static_cast<std::size_t>(n));
            if (text.size() > maxBytes) {  // it grew since stat
                done = fail(ReadFailure::Refused, tooLarge);
                break;
            }
        }
        // The loop breaks instead of returning, so success and failure both close the descriptor
        // here.
        fs.Close(fd);
        return done;
    }();
    if (failure) *failure = kind;
    return ok;
}

std::string ErrorText(int err) {
    if (err < 0) err = -err;
    return std::strerror(err);
}

}  // namespace game
