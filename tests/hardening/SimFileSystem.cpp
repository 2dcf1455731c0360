/*
 * Keeps a disk in memory in two versions, what running code sees and what would outlive a crash. A
 * folder has a live and a durable list of names, a file node its current and its synced bytes;
 * Fsync and FsyncDir carry the first over to the second. Calls through the file interface begin
 * with Enter, where a hook may force a result, and end with Leave, which completes the trace.
 * Folder changes not yet flushed wait in order in pending_, and AfterCrash builds from all this
 * the disk found after a restart.
 */
#include "SimFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace hardening {

// There is no default case, so a compiler can warn when a new operation has no name here; a value
// outside the enum gives "?".
const char* SimOpName(SimOp op) {
    switch (op) {
        case SimOp::MakeDirs: return "MakeDirs";
        case SimOp::Stat: return "Stat";
        case SimOp::OpenRead: return "OpenRead";
        case SimOp::Read: return "Read";
        case SimOp::OpenWrite: return "OpenWrite";
        case SimOp::Write: return "Write";
        case SimOp::Fsync: return "Fsync";
        case SimOp::Close: return "Close";
        case SimOp::Rename: return "Rename";
        case SimOp::Unlink: return "Unlink";
        case SimOp::FsyncDir: return "FsyncDir";
    }
    return "?";
}

const char* LossName(Loss loss) {
    switch (loss) {
        case Loss::AllUnflushed: return "all unflushed lost";
        case Loss::UnflushedRenames: return "unflushed renames lost";
        case Loss::UnflushedData: return "unflushed data lost, renames kept";
        case Loss::DirPrefix: return "a prefix of the folder changes kept";
    }
    return "?";
}

SimFileSystem::SimFileSystem(std::vector<std::string> folders) {
    // Indexing alone creates the empty folder. Parents are not added, and a repeated path does no
    // harm.
    for (auto& f : folders) folders_[f];
}

// Numbers the call, lets the hook decide on it and opens its trace entry. An empty result means
// the caller should do the real work. Leave must follow before the next Enter, since it fills in
// the newest entry.
std::optional<long> SimFileSystem::Enter(SimOp op, const std::string& path, const std::string& path2,
                                         std::size_t size) {
    SimCall call{calls_++, op, path, path2, size};
    std::optional<long> forced;
    if (hook_) forced = hook_(call);
    // A negative result is an error and works for every operation. Zero or more is a byte limit
    // for Write; elsewhere it is dropped and the call runs normally.
    if (forced && *forced >= 0 && op != SimOp::Write) forced.reset();  // only writes can be cut short
    trace_.push_back({std::move(call), 0});
    return forced;
}

long SimFileSystem::Leave(long result) {
    trace_.back().result = result;
    return result;
}

// Cuts at the last slash: "/save/Shop.txt" gives "/save" and "Shop.txt", and "/x" gives "/" and
// "x". It fails without a slash, with an empty name or for an unknown folder, and may have set the
// outputs by then.
bool SimFileSystem::Split(const std::string& path, std::string& folder, std::string& name) const {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return false;
    folder = cut == 0 ? "/" : path.substr(0, cut);
    name = path.substr(cut + 1);
    return !name.empty() && folders_.count(folder) > 0;
}

// Used both for live changes and for replaying them after a crash, so the two cannot differ. A
// move puts its node over whatever the target name held.
void SimFileSystem::Apply(std::map<std::string, int>& entries, const DirChange& c) {
    switch (c.kind) {
        case DirChange::Create: entries[c.a] = c.node; break;
        case DirChange::Move:
            entries.erase(c.a);
            entries[c.b] = c.node;
            break;
        case DirChange::Drop: entries.erase(c.a); break;
    }
}

// ---------------------------------------------------------------- the seam

int SimFileSystem::OpenRead(const std::string& path) {
    if (auto f = Enter(SimOp::OpenRead, path)) return static_cast<int>(Leave(*f));
    std::string folder, name;
    if (!Split(path, folder, name)) return static_cast<int>(Leave(-ENOENT));
    const auto& live = folders_.at(folder).live;
    const auto it = live.find(name);
    if (it == live.end()) return static_cast<int>(Leave(-ENOENT));
    // Numbers are not reused, so a closed descriptor stays invalid. The descriptor holds the node,
    // not the name, and keeps reading the same bytes after a rename or unlink.
    const int fd = nextFd_++;
    fds_[fd] = Open{it->second, path, false, 0};
    return static_cast<int>(Leave(fd));
}

int SimFileSystem::OpenWrite(const std::string& path) {
    if (auto f = Enter(SimOp::OpenWrite, path)) return static_cast<int>(Leave(*f));
    std::string folder, name;
    if (!Split(path, folder, name)) return static_cast<int>(Leave(-ENOENT));
    Folder& d = folders_.at(folder);
    // Creates new files only: an existing name is refused, not emptied.
    if (d.live.count(name)) return static_cast<int>(Leave(-EEXIST));
    const int node = nextNode_++;
    // The node starts with no bytes, synced or not. If only its name is flushed before a crash, an
    // empty file is found.
    nodes_[node];
    const DirChange c{DirChange::Create, folder, name, {}, node};
    Apply(d.live, c);
    pending_.push_back(c);
    const int fd = nextFd_++;
    fds_[fd] = Open{node, path, true, 0};
    return static_cast<int>(Leave(fd));
}

