/*
 * Holds two lists of GL functions as macros, and the rest is generated from them. Each list takes
 * another macro X and applies it to every entry, so the declarations here and the definitions and
 * loading code in the source file cannot drift apart. The renderer calls the results as ordinary
 * functions in this namespace, though they are pointers that stay null until load fills them. load
 * must therefore run with a context current before the first GL call.
 */
#pragma once
// The OpenGL 3.3 core / GLES 3.0 entry points the renderer uses, loaded once
// a context is current (through SDL_GL_GetProcAddress). Only the subset
// common to both APIs is listed, so the same code runs on phones.

#include <GL/glcorearb.h>

namespace render::gl {

// Each entry pairs a pointer type with the GL name minus its "gl" prefix. X(PFNGLCLEARPROC,
// Clear), for example, declares a pointer called Clear and is looked up as "glClear". To use
// another function, add one line here; no other place needs a change. Every line but the last must
// end in a backslash, or the macro stops early. Entries in this list are required: if one cannot
// be found, load fails. A function that some contexts lack belongs in the optional list, and its
// callers must test the pointer for null.
#define FOREST_GL_FUNCTIONS(X)                                   \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLVIEWPORTPROC, Viewport)                               \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLCULLFACEPROC, CullFace)                               \
    X(PFNGLFRONTFACEPROC, FrontFace)                             \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                           \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                     \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWARRAYSINSTANCEDPROC, DrawArraysInstanced)         \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)         \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)

// Entry points a context may lack (program binaries: GL 4.1, GLES 3.0, or
// ARB_get_program_binary); null when absent, and the renderer does without.
#define FOREST_GL_OPTIONAL_FUNCTIONS(X)            \
    X(PFNGLGETPROGRAMBINARYPROC, GetProgramBinary) \
    X(PFNGLPROGRAMBINARYPROC, ProgramBinary)       \
    X(PFNGLPROGRAMPARAMETERIPROC, ProgramParameteri)

// The extern makes this a declaration, so many source files can include the header while the one
// definition of each pointer stays in the source file.
#define FOREST_GL_DECLARE(type, name) extern type name;
// Expands to one declaration per entry, such as "extern PFNGLCLEARPROC Clear;". The helper macro
// is undefined afterwards so that it does not leak into files that include this one.
FOREST_GL_FUNCTIONS(FOREST_GL_DECLARE)
FOREST_GL_OPTIONAL_FUNCTIONS(FOREST_GL_DECLARE)
#undef FOREST_GL_DECLARE

using Loader = void* (*)(const char* name);
// Loads every entry point; false (naming the first missing one) if a required one is absent.
bool load(Loader loader, const char** missing = nullptr);
// True after a load that found every required function. Missing optional ones do not affect it,
// and a later failed load turns it back to false.
bool loaded();

}  // namespace render::gl
