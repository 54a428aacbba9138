// Resolving the OpenGL table through SDL, which knows how the current context's
// driver hands out its entry points (GLX, EGL or WGL).
#include "render/gl_functions.h"

#include <SDL3/SDL_video.h>

namespace qzt::gl {

namespace {

#define QZT_GL_COUNT(name, ret, params) +1
static_assert(0 QZT_GL_FUNCTIONS(QZT_GL_COUNT) == Api::kCount);
#undef QZT_GL_COUNT

template <typename Fn>
bool resolve(Fn& slot, const char* name, const char** missing) {
    SDL_FunctionPointer address = SDL_GL_GetProcAddress(name);
    if (!address) {
        if (missing) *missing = name;
        return false;
    }
    slot = reinterpret_cast<Fn>(address);
    return true;
}

}  // namespace

bool Api::load(const char** missing) {
#define QZT_GL_RESOLVE(name, ret, params) \
    if (!resolve(name, #name, missing)) return false;
    QZT_GL_FUNCTIONS(QZT_GL_RESOLVE)
#undef QZT_GL_RESOLVE
    return true;
}

}  // namespace qzt::gl
