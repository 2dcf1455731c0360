#pragma once
// Timed routines as C++20 coroutines. A component member returns Routine and
// awaits WaitSeconds{s} or NextFrame{}; Component::startRoutine runs it at
// once up to its first wait, and the world resumes it between frames (after
// the updates). A routine ends when it returns, when it is stopped by name,
// or when its component is destroyed or its object deactivated.

#include <cstdint>
#include <utility>

#include "engine/Platform.h"

namespace engine {

// Resume in the first frame whose game time is at least `seconds` later.
struct WaitSeconds {
    float seconds = 0.0f;
};
// Resume in the next frame.
struct NextFrame {};

class Routine {
public:
    enum class Wait : std::uint8_t { None, Frame, Seconds };

    struct promise_type {
        Wait wait = Wait::None;
        float seconds = 0.0f;

        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::Seconds;
            seconds = w.seconds;
            return {};
        }
        coro::suspend_always await_transform(NextFrame) {
            wait = Wait::Frame;
            return {};
        }
    };

    Routine() = default;
    explicit Routine(coro::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    void resume() {
        if (handle_ && !handle_.done()) {
            handle_.promise().wait = Wait::None;
            handle_.resume();
        }
    }
    Wait wait() const { return handle_ ? handle_.promise().wait : Wait::None; }
    float waitSeconds() const { return handle_ ? handle_.promise().seconds : 0.0f; }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    coro::coroutine_handle<promise_type> handle_;
};

}  // namespace engine