long SimFileSystem::Read(int fd, char* data, std::size_t size) {
    const auto it = fds_.find(fd);
    if (auto f = Enter(SimOp::Read, it == fds_.end() ? std::string() : it->second.path, {}, size)) return Leave(*f);
    if (it == fds_.end() || it->second.writable) return Leave(-EBADF);
    const std::string& bytes = nodes_.at(it->second.node).data;
    // The inner min keeps the subtraction from wrapping when the offset is past the end. With 10
    // bytes, offset 8 and size 4, n is 2; at the end it is 0.
    const std::size_t n = std::min(size, bytes.size() - std::min(bytes.size(), it->second.offset));
    if (n > 0) std::memcpy(data, bytes.data() + it->second.offset, n);
    it->second.offset += n;
    return Leave(static_cast<long>(n));
}

long SimFileSystem::Write(int fd, const char* data, std::size_t size) {
    const auto it = fds_.find(fd);
    std::size_t n = size;
    if (auto f = Enter(SimOp::Write, it == fds_.end() ? std::string() : it->second.path, {}, size)) {
        if (*f < 0) return Leave(*f);
        // A forced count shortens the write: 100 bytes with a forced 10 store 10 and return 10, so
        // the caller must write the rest itself.
        n = std::min(n, static_cast<std::size_t>(*f));
    }
    if (it == fds_.end() || !it->second.writable) return Leave(-EBADF);
    std::string& bytes = nodes_.at(it->second.node).data;
    // Grows the file first, so the replace below overwrites exactly n bytes and the length stays
    // right. Writing 3 bytes at offset 4 of a 4-byte file makes it 7 long.
    bytes.resize(std::max(bytes.size(), it->second.offset + n));
    bytes.replace(it->second.offset, n, data, n);
    it->second.offset += n;
    return Leave(static_cast<long>(n));
}

int SimFileSystem::Fsync(int fd) {
    const auto it = fds_.find(fd);
    if (auto f = Enter(SimOp::Fsync, it == fds_.end() ? std::string() : it->second.path))
        return static_cast<int>(Leave(*f));
    if (it == fds_.end()) return static_cast<int>(Leave(-EBADF));
    Node& n = nodes_.at(it->second.node);
    // Makes the bytes durable but not the name; a new file also needs FsyncDir on its folder to be
    // found after a crash.
    n.synced = n.data;
    return static_cast<int>(Leave(0));
}

int SimFileSystem::Close(int fd) {
    const auto it = fds_.find(fd);
    const std::string path = it == fds_.end() ? std::string() : it->second.path;
    // A forced error is held back here instead of returned at once, because the descriptor has to
    // be released first. For an unknown descriptor -EBADF wins over it.
    const auto f = Enter(SimOp::Close, path);
    if (it == fds_.end()) return static_cast<int>(Leave(-EBADF));
    fds_.erase(it);  // released whatever close reports, as on Linux
    return static_cast<int>(Leave(f ? *f : 0));
}

int SimFileSystem::Rename(const std::string& from, const std::string& to) {
    if (auto f = Enter(SimOp::Rename, from, to)) return static_cast<int>(Leave(*f));
    std::string folder, name, folder2, name2;
    if (!Split(from, folder, name) || !Split(to, folder2, name2)) return static_cast<int>(Leave(-ENOENT));
    if (folder != folder2) return static_cast<int>(Leave(-EXDEV));
    Folder& d = folders_.at(folder);
    const auto it = d.live.find(name);
    if (it == d.live.end()) return static_cast<int>(Leave(-ENOENT));
    // Renaming a file to itself succeeds without queuing a change, so it does not count among the
    // changes a crash can cut off.
    if (name == name2) return static_cast<int>(Leave(0));
    // Replacing the target is one single change, so after a crash the name leads to the old file
    // or the new one, never to nothing.
    const DirChange c{DirChange::Move, folder, name, name2, it->second};
    Apply(d.live, c);
    pending_.push_back(c);
    return static_cast<int>(Leave(0));
}

int SimFileSystem::Unlink(const std::string& path) {
    if (auto f = Enter(SimOp::Unlink, path)) return static_cast<int>(Leave(*f));
    std::string folder, name;
    if (!Split(path, folder, name)) return static_cast<int>(Leave(folders_.count(path) ? -EISDIR : -ENOENT));
    Folder& d = folders_.at(folder);
    const auto it = d.live.find(name);
    if (it == d.live.end()) return static_cast<int>(Leave(-ENOENT));
    // Only the name goes. The node stays, as open descriptors and the durable list may still refer
    // to it.
    const DirChange c{DirChange::Drop, folder, name, {}, it->second};
    Apply(d.live, c);
    pending_.push_back(c);
    return static_cast<int>(Leave(0));
}

