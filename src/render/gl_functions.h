// The OpenGL entry points the presenter and its shader chains call, resolved by
// name from the current context so that nothing links against a GL library's
// exports beyond OpenGL 1.1.
#pragma once

#include <SDL3/SDL_opengl.h>

namespace qzt::gl {

// One row per entry point, in the order they are resolved.
#define QZT_GL_FUNCTIONS(X)                                                                            \
    X(glGetString, const GLubyte*, (GLenum name))                                                      \
    X(glGetIntegerv, void, (GLenum pname, GLint * data))                                               \
    X(glViewport, void, (GLint x, GLint y, GLsizei width, GLsizei height))                             \
    X(glClearColor, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                   \
    X(glClear, void, (GLbitfield mask))                                                                \
    X(glEnable, void, (GLenum cap))                                                                    \
    X(glDisable, void, (GLenum cap))                                                                   \
    X(glGenTextures, void, (GLsizei n, GLuint * textures))                                             \
    X(glDeleteTextures, void, (GLsizei n, const GLuint* textures))                                     \
    X(glBindTexture, void, (GLenum target, GLuint texture))                                            \
    X(glTexImage2D, void,                                                                              \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,  \
       GLenum format, GLenum type, const void* pixels))                                                \
    X(glTexSubImage2D, void,                                                                           \
      (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,        \
       GLenum format, GLenum type, const void* pixels))                                                \
    X(glTexParameteri, void, (GLenum target, GLenum pname, GLint param))                               \
    X(glPixelStorei, void, (GLenum pname, GLint param))                                                \
    X(glActiveTexture, void, (GLenum texture))                                                         \
    X(glCreateShader, GLuint, (GLenum type))                                                           \
    X(glShaderSource, void, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
    X(glCompileShader, void, (GLuint shader))                                                          \
    X(glGetShaderiv, void, (GLuint shader, GLenum pname, GLint * params))                              \
    X(glGetShaderInfoLog, void, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))  \
    X(glDeleteShader, void, (GLuint shader))                                                           \
    X(glCreateProgram, GLuint, ())                                                                     \
    X(glAttachShader, void, (GLuint program, GLuint shader))                                           \
    X(glBindAttribLocation, void, (GLuint program, GLuint index, const GLchar* name))                  \
    X(glLinkProgram, void, (GLuint program))                                                           \
    X(glGetProgramiv, void, (GLuint program, GLenum pname, GLint * params))                            \
    X(glGetProgramInfoLog, void, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog)) \
    X(glDeleteProgram, void, (GLuint program))                                                         \
    X(glUseProgram, void, (GLuint program))                                                            \
    X(glGetUniformLocation, GLint, (GLuint program, const GLchar* name))                               \
    X(glUniform1i, void, (GLint location, GLint v0))                                                   \
    X(glUniform1f, void, (GLint location, GLfloat v0))                                                 \
    X(glUniform2f, void, (GLint location, GLfloat v0, GLfloat v1))                                     \
    X(glUniformMatrix4fv, void, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)) \
    X(glGenBuffers, void, (GLsizei n, GLuint * buffers))                                               \
    X(glBindBuffer, void, (GLenum target, GLuint buffer))                                              \
    X(glBufferData, void, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))            \
    X(glDeleteBuffers, void, (GLsizei n, const GLuint* buffers))                                       \
    X(glGenVertexArrays, void, (GLsizei n, GLuint * arrays))                                           \
    X(glBindVertexArray, void, (GLuint array))                                                         \
    X(glDeleteVertexArrays, void, (GLsizei n, const GLuint* arrays))                                   \
    X(glVertexAttribPointer, void,                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)) \
    X(glEnableVertexAttribArray, void, (GLuint index))                                                 \
    X(glGenFramebuffers, void, (GLsizei n, GLuint * framebuffers))                                     \
    X(glBindFramebuffer, void, (GLenum target, GLuint framebuffer))                                    \
    X(glFramebufferTexture2D, void,                                                                    \
      (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))               \
    X(glCheckFramebufferStatus, GLenum, (GLenum target))                                               \
    X(glDeleteFramebuffers, void, (GLsizei n, const GLuint* framebuffers))                             \
    X(glDrawArrays, void, (GLenum mode, GLint first, GLsizei count))                                   \
    X(glReadPixels, void,                                                                              \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels))     \
    X(glGenSamplers, void, (GLsizei count, GLuint * samplers))                                         \
    X(glBindSampler, void, (GLuint unit, GLuint sampler))                                              \
    X(glSamplerParameteri, void, (GLuint sampler, GLenum pname, GLint param))                          \
    X(glSamplerParameterfv, void, (GLuint sampler, GLenum pname, const GLfloat* params))               \
    X(glDeleteSamplers, void, (GLsizei count, const GLuint* samplers))

// Table of entry point addresses that code calls through as api.glClear(mask), so a call reads
// like plain OpenGL. The member initialisers make a fresh table all null, and using a member
// before load has filled it is a call through a null pointer. The struct holds nothing but these
// pointers, so copying it after load gives a usable table, which is how GlPresenter::create hands
// its local one to the presenter. The addresses belong to the context that was current during
// load; on Windows another context may need other addresses, so a new context needs a new load.
struct Api {
// Turns a row into a pointer member named after the function: the glClear row becomes
// void(GLAPIENTRY* glClear)(GLbitfield mask) = nullptr. The params column carries its own
// parentheses, which both complete the declaration and keep the commas inside from being read as
// further macro arguments. GLAPIENTRY is the GL library's calling convention; leaving it out would
// go unnoticed where it is empty but corrupt the stack on 32-bit Windows. A wrong signature in a
// row is not caught by the compiler either, since resolve casts whatever address it gets to the
// member's type.
#define QZT_GL_MEMBER(name, ret, params) ret(GLAPIENTRY* name) params = nullptr;
    // The list is expanded here for the members and twice in gl_functions.cpp, to count the rows
    // and to resolve them. Adding an entry point therefore means adding a row and raising kCount;
    // with 56 rows and kCount still 55 the static_assert there stops the build. Row order also
    // decides what a failed load leaves behind: if glGenSamplers does not resolve, the rows above
    // it are filled, while it and those below keep their previous value, null in a fresh table. No
    // semicolon follows because the member macro ends with its own.
    QZT_GL_FUNCTIONS(QZT_GL_MEMBER)
#undef QZT_GL_MEMBER

    static constexpr int kCount = 55;

    // Needs the context current. Stops at the first name that does not resolve,
    // which is stored in *missing; the rest of the table is left as it was.
    bool load(const char** missing);
};

}  // namespace qzt::gl
