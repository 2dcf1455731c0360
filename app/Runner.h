#pragma once
// Boots a world for one run of the game, steps it, and shuts it down as the
// application would (quit writes the saves). The window front end and the
// headless loop both drive a Runner.

#include <memory>

#include "BalanceLog.h"
#include "InputScript.h"
#include "Options.h"
#include "Recording.h"
#include "engine/World.h"

namespace app {

namespace bot {
class Bot;
}

class Runner {
public:
    explicit Runner(Options options);
    ~Runner();

    // Sets up the data directory, preferences, log and content, and loads the first scene.
    bool boot();
    // One frame of game time.
    void step(float dt);
    // True once the run has reached its --frames / --seconds limit or was asked to stop.
    bool finished() const;
    // Writes the report (if asked) and quits the world; false when the report could not be written.
    bool shutdown();
    // Reports the --script lines that failed or were not carried out, or a
    // --battle that was not entered, then shuts down; the process exit code
    // (1 when any of these went wrong or the report could not be written).
    int end();
    // Drops a booted run that never played a frame (the window could not
    // open): nothing is reported or saved, the data folder keeps its files.
    void abandon() { shutDown_ = true; }
    // boot, step until finished, end; the process exit code.
    int runHeadless();

    engine::World& world() { return *world_; }
    // The input script being played (--script or --battle), if any.
    const InputScript* script() const { return script_ ? &*script_ : nullptr; }
    const Options& options() const { return options_; }
    // The autoplay bot (--autoplay), if any.
    bot::Bot* bot() const { return bot_.get(); }
    static constexpr float kFixedStep = 1.0f / 60.0f;

private:
    Options options_;
    std::unique_ptr<engine::World> world_;
    long framesRun_ = 0;
    bool booted_ = false;  // boot() went through: there is a run to report
    bool shutDown_ = false;
    bool reportWritten_ = true;
    std::optional<InputScript> script_;
    std::unique_ptr<bot::Bot> bot_;
    // With --battle the run's limits count from the battle's first frame.
    long limitFrom_ = 0;
    double limitFromTime_ = 0.0;
    bool battleStarted_ = false;
    // --record: the input of every frame; --replay: the recording played.
    std::optional<Recorder> recorder_;
    std::optional<Recording> replay_;
    std::optional<Player> player_;
    bool recordingWritten_ = true;
    // --balance-log: the bot run's events.
    std::optional<BalanceLog> balance_;
    bool balanceWritten_ = true;

    // Reads the data folder's kept files into the recording (--record), or
    // writes the recording's into the data folder (--replay); false and a message when it cannot.
    bool takeFiles();
    bool writeRecording();
};

}  // namespace app