int SimFileSystem::FsyncDir(const std::string& dir) {
    if (auto f = Enter(SimOp::FsyncDir, dir)) return static_cast<int>(Leave(*f));
    const auto it = folders_.find(dir);
    if (it == folders_.end()) return static_cast<int>(Leave(-ENOENT));
    it->second.durable = it->second.live;
    // The durable list now contains these changes, so they must not be replayed after a crash.
    // Those of other folders keep their order.
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const DirChange& c) { return c.folder == dir; }),
        pending_.end());
    return static_cast<int>(Leave(0));
}

int SimFileSystem::Stat(const std::string& path, game::FileInfo& out) {
    if (auto f = Enter(SimOp::Stat, path)) return static_cast<int>(Leave(*f));
    if (folders_.count(path)) {
        out = game::FileInfo{false, 4096};
        return static_cast<int>(Leave(0));
    }
    std::string folder, name;
    if (!Split(path, folder, name)) return static_cast<int>(Leave(-ENOENT));
    const auto& live = folders_.at(folder).live;
    const auto it = live.find(name);
    if (it == live.end()) return static_cast<int>(Leave(-ENOENT));
    out = game::FileInfo{true, nodes_.at(it->second).data.size()};
    return static_cast<int>(Leave(0));
}

int SimFileSystem::MakeDirs(const std::string& dir) {
    if (auto f = Enter(SimOp::MakeDirs, dir)) return static_cast<int>(Leave(*f));
    // An existing folder keeps its contents. The folder itself survives every kind of crash at
    // once, as no pending change is made for it.
    folders_[dir];
    return static_cast<int>(Leave(0));
}

// ---------------------------------------------------------------- test side

void SimFileSystem::Put(const std::string& path, const std::string& content) {
    std::string folder, name;
    if (!Split(path, folder, name)) {
        const std::size_t cut = path.find_last_of('/');
        // Adds the missing folder, after which the path can be split.
        folders_[cut == 0 ? "/" : path.substr(0, cut)];
        Split(path, folder, name);
    }
    const int node = nextNode_++;
    // The same bytes as current and synced, under a name set in both lists: the file is durable at
    // once, with no hook or trace involved. A fresh node leaves descriptors on an older file of
    // that name untouched.
    nodes_[node] = Node{content, content};
    Folder& d = folders_.at(folder);
    d.live[name] = node;
    d.durable[name] = node;
}

void SimFileSystem::Remove(const std::string& path) {
    std::string folder, name;
    if (!Split(path, folder, name)) return;
    Folder& d = folders_.at(folder);
    // Gone from both lists, so no crash brings the durable entry back.
    d.live.erase(name);
    d.durable.erase(name);
}

std::optional<std::string> SimFileSystem::Get(const std::string& path) const {
    std::string folder, name;
    if (!Split(path, folder, name)) return std::nullopt;
    const auto& live = folders_.at(folder).live;
    const auto it = live.find(name);
    if (it == live.end()) return std::nullopt;
    return nodes_.at(it->second).data;
}

std::vector<std::string> SimFileSystem::List(const std::string& folder) const {
    std::vector<std::string> names;
    const auto it = folders_.find(folder);
    if (it == folders_.end()) return names;
    // The map keeps its keys sorted, so the names come in a fixed order whatever order they were
    // made in.
    for (const auto& [name, node] : it->second.live) names.push_back(name);
    return names;
}

// Leaves this disk unchanged, so one run can be crashed in several ways. AllUnflushed takes
// durable names with synced bytes, UnflushedRenames durable names with current bytes,
// UnflushedData live names with synced bytes; DirPrefix adds the first keptDirOps pending changes
// to the durable names. Hook, trace and open descriptors are not carried over.
SimFileSystem SimFileSystem::AfterCrash(Loss loss, std::size_t keptDirOps) const {
    SimFileSystem out;
    // Nodes keep their numbers on the new disk, so counting must go on from here or a new file
    // could take over a kept node.
    out.nextNode_ = nextNode_;
    const bool keepData = loss == Loss::UnflushedRenames;
    for (const auto& [path, folder] : folders_) {
        Folder& f = out.folders_[path];
        f.durable = loss == Loss::UnflushedData ? folder.live : folder.durable;
    }
    if (loss == Loss::DirPrefix) {
        // With three changes pending and keptDirOps 2, the first two are replayed and the third is
        // lost. 0 gives the same disk as AllUnflushed, and a number too large keeps all.
        for (std::size_t i = 0; i < pending_.size() && i < keptDirOps; ++i)
            Apply(out.folders_.at(pending_[i].folder).durable, pending_[i]);
    }
    for (auto& [path, f] : out.folders_) {
        // After a restart nothing is unflushed: both lists agree, and below so do both versions of
        // the bytes. Nodes without a surviving name are not copied.
        f.live = f.durable;
        for (const auto& [name, node] : f.live) {
            const Node& n = nodes_.at(node);
            const std::string& kept = keepData ? n.data : n.synced;
            out.nodes_[node] = Node{kept, kept};
        }
    }
    return out;
}

}  // namespace hardening
