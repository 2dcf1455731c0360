#pragma once
// The renderer's benchmark: a fixed battle built from procedural models —
// forest ground under a sky, trees and rocks, the hero, 50 enemies in view
// with swinging limbs, health bars and blob shadows, floating damage
// numbers, drops, effects, the click marker and the HUD — rendered for a
// number of frames while the frame time is measured.

#include <string>
#include <vector>

#include "render/Renderer.h"

namespace engine {
class World;
}

namespace render {

class Frontend;

// Fills an empty world with the fixed battle (the same scene every run).
void buildBenchmarkBattle(engine::World& world);

struct BenchmarkResult {
    int frames = 0;
    int width = 0, height = 0;
    double medianMs = 0, meanMs = 0, p95Ms = 0, maxMs = 0, minMs = 0;  // render and present, to the last pixel
    // Processor time per frame over all the process's threads (the software
    // rasteriser's included): on a loaded machine it moves less than the wall clock.
    double cpuMs = 0;
    RenderStats stats;  // of the last frame
};

// Steps the world one fixed frame and renders it, `frames` times after a few
// warm-up frames; each timing waits for the frame to be drawn completely.
BenchmarkResult runRenderBenchmark(Frontend& frontend, engine::World& world, int frames);
// One line: frames, size, median / mean / p95 / max / min milliseconds, processor time, draw calls, triangles.
std::string formatBenchmark(const BenchmarkResult& result, const char* label = "render benchmark");

// The battle and the floor it is measured against: a frame of an empty world
// (the clear and the present, nothing drawn) at the same size in the same
// window. The two take turns frame by frame.
struct RenderComparison {
    BenchmarkResult battle, empty;
};
RenderComparison runRenderComparison(Frontend& frontend, engine::World& world, int frames);
// The battle line, the empty frame's line and the ratio of their medians (and of their processor times).
std::string formatComparison(const BenchmarkResult& battle, const BenchmarkResult& empty);

}  // namespace render
