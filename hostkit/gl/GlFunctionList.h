#pragma once

// Every OpenGL ES entry point our code calls, as X(result, name, (parameters),
// (arguments)). The list feeds the function table, its resolution and the
// call recorder, so an entry point added here is available everywhere at once.
// ES 2.0 functions first, then the ES 1.1 fixed-function and OES framebuffer
// functions; the shared ones appear once.
#define HOSTKIT_GL_FUNCTIONS(X)                                                                                \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                      \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))   \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                    \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                     \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                  \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                 \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                 \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                             \
    X(void, glClear, (GLbitfield mask), (mask))                                                                \
    X(void, glClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                          \
    X(void, glClearDepthf, (GLfloat d), (d))                                                                   \
    X(void, glColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                   \
    X(void, glCompileShader, (GLuint shader), (shader))                                                        \
    X(GLuint, glCreateProgram, (), ())                                                                         \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                           \
    X(void, glCullFace, (GLenum mode), (mode))                                                                 \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* names), (n, names))                                \
    X(void, glDeleteProgram, (GLuint program), (program))                                                      \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* names), (n, names))                               \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                         \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* names), (n, names))                                    \
    X(void, glDepthFunc, (GLenum func), (func))                                                                \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                             \
    X(void, glDepthRangef, (GLfloat n, GLfloat f), (n, f))                                                     \
    X(void, glDetachShader, (GLuint program, GLuint shader), (program, shader))                                \
    X(void, glDisable, (GLenum cap), (cap))                                                                    \
    X(void, glDisableVertexAttribArray, (GLuint index), (index))                                               \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                     \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                    \
      (mode, count, type, indices))                                                                            \
    X(void, glEnable, (GLenum cap), (cap))                                                                     \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                \
    X(void, glFinish, (), ())                                                                                  \
    X(void, glFlush, (), ())                                                                                   \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),         \
      (target, attachment, rbTarget, rb))                                                                      \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint level), \
      (target, attachment, texTarget, tex, level))                                                             \
    X(void, glFrontFace, (GLenum mode), (mode))                                                                \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* names), (n, names))                                         \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* names), (n, names))                                        \
    X(void, glGenTextures, (GLsizei n, GLuint* names), (n, names))                                             \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))                       \
    X(void, glGetBooleanv, (GLenum pname, GLboolean* data), (pname, data))                                     \
    X(GLenum, glGetError, (), ())                                                                              \
    X(void, glGetFloatv, (GLenum pname, GLfloat* data), (pname, data))                                         \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))                                         \
    X(void, glGetTexParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params))        \
    X(GLboolean, glIsShader, (GLuint shader), (shader))                                                        \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei size, GLsizei* length, GLchar* log),                 \
      (program, size, length, log))                                                                            \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))           \
    X(void, glGetRenderbufferParameteriv, (GLenum target, GLenum pname, GLint* params), (target, pname, params)) \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei* length, GLchar* log),                   \
      (shader, size, length, log))                                                                             \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))              \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                                      \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                      \
    X(void, glGetUniformfv, (GLuint program, GLint location, GLfloat* params), (program, location, params))    \
    X(void, glGetUniformiv, (GLuint program, GLint location, GLint* params), (program, location, params))      \
    X(void, glLineWidth, (GLfloat width), (width))                                                             \
    X(void, glLinkProgram, (GLuint program), (program))                                                        \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                        \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels),   \
      (x, y, w, h, format, type, pixels))                                                                      \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei w, GLsizei h), (target, format, w, h)) \
    X(void, glScissor, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                 \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length),     \
      (shader, count, text, length))                                                                           \
    X(void, glTexImage2D,                                                                                      \
      (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border, GLenum format,          \
       GLenum type, const void* pixels),                                                                       \
      (target, level, internal, w, h, border, format, type, pixels))                                           \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))               \
    X(void, glTexSubImage2D,                                                                                   \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,         \
       const void* pixels),                                                                                    \
      (target, level, x, y, w, h, format, type, pixels))                                                       \
    X(void, glUniform1f, (GLint location, GLfloat v), (location, v))                                           \
    X(void, glUniform1i, (GLint location, GLint v), (location, v))                                             \
    X(void, glUniform2fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* v), (location, count, v))             \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* v),        \
      (location, count, transpose, v))                                                                         \
    X(void, glUseProgram, (GLuint program), (program))                                                         \
    X(void, glValidateProgram, (GLuint program), (program))                                                    \
    X(void, glVertexAttribPointer,                                                                             \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),      \
      (index, size, type, normalized, stride, pointer))                                                        \
    X(void, glViewport, (GLint x, GLint y, GLsizei w, GLsizei h), (x, y, w, h))                                \
    X(void, glDiscardFramebufferEXT, (GLenum target, GLsizei count, const GLenum* attachments),                \
      (target, count, attachments))                                                                            \
    X(void, glAlphaFunc, (GLenum func, GLfloat ref), (func, ref))                                              \
    X(void, glClientActiveTexture, (GLenum texture), (texture))                                                \
    X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                    \
      (size, type, stride, pointer))                                                                           \
    X(void, glDisableClientState, (GLenum array), (array))                                                     \
    X(void, glEnableClientState, (GLenum array), (array))                                                      \
    X(void, glLoadIdentity, (), ())                                                                            \
    X(void, glLoadMatrixf, (const GLfloat* m), (m))                                                            \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                               \
    X(void, glNormalPointer, (GLenum type, GLsizei stride, const void* pointer), (type, stride, pointer))      \
    X(void, glPopMatrix, (), ())                                                                               \
    X(void, glPushMatrix, (), ())                                                                              \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                            \
    X(void, glShadeModel, (GLenum mode), (mode))                                                               \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                 \
      (size, type, stride, pointer))                                                                           \
    X(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))                   \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const void* pointer),                   \
      (size, type, stride, pointer))                                                                           \
    X(void, glBindFramebufferOES, (GLenum target, GLuint framebuffer), (target, framebuffer))                  \
    X(void, glBindRenderbufferOES, (GLenum target, GLuint renderbuffer), (target, renderbuffer))               \
    X(GLenum, glCheckFramebufferStatusOES, (GLenum target), (target))                                          \
    X(void, glDeleteFramebuffersOES, (GLsizei n, const GLuint* names), (n, names))                             \
    X(void, glDeleteRenderbuffersOES, (GLsizei n, const GLuint* names), (n, names))                            \
    X(void, glFramebufferRenderbufferOES, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb),      \
      (target, attachment, rbTarget, rb))                                                                      \
    X(void, glFramebufferTexture2DOES,                                                                         \
      (GLenum target, GLenum attachment, GLenum texTarget, GLuint tex, GLint level),                           \
      (target, attachment, texTarget, tex, level))                                                             \
    X(void, glGenFramebuffersOES, (GLsizei n, GLuint* names), (n, names))                                      \
    X(void, glGenRenderbuffersOES, (GLsizei n, GLuint* names), (n, names))                                     \
    X(void, glGetRenderbufferParameterivOES, (GLenum target, GLenum pname, GLint* params),                     \
      (target, pname, params))                                                                                 \
    X(void, glRenderbufferStorageOES, (GLenum target, GLenum format, GLsizei w, GLsizei h),                    \
      (target, format, w, h))
