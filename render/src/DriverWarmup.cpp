#include "render/DriverWarmup.h"

#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#define FOREST_DRIVER_WARMUP 1
#endif

namespace render {

#ifdef FOREST_DRIVER_WARMUP
namespace {

// Xlib and GLX are reached through dlopen: linking them would load them
// before main, which is the cost this moves off the main thread.
using InitThreadsFn = int (*)();
using OpenDisplayFn = void* (*)(const char*);
using CloseDisplayFn = int (*)(void*);
using DefaultScreenFn = int (*)(void*);
using QueryExtensionsFn = const char* (*)(void*, int);

bool wantsX11() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) return std::strcmp(driver, "x11") == 0;
    // SDL may pick Wayland in a Wayland session; the warm-up would then load a driver for nothing.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !wayland || !*wayland;
}

}  // namespace

struct DriverWarmup::Impl {
    void* x11 = nullptr;
    void* gl = nullptr;
    void* display = nullptr;
    CloseDisplayFn closeDisplay = nullptr;
    std::thread thread;

    ~Impl() {
        if (thread.joinable()) thread.join();
        if (display && closeDisplay) closeDisplay(display);
        // The libraries stay loaded: SDL holds them too, and unloading a GL
        // driver that a live context uses is not safe.
    }

    void start() {
        x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        gl = x11 ? dlopen("libGL.so.1", RTLD_LAZY | RTLD_LOCAL) : nullptr;
        if (!gl) return;
        auto initThreads = reinterpret_cast<InitThreadsFn>(dlsym(x11, "XInitThreads"));
        auto openDisplay = reinterpret_cast<OpenDisplayFn>(dlsym(x11, "XOpenDisplay"));
        auto defaultScreen = reinterpret_cast<DefaultScreenFn>(dlsym(x11, "XDefaultScreen"));
        auto queryExtensions = reinterpret_cast<QueryExtensionsFn>(dlsym(gl, "glXQueryExtensionsString"));
        closeDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(x11, "XCloseDisplay"));
        if (!initThreads || !openDisplay || !defaultScreen || !queryExtensions || !closeDisplay) return;
        // Two threads will talk to Xlib at once (each on its own connection):
        // Xlib must be made thread-safe before either makes a call.
        if (!initThreads()) return;
        thread = std::thread([this, openDisplay, defaultScreen, queryExtensions] {
            display = openDisplay(nullptr);
            if (display) queryExtensions(display, defaultScreen(display));
        });
    }
};

DriverWarmup::DriverWarmup() : impl_(std::make_unique<Impl>()) {
    if (wantsX11()) impl_->start();
}
#else
struct DriverWarmup::Impl {
    std::thread thread;
};
DriverWarmup::DriverWarmup() : impl_(std::make_unique<Impl>()) {}
#endif

DriverWarmup::~DriverWarmup() = default;

bool DriverWarmup::started() const { return impl_->thread.joinable(); }

}  // namespace render
