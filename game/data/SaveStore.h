#pragma once
// Crash-safe reading and writing of the save files in the data directory,
// through the FileSystem seam.
//
// The seven files are one set. Each save of the set is one generation,
// committed by a small record beside the files ("SaveSet.json", not
// encrypted: it holds only sizes and checksums) that names the generation
// and the size and CRC-32 of each file, and the same for the generation
// before it. A save of the set:
//   1. writes each file to "X.txt.tmp" in the same folder (new, mode 0600,
//      not through a link), fully, fsync'd and closed;
//   2. moves each file of the set the game runs on to "X.txt.bak" and each
//      temporary file over "X.txt", then fsyncs the folder;
//   3. writes the record the same way (temporary file, fsync, rename, folder
//      fsync): that rename is the commit.
// Until the commit the record still names the previous set, whose files are
// all still there, as "X.txt" or as "X.txt.bak"; so after a crash at any
// point the next start-up finds either the whole old set or the whole new
// one. A save whose seven texts equal the set the game runs on (and that
// the record already names) writes nothing, so the ".bak" files keep the
// last set that differed. When the
// record on disk does not name the set the game runs on (files from a
// version without records, a first save, a set loaded from its backups),
// a record naming that set is committed before anything is moved.
//
// Loading takes the newest generation of the record whose every file is
// present (as "X.txt" or "X.txt.bak") with its size and checksum and
// decodes, else the generation before it. Without a record (files of
// earlier versions), or when neither generation is whole (damage, not a
// crash), each file loads on its own: "X.txt", else "X.txt.bak".
//
// A file that exists but does not decode is renamed "<name>.corrupt" so a
// later save cannot overwrite what the player had, with one log line naming
// it. Files kept aside earlier stay: the next one becomes "<name>.corrupt.1",
// and so on (a file written with another key, then the key switched back,
// must not push out the first). At most kMaxKeptAside are kept per name;
// after that the last one is replaced. A file the file system would not
// give (permission denied, an I/O error) is not damage: it is left where it
// is, the game runs on the rest (the previous set, or the new game for that
// list), and no save of that run goes near it: the set is not saved.
//
// A directory (or other non-file) where a temporary, backup or record file
// goes is moved aside the same way, and the save goes on.
//
// A failure at any step logs one line naming the file and the error, puts
// the previous files back, removes the temporary files, and the next save
// tries again.
//
// Files outside the set (SaveData of another name) are written alone: the
// same temporary file and rename, the previous file kept as "X.txt.bak".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// The record that commits a save of the set, beside the files.
inline constexpr const char* kSaveSetRecord = "/SaveSet.json";

// What the start-up learnt about the set, kept for the run's saves.
struct SaveSetState {
    enum class Place { None, Main, Backup };
    struct Entry {
        std::optional<std::string> content;  // nothing: no file was loaded (the list keeps the new game)
        Place place = Place::None;           // where that content lies now
    };
    std::vector<std::string> names;    // the set's files, in order
    std::vector<Entry> base;           // the set the game runs on, file by file
    bool recordNamesBase = false;      // the record on disk names `base` as its newest generation
    std::uint64_t baseGeneration = 0;  // the generation number of `base` (0: not from a record)
    std::uint64_t generation = 0;      // the highest generation number given out so far
    // Files that could not be read (not damaged): the set is not saved this run.
    std::vector<std::string> unreadable;
    bool refusalLogged = false;
    // The problems of the start-up, as logged: for the player.
    std::vector<std::string> problems;
};

class SaveStore {
public:
    SaveStore(FileSystem& fs, std::string dataDirectory, engine::Log& log);

    // ---- the set
    // Decides whether a file's whole text is usable; on refusal sets the reason.
    using SetDecoder = std::function<bool(std::size_t index, const std::string& text, std::string& reason)>;
    // Finds the set to load (see the class comment) and leaves it in state.base.
    void LoadSet(const std::vector<std::string>& names, const SetDecoder& decode, SaveSetState& state);
    // Writes a new generation of the set: the given files, the others as in
    // state.base. True when it is committed (or nothing changed).
    bool WriteSet(const std::vector<SaveFile>& files, SaveSetState& state);

    // ---- single files
    // Writes every file or none of them; true when all are in place.
    bool WriteAll(const std::vector<SaveFile>& files);

    // Decides whether a file's whole text is usable; on refusal sets the reason.
    using Decoder = std::function<bool(const std::string& text, std::string& reason)>;
    enum class LoadResult { Missing, Loaded, LoadedBackup, Unreadable };
    // Offers "name", else "name.bak", to `decode`, on its own.
    LoadResult Load(const std::string& name, const Decoder& decode);

    // Removes temporary files a crashed save left behind; they are never read.
    void RemoveLeftovers(const std::vector<std::string>& names);

    // The full path of a save file name.
    std::string PathOf(const std::string& name) const { return dir_ + name; }

    // Larger files are refused unread, on both sides: ours are a few kilobytes.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    static constexpr std::size_t kMaxRecordBytes = 64u << 10;
    // Unreadable files kept aside per name: ".corrupt", ".corrupt.1" ... ".corrupt.9".
    static constexpr int kMaxKeptAside = 10;

private:
    // The suffix that keeps an unreadable file aside without replacing an earlier one.
    std::string AsideSuffix(const std::string& path);
    // Renames a damaged file aside; the log line's end ("; kept aside as X.corrupt").
    std::string KeepAside(const std::string& path, const std::string& shown);
    // Moves a directory (or anything not a plain file) out of a name a save needs; true when moved.
    bool MoveObstacleAside(const std::string& path);
    // Creates, fills and flushes a new temporary file; "" or what failed.
    std::string WriteTemp(const std::string& tmp, const std::string& content);
    // rename() that moves a directory standing at the target aside first.
    int RenameOver(const std::string& from, const std::string& to);
    // Writes the record durably; "" or what failed.
    std::string WriteRecord(const std::string& text, bool* renamed);

    void Rollback(const std::vector<SaveFile>& files, std::size_t upTo, const std::vector<bool>& movedOld,
                  const std::vector<bool>& placed);
    void RemoveTemps(const std::vector<SaveFile>& files);
    void FsyncFolders(const std::vector<SaveFile>& files, int* firstError, std::string* failedName);

    FileSystem& fs_;
    std::string dir_;
    engine::Log& log_;
};

}  // namespace game
