#pragma once
// The broad phase of Physics: square cells over the ground plane (x, z),
// each a column of unlimited height holding the indices of the colliders
// whose bounds reach into it. The world has no fixed edge: cells are found
// through a dense index over the rectangle used so far while that stays
// small (a battlefield: a few hundred cells), and through a hash table keyed
// by cell coordinates beyond it. A cell once made is kept (empty or not) so
// that objects walking about do not allocate.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace engine {

// An inclusive rectangle of cells; empty when x0 > x1 or z0 > z1.
struct CellRange {
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool empty() const { return x0 > x1 || z0 > z1; }
    std::size_t count() const {
        return empty() ? 0 : std::size_t(std::int64_t(x1) - x0 + 1) * std::size_t(std::int64_t(z1) - z0 + 1);
    }
    bool contains(int x, int z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    bool overlaps(const CellRange& o) const {
        return !empty() && !o.empty() && x0 <= o.x1 && o.x0 <= x1 && z0 <= o.z1 && o.z0 <= z1;
    }
    bool operator==(const CellRange&) const = default;
};

class Grid {
public:
    explicit Grid(float cellSize = 8.0f) { reset(cellSize); }

    // Forgets every cell and starts over with a new cell edge.
    void reset(float cellSize) {
        size_ = cellSize;
        inv_ = 1.0f / cellSize;
        cells_.clear();
        table_.assign(64, -1);
        occupied_ = CellRange{};
        dense_.clear();
        window_ = CellRange{};
        denseOff_ = false;
        peak_ = 4;
    }

    float cellSize() const { return size_; }
    std::size_t cellCount() const { return cells_.size(); }
    std::uint64_t edits() const { return edits_; }

    // The cell column holding coordinate v; far-out values are clamped so
    // that ranges stay countable.
    int cellOf(float v) const {
        const float c = std::floor(v * inv_);
        return int(std::clamp(c, -kLimit, kLimit));
    }
    CellRange rangeOf(const Aabb& box) const {
        return {cellOf(box.min.x), cellOf(box.min.z), cellOf(box.max.x), cellOf(box.max.z)};
    }
    // Every cell that ever held a member (grows only).
    const CellRange& occupied() const { return occupied_; }
    CellRange clip(const CellRange& r) const {
        return {std::max(r.x0, occupied_.x0), std::max(r.z0, occupied_.z0), std::min(r.x1, occupied_.x1),
                std::min(r.z1, occupied_.z1)};
    }
    // occupied() in world units (y unlimited).
    Aabb occupiedBounds() const {
        return {{float(occupied_.x0) * size_, -INFINITY, float(occupied_.z0) * size_},
                {float(occupied_.x1 + 1) * size_, INFINITY, float(occupied_.z1 + 1) * size_}};
    }

    const std::vector<std::uint32_t>* find(int x, int z) const {
        const std::int32_t c = cellAt(x, z);
        return c < 0 ? nullptr : &cells_[std::size_t(c)].members;
    }

    // Calls fn(members) for every made cell of a range inside occupied(), row by row.
    template <class Fn>
    void forEachCell(const CellRange& r, Fn&& fn) const {
        if (r.empty()) return;
        if (denseOff_) {
            for (int z = r.z0; z <= r.z1; ++z)
                for (int x = r.x0; x <= r.x1; ++x)
                    if (const std::int32_t c = lookup(key(x, z)); c >= 0) fn(cells_[std::size_t(c)].members);
            return;
        }
        const std::size_t width = std::size_t(r.x1 - r.x0 + 1);
        for (int z = r.z0; z <= r.z1; ++z) {
            const std::int32_t* row = dense_.data() + denseIndex(r.x0, z);
            for (std::size_t k = 0; k < width; ++k)
                if (row[k] >= 0) fn(cells_[std::size_t(row[k])].members);
        }
    }

    void add(std::uint32_t id, const CellRange& r) {
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) insert(id, x, z);
    }
    void remove(std::uint32_t id, const CellRange& r) {
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) erase(id, x, z);
    }
    // Moves a member from one range to another, editing only the cells that differ.
    void move(std::uint32_t id, const CellRange& from, const CellRange& to) {
        if (from == to) return;
        for (int z = from.z0; z <= from.z1; ++z)
            for (int x = from.x0; x <= from.x1; ++x)
                if (!to.contains(x, z)) erase(id, x, z);
        for (int z = to.z0; z <= to.z1; ++z)
            for (int x = to.x0; x <= to.x1; ++x)
                if (!from.contains(x, z)) insert(id, x, z);
    }

