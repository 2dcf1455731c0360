/*
 * Turns script text into checked actions and plays them in order through an InputDriver. parse
 * rejects a bad line before anything runs, so gestureOf can rely on argument counts, numbers and
 * key names. beforeFrame then carries on the action under way or turns the next one into a
 * gesture, looking up its objects only at that moment. A failure during play is added to problems_
 * and the script goes on with the next action.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "content/HomeCanvas.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "flow/LoadPanel.h"

namespace app {
namespace {

constexpr double kDefaultTimeout = 60.0;

// Splits a line into tokens; double quotes keep spaces inside a token.
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    std::string token;
    // have is kept apart from the token's text so that "" yields an empty token instead of
    // vanishing. Quotes may also start inside a token: a"b c"d becomes ab cd.
    bool inQuotes = false, have = false;
    for (char c : line) {
        if (c == '"') {
            inQuotes = !inQuotes;
            have = true;
        } else if (!inQuotes && (c == ' ' || c == '\t')) {
            if (have) out.push_back(token);
            token.clear();
            have = false;
        } else if (!inQuotes && c == '#') {
            // A comment may follow a token directly: wait 1#x gives wait and 1. Inside quotes the
            // sign is ordinary text.
            break;
        } else {
            token += c;
            have = true;
        }
    }
    // out may already hold the tokens before the open quote, so the caller must drop it on false.
    if (inQuotes) return false;
    if (have) out.push_back(token);
    return true;
}

const std::map<std::string, engine::Key>& keyNames() {
    static const std::map<std::string, engine::Key> names = {
        {"D", engine::Key::D},         {"Left", engine::Key::Left},  {"Right", engine::Key::Right},
        {"Up", engine::Key::Up},       {"Down", engine::Key::Down},  {"Escape", engine::Key::Escape},
        {"Space", engine::Key::Space}, {"Enter", engine::Key::Enter}};
    return names;
}

// The largest number a line may hold: far beyond any screen, world or time
// span, and well within what a float holds.
constexpr double kMaxNumber = 1e9;

// A finite decimal (no "nan", "inf" or hex) within +-kMaxNumber.
bool isNumber(const std::string& s) {
    // strtod would also take nan, inf and hex, so the characters are checked first.
    if (s.empty() || s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // The end check refuses leftovers as in 1-2, and isfinite refuses 1e999, which overflows to
    // infinity.
    return end && *end == '\0' && std::isfinite(v) && std::abs(v) <= kMaxNumber;
}

// A token from the file, as it may be shown on a terminal.
std::string shown(const std::string& token) { return "\"" + engine::Log::sanitize(token, 80) + "\""; }

// Does no checking of its own: use it only on arguments that shapes() lists as numeric, since
// parse has passed those through isNumber.
double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Verb, least and most arguments, and which of them must be numbers.
struct Shape {
    std::size_t minArgs, maxArgs;
    // Positions count from 0 after the verb and may point at an optional argument: drag lists 2,
    // its seconds, and may be given only two paths.
    std::vector<std::size_t> numeric;
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"click", {1, 1, {}}}, {"tap", {2, 2, {0, 1}}},         {"tapworld", {3, 3, {0, 1, 2}}},
        {"drag", {2, 3, {2}}}, {"joystick", {3, 3, {0, 1, 2}}}, {"key", {1, 2, {1}}},
        {"wait", {1, 1, {0}}}, {"waittext", {2, 3, {2}}},       {"waitscene", {1, 2, {1}}}};
    return s;
}

}  // namespace

// All or nothing: the first bad line ends the parse, and the actions read before it are discarded.
std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a Windows line ending, which would otherwise
        // become part of the last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tokens;
        if (!tokenize(line, tokens)) {
            error = "line " + std::to_string(number) + ": unclosed quote";
            return std::nullopt;
        }
        // Blank and comment lines make no action but have been counted, so messages show the line
        // number of the file.
        if (tokens.empty()) continue;
        Action a{tokens[0], {tokens.begin() + 1, tokens.end()}, number};
        auto shape = shapes().find(a.verb);
        if (shape == shapes().end()) {
            error = "line " + std::to_string(number) + ": unknown action " + shown(a.verb);
            return std::nullopt;
        }
        if (a.args.size() < shape->second.minArgs || a.args.size() > shape->second.maxArgs) {
            // The verb has matched a known one by now, so it can be printed without shown().
            error = "line " + std::to_string(number) + ": wrong number of arguments for " + a.verb;
            return std::nullopt;
        }
        for (std::size_t i : shape->second.numeric)
            if (i < a.args.size() && !isNumber(a.args[i])) {
                error = "line " + std::to_string(number) + ": " + shown(a.args[i]) +
                        " is not a number (a finite decimal of at most 1e9)";
                return std::nullopt;
            }
        // Checked here so that keyNames().at() in gestureOf cannot throw during play.
        if (a.verb == "key" && !keyNames().count(a.args[0])) {
            error = "line " + std::to_string(number) + ": unknown key " + shown(a.args[0]);
            return std::nullopt;
        }
        script.actions_.push_back(std::move(a));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    // A directory opens as a stream that reads nothing: it would play as an empty script.
    std::error_code ec;
    // With ec given, a missing path yields false instead of an exception, and the failed open
    // below reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = shown(path) + " is a directory";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it loads as a script without actions.
    if (in) ss << in.rdbuf();
    if (!in || in.bad()) {
        error = "cannot read the script " + shown(path);
        return std::nullopt;
    }
    return parse(ss.str(), error);
}

std::vector<std::string> InputScript::unfinished() const {
    std::vector<std::string> out;
    if (driver_.busy())
        out.push_back("line " + std::to_string(current_.line) + " (" + current_.verb +
                      "): still under way when the run ended");
    // next_ is already past current_, so no action is named twice. With 5 actions and next_ at 2,
    // this names the third and says 2 more after it.
    if (next_ < actions_.size()) {
        const Action& a = actions_[next_];
        const std::size_t more = actions_.size() - next_ - 1;
        out.push_back("line " + std::to_string(a.line) + " (" + a.verb + ")" +
                      (more ? " and " + std::to_string(more) + " more after it" : std::string()) +
                      ": not reached when the run ended");
    }
    return out;
}

void InputScript::problem(const Action& a, const std::string& what) {
    problems_.push_back("line " + std::to_string(a.line) + " (" + a.verb + "): " + what);
}

// Gives the centre as it is now; an object that moves afterwards is not followed. Hidden objects
// are found too, so a click on one is still played at its place.
std::optional<glm::vec2> InputScript::screenPointOf(engine::World& world, const std::string& path) {
    engine::GameObject* o = findObject(world, path);
    if (!o) return std::nullopt;
    return engine::ui::rectOf(*o).screenRect().center();
}

void InputScript::beforeFrame(engine::World& world) {
    // Each frame either carries the action under way on, or starts the next
    // ones (waits that are already over take no frame).
    for (int guard = 0; guard < 64; ++guard) {
        // Each turn of the loop finishes or starts an action, and 64 turns are the limit for one
        // frame: of 100 lines of wait 0, 64 pass before this frame and the other 36 before the
        // next.
        if (driver_.busy()) {
            const InputDriver::Outcome o = driver_.step(world);
            if (o == InputDriver::Outcome::Running) return;  // it needs this frame
            if (o == InputDriver::Outcome::TimedOut) problem(current_, "timed out");
            // The finished action did not use this frame, so the next one may start in it.
            continue;
        }
        if (next_ >= actions_.size()) return;
        // next_ moves on before the action is tried, so one that cannot be played is skipped and
        // not repeated every frame.
        current_ = actions_[next_++];
        std::optional<Gesture> g = gestureOf(world, current_);
        if (!g) continue;
        const InputDriver::Outcome o = driver_.begin(world, std::move(*g));
        if (o == InputDriver::Outcome::Running) return;
        if (o == InputDriver::Outcome::TimedOut) problem(current_, "timed out");
    }
}

std::optional<Gesture> InputScript::gestureOf(engine::World& world, const Action& a) {
    const engine::InputState& in = world.input();
    const auto& args = a.args;
    if (a.verb == "wait") return Gesture::wait(num(args[0]));
    if (a.verb == "waittext") {
        const double timeout = args.size() > 2 ? num(args[2]) : kDefaultTimeout;
        // The path and text are copied into the condition, which looks the object up again on each
        // test. An object that does not exist yet, or has no Text, just means keep waiting.
        return Gesture::waitUntil(
            [path = args[0], text = args[1]](engine::World& w) {
                if (engine::GameObject* o = findObject(w, path))
                    if (auto* t = o->getComponent<engine::ui::Text>()) return t->text == text;
                return false;
            },
            timeout);
    }
    if (a.verb == "waitscene") {
        const double timeout = args.size() > 1 ? num(args[1]) : kDefaultTimeout;
        return Gesture::waitUntil([scene = args[0]](engine::World& w) { return w.activeScene() == scene; }, timeout);
    }
    if (a.verb == "click") {
        auto p = screenPointOf(world, args[0]);
        if (!p) {
            problem(a, "no object " + shown(args[0]));
            return std::nullopt;
        }
        return Gesture::tap(*p);
    }
    if (a.verb == "tap") return Gesture::tap({float(num(args[0])), float(num(args[1]))});
    if (a.verb == "tapworld") {
        engine::Camera* cam = engine::Camera::main(world);
        if (!cam) {
            problem(a, "no camera");
            return std::nullopt;
        }
        const glm::vec3 s =
            cam->worldToScreenPoint({float(num(args[0])), float(num(args[1])), float(num(args[2]))}, in.screenSize);
        // s.z is used as the depth in front of the camera; at 0 or less the x and y do not mark a
        // place that can be tapped.
        if (s.z <= 0.0f) {
            problem(a, "the point is behind the camera");
            return std::nullopt;
        }
        return Gesture::tap(glm::vec2(s));
    }
    if (a.verb == "drag") {
        auto p = screenPointOf(world, args[0]);
        auto q = screenPointOf(world, args[1]);
        if (!p || !q) {
            // If both objects are missing, only the first is named.
            problem(a, "no object " + shown(p ? args[1] : args[0]));
            return std::nullopt;
        }
        return Gesture::drag(*p, *q, args.size() > 2 ? num(args[2]) : 0.3);
    }
    if (a.verb == "joystick") {
        // Uses find, which sees active objects only, so a hidden stick is a problem here while a
        // hidden click target is not.
        engine::GameObject* stick = world.find(game::kJoystickPath);
        if (!stick) {
            problem(a, "no joystick on screen");
            return std::nullopt;
        }
        const engine::ui::Rect r = engine::ui::rectOf(*stick).screenRect();
        // The reach is half the shorter side: a stick of 200 by 160 pixels gives 80, so X = 1
        // moves the pointer 80 pixels from the centre.
        return Gesture::joystick(r.center(), std::min(r.width, r.height) * 0.5f,
                                 {float(num(args[0])), float(num(args[1]))}, num(args[2]));
    }
    if (a.verb == "key") return Gesture::keyPress(keyNames().at(args[0]), args.size() > 1 ? num(args[1]) : 0.0);
    // Every verb in shapes() has a branch above. A new verb needs both, or its lines would parse
    // and then be skipped without a problem being noted.
    return std::nullopt;
}

// Builds text for parse, so a path or prompt that may hold spaces is put in quotes. The tokenizer
// has no escape for a double quote, so the level must not lead to one in the path.
std::string battleScript(const std::string& level) {
    return "click Canvas/BottomButtons/TabBar/Tab冒险\n"
           "wait 0.1\n"
           "click \"" +
           game::LevelButtonPath(level) +
           "\"\n"
           "waittext " +
           game::kLoadTextPath + " \"" + game::kLoadReadyText +
           "\" 60\n"
           "tap 10 10\n"
           "waitscene Game森林 10\n";
}

}  // namespace app
