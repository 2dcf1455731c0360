#pragma once
// Helpers for the data tests: a temporary data directory, a guard that keeps
// FOREST_SAVE_KEY out of the tests' way (both from support/), whole-file
// helpers, and a file system that fails one chosen operation.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/FileSystem.h"
#include "support/Env.h"
#include "support/Files.h"

namespace datatest {

namespace fs = std::filesystem;

using testsupport::SaveKeyEnvGuard;
using testsupport::TempDir;

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

inline bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// The operations a fault can be put on.
enum class Op { OpenWrite, Write, Fsync, Close, Rename, Unlink, FsyncDir, OpenRead, Read };

// The real file system, except that the nth call (1-based, counted from
// arm()) of an operation returns `result`: a negative errno, or for Write a
// count of bytes actually written (a short write). With `repeat` every call
// from the nth on does. also() adds a rule to the armed ones.
class FaultyFileSystem : public game::PosixFileSystem {
public:
    void arm(Op op, int nth, long result, bool repeat = false) {
        rules_.clear();
        for (int& c : calls_) c = 0;
        also(op, nth, result, repeat);
    }
    void also(Op op, int nth, long result, bool repeat = false) { rules_.push_back({op, nth, result, repeat}); }
    void disarm() { rules_.clear(); }
    // Calls of the first armed rule's operation since arm().
    int calls() const { return rules_.empty() ? 0 : calls_[static_cast<int>(rules_.front().op)]; }
    // Calls of an operation over the file system's life.
    int total(Op op) const { return totals_[static_cast<int>(op)]; }

    int OpenWrite(const std::string& p) override {
        if (auto r = fault(Op::OpenWrite)) return static_cast<int>(*r);
        return PosixFileSystem::OpenWrite(p);
    }
    long Write(int fd, const char* d, std::size_t n) override {
        if (auto r = fault(Op::Write)) {
            if (*r >= 0) {
                // A short write: part of the data really goes to the file.
                const std::size_t part = std::min<std::size_t>(n, static_cast<std::size_t>(*r));
                return PosixFileSystem::Write(fd, d, part);
            }
            return *r;
        }
        return PosixFileSystem::Write(fd, d, n);
    }
    int Fsync(int fd) override {
        if (auto r = fault(Op::Fsync)) return static_cast<int>(*r);
        return PosixFileSystem::Fsync(fd);
    }
    int Close(int fd) override {
        if (auto r = fault(Op::Close)) {
            PosixFileSystem::Close(fd);  // the descriptor goes away whatever close reports
            return static_cast<int>(*r);
        }
        return PosixFileSystem::Close(fd);
    }
    int Rename(const std::string& a, const std::string& b) override {
        if (auto r = fault(Op::Rename)) return static_cast<int>(*r);
        return PosixFileSystem::Rename(a, b);
    }
    int Unlink(const std::string& p) override {
        if (auto r = fault(Op::Unlink)) return static_cast<int>(*r);
        return PosixFileSystem::Unlink(p);
    }
    int FsyncDir(const std::string& d) override {
        if (auto r = fault(Op::FsyncDir)) return static_cast<int>(*r);
        return PosixFileSystem::FsyncDir(d);
    }
    int OpenRead(const std::string& p) override {
        if (auto r = fault(Op::OpenRead)) return static_cast<int>(*r);
        return PosixFileSystem::OpenRead(p);
    }
    long Read(int fd, char* d, std::size_t n) override {
        if (auto r = fault(Op::Read)) return *r;
        return PosixFileSystem::Read(fd, d, n);
    }

private:
    struct Rule {
        Op op;
        int nth;
        long result;
        bool repeat;
    };
    std::optional<long> fault(Op op) {
        const int i = static_cast<int>(op);
        ++totals_[i];
        if (rules_.empty()) return std::nullopt;
        const int n = ++calls_[i];
        for (const Rule& r : rules_)
            if (r.op == op && (n == r.nth || (r.repeat && n > r.nth))) return r.result;
        return std::nullopt;
    }
    std::vector<Rule> rules_;
    int calls_[9] = {};
    int totals_[9] = {};
};

}  // namespace datatest
