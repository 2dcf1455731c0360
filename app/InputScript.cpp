#include "InputScript.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace app {
namespace {

constexpr double kDefaultTimeout = 60.0;

// Splits a line into tokens; double quotes keep spaces inside a token.
bool tokenize(const std::string& line, std::vector<std::string>& out) {
    std::string token;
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
            break;
        } else {
            token += c;
            have = true;
        }
    }
    if (inQuotes) return false;
    if (have) out.push_back(token);
    return true;
}

const std::map<std::string, engine::Key>& keyNames() {
    static const std::map<std::string, engine::Key> names = {
        {"D", engine::Key::D},         {"Left", engine::Key::Left},     {"Right", engine::Key::Right},
        {"Up", engine::Key::Up},       {"Down", engine::Key::Down},     {"Escape", engine::Key::Escape},
        {"Space", engine::Key::Space}, {"Enter", engine::Key::Enter}};
    return names;
}

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0';
}

double num(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// Verb, least and most arguments, and which of them must be numbers.
struct Shape {
    std::size_t minArgs, maxArgs;
    std::vector<std::size_t> numeric;
};

const std::map<std::string, Shape>& shapes() {
    static const std::map<std::string, Shape> s = {
        {"click", {1, 1, {}}},         {"tap", {2, 2, {0, 1}}},          {"tapworld", {3, 3, {0, 1, 2}}},
        {"drag", {2, 3, {2}}},         {"joystick", {3, 3, {0, 1, 2}}},  {"key", {1, 2, {1}}},
        {"wait", {1, 1, {0}}},         {"waittext", {2, 3, {2}}},        {"waitscene", {1, 2, {1}}}};
    return s;
}

engine::GameObject* findAnyObject(engine::World& world, const std::string& path) {
    if (engine::GameObject* o = world.find(path)) return o;
    // Hidden objects are not found by path; walk from the roots, so a script
    // can tell why a click on a hidden button did nothing.
    const std::size_t cut = path.find('/');
    for (engine::GameObject* root : world.roots()) {
        if (root->destroyed() || root->name() != path.substr(0, cut)) continue;
        if (cut == std::string::npos) return root;
        if (engine::Transform* t = root->transform().find(path.substr(cut + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> tokens;
        if (!tokenize(line, tokens)) {
            error = "line " + std::to_string(number) + ": unclosed quote";
            return std::nullopt;
        }
        if (tokens.empty()) continue;
        Action a{tokens[0], {tokens.begin() + 1, tokens.end()}, number};
        auto shape = shapes().find(a.verb);
        if (shape == shapes().end()) {
            error = "line " + std::to_string(number) + ": unknown action \"" + a.verb + "\"";
            return std::nullopt;
        }
        if (a.args.size() < shape->second.minArgs || a.args.size() > shape->second.maxArgs) {
            error = "line " + std::to_string(number) + ": wrong number of arguments for " + a.verb;
            return std::nullopt;
        }
        for (std::size_t i : shape->second.numeric)
            if (i < a.args.size() && !isNumber(a.args[i])) {
                error = "line " + std::to_string(number) + ": \"" + a.args[i] + "\" is not a number";
                return std::nullopt;
            }
        if (a.verb == "key" && !keyNames().count(a.args[0])) {
            error = "line " + std::to_string(number) + ": unknown key \"" + a.args[0] + "\"";
            return std::nullopt;
        }
        script.actions_.push_back(std::move(a));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

void InputScript::problem(const Action& a, const std::string& what) {
    problems_.push_back("line " + std::to_string(a.line) + " (" + a.verb + "): " + what);
}

std::optional<glm::vec2> InputScript::screenPointOf(engine::World& world, const std::string& path) {
    engine::GameObject* o = findAnyObject(world, path);
    if (!o) return std::nullopt;
    return engine::ui::rectOf(*o).screenRect().center();
}

void InputScript::beforeFrame(engine::World& world) {
    // Each frame either carries the action under way on, or starts the next
    // ones (waits that are already over take no frame).
    for (int guard = 0; guard < 64; ++guard) {
        if (active_) {
            if (stepActive(world)) return;  // it needs this frame
            active_ = false;
            continue;
        }
        if (next_ >= actions_.size()) return;
        current_ = actions_[next_++];
        frame_ = 0;
        released_ = false;
        startTime_ = world.time().time;
        if (begin(world, current_)) {
            active_ = true;
        }
    }
}

bool InputScript::begin(engine::World& world, const Action& a) {
    engine::InputState& in = world.input();
    const auto& args = a.args;
    if (a.verb == "wait") {
        duration_ = num(args[0]);
        return true;
    }
    if (a.verb == "waittext" || a.verb == "waitscene") {
        duration_ = args.size() > (a.verb == "waittext" ? 2u : 1u) ? num(args.back()) : kDefaultTimeout;
        return true;
    }
    if (a.verb == "click" || a.verb == "tap" || a.verb == "tapworld") {
        std::optional<glm::vec2> p;
        if (a.verb == "click") {
            p = screenPointOf(world, args[0]);
            if (!p) {
                problem(a, "no object \"" + args[0] + "\"");
                return false;
            }
        } else if (a.verb == "tap") {
            p = glm::vec2(float(num(args[0])), float(num(args[1])));
        } else {
            engine::Camera* cam = engine::Camera::main(world);
            if (!cam) {
                problem(a, "no camera");
                return false;
            }
            const glm::vec3 s = cam->worldToScreenPoint(
                {float(num(args[0])), float(num(args[1])), float(num(args[2]))}, in.screenSize);
            if (s.z <= 0.0f) {
                problem(a, "the point is behind the camera");
                return false;
            }
            p = glm::vec2(s);
        }
        from_ = to_ = *p;
        in.press(from_);
        return true;
    }
    if (a.verb == "drag") {
        auto p = screenPointOf(world, args[0]);
        auto q = screenPointOf(world, args[1]);
        if (!p || !q) {
            problem(a, "no object \"" + (p ? args[1] : args[0]) + "\"");
            return false;
        }
        from_ = *p;
        to_ = *q;
        duration_ = args.size() > 2 ? num(args[2]) : 0.3;
        in.press(from_);
        return true;
    }
    if (a.verb == "joystick") {
        engine::GameObject* stick = world.find("Canvas/Game森林/Fixed Joystick");
        if (!stick) {
            problem(a, "no joystick on screen");
            return false;
        }
        const engine::ui::Rect r = engine::ui::rectOf(*stick).screenRect();
        from_ = r.center();
        const glm::vec2 d = glm::clamp(glm::vec2(float(num(args[0])), float(num(args[1]))), -1.0f, 1.0f);
        to_ = from_ + d * (std::min(r.width, r.height) * 0.5f);
        duration_ = num(args[2]);
        in.press(from_);
        return true;
    }
    if (a.verb == "key") {
        const engine::Key k = keyNames().at(args[0]);
        duration_ = args.size() > 1 ? num(args[1]) : 0.0;
        in.pressKey(k);
        return true;
    }
    return false;
}

bool InputScript::stepActive(engine::World& world) {
    engine::InputState& in = world.input();
    const Action& a = current_;
    ++frame_;
    const double elapsed = world.time().time - startTime_;
    if (a.verb == "wait") return elapsed + 1e-9 < duration_;
    if (a.verb == "waittext" || a.verb == "waitscene") {
        bool met = false;
        if (a.verb == "waitscene") {
            met = world.activeScene() == a.args[0];
        } else if (engine::GameObject* o = findAnyObject(world, a.args[0])) {
            if (auto* t = o->getComponent<engine::ui::Text>()) met = t->text == a.args[1];
        }
        if (met) return false;
        if (elapsed >= duration_) {
            problem(a, "timed out");
            return false;
        }
        return true;
    }
    if (a.verb == "click" || a.verb == "tap" || a.verb == "tapworld") {
        if (frame_ == 1) {
            in.release();
            return true;  // the release frame
        }
        return false;
    }
    if (a.verb == "drag" || a.verb == "joystick") {
        if (released_) return false;  // the frame after the release: done
        const bool drag = a.verb == "drag";
        // A drag moves over its duration and lets go at the end; the stick
        // moves out in a few frames, then holds.
        const double moveTime = drag ? std::max(duration_, 1.0 / 30.0) : 0.05;
        const float t = float(std::clamp(elapsed / moveTime, 0.0, 1.0));
        in.pointer = from_ + (to_ - from_) * t;
        in.pointerHeld = true;
        const double holdUntil = drag ? moveTime : duration_;
        if (elapsed + 1e-9 < holdUntil || frame_ < 3) return true;
        in.pointer = to_;
        in.release();
        released_ = true;
        return true;
    }
    if (a.verb == "key") {
        const engine::Key k = keyNames().at(a.args[0]);
        if (elapsed + 1e-9 < duration_) return true;
        if (in.keyHeld(k)) {
            in.releaseKey(k);
            return true;
        }
        return false;
    }
    return false;
}

std::string battleScript(const std::string& level) {
    std::string button = level == "100" ? "Boss" : level;
    return "click Canvas/BottomButtons/TabBar/Tab冒险\n"
           "wait 0.1\n"
           "click \"Canvas/BottomButtons/冒险Panel/" + button + "\"\n"
           "waittext Canvas/LoadPanel/LoadText \"加载完成 请点击任意位置\" 60\n"
           "tap 10 10\n"
           "waitscene Game森林 10\n";
}

}  // namespace app
