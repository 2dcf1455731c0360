#include "engine/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

FolderLockResult lockForProcess(const std::string& lockFile, std::string* error) {
    // Descriptors of the locks taken; never closed: closing would release the lock.
    static std::vector<int> held;
    auto fail = [&](FolderLockResult r, const std::string& why) {
        if (error) *error = why;
        return r;
    };
    int fd = -1;
    do fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(FolderLockResult::Unlockable, std::string("open: ") + std::strerror(errno));
    // Already held for this file, under whatever spelling of its path? (A
    // second lock from this process would conflict with the first.)
    struct stat mine {};
    if (::fstat(fd, &mine) == 0) {
        for (const int h : held) {
            struct stat st {};
            if (::fstat(h, &st) == 0 && st.st_dev == mine.st_dev && st.st_ino == mine.st_ino) {
                ::close(fd);
                return FolderLockResult::Held;
            }
        }
    }
    int r = 0;
    do r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return fail(FolderLockResult::Busy, "held by another process");
        return fail(FolderLockResult::Unlockable, std::string("flock: ") + std::strerror(err));
    }
    held.push_back(fd);
    return FolderLockResult::Held;
}

}  // namespace engine
