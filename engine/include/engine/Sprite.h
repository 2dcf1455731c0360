#pragma once
// An image asset: RGBA8 pixels, rows from the top. Item icons and UI art are
// drawn procedurally by the content and registered under a resource folder.
// The size is known at once; the pixels are given, or painted by a function
// on the first call of rgba() (a renderer uploading the sprite): headless
// runs, which never draw, never pay for the painting. Painting happens once
// per sprite, whichever thread asks first.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Sprite {
public:
    // Makes width * height * 4 bytes.
    using Paint = std::function<std::vector<std::uint8_t>()>;

    Sprite() = default;
    Sprite(std::string spriteName, int w, int h, std::vector<std::uint8_t> pixels)
        : name(std::move(spriteName)), width(w), height(h), rgba_(std::move(pixels)) {}
    Sprite(std::string spriteName, int w, int h, Paint paint)
        : name(std::move(spriteName)), width(w), height(h), painted_(!paint), paint_(std::move(paint)) {}
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    std::string name;
    int width = 0;
    int height = 0;

    // The pixels (width * height * 4 bytes), painted now if they are not yet.
    const std::vector<std::uint8_t>& rgba() const {
        if (!painted())
            std::call_once(once_, [this] {
                rgba_ = paint_();
                painted_.store(true, std::memory_order_release);
            });
        return rgba_;
    }
    // The pixels for drawing into (painted first if they are not yet).
    std::vector<std::uint8_t>& pixels() {
        rgba();
        return rgba_;
    }
    // True once the pixels exist (given, or painted).
    bool painted() const { return painted_.load(std::memory_order_acquire); }

private:
    mutable std::once_flag once_;
    mutable std::vector<std::uint8_t> rgba_;
    mutable std::atomic<bool> painted_{true};
    Paint paint_;
};

}  // namespace engine
