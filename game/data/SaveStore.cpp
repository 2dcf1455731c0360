/*
 * Saves a group of files so that a crash leaves either the old group or the new one loadable, and
 * picks the right one at start-up. WriteSet writes temporary files, moves the old files to ".bak",
 * puts the new ones in place and last replaces a record holding each file's size and checksum.
 * LoadSet compares the files on disk with that record. The two share a SaveSetState, which LoadSet
 * must fill before WriteSet uses it. WriteAll and Load do similar work without a record, each file
 * judged on its own.
 */
#include "data/SaveStore.h"

#include <array>
#include <cerrno>
#include <set>

#include <nlohmann/json.hpp>

#include "data/JsonForm.h"
#include "engine/Crc32.h"
#include "engine/Log.h"

namespace game {
namespace {

// Names carry a leading slash so they can be appended to the data directory; log lines and the
// record use them without it.
std::string Display(const std::string& name) { return !name.empty() && name.front() == '/' ? name.substr(1) : name; }

// "/data/a.json" gives "/data", "/a.json" gives "/" and "a.json" gives ".", so the result can
// always be passed on as a folder.
std::string FolderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

std::string Step(const char* op, long err) { return std::string(op) + ": " + ErrorText(static_cast<int>(err)); }

struct Sum {
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool operator==(const Sum&) const = default;
};

Sum SumOf(const std::string& bytes) { return {bytes.size(), engine::crc32(bytes)}; }

// One generation as the record names it: per file of the set its sum, or nothing (no file).
struct Generation {
    std::uint64_t number = 0;
    // Runs parallel to the list of names: files[i] belongs to names[i].
    std::vector<std::optional<Sum>> files;
};

struct Record {
    Generation current;
    // Absent in the record written ahead of a save, which names just the set the game runs on.
    std::optional<Generation> previous;
};

Generation GenerationOf(std::uint64_t number, const std::vector<std::optional<std::string>>& texts) {
    Generation g{number, {}};
    for (const auto& t : texts) g.files.push_back(t ? std::optional<Sum>(SumOf(*t)) : std::nullopt);
    return g;
}

// g.files must have an entry for each name. A file the generation lacks is written as null, which
// the reader tells apart from a name left out.
nlohmann::json GenerationJson(const Generation& g, const std::vector<std::string>& names) {
    nlohmann::json files = nlohmann::json::object();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (g.files[i]) files[Display(names[i])] = {{"size", g.files[i]->size}, {"crc32", g.files[i]->crc}};
        else files[Display(names[i])] = nullptr;
    }
    return {{"generation", g.number}, {"files", std::move(files)}};
}

std::string RecordText(const Record& r, const std::vector<std::string>& names) {
    nlohmann::json j = GenerationJson(r.current, names);
    if (r.previous) j["previous"] = GenerationJson(*r.previous, names);
    return j.dump();
}

// Each name in names must appear, if only as null, or the generation is refused. Names in the
// record that are not asked for are ignored.
std::optional<Generation> ParseGeneration(const nlohmann::json& j, const std::vector<std::string>& names,
                                          std::string& why) {
    auto bad = [&](std::string what) {
        why = std::move(what);
        return std::nullopt;
    };
    if (!j.is_object()) return bad("a generation is not an object");
    const auto number = j.find("generation");
    const auto files = j.find("files");
    if (number == j.end() || !number->is_number_unsigned()) return bad("no generation number");
    if (files == j.end() || !files->is_object()) return bad("no file list");
    Generation g{number->get<std::uint64_t>(), {}};
    for (const std::string& name : names) {
        const auto f = files->find(Display(name));
        if (f == files->end()) return bad("it does not name " + Display(name));
        if (f->is_null()) {
            g.files.emplace_back();
            continue;
        }
        // The end iterator stands for both a non-object entry and a missing member, so one test
        // below covers the two cases.
        const auto size = f->is_object() ? f->find("size") : f->end();
        const auto crc = f->is_object() ? f->find("crc32") : f->end();
        // The checksum's range is tested before the cast to 32 bits; a larger number would be cut
        // down and might match a file by accident.
        if (size == f->end() || crc == f->end() || !size->is_number_unsigned() || !crc->is_number_unsigned() ||
            crc->get<std::uint64_t>() > 0xFFFFFFFFu)
            return bad("a bad entry for " + Display(name));
        g.files.push_back(Sum{size->get<std::uint64_t>(), static_cast<std::uint32_t>(crc->get<std::uint64_t>())});
    }
    return g;
}

std::optional<Record> ParseRecord(const std::string& text, const std::vector<std::string>& names, std::string& why) {
    // Four levels is exactly what RecordText can produce: the record, its "previous" object, the
    // "files" object in that, and one file's entry.
    if (!JsonNestingWithin(text, 4)) {
        why = "nested too deeply";
        return std::nullopt;
    }
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    auto current = ParseGeneration(j, names, why);
    if (!current) return std::nullopt;
    Record r{std::move(*current), std::nullopt};
    // A damaged "previous" refuses the whole record, even when the newest generation was read
    // without trouble.
    if (const auto p = j.is_object() ? j.find("previous") : j.end(); p != j.end()) {
        r.previous = ParseGeneration(*p, names, why);
        if (!r.previous) return std::nullopt;
    }
    return r;
}

// A file that may hold a generation's text, read once when first needed.
struct Candidate {
    bool read = false;
    ReadFailure failure = ReadFailure::None;
    std::string text, reason;
    std::optional<Sum> sum;
    int decodes = -1;  // -1 not tried yet, 0 refused (why), 1 usable
    std::string why;