private:
    struct Cell {
        std::uint64_t key;
        std::vector<std::uint32_t> members;
    };
    static constexpr float kLimit = float(1 << 28);
    // Largest dense index, in cells (4 MB); a wider world uses the hash table alone.
    static constexpr std::size_t kDenseLimit = std::size_t(1) << 20;

    static std::uint64_t key(int x, int z) { return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z); }
    std::size_t slotOf(std::uint64_t k) const {
        return std::size_t((k * 0x9E3779B97F4A7C15ull) >> 40) & (table_.size() - 1);
    }
    std::int32_t lookup(std::uint64_t k) const {
        for (std::size_t s = slotOf(k);; s = (s + 1) & (table_.size() - 1)) {
            const std::int32_t c = table_[s];
            if (c < 0) return -1;
            if (cells_[std::size_t(c)].key == k) return c;
        }
    }
    std::int32_t cellAt(int x, int z) const {
        if (denseOff_) return lookup(key(x, z));
        if (!window_.contains(x, z)) return -1;
        return dense_[denseIndex(x, z)];
    }
    std::size_t denseIndex(int x, int z) const {
        return std::size_t(z - window_.z0) * std::size_t(window_.x1 - window_.x0 + 1) + std::size_t(x - window_.x0);
    }
    std::int32_t make(int x, int z) {
        const std::uint64_t k = key(x, z);
        if ((cells_.size() + 1) * 2 > table_.size()) grow();
        std::size_t s = slotOf(k);
        while (table_[s] >= 0) s = (s + 1) & (table_.size() - 1);
        const std::int32_t c = std::int32_t(cells_.size());
        table_[s] = c;
        cells_.push_back({k, {}});
        if (!denseOff_) {
            if (!window_.contains(x, z)) widen(x, z);
            if (!denseOff_) dense_[denseIndex(x, z)] = c;
        }
        return c;
    }
    // Grows the dense index to take in cell (x, z), with room to spare so that
    // a walker does not rebuild it at every step; gives it up when too big.
    void widen(int x, int z) {
        CellRange w = window_.empty() ? CellRange{x, z, x, z} : window_;
        const int margin = 8;
        w.x0 = std::min(w.x0, x - margin);
        w.x1 = std::max(w.x1, x + margin);
        w.z0 = std::min(w.z0, z - margin);
        w.z1 = std::max(w.z1, z + margin);
        if (w.count() > kDenseLimit) {
            denseOff_ = true;
            std::vector<std::int32_t>().swap(dense_);
            return;
        }
        window_ = w;
        dense_.assign(w.count(), -1);
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            const int cx = int(std::uint32_t(cells_[c].key >> 32)), cz = int(std::uint32_t(cells_[c].key));
            if (window_.contains(cx, cz)) dense_[denseIndex(cx, cz)] = std::int32_t(c);
        }
    }
    void grow() {
        table_.assign(table_.size() * 2, -1);
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            std::size_t s = slotOf(cells_[c].key);
            while (table_[s] >= 0) s = (s + 1) & (table_.size() - 1);
            table_[s] = std::int32_t(c);
        }
    }
    void insert(std::uint32_t id, int x, int z) {
        std::int32_t c = cellAt(x, z);
        if (c < 0) c = make(x, z);
        std::vector<std::uint32_t>& m = cells_[std::size_t(c)].members;
        // A cell that must grow takes twice the room of the fullest cell so
        // far: a crowd walking into cells it has not crowded before does not
        // grow them one step at a time.
        if (m.size() == m.capacity()) m.reserve(std::max(m.size(), peak_) * 2);
        m.push_back(id);
        peak_ = std::max(peak_, m.size());
        ++edits_;
        if (occupied_.empty()) {
            occupied_ = {x, z, x, z};
        } else {
            occupied_.x0 = std::min(occupied_.x0, x);
            occupied_.x1 = std::max(occupied_.x1, x);
            occupied_.z0 = std::min(occupied_.z0, z);
            occupied_.z1 = std::max(occupied_.z1, z);
        }
    }
    void erase(std::uint32_t id, int x, int z) {
        const std::int32_t c = cellAt(x, z);
        if (c < 0) return;
        std::vector<std::uint32_t>& m = cells_[std::size_t(c)].members;
        auto it = std::find(m.begin(), m.end(), id);
        if (it == m.end()) return;
        *it = m.back();
        m.pop_back();
        ++edits_;
    }

    float size_ = 8.0f;
    float inv_ = 0.125f;
    std::vector<Cell> cells_;
    std::vector<std::int32_t> table_;
    CellRange occupied_;
    std::vector<std::int32_t> dense_;  // cell index by position in window_, -1 for none
    CellRange window_;
    bool denseOff_ = false;
    std::uint64_t edits_ = 0;
    std::size_t peak_ = 4;  // the most members a cell has held
};

}  // namespace engine
