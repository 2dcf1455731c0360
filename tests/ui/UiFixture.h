#pragma once
// A world with one screen-space canvas, and helpers to build widgets and to
// drive the pointer and touches frame by frame.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/UI.h"

namespace uitest {

using engine::GameObject;
using engine::Touch;
using engine::World;
using namespace engine::ui;

constexpr float kDt = 1.0f / 60.0f;

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        dir_ = std::filesystem::temp_directory_path() / ("ui_test_" + std::to_string(::getpid()));
        world.setDataDirectory(dir_.string());
        world.input().screenSize = {1920.0f, 1080.0f};
        canvasObject = &world.create("Canvas");
        canvas = &canvasObject->addComponent<Canvas>();
        canvas->referenceResolution = {1920.0f, 1080.0f};
    }

    // A widget object with a RectTransform laid out by anchors, pivot, position and size.
    GameObject& rectObject(const std::string& name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                           glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
        GameObject& o = world.create(name, parent ? &parent->transform() : &canvasObject->transform());
        rectOf(o).set(anchorMin, anchorMax, pivot, pos, size);
        return o;
    }
    // A fixed-size image centred at a point of the reference layout (canvas centre is the origin).
    Image& image(const std::string& name, glm::vec2 center, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& o = rectObject(name, parent, glm::vec2(0.5f), glm::vec2(0.5f), glm::vec2(0.5f), center, size);
        return o.addComponent<Image>();
    }

    void frame() { world.step(kDt); }
    // Screen point of a widget's centre.
    glm::vec2 centerOf(const GameObject& o) { return rectOf(const_cast<GameObject&>(o)).screenRect().center(); }

    // ---- the mouse (primary pointer)
    void press(glm::vec2 p) {
        world.input().press(p);
        frame();
    }
    void moveTo(glm::vec2 p) {
        world.input().pointer = p;
        frame();
    }
    void release() {
        world.input().release();
        frame();
    }
    void tap(glm::vec2 p) {
        press(p);
        release();
    }

    // ---- touches
    void touch(int id, glm::vec2 p, Touch::Phase phase) {
        auto& ts = world.input().touches;
        for (Touch& t : ts)
            if (t.id == id) {
                t.position = p;
                t.phase = phase;
                return;
            }
        ts.push_back(Touch{id, p, phase});
    }

    std::filesystem::path dir_;
    World world;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace uitest