    // Unreadable does not count as damaged, so such a file is not moved aside. Before decoding has
    // been tried, decodes is -1 and this gives false, so usable() must run first.
    bool Damaged() const { return failure == ReadFailure::Refused || (failure == ReadFailure::None && decodes == 0); }
    std::string DamageReason() const { return failure == ReadFailure::Refused ? reason : why; }
};

// Errors that a rename or unlink may give when a folder stands at the path. MoveObstacleAside
// still checks with Stat before it moves anything.
bool IsObstacleError(int r) { return r == -EISDIR || r == -ENOTEMPTY || r == -EEXIST || r == -EPERM; }

}  // namespace

SaveStore::SaveStore(FileSystem& fs, std::string dataDirectory, engine::Log& log)
    : fs_(fs), dir_(std::move(dataDirectory)), log_(log) {}

// ---------------------------------------------------------------- helpers

std::string SaveStore::AsideSuffix(const std::string& path) {
    // Tries ".corrupt", then ".corrupt.1" and so on until a name is free. With a limit of 3 the
    // last candidate is ".corrupt.2"; it is returned without a check, so once all names are taken
    // that one is used again.
    std::string suffix = ".corrupt";
    for (int n = 1; n < kMaxKeptAside; ++n) {
        FileInfo info;
        if (fs_.Stat(path + suffix, info) == -ENOENT) break;
        suffix = ".corrupt." + std::to_string(n);
    }
    return suffix;
}

std::string SaveStore::KeepAside(const std::string& path, const std::string& shown) {
    // The result is the tail of a log line. A failed rename is only reported there, and loading
    // goes on.
    const std::string suffix = AsideSuffix(path);
    if (const int r = RetryInterrupted([&] { return fs_.Rename(path, path + suffix); }); r != 0)
        return "; could not be kept aside (" + Step("rename", r) + ")";
    return "; kept aside as " + shown + suffix;
}

bool SaveStore::MoveObstacleAside(const std::string& path) {
    FileInfo info;
    // A regular file is left alone, since the rename error then has another cause and moving the
    // file would not cure it.
    if (fs_.Stat(path, info) != 0 || info.regular) return false;
    const std::string shown = path.compare(0, dir_.size(), dir_) == 0 ? Display(path.substr(dir_.size())) : path;
    const std::string suffix = AsideSuffix(path);
    if (RetryInterrupted([&] { return fs_.Rename(path, path + suffix); }) != 0) return false;
    log_.warning("save: something that is not a file (a folder?) stood at " + shown +
                 ", where a save writes; moved aside as " + shown + suffix);
    return true;
}

