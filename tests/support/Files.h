#pragma once
// Temporary folders and whole-file reads for the tests: nothing a test
// writes lands outside the system's temporary folder.

#include <unistd.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// A new, empty folder "forest_<tag>_<pid>_<n>" under the temporary folder; the caller removes it.
inline std::filesystem::path freshDir(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("forest_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A file's bytes, or nothing when it cannot be opened.
inline std::optional<std::string> readFileIfAny(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A file's bytes; empty when it cannot be opened.
inline std::string readFile(const std::filesystem::path& p) { return readFileIfAny(p).value_or(std::string()); }

// A fresh folder "forest-<tag>-XXXXXX" under the temporary folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string tmpl = (std::filesystem::temp_directory_path() / ("forest-" + tag + "-XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The folder's path followed by `name` ("/Player.txt").
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

}  // namespace testsupport
