#pragma once
// A recorded run: what shapes it (the seed, the first scene, the files of the
// data folder it started from) and the input state and frame time of every
// frame where either changed, so that a replay steps the same world frame for
// frame and ends with the same report and save texts. Any run can be
// recorded (a finger's, a script's, the bot's: all of them play through the
// input state), headless or in a window (whose frame times are measured).
//
// The file is text, one record a line, versioned by its first line:
//
//   forest-recording 1
//   seed N
//   scene NAME
//   file NAME BASE64          a file of the data folder as it was at start (0..16 of them)
//   i FRAME DT W H X Y HDU KEYS KEYSDOWN T [ID X Y PHASE]...
//                             the input from FRAME on: frame time, screen size,
//                             pointer, its held/down/up flags, the keys held
//                             and pressed (bit masks of engine::Key), touches
//   frames N                  the frames the run took
//   end CRC                   CRC-32 of every byte before this line, 8 hex digits
//
// It is outside input when replayed: its size, every line's shape, the
// numbers' ranges and the checksum are checked before anything runs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Input.h"

namespace app {

struct Recording {
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 64u << 20;     // a whole file
    static constexpr std::size_t kMaxFileBytes = 1u << 20;  // one data-folder file, as a start-up reads
    static constexpr std::size_t kMaxTouches = 16;

    struct Frame {
        long frame = 0;
        float dt = 1.0f / 60.0f;
        engine::InputState input;
    };

    std::uint64_t seed = 1;
    std::string scene;
    std::vector<std::pair<std::string, std::string>> files;  // name in the data folder, bytes
    std::vector<Frame> changes;                              // frame 0 first, frames increasing
    long frames = 0;

    // The data-folder files a recording keeps: the saves, their backups, the
    // set's record and the preferences (never settings.json: it may hold secrets).
    static const std::vector<std::string>& keptFileNames();

    std::string text() const;
    // The recording in a text, or nothing and why (another version, damage).
    static std::optional<Recording> parse(std::string_view text, std::string& error);
    static std::optional<Recording> load(const std::string& path, std::string& error);
};

// Takes the input of each frame as it goes into World::step.
class Recorder {
public:
    void capture(long frame, float dt, const engine::InputState& input);
    Recording& recording() { return rec_; }

private:
    Recording rec_;
};

// Sets each frame's input and frame time from a recording.
class Player {
public:
    explicit Player(const Recording& rec) : rec_(rec) {}
    // Puts frame `frame`'s input into `input`; its frame time.
    float apply(long frame, engine::InputState& input);

private:
    const Recording& rec_;
    std::size_t next_ = 0;
    float dt_ = 1.0f / 60.0f;
    engine::InputState current_;
};

// The input states are the same in every field a frame reads.
bool sameInput(const engine::InputState& a, const engine::InputState& b);

}  // namespace app
