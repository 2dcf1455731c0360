#pragma once
// The engine log. Lines go to an optional file and to a bounded in-memory
// list that tests read. Texts that come from outside (save files, the
// platform) go through sanitize() before they are logged.

#include <cstddef>
#include <deque>
#include <fstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    Log() = default;

    // Appends to this file from now on; false (and logs once) when it cannot be opened.
    bool openFile(const std::string& path);
    void setMinLevel(LogLevel level) { minLevel_ = level; }
    LogLevel minLevel() const { return minLevel_; }
    // Also echo every line to standard error.
    void setEcho(bool echo) { echo_ = echo; }

    void write(LogLevel level, std::string_view text);
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }

    // The last lines kept in memory (at most kMemoryLines), oldest first.
    const std::deque<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

    // Escapes control characters and cuts to maxBytes, for texts from outside.
    static std::string sanitize(std::string_view text, std::size_t maxBytes = 64);

    static constexpr std::size_t kMemoryLines = 4096;

private:
    LogLevel minLevel_ = LogLevel::Info;
    bool echo_ = false;
    std::ofstream file_;
    std::deque<LogLine> lines_;
};

}  // namespace engine