int SaveStore::RenameOver(const std::string& from, const std::string& to) {
    int r = RetryInterrupted([&] { return fs_.Rename(from, to); });
    // The second attempt is made only when something was really moved out of the way, and only
    // once; its error is then the one returned.
    if (r != 0 && IsObstacleError(r) && MoveObstacleAside(to))
        r = RetryInterrupted([&] { return fs_.Rename(from, to); });
    return r;
}

std::string SaveStore::WriteTemp(const std::string& tmp, const std::string& content) {
    // A missing temporary file is the normal case. A folder in its place is moved aside, and any
    // other failure ends the write before a file is opened.
    if (const int r = RetryInterrupted([&] { return fs_.Unlink(tmp); }); r != 0 && r != -ENOENT) {
        if (!(IsObstacleError(r) && MoveObstacleAside(tmp))) return Step("unlink", r);
    }
    const int fd = RetryInterrupted([&] { return fs_.OpenWrite(tmp); });
    if (fd < 0) return Step("open", fd);
    std::string what;
    std::size_t done = 0;
    int interrupts = 0;
    while (done < content.size()) {
        const long n = fs_.Write(fd, content.data() + done, content.size() - done);
        // Interrupts are counted over the whole file, not per call. When the limit is reached, the
        // same -EINTR falls through to the next test and fails the write.
        if (n == -EINTR && ++interrupts < kMaxInterruptRetries) continue;
        if (n < 0) {
            what = Step("write", n);
            break;
        }
        if (n == 0) {
            what = Step("write", -EIO);  // no progress: treat as an I/O error rather than spin
            break;
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts
        // at byte 4 with 6 left.
        done += static_cast<std::size_t>(n);
    }
    if (what.empty()) {
        // The data must be on disk before the caller renames the file, or a power cut could leave
        // the final name on a file with missing contents.
        if (const int r = RetryInterrupted([&] { return fs_.Fsync(fd); }); r != 0) what = Step("fsync", r);
    }
    // Linux releases the descriptor even when close reports EINTR, and
    // the data is already on disk after fsync; any other error counts.
    const int c = fs_.Close(fd);
    if (what.empty() && c != 0 && c != -EINTR) what = Step("close", c);
    return what;
}

// An error with *renamed true means the new record is already in place but its rename may not
// survive a power cut. The caller needs the difference, because the record may then name files it
// is about to undo.
std::string SaveStore::WriteRecord(const std::string& text, bool* renamed) {
    *renamed = false;
    const std::string path = PathOf(kSaveSetRecord), tmp = path + ".tmp";
    std::string what = WriteTemp(tmp, text);
    if (what.empty()) {
        if (const int r = RenameOver(tmp, path); r != 0) what = Step("rename", r);
    }
    if (!what.empty()) {
        // The result is ignored because the save has already failed; RemoveLeftovers can clear the
        // temporary files of the names it is given.
        RetryInterrupted([&] { return fs_.Unlink(tmp); });
        return what;
    }
    *renamed = true;
    // A rename changes the folder, so the folder needs its own flush to make the new name durable.
    if (const int r = RetryInterrupted([&] { return fs_.FsyncDir(FolderOf(path)); }); r != 0)
        return Step("fsync folder", r);
    return "";
}

// ---------------------------------------------------------------- the set: writing

bool SaveStore::WriteSet(const std::vector<SaveFile>& files, SaveSetState& state) {
    const std::vector<std::string>& names = state.names;
    const std::size_t n = names.size();
    if (n == 0) return files.empty();
    auto fail = [&](const std::string& name, const std::string& what) {
        log_.error("save: cannot save " + Display(name) + " (" + what + "); the previous save files are kept");
        return false;
    };
    // Saving is refused altogether while a file could not be read, because that file may still
    // hold good data. The flag keeps repeated saves from logging the same line again.
    if (!state.unreadable.empty()) {
        if (!state.refusalLogged) {
            std::string which;
            for (const std::string& u : state.unreadable) which += (which.empty() ? "" : ", ") + u;
            log_.error("save: not saved: " + which +
                       " could not be read at start-up and is left as it is; the previous save files are kept");
            state.refusalLogged = true;
        }
        return false;
    }

    std::vector<std::optional<std::string>> before(n), next(n);
    // Files the caller does not pass keep their present text, so the new generation always
    // describes the whole set.
    for (std::size_t i = 0; i < n; ++i) before[i] = next[i] = state.base[i].content;
    for (const SaveFile& f : files) {
        std::size_t i = 0;
        while (i < n && names[i] != f.name) ++i;
        if (i == n) return fail(f.name, "not a file of the save set");
        // If a name is passed twice, the later text wins.
        next[i] = f.content;
    }
    // The set on disk already holds these texts: nothing to write, and the
    // ".bak" files keep the last set that differed.
    if (next == before && state.recordNamesBase) return true;

    // Only the first name's folder is created and flushed, so all names of a set must lie in one
    // folder.
    const std::string folder = FolderOf(PathOf(names.front()));
    if (const int r = RetryInterrupted([&] { return fs_.MakeDirs(folder); }); r != 0)
        return fail(names.front(), Step("create the data folder", r));

    // 0. The record must name the set the game runs on before any of its files moves.
    if (!state.recordNamesBase) {
        // After this, a crash during the renames is harmless to the old set: each of its texts
        // still lies in the main file or in ".bak" and can be found by checksum. The number is
        // used up even if the write fails.
        const Record pre{GenerationOf(++state.generation, before), std::nullopt};
        bool renamed = false;
        if (const std::string what = WriteRecord(RecordText(pre, names), &renamed); !what.empty())
            return fail(kSaveSetRecord, what);
        state.recordNamesBase = true;
        state.baseGeneration = pre.current.number;
    }

    // 1. Every temporary file complete and on disk.
    std::vector<SaveFile> writes;
    // Maps a position in writes back to its position in names; the two differ once a file without
    // text has been skipped.
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < n; ++i) {
        // Unchanged files are written as well, so that main files and ".bak" files each form a
        // full set.
        if (!next[i]) continue;
        writes.push_back({names[i], *next[i]});
        index.push_back(i);
    }
    // No live file has been touched yet, so a failure here needs nothing more than deleting the
    // temporary files.
    for (const SaveFile& w : writes) {
        if (const std::string what = WriteTemp(PathOf(w.name) + ".tmp", w.content); !what.empty()) {
            RemoveTemps(writes);
            return fail(w.name, what);
        }
    }

    // 2. The set the game runs on kept as ".bak" (where it lies as the main
    // file), each temporary file over its file. Undone on failure.
    std::vector<bool> movedOld(writes.size(), false), placed(writes.size(), false);
    // Goes backwards from upTo, that entry included, because its old file may have moved before
    // the second rename failed; upTo 2 visits 2, 1, 0. Renaming ".bak" back also replaces a new
    // file already in place. A new file that had no predecessor is deleted.
    auto undo = [&](std::size_t upTo) {
        for (std::size_t k = upTo + 1; k-- > 0;) {
            const std::string target = PathOf(writes[k].name);
            int r = 0;
            if (movedOld[k]) {
                r = RetryInterrupted([&] { return fs_.Rename(target + ".bak", target); });
                // The old text now exists only as ".bak". Recording that stops the next save from
                // renaming the main file over it.
                if (r != 0) state.base[index[k]].place = SaveSetState::Place::Backup;
            } else if (placed[k]) {
                r = RetryInterrupted([&] { return fs_.Unlink(target); });
            }
            if (r != 0)
                log_.error("save: could not put back the previous " + Display(writes[k].name) + " (" + Step("undo", r) +
                           "); it is in " + Display(writes[k].name) + ".bak");
        }
        RemoveTemps(writes);
        RetryInterrupted([&] { return fs_.FsyncDir(folder); });
    };
    // With files A and B, a crash after A is done leaves new A, old A.bak and old B. The record
    // still names the old set, so LoadSet picks A.bak and B.
    for (std::size_t k = 0; k < writes.size(); ++k) {
        const std::string target = PathOf(writes[k].name);
        // When the text in use came from ".bak", the main file is not part of the set, and moving
        // it there would destroy the good copy.
        if (state.base[index[k]].place == SaveSetState::Place::Main) {
            const int r = RenameOver(target, target + ".bak");
            // A missing main file is accepted: movedOld stays false, and undo then deletes the new
            // file instead of restoring an old one.
            if (r == 0) {
                movedOld[k] = true;
            } else if (r != -ENOENT) {
                undo(k);
                return fail(writes[k].name, Step("rename", r));
            }
        }
        if (const int p = RenameOver(target + ".tmp", target); p != 0) {
            undo(k);
            return fail(writes[k].name, Step("rename", p));
        }
        placed[k] = true;
    }

    // 3. The renames on disk.
    if (const int r = RetryInterrupted([&] { return fs_.FsyncDir(folder); }); r != 0) {
        // Every rename succeeded by now, so the undo starts from the last entry.
        undo(writes.size() - 1);
        return fail(writes.back().name, Step("fsync folder", r));
    }

    // 4. The commit: the record names the new set, and the one before it.
    const Record record{GenerationOf(++state.generation, next), GenerationOf(state.baseGeneration, before)};
    // If the last save was generation 7, this record names 8 as current and 7 as previous. Until
    // it is renamed into place, a restart still loads 7.
    bool renamed = false;
    if (const std::string what = WriteRecord(RecordText(record, names), &renamed); !what.empty()) {
        undo(writes.size() - 1);
        // The record on disk may now name the set just undone.
        if (renamed) state.recordNamesBase = false;
        return fail(kSaveSetRecord, what);
    }
    // The base moves on only after the commit, so after a failed save the next one still starts
    // from the old texts.
    for (std::size_t i = 0; i < n; ++i)
        state.base[i] = {next[i], next[i] ? SaveSetState::Place::Main : SaveSetState::Place::None};
    state.baseGeneration = record.current.number;
    state.recordNamesBase = true;
    return true;
}

