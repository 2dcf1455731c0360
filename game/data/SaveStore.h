#pragma once
// Crash-safe reading and writing of the save files in the data directory,
// through the FileSystem seam.
//
// Writing a set of files is all or nothing: each file goes to "X.txt.tmp" in
// the same folder (new, mode 0600, not through a link), is written fully,
// fsync'd and closed; only when every temporary file is complete is each one
// renamed over "X.txt", the previous file kept as "X.txt.bak"; then the folder
// is fsync'd. A failure at any step logs one line naming the file and the
// error, puts the previous files back, removes the temporary files, and the
// next save tries again. (Putting a previous file back uses its fresh ".bak",
// so the backup from before that one is not kept after a failed save.)
//
// Reading takes "X.txt", else "X.txt.bak"; a file that exists but does not
// decode is renamed "<name>.corrupt" so a later save cannot overwrite what
// the player had, with one log line naming it. Files kept aside earlier stay:
// the next one becomes "<name>.corrupt.1", and so on (a file written with
// another key, then the key switched back, must not push out the first).
// At most kMaxKeptAside are kept per name; after that the last one is replaced.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "data/FileSystem.h"

namespace engine {
class Log;
}

namespace game {

struct SaveFile {
    std::string name;     // begins with "/": "/Player.txt"
    std::string content;  // the whole file
};

class SaveStore {
public:
    SaveStore(FileSystem& fs, std::string dataDirectory, engine::Log& log);

    // Writes every file or none of them; true when all are in place.
    bool WriteAll(const std::vector<SaveFile>& files);

    // Decides whether a file's whole text is usable; on refusal sets the reason.
    using Decoder = std::function<bool(const std::string& text, std::string& reason)>;
    enum class LoadResult { Missing, Loaded, LoadedBackup, Unreadable };
    // Offers "name", else "name.bak", to `decode` (see the class comment).
    LoadResult Load(const std::string& name, const Decoder& decode);

    // Removes temporary files a crashed save left behind; they are never read.
    void RemoveLeftovers(const std::vector<std::string>& names);

    // The full path of a save file name.
    std::string PathOf(const std::string& name) const { return dir_ + name; }

    // Larger files are refused unread: ours are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    // Unreadable files kept aside per name: ".corrupt", ".corrupt.1" ... ".corrupt.9".
    static constexpr int kMaxKeptAside = 10;

private:
    // The suffix that keeps an unreadable file aside without replacing an earlier one.
    std::string AsideSuffix(const std::string& path);
    void Rollback(const std::vector<SaveFile>& files, std::size_t upTo, const std::vector<bool>& movedOld,
                  const std::vector<bool>& placed);
    void RemoveTemps(const std::vector<SaveFile>& files);
    void FsyncFolders(const std::vector<SaveFile>& files, int* firstError, std::string* failedName);

    FileSystem& fs_;
    std::string dir_;
    engine::Log& log_;
};

}  // namespace game
