#pragma once
// The file-system seam the save files go through: the few POSIX operations
// that crash-safe writing needs, each returning 0 (or a count, or a file
// descriptor) on success and -errno on failure. PosixFileSystem is the real
// one; tests derive from it to inject faults into single operations.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

namespace game {

// A bound on EINTR retries keeps a faulty file system from looping forever.
inline constexpr int kMaxInterruptRetries = 1000;

struct FileInfo {
    bool regular = false;  // a plain file (not a directory or a link)
    std::uint64_t size = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens an existing file for reading, not following a final symbolic link: a descriptor or -errno.
    virtual int OpenRead(const std::string& path) = 0;
    // Creates a new file for writing with mode 0600 (fails if the name exists
    // or is a symbolic link): a descriptor or -errno.
    virtual int OpenWrite(const std::string& path) = 0;
    // Bytes read (0 at the end) or -errno; may return fewer than asked.
    virtual long Read(int fd, char* data, std::size_t size) = 0;
    // Bytes written or -errno; may return fewer than asked.
    virtual long Write(int fd, const char* data, std::size_t size) = 0;
    virtual int Fsync(int fd) = 0;
    virtual int Close(int fd) = 0;
    // Replaces `to` atomically.
    virtual int Rename(const std::string& from, const std::string& to) = 0;
    virtual int Unlink(const std::string& path) = 0;
    // Makes the directory's entries (renames, removals) durable.
    virtual int FsyncDir(const std::string& dir) = 0;
    // What is at the path, without following a final symbolic link; -ENOENT when nothing.
    virtual int Stat(const std::string& path, FileInfo& out) = 0;
    // Creates the directory and its missing parents with mode 0700; 0 if it exists.
    virtual int MakeDirs(const std::string& dir) = 0;
};

class PosixFileSystem : public FileSystem {
public:
    int OpenRead(const std::string& path) override;
    int OpenWrite(const std::string& path) override;
    long Read(int fd, char* data, std::size_t size) override;
    long Write(int fd, const char* data, std::size_t size) override;
    int Fsync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
    int Unlink(const std::string& path) override;
    int FsyncDir(const std::string& dir) override;
    int Stat(const std::string& path, FileInfo& out) override;
    int MakeDirs(const std::string& dir) override;
};

// Why a whole file could not be read.
enum class ReadFailure {
    None,
    Missing,     // nothing at the path
    Refused,     // something is there but it is not ours to read: not a plain file, or too large
    Unreadable,  // the file system would not give its bytes (permission denied, an I/O error)
};

// Reads a whole regular file of at most maxBytes through the seam; on
// failure sets the reason ("open: Permission denied", "larger than 1 MiB")
// and, when asked, which kind of failure it was.
bool ReadWholeFile(FileSystem& fs, const std::string& path, std::size_t maxBytes, std::string& text,
                   std::string& reason, ReadFailure* failure = nullptr);

// Calls an operation again while it reports EINTR, a bounded number of times.
template <class F>
auto RetryInterrupted(F f) {
    auto r = f();
    for (int i = 1; i < kMaxInterruptRetries && r == -EINTR; ++i) r = f();
    return r;
}

// The text of an errno value ("No space left on device"); accepts either sign.
std::string ErrorText(int err);

}  // namespace game