// ---------------------------------------------------------------- the set: reading

void SaveStore::LoadSet(const std::vector<std::string>& names, const SetDecoder& decode, SaveSetState& state) {
    // Works in three stages: read the record, choose a file for each name, then report and move
    // aside what was found bad. Nothing among the save files is renamed before the choice is made.
    state = SaveSetState{};
    state.names = names;
    const std::size_t n = names.size();
    state.base.assign(n, {});
    // For each name, entry 0 is the main file and entry 1 its ".bak".
    std::vector<std::array<Candidate, 2>> found(n);
    auto pathOf = [&](std::size_t i, int k) { return PathOf(names[i]) + (k ? ".bak" : ""); };
    auto shownOf = [&](std::size_t i, int k) { return Display(names[i]) + (k ? ".bak" : ""); };
    // Files are read on first use. One that the choice never needed stays unread, and is neither
    // judged nor moved aside below.
    auto get = [&](std::size_t i, int k) -> Candidate& {
        Candidate& c = found[i][k];
        if (!c.read) {
            c.read = true;
            ReadWholeFile(fs_, pathOf(i, k), kMaxFileBytes, c.text, c.reason, &c.failure);
        }
        return c;
    };
    // The outcome of decode is kept in the candidate, so each file is decoded at most once however
    // often it is asked about.
    auto usable = [&](std::size_t i, int k) {
        Candidate& c = get(i, k);
        if (c.failure != ReadFailure::None) return false;
        if (c.decodes < 0) c.decodes = decode(i, c.text, c.why) ? 1 : 0;
        return c.decodes == 1;
    };
    // The cheap checksum test comes first, and decoding is tried only on a match. Both must pass,
    // since a file can hold exactly the recorded bytes and still be refused by decode.
    auto matches = [&](std::size_t i, int k, const Sum& sum) {
        Candidate& c = get(i, k);
        if (c.failure != ReadFailure::None) return false;
        if (!c.sum) c.sum = SumOf(c.text);
        return *c.sum == sum && usable(i, k);
    };
    std::vector<std::string> lines;  // warnings, logged at the end

    // The record.
    std::optional<Record> record;
    {
        const std::string path = PathOf(kSaveSetRecord), shown = Display(kSaveSetRecord);
        std::string text, reason;
        ReadFailure failure = ReadFailure::None;
        if (ReadWholeFile(fs_, path, kMaxRecordBytes, text, reason, &failure)) {
            // ParseRecord puts its refusal into reason, and the failure is then handled like a
            // refused read. A missing record gives no warning; the files simply load one by one.
            record = ParseRecord(text, names, reason);
            if (!record) failure = ReadFailure::Refused;
        }
        if (failure == ReadFailure::Refused) {
            lines.push_back("save: " + shown + " is unreadable (" + engine::Log::sanitize(reason) + ")" +
                            KeepAside(path, shown) + "; each save file loads on its own");
        } else if (failure == ReadFailure::Unreadable) {
            // An entry in this list makes WriteSet refuse for as long as this state is used.
            state.unreadable.push_back(shown);
            lines.push_back("save: " + shown + " could not be read (" + reason +
                            "); it is left as it is, each save file loads on its own, and this run does not save");
        }
    }

    // The newest whole generation, else the one before it.
    std::vector<int> pick(n, -1);  // per file: 0 the main file, 1 its ".bak", -1 none
    int chosen = -1;               // 0 the record's newest generation, 1 the one before, -1 file by file
    std::string whyNotNewest;
    if (record) {
        // Counting goes on from the higher of the two numbers, so the next save gets a number that
        // neither generation in the record has.
        state.generation = record->current.number;
        if (record->previous) state.generation = std::max(state.generation, record->previous->number);
        const Generation* gens[2] = {&record->current, record->previous ? &*record->previous : nullptr};
        for (int g = 0; g < 2 && chosen < 0; ++g) {
            if (!gens[g]) continue;
            // The picks are collected in a scratch list, so those of a generation that turns out
            // incomplete do not leak into pick.
            std::vector<int> p(n, -1);
            bool whole = true;
            for (std::size_t i = 0; i < n && whole; ++i) {
                const auto& sum = gens[g]->files[i];
                // The generation had no such file. It counts as matched and stays unpicked, even
                // if a file of that name now exists.
                if (!sum) continue;
                for (int k = 0; k < 2 && p[i] < 0; ++k)
                    if (matches(i, k, *sum)) p[i] = k;
                if (p[i] >= 0) continue;
                whole = false;
                if (g == 0) {
                    // matches() has already read this candidate, so its failure value can be used
                    // directly.
                    const Candidate& c = found[i][0];
                    if (c.failure == ReadFailure::None) usable(i, 0);  // damaged, or a file of another save?
                    whyNotNewest = Display(names[i]) + (c.failure == ReadFailure::Missing      ? " is missing"
                                                        : c.failure == ReadFailure::Unreadable ? " could not be read"
                                                        : c.Damaged()                          ? " is damaged"
                                                                                               : " differs from it");
                }
            }
            if (whole) {
                chosen = g;
                pick = p;
                state.baseGeneration = gens[g]->number;
            }
        }
    }
    // File by file, the main file is preferred and ".bak" is the fallback. The texts may then come
    // from different saves.
    if (chosen < 0) {
        for (std::size_t i = 0; i < n; ++i)
            for (int k = 0; k < 2 && pick[i] < 0; ++k)
                if (usable(i, k)) pick[i] = k;
        if (record)
            log_.info("save: neither the last save set nor the one before it is whole; each file loads on its own");
    }
    // If the older generation or a mixture was loaded, the record's newest entry does not describe
    // it, so the next save must write a fresh record before moving files.
    state.recordNamesBase = chosen == 0;

    // Every file read is told apart: damaged, or merely not of the set
    // chosen (a file of an unfinished save, which the next save replaces).
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k)
            if (found[i][k].read) usable(i, k);

    // Damaged files aside, unreadable ones left alone; one line per file.
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::string> failures;
        // A picked file has passed usable(), so it is never among the damaged ones moved aside
        // here.
        for (int k = 0; k < 2; ++k) {
            Candidate& c = found[i][k];
            if (!c.read) continue;
            if (c.failure == ReadFailure::Unreadable) {
                state.unreadable.push_back(shownOf(i, k));
                failures.push_back("save: " + shownOf(i, k) + " could not be read (" + c.reason +
                                   "); it is left as it is, and this run does not save over it");
            } else if (c.Damaged()) {
                failures.push_back("save: " + shownOf(i, k) + " is unreadable (" + c.DamageReason() + ")" +
                                   KeepAside(pathOf(i, k), shownOf(i, k)));
            }
        }
        // These endings fit only when files were chosen one by one. When the previous set was
        // chosen as a whole, a single note is added further down.
        if (!failures.empty() && chosen < 0) {
            if (pick[i] == 1) failures.back() += "; loaded " + Display(names[i]) + ".bak instead";
            if (pick[i] < 0) failures.back() += "; the list keeps its new-game contents";
        }
        for (auto& f : failures) lines.push_back(std::move(f));
        if (pick[i] >= 0) {
            // The text is kept as read from disk, before decoding, because WriteSet compares it
            // with the new file contents and takes checksums of it.
            state.base[i].content = std::move(found[i][pick[i]].text);
            state.base[i].place = pick[i] == 0 ? SaveSetState::Place::Main : SaveSetState::Place::Backup;
        }
    }
    // If a warning already explains the trouble, the note joins it. Otherwise, as when a file is
    // missing or belongs to another save, a line with the stored reason is made.
    if (chosen == 1) {
        const std::string note = "the previous save set is loaded instead";
        if (lines.empty()) lines.push_back("save: the last save set is incomplete (" + whyNotNewest + "); " + note);
        else lines.back() += "; " + note;
    }
    // Files of the newest recorded set found under ".bak" mean that later renames began but no
    // newer record was completed. One message is enough for all files.
    if (chosen == 0) {
        for (std::size_t i = 0; i < n; ++i)
            if (pick[i] == 1) {
                log_.info("save: a save was cut short; the last complete one is loaded");
                break;
            }
    }
    // Logging waits until here because endings are still being added to the lines above; the same
    // texts go to state.problems.
    for (std::string& line : lines) {
        log_.warning(line);
        state.problems.push_back(std::move(line));
    }
}

