#pragma once

#include <cstdint>

#include "hostkit/gl/Gl.h"

// The GL state calls of the render devices, each named after the GL function
// it wraps. A wrapper remembers what it last sent and drops a call that would
// send the same value again, so that re-committing whole groups of render
// state costs no redundant driver calls.
//
// What a wrapper remembers is GL state, and GL state belongs to a context:
// each GL context has its own memory, kept with the context and used only by
// the thread that has the context current. So the loading thread's context
// never disturbs what the main thread's context is taken to hold, and a
// thread that changes contexts finds each one's memory as that context left it.

// A set of bits in one 32-bit word.
class cFlags {
public:
    bool Test(uint32_t bits) const { return (mBits & bits) != 0; }
    bool Test(uint32_t bits, bool expected) const { return Test(bits) == expected; }
    void Set(uint32_t bits) { mBits |= bits; }
    void Clear(uint32_t bits) { mBits &= ~bits; }

private:
    uint32_t mBits = 0;
};

// Enabled capabilities, one bit per capability the wrappers know.
class cEnableFlags : public cFlags {};
// The selected texture unit: bit i for GL_TEXTURE0 + i.
class cActiveTextureFlags : public cFlags {};
// Enabled vertex attribute arrays 0 to 4.
class cES2_VertexAttribArrayFlags : public cFlags {};

void tn_glEnable(GLenum cap);
void tn_glDisable(GLenum cap);
// Whether the wrappers last enabled the capability (no driver call).
bool tn_glIsEnabled(GLenum cap);
void tn_glActiveTexture(GLenum texture);
void tn_glEnableVertexAttribArray(GLuint index);
void tn_glDisableVertexAttribArray(GLuint index);
void tn_glLineWidth(GLfloat width);
void tn_glClearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void tn_glBindFramebuffer(GLenum target, GLuint framebuffer);
// Always sent: a remembered (location, value) pair cannot tell programs apart.
void tn_glUniform1i(GLint location, GLint x);
void tn_glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
void tn_glUniform4fv(GLint location, GLsizei count, const GLfloat* value);
// Remembers the binding of the selected unit.
void tn_glBindTexture(GLenum target, GLuint texture);

// Deleting unbinds in GL, and a later object may reuse a deleted name: these
// keep the remembered bindings true.
void tn_glDeleteTextures(GLsizei n, const GLuint* textures);
void tn_glDeleteFramebuffers(GLsizei n, const GLuint* framebuffers);
