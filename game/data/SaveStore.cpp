#include "data/SaveStore.h"

#include <cerrno>
#include <set>

#include "engine/Log.h"

namespace game {
namespace {

std::string Display(const std::string& name) {
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

std::string Step(const char* op, long err) { return std::string(op) + ": " + ErrorText(static_cast<int>(err)); }

}  // namespace

SaveStore::SaveStore(FileSystem& fs, std::string dataDirectory, engine::Log& log)
    : fs_(fs), dir_(std::move(dataDirectory)), log_(log) {}

// ---------------------------------------------------------------- writing

bool SaveStore::WriteAll(const std::vector<SaveFile>& files) {
    if (files.empty()) return true;
    auto fail = [&](const SaveFile& f, const std::string& what) {
        log_.error("save: cannot save " + Display(f.name) + " (" + what + "); the previous save files are kept");
        return false;
    };

    if (const int r = RetryInterrupted([&] { return fs_.MakeDirs(FolderOf(PathOf(files.front().name))); }); r != 0)
        return fail(files.front(), Step("create the data folder", r));

    // 1. Every temporary file complete and on disk.
    for (const SaveFile& f : files) {
        const std::string tmp = PathOf(f.name) + ".tmp";
        if (const int r = RetryInterrupted([&] { return fs_.Unlink(tmp); }); r != 0 && r != -ENOENT) {
            RemoveTemps(files);
            return fail(f, Step("unlink", r));
        }
        const int fd = RetryInterrupted([&] { return fs_.OpenWrite(tmp); });
        if (fd < 0) {
            RemoveTemps(files);
            return fail(f, Step("open", fd));
        }
        std::string what;
        std::size_t done = 0;
        int interrupts = 0;
        while (done < f.content.size()) {
            const long n = fs_.Write(fd, f.content.data() + done, f.content.size() - done);
            if (n == -EINTR && ++interrupts < kMaxInterruptRetries) continue;
            if (n < 0) {
                what = Step("write", n);
                break;
            }
            if (n == 0) {
                what = Step("write", -EIO);  // no progress: treat as an I/O error rather than spin
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (what.empty()) {
            if (const int r = RetryInterrupted([&] { return fs_.Fsync(fd); }); r != 0) what = Step("fsync", r);
        }
        // Linux releases the descriptor even when close reports EINTR, and
        // the data is already on disk after fsync; any other error counts.
        const int c = fs_.Close(fd);
        if (what.empty() && c != 0 && c != -EINTR) what = Step("close", c);
        if (!what.empty()) {
            RemoveTemps(files);
            return fail(f, what);
        }
    }

    // 2. Each temporary file over its file, the previous one kept as ".bak".
    std::vector<bool> movedOld(files.size(), false);
    std::vector<bool> placed(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string target = PathOf(files[i].name);
        const int r = RetryInterrupted([&] { return fs_.Rename(target, target + ".bak"); });
        if (r == 0) {
            movedOld[i] = true;
        } else if (r != -ENOENT) {
            Rollback(files, i, movedOld, placed);
            return fail(files[i], Step("rename", r));
        }
        if (const int p = RetryInterrupted([&] { return fs_.Rename(target + ".tmp", target); }); p != 0) {
            Rollback(files, i, movedOld, placed);
            return fail(files[i], Step("rename", p));
        }
        placed[i] = true;
    }

    // 3. The renames on disk.
    int err = 0;
    std::string name;
    FsyncFolders(files, &err, &name);
    if (err != 0) {
        Rollback(files, files.size() - 1, movedOld, placed);
        log_.error("save: cannot save " + name + " (" + Step("fsync folder", err) +
                   "); the previous save files are kept");
        return false;
    }
    return true;
}

void SaveStore::FsyncFolders(const std::vector<SaveFile>& files, int* firstError, std::string* failedName) {
    std::set<std::string> done;
    for (const SaveFile& f : files) {
        const std::string folder = FolderOf(PathOf(f.name));
        if (!done.insert(folder).second) continue;
        const int r = RetryInterrupted([&] { return fs_.FsyncDir(folder); });
        if (r != 0 && firstError && *firstError == 0) {
            *firstError = r;
            if (failedName) *failedName = Display(f.name);
        }
    }
}

void SaveStore::Rollback(const std::vector<SaveFile>& files, std::size_t upTo, const std::vector<bool>& movedOld,
                         const std::vector<bool>& placed) {
    for (std::size_t k = upTo + 1; k-- > 0;) {
        const std::string target = PathOf(files[k].name);
        int r = 0;
        if (movedOld[k])
            r = RetryInterrupted([&] { return fs_.Rename(target + ".bak", target); });
        else if (placed[k])
            r = RetryInterrupted([&] { return fs_.Unlink(target); });
        if (r != 0)
            log_.error("save: could not put back the previous " + Display(files[k].name) + " (" +
                       Step("undo", r) + "); it is in " + Display(files[k].name) + ".bak");
    }
    RemoveTemps(files);
    FsyncFolders(files, nullptr, nullptr);
}

void SaveStore::RemoveTemps(const std::vector<SaveFile>& files) {
    for (const SaveFile& f : files) {
        const std::string tmp = PathOf(f.name) + ".tmp";
        RetryInterrupted([&] { return fs_.Unlink(tmp); });
    }
}

void SaveStore::RemoveLeftovers(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        const std::string tmp = PathOf(n) + ".tmp";
        if (RetryInterrupted([&] { return fs_.Unlink(tmp); }) == 0)
            log_.info("save: removed the leftover " + Display(n) + ".tmp of an unfinished save");
    }
}

// ---------------------------------------------------------------- reading

std::string SaveStore::AsideSuffix(const std::string& path) {
    std::string suffix = ".corrupt";
    for (int n = 1; n < kMaxKeptAside; ++n) {
        FileInfo info;
        if (fs_.Stat(path + suffix, info) == -ENOENT) break;
        suffix = ".corrupt." + std::to_string(n);
    }
    return suffix;
}

SaveStore::LoadResult SaveStore::Load(const std::string& name, const Decoder& decode) {
    const std::string main = PathOf(name);
    const std::string candidates[2] = {main, main + ".bak"};
    std::vector<std::string> failures;  // one log line per unreadable file, finished below
    LoadResult result = LoadResult::Missing;
    for (int i = 0; i < 2 && result == LoadResult::Missing; ++i) {
        FileInfo info;
        if (fs_.Stat(candidates[i], info) == -ENOENT) continue;
        std::string text, reason;
        if (ReadWholeFile(fs_, candidates[i], kMaxFileBytes, text, reason) && decode(text, reason)) {
            result = i == 0 ? LoadResult::Loaded : LoadResult::LoadedBackup;
            break;
        }
        const std::string shown = Display(name) + (i == 0 ? "" : ".bak");
        std::string line = "save: " + shown + " is unreadable (" + reason + ")";
        const std::string suffix = AsideSuffix(candidates[i]);
        if (const int r = RetryInterrupted([&] { return fs_.Rename(candidates[i], candidates[i] + suffix); }); r == 0)
            line += "; kept aside as " + shown + suffix;
        else
            line += "; could not be kept aside (" + Step("rename", r) + ")";
        failures.push_back(std::move(line));
    }
    if (result == LoadResult::Missing && !failures.empty()) result = LoadResult::Unreadable;
    for (std::size_t k = 0; k < failures.size(); ++k) {
        std::string& line = failures[k];
        if (k + 1 == failures.size()) {
            if (result == LoadResult::LoadedBackup) line += "; loaded " + Display(name) + ".bak instead";
            if (result == LoadResult::Unreadable) line += "; the list keeps its new-game contents";
        }
        log_.warning(line);
    }
    return result;
}

}  // namespace game
