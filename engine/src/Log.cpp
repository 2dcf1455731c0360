/*
 * Keeps recent log lines in memory for searching and copies them to an append-mode file and to
 * standard error. write stores the caller's text unchanged, so count and contains search the raw
 * words, while both outputs get the form sanitize makes. sanitize steps through the text with
 * nextCodePoint and escapes what could break a line or steer a terminal.
 */
#include "engine/Log.h"

#include <cstdio>
#include <iostream>

#include "engine/Utf8.h"

namespace engine {

bool Log::openFile(const std::string& path) {
    if (file_.is_open()) file_.close();
    file_.clear();
    file_.open(path, std::ios::app);
    return file_.is_open() && file_.good();
}

void Log::write(LogLevel level, std::string_view text) {
    if (level < minLevel_) return;
    static const char* const kNames[] = {"debug", "info", "warning", "error"};
    lines_.push_back({level, std::string(text)});
    // The oldest line goes first, so count and contains see at most the last kMemoryLines lines.
    if (lines_.size() > kMemoryLines) lines_.pop_front();
    const bool echo = echoFrom_ && level >= *echoFrom_;
    const bool toFile = file_.is_open() && file_.good();
    if (!toFile && !echo) return;
    const std::string shown = sanitize(text, std::string::npos);
    if (toFile) {
        file_ << '[' << kNames[int(level)] << "] " << shown << '\n';
        file_.flush();
    }
    if (echo) std::cerr << '[' << kNames[int(level)] << "] " << shown << '\n';
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const LogLine& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

std::string Log::sanitize(std::string_view text, std::size_t maxBytes) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Tested before each piece, so the result can pass maxBytes by one piece and the dots:
        // "ab", a newline and "cd" with a limit of 3 gives "ab\x0a...".
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const std::size_t start = i;
        bool valid = true;
        const char32_t cp = nextCodePoint(text, i, &valid);
        char buf[8];
        if (!valid || cp < 0x20 || cp == 0x7f) {
            // One escape per byte that is a control character or not UTF-8.
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(text[start]));
            out += buf;
        } else if (cp >= 0x80 && cp <= 0x9f) {
            // The C1 controls: some terminals take U+009B as the start of an escape sequence.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(text.substr(start, i - start));
        }
    }
    return out;
}

}  // namespace engine
