#pragma once
// The input of one frame. The front end (SDL events), the script runner or a
// test fills it before World::step; the world clears the edges after the frame.
// Screen coordinates are pixels with the origin at the bottom-left corner.

#include <glm/vec2.hpp>
#include <set>
#include <vector>

namespace engine {

enum class Key { D, Left, Right, Up, Down, Escape, Space, Enter, F11, P };

struct Touch {
    int id = 0;
    glm::vec2 position{0.0f};
    enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

struct InputState {
    glm::vec2 screenSize{1280.0f, 720.0f};
    glm::vec2 pointer{0.0f};     // mouse, or the first touch
    bool pointerHeld = false;    // primary button or first touch is down
    bool pointerDown = false;    // ... went down in this frame
    bool pointerUp = false;      // ... was released in this frame
    std::vector<Touch> touches;  // every finger on the screen this frame
    std::set<Key> keysHeld;
    std::set<Key> keysDown;  // went down in this frame

    bool keyDown(Key k) const { return keysDown.count(k) != 0; }
    bool keyHeld(Key k) const { return keysHeld.count(k) != 0; }

    // Helpers for drivers: move the pointer, press and release it.
    void press(glm::vec2 at) {
        pointer = at;
        if (!pointerHeld) pointerDown = true;
        pointerHeld = true;
    }
    void release() {
        if (pointerHeld) pointerUp = true;
        pointerHeld = false;
    }
    void pressKey(Key k) {
        if (!keysHeld.count(k)) keysDown.insert(k);
        keysHeld.insert(k);
    }
    void releaseKey(Key k) { keysHeld.erase(k); }
    // Called by the world after each frame.
    void endFrame() {
        pointerDown = pointerUp = false;
        keysDown.clear();
        std::vector<Touch> kept;
        for (Touch t : touches)
            if (t.phase != Touch::Phase::Ended) {
                t.phase = Touch::Phase::Stationary;
                kept.push_back(t);
            }
        touches = std::move(kept);
    }
};

}  // namespace engine
