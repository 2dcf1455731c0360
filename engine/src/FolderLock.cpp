#include "engine/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FolderLockResult lockForProcess(const std::string& lockFile, std::string* error) {
    // Descriptors of the locks taken, by path; never closed: closing would release the lock.
    static std::map<std::string, int> held;
    auto fail = [&](FolderLockResult r, const std::string& why) {
        if (error) *error = why;
        return r;
    };
    if (auto it = held.find(lockFile); it != held.end()) {
        // Still the same file (not removed and made again since)?
        struct stat a {}, b {};
        if (::fstat(it->second, &a) == 0 && ::lstat(lockFile.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
            a.st_ino == b.st_ino)
            return FolderLockResult::Held;
        ::close(it->second);
        held.erase(it);
    }
    int fd = -1;
    do fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(FolderLockResult::Unlockable, std::string("open: ") + std::strerror(errno));
    int r = 0;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return fail(FolderLockResult::Busy, "held by another process");
        return fail(FolderLockResult::Unlockable, std::string("flock: ") + std::strerror(err));
    }
    held[lockFile] = fd;
    return FolderLockResult::Held;
}

}  // namespace engine