// ---------------------------------------------------------------- single files

bool SaveStore::WriteAll(const std::vector<SaveFile>& files) {
    // Writes files without a record, in the same order as WriteSet: all temporary files, then the
    // renames, then the folder flush. Callers get true only when all three stages worked.
    if (files.empty()) return true;
    auto fail = [&](const SaveFile& f, const std::string& what) {
        log_.error("save: cannot save " + Display(f.name) + " (" + what + "); the previous save files are kept");
        return false;
    };

    if (const int r = RetryInterrupted([&] { return fs_.MakeDirs(FolderOf(PathOf(files.front().name))); }); r != 0)
        return fail(files.front(), Step("create the data folder", r));

    // 1. Every temporary file complete and on disk.
    for (const SaveFile& f : files) {
        if (const std::string what = WriteTemp(PathOf(f.name) + ".tmp", f.content); !what.empty()) {
            RemoveTemps(files);
            return fail(f, what);
        }
    }

    // 2. Each temporary file over its file, the previous one kept as ".bak".
    std::vector<bool> movedOld(files.size(), false);
    std::vector<bool> placed(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string target = PathOf(files[i].name);
        // This replaces the older ".bak", so one earlier version is kept per file. On a first save
        // there is nothing to move and -ENOENT is accepted.
        const int r = RenameOver(target, target + ".bak");
        if (r == 0) {
            movedOld[i] = true;
        } else if (r != -ENOENT) {
            Rollback(files, i, movedOld, placed);
            return fail(files[i], Step("rename", r));
        }
        if (const int p = RenameOver(target + ".tmp", target); p != 0) {
            Rollback(files, i, movedOld, placed);
            return fail(files[i], Step("rename", p));
        }
        placed[i] = true;
    }

    // 3. The renames on disk.
    int err = 0;
    std::string name;
    // The flush is the last step that can fail, and a failure takes back every file, not just
    // those in the folder that failed.
    FsyncFolders(files, &err, &name);
    if (err != 0) {
        Rollback(files, files.size() - 1, movedOld, placed);
        log_.error("save: cannot save " + name + " (" + Step("fsync folder", err) +
                   "); the previous save files are kept");
        return false;
    }
    return true;
}

