#include "engine/Log.h"

#include <cstdio>
#include <iostream>

namespace engine {

bool Log::openFile(const std::string& path) {
    file_.open(path, std::ios::app);
    if (!file_) {
        write(LogLevel::Error, "log: cannot open the log file; logging to memory only");
        return false;
    }
    return true;
}

void Log::write(LogLevel level, std::string_view text) {
    if (level < minLevel_) return;
    static const char* const kNames[] = {"debug", "info", "warning", "error"};
    lines_.push_back({level, std::string(text)});
    if (lines_.size() > kMemoryLines) lines_.pop_front();
    if (file_) {
        file_ << '[' << kNames[int(level)] << "] " << text << '\n';
        file_.flush();
    }
    if (echo_) std::cerr << '[' << kNames[int(level)] << "] " << text << '\n';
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out;
}

}  // namespace engine
