/*
 * Defines the GL function pointers and fills them through a loader the caller supplies. Calls
 * through them are valid after load succeeds.
 */
#include "GlApi.h"

#include <string>

namespace render::gl {

#define FOREST_GL_DEFINE(type, name) type name = nullptr;
FOREST_GL_FUNCTIONS(FOREST_GL_DEFINE)
FOREST_GL_OPTIONAL_FUNCTIONS(FOREST_GL_DEFINE)
#undef FOREST_GL_DEFINE

namespace {
bool gLoaded = false;
}

bool load(Loader loader, const char** missing) {
    gLoaded = false;
    bool ok = true;
// Records the first missing name but keeps loading the rest. The name is a string literal, so the
// caller may keep the pointer.
#define FOREST_GL_LOAD(type, name)                     \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name && ok) {                                 \
        ok = false;                                    \
        if (missing) *missing = "gl" #name;            \
    }
    FOREST_GL_FUNCTIONS(FOREST_GL_LOAD)
#undef FOREST_GL_LOAD
#define FOREST_GL_LOAD_OPTIONAL(type, name) name = reinterpret_cast<type>(loader("gl" #name));
    FOREST_GL_OPTIONAL_FUNCTIONS(FOREST_GL_LOAD_OPTIONAL)
#undef FOREST_GL_LOAD_OPTIONAL
    gLoaded = ok;
    return ok;
}

bool loaded() { return gLoaded; }

}  // namespace render::gl
