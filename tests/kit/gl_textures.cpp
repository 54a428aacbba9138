// Read-back goes through a framebuffer of its own, so any colour texture,
// float ones included, comes back as bytes.
#include "kit/gl_textures.h"

#include <cstddef>

namespace qzt::test {

GLuint makeTexture(gl::Api& api, int width, int height, const std::vector<uint8_t>& rgba) {
    GLuint texture = 0;
    api.glGenTextures(1, &texture);
    // The new texture stays bound to GL_TEXTURE_2D, and the caller has to delete it.
    api.glBindTexture(GL_TEXTURE_2D, texture);
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    api.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps; a maximum level
    // of 0 makes this one level complete.
    api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

// Leaves framebuffer 0 bound and the pack alignment at 1, so a caller drawing into its own
// framebuffer must bind it again.
std::vector<uint8_t> readTexture(gl::Api& api, GLuint texture, int width, int height) {
    GLuint framebuffer = 0;
    api.glGenFramebuffers(1, &framebuffer);
    api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    api.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    api.glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

}  // namespace qzt::test
