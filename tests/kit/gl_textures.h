// Putting RGBA pictures into OpenGL textures and reading them back, for tests
// that run shader chains without a window picture.
#pragma once

#include "render/gl_functions.h"

#include <cstdint>
#include <vector>

namespace qzt::test {

// An RGBA8 texture from width * height * 4 bytes, first row at texture row 0.
GLuint makeTexture(gl::Api& api, int width, int height, const std::vector<uint8_t>& rgba);

// The texture's pixels as RGBA bytes, texture row 0 first.
std::vector<uint8_t> readTexture(gl::Api& api, GLuint texture, int width, int height);

}  // namespace qzt::test
