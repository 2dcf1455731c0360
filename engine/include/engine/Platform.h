#pragma once
// What the platform's C++ library offers, decided in this one place. The
// browser build's standard library (emscripten 3.1.6's libc++) keeps the
// coroutine types in std::experimental and runs without threads.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coro
#endif

namespace engine {

// False where std::thread cannot start a thread (a browser build without
// shared memory): work meant for another thread then runs on the caller's.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

}  // namespace engine
