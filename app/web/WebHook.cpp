// The page's read-only test hook (window.forest): what scene is up, how many
// frames have run, the run's report, and where an object shows on screen.
// Nothing here changes the game; each answer is text that stays valid until
// the next call.
#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "InputDriver.h"
#include "engine/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "flow/RunReport.h"
#include "web/WebGame.h"

namespace {

std::string g_answer;

const char* answer(std::string text) {
    g_answer = std::move(text);
    return g_answer.c_str();
}

engine::World* world() {
    app::web::WebGame* g = app::web::game();
    return g ? &g->runner->world() : nullptr;
}

// Screen pixels (origin bottom-left) to the canvas's pixels (origin top-left).
nlohmann::json canvasRect(const engine::World& w, float x, float y, float width, float height) {
    const float screenH = w.input().screenSize.y;
    return {{"x", x}, {"y", screenH - (y + height)}, {"w", width}, {"h", height}};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* forest_scene() {
    engine::World* w = world();
    return answer(w ? w->activeScene() : std::string());
}

EMSCRIPTEN_KEEPALIVE double forest_frame() {
    engine::World* w = world();
    return w ? double(w->time().frame) : 0.0;
}

EMSCRIPTEN_KEEPALIVE const char* forest_report() {
    engine::World* w = world();
    return answer(w ? game::buildRunReport(*w).dump() : std::string("null"));
}

// The rectangle of a UI object, or the screen point of a world object (a
// zero-sized rectangle), in canvas pixels; "null" when there is none or it is hidden.
EMSCRIPTEN_KEEPALIVE const char* forest_rect(const char* path) {
    engine::World* w = world();
    if (!w || !path) return answer("null");
    engine::GameObject* o = app::findObject(*w, path);
    if (!o || !o->activeInHierarchy()) return answer("null");
    if (o->getComponent<engine::ui::RectTransform>()) {
        const engine::ui::Rect r = engine::ui::rectOf(*o).screenRect();
        return answer(canvasRect(*w, r.x, r.y, r.width, r.height).dump());
    }
    engine::Camera* cam = engine::Camera::main(*w);
    if (!cam) return answer("null");
    const glm::vec3 s = cam->worldToScreenPoint(o->transform().position(), w->input().screenSize);
    if (s.z <= 0.0f) return answer("null");
    return answer(canvasRect(*w, s.x, s.y, 0.0f, 0.0f).dump());
}

// The screen points of the active objects with a tag ("Enemy", "Item"), as
// {"name", "x", "y"} in canvas pixels; those behind the camera are left out.
EMSCRIPTEN_KEEPALIVE const char* forest_tagged(const char* tag) {
    engine::World* w = world();
    nlohmann::json out = nlohmann::json::array();
    engine::Camera* cam = w ? engine::Camera::main(*w) : nullptr;
    if (!cam || !tag) return answer(out.dump());
    for (engine::GameObject* o : w->findAllWithTag(tag)) {
        const glm::vec3 s = cam->worldToScreenPoint(o->transform().position(), w->input().screenSize);
        if (s.z <= 0.0f) continue;
        nlohmann::json r = canvasRect(*w, s.x, s.y, 0.0f, 0.0f);
        out.push_back({{"name", o->name()}, {"x", r["x"]}, {"y", r["y"]}});
    }
    return answer(out.dump());
}

// The page's frame times so far: {"frames", "stepMs", "renderMs"} (means) and "maxStepMs".
EMSCRIPTEN_KEEPALIVE const char* forest_stats() {
    const app::web::FrameStats& s = app::web::frameStats();
    const double n = s.frames > 0 ? double(s.frames) : 1.0;
    return answer(nlohmann::json{
        {"frames", s.frames}, {"stepMs", s.stepMs / n}, {"renderMs", s.renderMs / n}, {"maxStepMs", s.maxStepMs}}
                      .dump());
}

// The text a UI text object shows, or "null".
EMSCRIPTEN_KEEPALIVE const char* forest_text(const char* path) {
    engine::World* w = world();
    engine::GameObject* o = (w && path) ? app::findObject(*w, path) : nullptr;
    auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
    return answer(t ? nlohmann::json(t->text).dump() : std::string("null"));
}

}  // extern "C"
