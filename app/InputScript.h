#pragma once
// A timed list of input actions for headless runs and tests, played through
// the real input state as a player's fingers would: one action after the
// other, each taking the frames it needs.
//
// One action a line; '#' starts a comment; a token with spaces goes in
// double quotes. Paths are names from a root object, joined by '/'. Numbers
// are finite decimals of at most a billion. Texts from the file that are
// echoed in a message are escaped (Log::sanitize).
//
//   click PATH              press and release over a UI object's centre
//   tap X Y                 press and release at a screen point (pixels, origin bottom-left)
//   tapworld X Y Z          press and release where a world point shows on screen
//   drag PATH PATH [S]      press on the first object, move to the second over S seconds (0.3), release
//   joystick X Y S          hold the on-screen joystick deflected to (X, Y) in -1..1 for S seconds
//   key NAME [S]            press a key (D, Left, Right, Up, Down, Escape, Space, Enter), hold S seconds
//   wait S                  let S seconds of game time pass
//   waittext PATH TEXT [S]  wait until the Text on PATH shows TEXT (at most S seconds, 60)
//   waitscene NAME [S]      wait until the scene NAME is active (at most S seconds, 60)

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "InputDriver.h"
#include "engine/World.h"

namespace app {

class InputScript {
public:
    struct Action {
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };

    // Parses a script; on a bad line, nothing and the reason with its line number.
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Sets this frame's input; call once before each World::step.
    void beforeFrame(engine::World& world);
    bool done() const { return next_ >= actions_.size() && !driver_.busy(); }
    // Lines that could not be carried out (a missing object, a wait that timed out).
    const std::vector<std::string>& problems() const { return problems_; }
    // Lines not carried out to their end yet: the one under way, and the first
    // of those not begun with how many follow it. Empty once done().
    std::vector<std::string> unfinished() const;
    const std::vector<Action>& actions() const { return actions_; }

private:
    // The gesture an action plays, its points resolved now; nothing (and a problem) when it cannot be played.
    std::optional<Gesture> gestureOf(engine::World& world, const Action& a);
    std::optional<glm::vec2> screenPointOf(engine::World& world, const std::string& path);
    void problem(const Action& a, const std::string& what);

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    Action current_;  // the action under way
    InputDriver driver_;
    std::vector<std::string> problems_;
};

// The script of --battle LEVEL: open the adventure panel, pick the level (or
// the boss for "100"), wait for the loading prompt and tap.
std::string battleScript(const std::string& level);

}  // namespace app
