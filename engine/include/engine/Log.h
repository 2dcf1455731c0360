#pragma once
// The engine log. Lines go to an optional file, to standard error from a
// chosen level up, and to a bounded in-memory list that tests read. Texts that
// come from outside (save files, scripts, the platform) go through sanitize()
// before they are logged; the file and standard error get every line with its
// control characters and malformed UTF-8 escaped all the same, so no text can
// drive a terminal.

#include <cstddef>
#include <deque>
#include <fstream>
#include <optional>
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

    // Appends to this file from now on; false when it cannot be opened (the
    // caller says so: where the log goes is the caller's choice).
    bool openFile(const std::string& path);
    void setMinLevel(LogLevel level) { minLevel_ = level; }
    LogLevel minLevel() const { return minLevel_; }
    // Also write the lines at this level and above to standard error, whether
    // or not there is a file (nothing: no echo, the default).
    void setEcho(std::optional<LogLevel> from) { echoFrom_ = from; }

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

    // A text from outside made safe to show: control characters (C0, DEL and
    // the C1 range) and bytes that are not well-formed UTF-8 are written as
    // escapes (\x1b, \u009b), and the text is cut after maxBytes of output,
    // on a character boundary, with "..." (std::string::npos: not cut).
    static std::string sanitize(std::string_view text, std::size_t maxBytes = 64);

    static constexpr std::size_t kMemoryLines = 4096;

private:
    LogLevel minLevel_ = LogLevel::Info;
    std::optional<LogLevel> echoFrom_;
    std::ofstream file_;
    std::deque<LogLine> lines_;
};

}  // namespace engine
