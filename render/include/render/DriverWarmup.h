#pragma once
// The OpenGL driver loaded on a thread while SDL's video starts. Opening the
// window's GL library loads the driver behind it (on Mesa's software
// renderer a compiler library of tens of megabytes with its relocations and
// initialisers), which used to wait until SDL had its display connection
// and video subsystem up. A display connection of the thread's own asks the
// GLX library for its extensions, which loads the driver for that screen;
// SDL then finds it in memory. The connection stays open (holding the
// driver) until the warm-up is released, once SDL's own context exists.
//
// Nothing is started where SDL will not use X11 (no DISPLAY, another video
// driver asked for, a Wayland session) or where the libraries are missing:
// the warm-up only moves work, it never decides anything.

#include <memory>

namespace render {

class DriverWarmup {
public:
    DriverWarmup();
    ~DriverWarmup();  // waits for the thread and closes its connection
    DriverWarmup(const DriverWarmup&) = delete;
    DriverWarmup& operator=(const DriverWarmup&) = delete;
    // Whether a thread was started.
    bool started() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace render
