#pragma once
// Environment variables changed for a scope and put back afterwards, so a
// test never leaks its settings into the next one or sees the developer's.

#include <stdlib.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "data/SaveSettings.h"

namespace testsupport {

// Sets (or unsets) environment variables for its life and puts the old values back.
class EnvGuard {
public:
    EnvGuard() = default;
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

    // A value sets the variable, nothing unsets it.
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Unsets FOREST_SAVE_KEY for its life (the built-in key is used) and puts back what was there.
class SaveKeyEnvGuard {
public:
    SaveKeyEnvGuard() { env_.set(game::kSaveKeyEnv, std::nullopt); }
    // Sets a key for the rest of the guard's life.
    void set(const std::string& key) { env_.set(game::kSaveKeyEnv, key); }

private:
    EnvGuard env_;
};

}  // namespace testsupport
