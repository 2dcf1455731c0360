/*
 * Holds named float preferences in memory and stores them as one JSON object. open replaces the
 * values in memory with those in the file, the setters change memory only, and nothing reaches the
 * disk until save writes the whole set. The log pointer given to open is kept for save, so the log
 * must outlive that use.
 */
#include "engine/Prefs.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/DurableFile.h"
#include "engine/Log.h"

namespace engine {

void Prefs::open(std::string path, Log* log) {
    path_ = std::move(path);
    log_ = log;
    values_.clear();
    std::ifstream in(path_, std::ios::binary);
    // A file that cannot be opened, as on a first run, leaves the set empty without a warning.
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns off exceptions: bad text gives a discarded value, which fails the is_object
    // test below.
    const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (!j.is_object()) {
        if (log_) log_->warning("prefs: the preferences file does not parse; starting with none");
        return;
    }
    for (const auto& [key, value] : j.items())
        if (value.is_number() && std::isfinite(value.get<double>())) values_[key] = value.get<float>();
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

float Prefs::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void Prefs::setFloat(std::string_view key, float value) { values_[std::string(key)] = value; }

void Prefs::deleteAll() { values_.clear(); }

bool Prefs::save() {
    if (path_.empty()) return true;  // in-memory preferences (tests)
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    // The way the save files are written: never through a link, flushed, renamed, the folder flushed.
    if (const std::string failed = replaceFileDurably(path_, j.dump()); !failed.empty()) {
        if (log_) log_->error("prefs: cannot write the preferences file " + path_ + " (" + failed + ")");
        return false;
    }
    return true;
}

}  // namespace engine