// Each folder is flushed once, however many files it holds. A failure does not stop the loop, and
// only the first error and its file name are kept. Rollback passes null for both because it has no
// use for them.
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
    // Runs from upTo down to 0; the counter is unsigned, so it is tested before it is decreased. A
    // file with neither flag set was not changed and is skipped.
    for (std::size_t k = upTo + 1; k-- > 0;) {
        const std::string target = PathOf(files[k].name);
        int r = 0;
        if (movedOld[k]) r = RetryInterrupted([&] { return fs_.Rename(target + ".bak", target); });
        else if (placed[k]) r = RetryInterrupted([&] { return fs_.Unlink(target); });
        if (r != 0)
            log_.error("save: could not put back the previous " + Display(files[k].name) + " (" + Step("undo", r) +
                       "); it is in " + Display(files[k].name) + ".bak");
    }
    RemoveTemps(files);
    FsyncFolders(files, nullptr, nullptr);
}

// Failures are ignored: temporary files already renamed into place no longer exist under this
// name.
void SaveStore::RemoveTemps(const std::vector<SaveFile>& files) {
    for (const SaveFile& f : files) {
        const std::string tmp = PathOf(f.name) + ".tmp";
        RetryInterrupted([&] { return fs_.Unlink(tmp); });
    }
}

