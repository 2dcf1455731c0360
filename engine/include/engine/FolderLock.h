#pragma once
// One process per folder: an advisory lock (flock) on a lock file in the
// folder, held until the process ends; the kernel releases it when the
// process dies, however it dies, so a crash never leaves the folder locked.

#include <string>

namespace engine {

enum class FolderLockResult {
    Held,       // this process holds the lock (taken now or earlier)
    Busy,       // another process holds it
    Unlockable  // the lock file could not be opened or locked (a read-only folder, no lock support)
};

// Takes the lock on `lockFile` for the rest of the process, without waiting.
// Taking it again for the same file is a no-op. On anything but Held,
// *error says why (for Busy, only that it is held).
FolderLockResult lockForProcess(const std::string& lockFile, std::string* error = nullptr);

}  // namespace engine
