#pragma once
// An in-memory file system behind the save seam that knows what a power cut
// would keep. Each file's bytes are tracked twice, as written (volatile) and
// as last flushed with Fsync (durable); each folder's entries likewise, as
// they stand and as last flushed with FsyncDir, with the ordered list of
// entry changes in between. AfterCrash() builds the disk a reboot would find
// under a loss model. A hook sees every call first and can fail it, cut a
// write short, or take a snapshot there (a crash point). Every call is traced.
//
// Folders are flat: a path is "<folder>/<name>", renames stay in one folder.
// Created folders are durable at once (the tests pre-create the data folder).

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/FileSystem.h"

namespace hardening {

enum class SimOp { MakeDirs, Stat, OpenRead, Read, OpenWrite, Write, Fsync, Close, Rename, Unlink, FsyncDir };

// The name of an operation, for traces and test messages.
const char* SimOpName(SimOp op);

// One call as the hook and the trace see it.
struct SimCall {
    std::size_t index = 0;  // 0-based, counted over the file system's life
    SimOp op = SimOp::Stat;
    std::string path;      // the file (for fd calls, the path it was opened as)
    std::string path2;     // the rename target
    std::size_t size = 0;  // bytes asked for by Read and Write
};

struct SimTraceEntry {
    SimCall call;
    long result = 0;
};

// What a power cut loses.
enum class Loss {
    AllUnflushed,      // file bytes since their last Fsync and folder entries since their last FsyncDir
    UnflushedRenames,  // folder entries since their last FsyncDir; every written byte survives
    UnflushedData,     // file bytes since their last Fsync; every folder change survives
    DirPrefix,         // as AllUnflushed, but the first `keptDirOps` folder changes (in order) survive
};

const char* LossName(Loss loss);

class SimFileSystem : public game::FileSystem {
public:
    // Folders that exist (durably) from the start.
    explicit SimFileSystem(std::vector<std::string> folders = {});

    int OpenRead(const std::string& path) override;
    int OpenWrite(const std::string& path) override;
    long Read(int fd, char* data, std::size_t size) override;
    long Write(int fd, const char* data, std::size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int FsyncDir(const std::string& dir) override;
    int Stat(const std::string& path, game::FileInfo& out) override;
    int MakeDirs(const std::string& dir) override;

    // ---- test side (none of these calls the hook or enters the trace)
    // Puts a file with these bytes, durable with its folder entry.
    void Put(const std::string& path, const std::string& content);
    void Remove(const std::string& path);
    // The bytes at a path as they stand, or nothing.
    std::optional<std::string> Get(const std::string& path) const;
    // The names in a folder as they stand, sorted.
    std::vector<std::string> List(const std::string& folder) const;
    // Descriptors still open.
    std::size_t OpenFiles() const { return fds_.size(); }

    // Sees every call before it runs: nothing lets it run; a negative errno
    // fails it without effect (Close still releases the descriptor); for
    // Write a count >= 0 writes only that many bytes.
    using Hook = std::function<std::optional<long>(const SimCall&)>;
    void SetHook(Hook hook) { hook_ = std::move(hook); }
    std::size_t Calls() const { return calls_; }
    const std::vector<SimTraceEntry>& Trace() const { return trace_; }
    void ClearTrace() { trace_.clear(); }

    // Folder changes not yet flushed, over all folders, in order.
    std::size_t PendingDirOps() const { return pending_.size(); }
    // The disk a reboot finds after a power cut now: all durable, nothing open,
    // no hook, an empty trace.
    SimFileSystem AfterCrash(Loss loss, std::size_t keptDirOps = 0) const;

private:
    struct Node {
        std::string data;    // as written
        std::string synced;  // as of the last Fsync
    };
    struct Folder {
        std::map<std::string, int> live;     // name -> node
        std::map<std::string, int> durable;  // as of the last FsyncDir
    };
    struct DirChange {
        enum Kind { Create, Move, Drop } kind;
        std::string folder, a, b;
        int node = 0;
    };
    struct Open {
        int node = 0;
        std::string path;
        bool writable = false;
        std::size_t offset = 0;
    };

    std::optional<long> Enter(SimOp op, const std::string& path, const std::string& path2 = {}, std::size_t size = 0);
    long Leave(long result);
    static void Apply(std::map<std::string, int>& entries, const DirChange& c);
    // Splits "<folder>/<name>"; false when the folder does not exist.
    bool Split(const std::string& path, std::string& folder, std::string& name) const;

    std::map<int, Node> nodes_;
    std::map<std::string, Folder> folders_;
    std::vector<DirChange> pending_;  // unflushed folder changes, all folders, in order
    std::map<int, Open> fds_;
    int nextNode_ = 1;
    int nextFd_ = 3;
    Hook hook_;
    std::size_t calls_ = 0;
    std::vector<SimTraceEntry> trace_;
};

}  // namespace hardening