// Only a successful delete is logged, so a normal start, with no such file, stays silent.
void SaveStore::RemoveLeftovers(const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        const std::string tmp = PathOf(n) + ".tmp";
        if (RetryInterrupted([&] { return fs_.Unlink(tmp); }) == 0)
            log_.info("save: removed the leftover " + Display(n) + ".tmp of an unfinished save");
    }
}

// Tries the main file, then its ".bak", and stops at the first that reads and decodes. A damaged
// file is moved aside, while one that could not be read stays where it is.
SaveStore::LoadResult SaveStore::Load(const std::string& name, const Decoder& decode) {
    const std::string main = PathOf(name);
    const std::string candidates[2] = {main, main + ".bak"};
    std::vector<std::string> failures;  // one log line per unreadable file, finished below
    LoadResult result = LoadResult::Missing;
    for (int i = 0; i < 2 && result == LoadResult::Missing; ++i) {
        std::string text, reason;
        ReadFailure failure = ReadFailure::None;
        // When decode refuses the text, failure is still None and reason holds the cause, so the
        // file is treated as damaged below.
        if (ReadWholeFile(fs_, candidates[i], kMaxFileBytes, text, reason, &failure) && decode(text, reason)) {
            result = i == 0 ? LoadResult::Loaded : LoadResult::LoadedBackup;
            break;
        }
        if (failure == ReadFailure::Missing) continue;
        const std::string shown = Display(name) + (i == 0 ? "" : ".bak");
        if (failure == ReadFailure::Unreadable)
            failures.push_back("save: " + shown + " could not be read (" + reason + "); it is left as it is");
        else failures.push_back("save: " + shown + " is unreadable (" + reason + ")" + KeepAside(candidates[i], shown));
    }
    // Missing is left for the case where neither file exists. If at least one was there but none
    // could be used, the caller is told Unreadable.
    if (result == LoadResult::Missing && !failures.empty()) result = LoadResult::Unreadable;
    for (std::size_t k = 0; k < failures.size(); ++k) {
        std::string& line = failures[k];
        // The outcome is known only after both files were tried, so it goes on the last line. A
        // backup loaded because the main file was missing has no line and is not logged here.
        if (k + 1 == failures.size()) {
            if (result == LoadResult::LoadedBackup) line += "; loaded " + Display(name) + ".bak instead";
            if (result == LoadResult::Unreadable) line += "; the list keeps its new-game contents";
        }
        log_.warning(line);
    }
    return result;
}

}  // namespace game
