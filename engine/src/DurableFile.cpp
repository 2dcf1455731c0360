/*
 * Replaces a file so that a crash leaves either the old content or the new, not a mixture. The
 * content goes to a temporary file beside the target, is synced, and is then renamed over it;
 * syncing the folder last makes the rename itself durable. The low-level helpers return a negative
 * errno on failure, while the replacement returns an empty string on success or the failed step
 * with its reason.
 */
#include "engine/DurableFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr int kMaxInterruptRetries = 1000;

int result(int r) { return r < 0 ? -errno : r; }

// The callable must return a negative errno, as result() does; a plain -1 would not be recognised
// as an interruption.
template <class F>
int retry(F f) {
    int r = f();
    for (int i = 1; i < kMaxInterruptRetries && r == -EINTR; ++i) r = f();
    return r;
}

std::string step(const char* op, int err) { return std::string(op) + ": " + std::strerror(err < 0 ? -err : err); }

}  // namespace

int createNewFile(const std::string& path) {
    // O_EXCL makes this fail if the name exists, so an existing file is never opened or truncated.
    // Only the owner may read and write the new one.
    return result(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

int openForReading(const std::string& path) { return result(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)); }

int syncFolder(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -errno;
    // The error is taken before close, which may overwrite errno.
    const int r = ::fsync(fd) < 0 ? -errno : 0;
    ::close(fd);
    return r;
}

std::string folderOf(const std::string& path) {
    // "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

std::string replaceFileDurably(const std::string& path, std::string_view content) {
    const std::string tmp = path + ".tmp";
    // A stale temporary file, or a link placed there, is removed (unlink never follows a link).
    if (const int r = retry([&] { return result(::unlink(tmp.c_str())); }); r != 0 && r != -ENOENT)
        return step("unlink", r);
    const int fd = retry([&] { return createNewFile(tmp); });
    if (fd < 0) return step("open", fd);
    std::string failed;
    std::size_t done = 0;
    int interrupts = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        // The interrupt count covers the whole write and isn't reset by progress.
        if (n < 0 && errno == EINTR && ++interrupts < kMaxInterruptRetries) continue;
        // A write of 0 bytes counts as an I/O error, since repeating it could loop forever.
        if (n <= 0) {
            failed = step("write", n < 0 ? errno : EIO);
            break;
        }
        // A write may be partial: after 4096 of 10000 bytes, the next round offers the remaining
        // 5904.
        done += static_cast<std::size_t>(n);
    }
    if (failed.empty()) {
        if (const int r = retry([&] { return result(::fsync(fd)); }); r != 0) failed = step("fsync", r);
    }
    // Linux releases the descriptor even when close reports EINTR.
    if (::close(fd) != 0 && errno != EINTR && failed.empty()) failed = step("close", errno);
    if (failed.empty()) {
        // Must follow the sync, or the final name could point at data not yet on disk.
        if (const int r = retry([&] { return result(::rename(tmp.c_str(), path.c_str())); }); r != 0)
            failed = step("rename", r);
    }
    if (!failed.empty()) {
        ::unlink(tmp.c_str());
        return failed;
    }
    // An error here doesn't mean the old file remains: the new content is already in place, but
    // the rename may not survive a power loss.
    if (const int r = retry([&] { return syncFolder(folderOf(path)); }); r != 0) return step("fsync folder", r);
    return "";
}

}  // namespace engine
