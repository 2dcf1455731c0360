#pragma once
// Documents the platform can show outside the game (the licence notices
// beside the browser build's page). A front end that can open them sets an
// opener before the first scene is built; elsewhere nothing opens and the
// game hides whatever would offer one.

#include <functional>
#include <string>
#include <string_view>

#include "engine/World.h"

namespace engine {

class Documents : public Service {
public:
    explicit Documents(World&) {}

    using Opener = std::function<void(std::string_view name)>;
    // Called by the front end, before the first scene is built.
    void setOpener(Opener opener) { opener_ = std::move(opener); }
    bool canOpen() const { return static_cast<bool>(opener_); }
    // Opens the document of this name (a file beside the game); nothing without an opener.
    void open(std::string_view name) const {
        if (opener_) opener_(name);
    }

private:
    Opener opener_;
};

}  // namespace engine
