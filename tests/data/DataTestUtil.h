#pragma once
// Helpers for the data tests: a temporary data directory, a guard that keeps
// FOREST_SAVE_KEY out of the tests' way, whole-file helpers, and a file
// system that fails one chosen operation.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>

#include "data/FileSystem.h"

namespace datatest {

namespace fs = std::filesystem;

// A fresh directory under the system's temporary folder, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "forest-data-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Unsets FOREST_SAVE_KEY for the test's life and puts back what was there.
class SaveKeyEnvGuard {
public:
    SaveKeyEnvGuard() {
        if (const char* v = std::getenv("FOREST_SAVE_KEY")) saved_ = v;
        ::unsetenv("FOREST_SAVE_KEY");
    }
    ~SaveKeyEnvGuard() {
        if (saved_)
            ::setenv("FOREST_SAVE_KEY", saved_->c_str(), 1);
        else
            ::unsetenv("FOREST_SAVE_KEY");
    }
    void set(const std::string& v) { ::setenv("FOREST_SAVE_KEY", v.c_str(), 1); }

private:
    std::optional<std::string> saved_;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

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
