#pragma once
// Persistent preferences: float values by key, kept in memory and written to
// one small JSON file on save(), crash-safe (see DurableFile.h).

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Log;

class Prefs {
public:
    Prefs() = default;

    // Reads the file if it exists; an unreadable file starts empty (one log line).
    void open(std::string path, Log* log = nullptr);
    const std::string& path() const { return path_; }

    bool hasKey(std::string_view key) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    void setFloat(std::string_view key, float value);
    void deleteAll();
    // Writes to storage now; false (one log line) if it could not.
    bool save();
    std::size_t size() const { return values_.size(); }

private:
    std::string path_;
    Log* log_ = nullptr;
    std::map<std::string, float, std::less<>> values_;
};

}  // namespace engine
