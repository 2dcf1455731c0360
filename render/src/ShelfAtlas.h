#pragma once
// The pixels of a square atlas texture filled shelf by shelf, left to right
// with a free texel between blocks, and the rows changed since the renderer
// last uploaded them. A full atlas stays full until its owner starts over
// (at the next frame), so one frame never sees a block move. An atlas starts
// small and doubles its side each time it starts over full, up to its
// largest size: a few icons and texts do not hold a 2048-texel square (16 MB
// of RGBA, twice over with the texture) in memory.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace render {

class ShelfAtlas {
public:
    int size() const { return size_; }
    // Bytes per texel: 1 for coverage, 4 for RGBA.
    int channels() const { return channels_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Rows [dirtyTop, dirtyBottom) changed since clearDirty().
    bool dirty() const { return dirtyTop_ < dirtyBottom_; }
    int dirtyTop() const { return dirtyTop_; }
    int dirtyBottom() const { return dirtyBottom_; }
    void clearDirty() {
        dirtyTop_ = size_;
        dirtyBottom_ = 0;
    }
    bool full() const { return full_; }
    // Full, but starting over would make it larger.
    bool canGrow() const { return full_ && size_ < maxSize_; }
    int maxSize() const { return maxSize_; }

protected:
    // `border` texels stay free along the far edges and before each new shelf.
    // Starts at `firstSize` texels a side (at most `maxSize`).
    ShelfAtlas(int maxSize, int channels, int border, int firstSize)
        : size_(std::min(firstSize, maxSize)), maxSize_(maxSize), channels_(channels), border_(border) {}

    // Clears every texel; the first shelf starts at (x, y) and is `height` tall
    // (room the owner keeps for itself). Every row needs uploading again. A
    // full atlas doubles its side first, up to the largest.
    void startOver(int x, int y, int height) {
        if (full_ && size_ < maxSize_) size_ = std::min(size_ * 2, maxSize_);
        pixels_.assign(
            static_cast<std::size_t>(size_) * static_cast<std::size_t>(size_) * static_cast<std::size_t>(channels_),
            std::uint8_t{0});
        shelfX_ = x;
        shelfY_ = y;
        shelfHeight_ = height;
        full_ = false;
        dirtyTop_ = 0;
        dirtyBottom_ = size_;
    }
    // The top-left texel of a new width x height block, its rows marked for
    // upload; nothing when it does not fit, and the atlas is full from then on.
    std::optional<glm::ivec2> place(int width, int height) {
        if (shelfX_ + width + 1 > size_) {
            shelfX_ = border_;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + height + border_ > size_ || width + 2 * border_ > size_) {
            full_ = true;
            return std::nullopt;
        }
        const glm::ivec2 at(shelfX_, shelfY_);
        dirtyTop_ = std::min(dirtyTop_, shelfY_);
        dirtyBottom_ = std::max(dirtyBottom_, shelfY_ + height);
        shelfX_ += width + 1;
        shelfHeight_ = std::max(shelfHeight_, height);
        return at;
    }
    // The first byte of texel (x, y), rows from the top.
    std::uint8_t* texel(int x, int y) {
        return &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(x)) *
                        static_cast<std::size_t>(channels_)];
    }

private:
    int size_, maxSize_, channels_, border_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool full_ = false;
    int dirtyTop_ = 0, dirtyBottom_ = 0;
};

}  // namespace render
