#pragma once
// Writing small files so that a crash or a power cut leaves either the old
// content or the new one: the new text goes to "<path>.tmp" (created new,
// mode 0600, never through a link), is flushed, renamed over the file, and
// the folder is flushed. The primitives are shared with the game's own
// file-system seam; each returns 0 (or a descriptor) or -errno.

#include <string>
#include <string_view>

namespace engine {

// Creates a new file for writing with mode 0600; fails if the name exists,
// also as a dangling or live symbolic link. A descriptor or -errno.
int createNewFile(const std::string& path);
// Opens an existing file for reading without following a final symbolic link.
int openForReading(const std::string& path);
// Makes a folder's entries (renames, removals) durable.
int syncFolder(const std::string& dir);
// The folder part of a path ("." when there is none).
std::string folderOf(const std::string& path);

// Replaces the file at `path` with `content` as described above; "" when
// done, else the failed step and its error ("fsync: No space left on
// device"). Up to the rename a failure leaves the file as it was; after it
// (the folder flush) the new content is in place but may not survive a power cut.
std::string replaceFileDurably(const std::string& path, std::string_view content);

}  // namespace engine
