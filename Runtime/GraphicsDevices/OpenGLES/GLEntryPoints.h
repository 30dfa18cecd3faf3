/*
 * Two macro lists of name and type pairs drive the code here: one expansion yields an enumerator
 * per GL function and another yields a typed function pointer per GL function, so the index and
 * the slot for a name cannot drift apart. LoadGLEntryPoints comes first in the call order, because
 * the helpers for extensions, debug output, shaders, programs and framebuffers receive the
 * GLApiGLES object and need its pointers filled. Shader work then runs from CompileGLShader
 * through CheckGLShader to CreateGLProgram and CheckGLProgram, passing plain GLuint handles that
 * the caller keeps until the delete helpers. GLCallCounting works on a GLEntryPoints directly and
 * reports its totals by GLEntryIndex. GL itself also requires a current context on the calling
 * thread for the helpers that reach the driver.
 */
#pragma once
// The table of GL entry points, filled by name when a device is
// initialised; nothing links against GL. Unresolved slots stay null and the
// capability detection turns off whatever needs them.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstdint>
#include <string>

// Core names, resolved from the level's GL library.
#define ORVEX_GL_CORE_ENTRY_POINTS(X)                                                                                  \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                         \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                           \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                               \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                               \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                                     \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                                   \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                             \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                                         \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                                         \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                                 \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                               \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                                         \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                                       \
    X(glClear, PFNGLCLEARPROC)                                                                                         \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                                               \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC)                                                                             \
    X(glClearStencil, PFNGLCLEARSTENCILPROC)                                                                           \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                                                 \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                                         \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)                                                           \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC)                                                     \
    X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC)                                                                       \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)                                                                 \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                                         \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                           \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                                   \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                         \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                               \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                         \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                             \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                           \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                                       \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                                                 \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                                                 \
    X(glDisable, PFNGLDISABLEPROC)                                                                                     \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                                   \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                                                                               \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                                           \
    X(glIsEnabled, PFNGLISENABLEDPROC)                                                                                 \
    X(glEnable, PFNGLENABLEPROC)                                                                                       \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                                     \
    X(glFinish, PFNGLFINISHPROC)                                                                                       \
    X(glFlush, PFNGLFLUSHPROC)                                                                                         \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                                     \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                           \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                                                 \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                               \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                                       \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                                     \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                                   \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                             \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC)                                                                     \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                                                                   \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                                                                 \
    X(glGetError, PFNGLGETERRORPROC)                                                                                   \
    X(glGetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC)                             \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                             \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                           \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                                 \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC)                                                                     \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                             \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC)                                                                     \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                                   \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                                 \
    X(glGetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC)                                                                 \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC)                                                                           \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC)                                                                           \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                               \
    X(glGetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC)                                                                 \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC)                                                                 \
    X(glGetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC)                                                     \
    X(glIsEnabled2, PFNGLISENABLEDPROC)                                                                                \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                             \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                             \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                                         \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                                               \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                             \
    X(glScissor, PFNGLSCISSORPROC)                                                                                     \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                           \
    X(glStencilFunc, PFNGLSTENCILFUNCPROC)                                                                             \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC)                                                             \
    X(glStencilMask, PFNGLSTENCILMASKPROC)                                                                             \
    X(glStencilOp, PFNGLSTENCILOPPROC)                                                                                 \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                                                                 \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                               \
    X(glTexParameterf, PFNGLTEXPARAMETERFPROC)                                                                         \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                                         \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC)                                                                       \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                                         \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC)                                                                               \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                                 \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC)                                                                               \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC)                                                                               \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC)                                                                               \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                                                                               \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC)                                                                               \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                                               \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC)                                                                               \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                                                                   \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                                   \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                               \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                                                                       \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                             \
    X(glViewport, PFNGLVIEWPORTPROC)                                                                                   \
    X(glGenQueries, PFNGLGENQUERIESPROC)                                                                               \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC)                                                                         \
    X(glBeginQuery, PFNGLBEGINQUERYPROC)                                                                               \
    X(glEndQuery, PFNGLENDQUERYPROC)                                                                                   \
    X(glGetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC)                                                                 \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                                     \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                               \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                                     \
    X(glBeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC)                                                       \
    X(glEndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC)                                                           \
    X(glTransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC)                                                 \
    X(glBindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC)                                                         \
    X(glDeleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC)                                                   \
    X(glGenTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC)                                                         \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC)                                                                               \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC)                                                                         \
    X(glTexStorage2D, PFNGLTEXSTORAGE2DPROC)                                                                           \
    X(glTexStorage3D, PFNGLTEXSTORAGE3DPROC)                                                                           \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                                     \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                                       \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                                               \
    X(glGetIntegeri_v, PFNGLGETINTEGERI_VPROC)                                                                         \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                                       \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                             \
    X(glFlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC)                                                       \
    X(glInvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC)                                                         \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                             \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)                                                         \
    X(glCopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC)                                                                 \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                             \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                                                                               \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC)                                                                       \
    X(glGetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC)                                                             \
    X(glGetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC)                                                           \
    X(glGetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC)                                                     \
    X(glGetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC)                                                 \
    X(glUniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC)                                                             \
    X(glVertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC)                                                           \
    X(glGetProgramBinary, PFNGLGETPROGRAMBINARYPROC)                                                                   \
    X(glProgramBinary, PFNGLPROGRAMBINARYPROC)                                                                         \
    X(glProgramParameteri, PFNGLPROGRAMPARAMETERIPROC)                                                                 \
    X(glGenSamplers, PFNGLGENSAMPLERSPROC)                                                                             \
    X(glDeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                                       \
    X(glBindSampler, PFNGLBINDSAMPLERPROC)                                                                             \
    X(glSamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                                                 \
    X(glGetInternalformativ, PFNGLGETINTERNALFORMATIVPROC)                                                             \
    X(glBindImageTexture, PFNGLBINDIMAGETEXTUREPROC)                                                                   \
    X(glDispatchCompute, PFNGLDISPATCHCOMPUTEPROC)                                                                     \
    X(glDrawArraysIndirect, PFNGLDRAWARRAYSINDIRECTPROC)                                                               \
    X(glMemoryBarrier, PFNGLMEMORYBARRIERPROC)                                                                         \
    X(glTexStorage2DMultisample, PFNGLTEXSTORAGE2DMULTISAMPLEPROC)                                                     \
    X(glPatchParameteri, PFNGLPATCHPARAMETERIPROC)                                                                     \
    X(glDrawBuffer, PFNGLDRAWBUFFERPROC)                                                                               \
    X(glPolygonMode, PFNGLPOLYGONMODEPROC)                                                                             \
    X(glClearDepth, PFNGLCLEARDEPTHPROC)                                                                               \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)                                                       \
    X(glDrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC)                                     \
    X(glBlendBarrier, PFNGLBLENDBARRIERPROC)                                                                           \
    X(glDebugMessageControl, PFNGLDEBUGMESSAGECONTROLPROC)                                                             \
    X(glDebugMessageCallback, PFNGLDEBUGMESSAGECALLBACKPROC)                                                           \
    X(glDebugMessageInsert, PFNGLDEBUGMESSAGEINSERTPROC)                                                               \
    X(glObjectLabel, PFNGLOBJECTLABELPROC)                                                                             \
    X(glGetObjectLabel, PFNGLGETOBJECTLABELPROC)                                                                       \
    X(glGetProgramInterfaceiv, PFNGLGETPROGRAMINTERFACEIVPROC)                                                         \
    X(glGetProgramResourceiv, PFNGLGETPROGRAMRESOURCEIVPROC)                                                           \
    X(glGetProgramResourceName, PFNGLGETPROGRAMRESOURCENAMEPROC)                                                       \
    X(glProgramUniform1fv, PFNGLPROGRAMUNIFORM1FVPROC)                                                                 \
    X(glProgramUniform2fv, PFNGLPROGRAMUNIFORM2FVPROC)                                                                 \
    X(glProgramUniform3fv, PFNGLPROGRAMUNIFORM3FVPROC)                                                                 \
    X(glProgramUniform4fv, PFNGLPROGRAMUNIFORM4FVPROC)                                                                 \
    X(glProgramUniform1iv, PFNGLPROGRAMUNIFORM1IVPROC)                                                                 \
    X(glProgramUniform2iv, PFNGLPROGRAMUNIFORM2IVPROC)                                                                 \
    X(glProgramUniform3iv, PFNGLPROGRAMUNIFORM3IVPROC)                                                                 \
    X(glProgramUniform4iv, PFNGLPROGRAMUNIFORM4IVPROC)                                                                 \
    X(glProgramUniform1uiv, PFNGLPROGRAMUNIFORM1UIVPROC)                                                               \
    X(glProgramUniform2uiv, PFNGLPROGRAMUNIFORM2UIVPROC)                                                               \
    X(glProgramUniform3uiv, PFNGLPROGRAMUNIFORM3UIVPROC)                                                               \
    X(glProgramUniform4uiv, PFNGLPROGRAMUNIFORM4UIVPROC)                                                               \
    X(glProgramUniformMatrix2fv, PFNGLPROGRAMUNIFORMMATRIX2FVPROC)                                                     \
    X(glProgramUniformMatrix2x3fv, PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC)                                                 \
    X(glProgramUniformMatrix2x4fv, PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC)                                                 \
    X(glProgramUniformMatrix3x2fv, PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC)                                                 \
    X(glProgramUniformMatrix3fv, PFNGLPROGRAMUNIFORMMATRIX3FVPROC)                                                     \
    X(glProgramUniformMatrix3x4fv, PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC)                                                 \
    X(glProgramUniformMatrix4x2fv, PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC)                                                 \
    X(glProgramUniformMatrix4x3fv, PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC)                                                 \
    X(glProgramUniformMatrix4fv, PFNGLPROGRAMUNIFORMMATRIX4FVPROC)                                                     \
    X(glCreateBuffers, PFNGLCREATEBUFFERSPROC_)                                                                        \
    X(glNamedBufferData, PFNGLNAMEDBUFFERDATAPROC_)                                                                    \
    X(glNamedBufferSubData, PFNGLNAMEDBUFFERSUBDATAPROC_)                                                              \
    X(glMapNamedBufferRange, PFNGLMAPNAMEDBUFFERRANGEPROC_)                                                            \
    X(glUnmapNamedBuffer, PFNGLUNMAPNAMEDBUFFERPROC_)                                                                  \
    X(glFlushMappedNamedBufferRange, PFNGLFLUSHMAPPEDNAMEDBUFFERRANGEPROC_)                                            \
    X(glCreateTextures, PFNGLCREATETEXTURESPROC_)                                                                      \
    X(glCreateRenderbuffers, PFNGLCREATERENDERBUFFERSPROC_)                                                            \
    X(glNamedRenderbufferStorage, PFNGLNAMEDRENDERBUFFERSTORAGEPROC_)                                                  \
    X(glNamedRenderbufferStorageMultisample, PFNGLNAMEDRENDERBUFFERSTORAGEMULTISAMPLEPROC_)                            \
    X(glCheckNamedFramebufferStatus, PFNGLCHECKNAMEDFRAMEBUFFERSTATUSPROC_)                                            \
    X(glGetNamedFramebufferParameteriv, PFNGLGETNAMEDFRAMEBUFFERPARAMETERIVPROC_)                                      \
    X(glGetNamedFramebufferAttachmentParameteriv, PFNGLGETNAMEDFRAMEBUFFERATTACHMENTPARAMETERIVPROC_)                  \
    X(glNamedFramebufferReadBuffer, PFNGLNAMEDFRAMEBUFFERREADBUFFERPROC_)                                              \
    X(glBlitNamedFramebuffer, PFNGLBLITNAMEDFRAMEBUFFERPROC_)

// Slots of their own for names that have no core form.
#define ORVEX_GL_EXTENSION_SLOTS(X)                                                                                    \
    X(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)                               \
    X(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC_)                              \
    X(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC_)                                                                      \
    X(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC_)                                                                \
    X(glMapBufferOES, PFNGLMAPBUFFEROESPROC)

// Joins the two lists with nothing between the entries, so whatever macro is passed as X has to
// bring its own separator: a comma for the enum, a semicolon for the struct. Core names come first
// and extension slots last, which puts kGLEntry_glMapBufferOES at kGLEntryCount - 1. A name may
// stand in just one of the lists and just once, since a repeat would declare the same enumerator
// and the same struct member twice and fail to compile. Code that needs to visit the whole table
// should expand this macro and not a single list.
#define ORVEX_GL_ALL_ENTRY_POINTS(X) ORVEX_GL_CORE_ENTRY_POINTS(X) ORVEX_GL_EXTENSION_SLOTS(X)

// Gives each slot a dense number starting at 0, in list order: glActiveTexture is 0,
// glAttachShader is 1, glBindAttribLocation is 2. The numbers are positions and not stable
// identifiers, so inserting a name in the middle of a list shifts the ones after it; values stored
// outside the program would stop matching after such an edit. Code that uses the enumerator names
// just needs to be recompiled. No enumerator has an explicit value, and giving one to an entry
// would break the dense range.
enum GLEntryIndex
{
// The type argument is ignored here because the number depends on position alone. Pasting with ##
// builds the enumerator from the literal spelling, so X(glClear, PFNGLCLEARPROC) becomes
// kGLEntry_glClear followed by a comma. The prefix is required: a bare glClear enumerator would
// collide with the function of that name if a GL header declares it at global scope.
#define ORVEX_GL_INDEX(name, type) kGLEntry_##name,
    // The expansion ends in a comma, after which kGLEntryCount follows as the last enumerator. It
    // therefore equals the number of slots and grows by itself when a list gains a name, which
    // makes it the right bound for an array indexed by GLEntryIndex or for a loop over the
    // entries. It is not an entry itself, so an index i is valid when 0 <= i < kGLEntryCount.
    ORVEX_GL_ALL_ENTRY_POINTS(ORVEX_GL_INDEX)
#undef ORVEX_GL_INDEX
        kGLEntryCount
};

// Holds one typed function pointer per list entry, in the same order as GLEntryIndex. The members
// carry the plain GL names, so a call reads as table.glClear(mask) and goes through the pointer,
// whereas an unqualified glClear(mask) outside the struct would name a global function and need GL
// at link time. The struct owns nothing and can be copied freely, but a copy is a snapshot: later
// changes to the original table do not reach it. The pointers have differing types, so expanding
// the list is the portable way to walk the members, not treating the struct as an array.
struct GLEntryPoints
{
// The type is written directly before the name, so a list entry has to give a single typedef name;
// a raw function pointer type such as void (*)(GLenum) would not form a valid declaration here.
// The entry for glClear becomes PFNGLCLEARPROC glClear = nullptr;. The initialiser matters because
// null is the mark for a function that is not available: without it, a default-initialised local
// table would hold indeterminate pointers, and a test for null would let a garbage address be
// called.
#define ORVEX_GL_SLOT(name, type) type name = nullptr;
    // Uses the same combined list as the enum, and that is what keeps member N and enumerator N on
    // the same function. Adding an entry to either list is enough to create both. Members declared
    // here by hand would have no GLEntryIndex, and so no number by which they could be counted.
    ORVEX_GL_ALL_ENTRY_POINTS(ORVEX_GL_SLOT)
#undef ORVEX_GL_SLOT
};

// A forward declaration suffices because the functions below take GLApiGLES by reference only.
// Code that reads its members or creates one needs the full class definition, while code that just
// passes a reference along can do with this header. Whether the reference is const is worth noting
// at each function: the non-const ones are allowed to change the object's state as well as talk to
// GL.
class GLApiGLES;

// Resolves a name from the GL library of the current level (libGLESv2.so.2,
// or libOpenGL.so.0 at desktop levels); null when it does not export it.
void* GetGLProcAddress(const char* name);
// Fills the table for the level.
void LoadGLEntryPoints(GLApiGLES& api, int level);
// The name is the full extension string with its GL_ prefix, for example GL_EXT_debug_label, and
// not the name of a function. This test and a null check on a slot answer different questions: a
// library can export a function that the current context does not support, and an extension can be
// present without adding any function. Before calling an extension slot, a caller needs both
// support in the context and a pointer that is not null.
bool HasGLExtension(const GLApiGLES& api, const char* name);
// Returns a std::string by value, so the caller owns the text and may keep it after the context is
// gone. Keep the object alive while using its c_str(); taking that pointer from the temporary
// result leaves it dangling at the end of the statement. GL has two ways to read extensions: a
// desktop core profile rejects glGetString(GL_EXTENSIONS) and lists the names one at a time
// through glGetStringi, and both functions have a slot in the table.
std::string GetGLExtensionsString(const GLApiGLES& api);
// 0 vendor, 1 renderer, 2 version, 3 extensions; never null.
const char* GetGLString(const GLApiGLES& api, int which);

// Debug output: installs the callback (only when the capabilities enable
// it), the callback itself, and an inserted application message.
void InitGLDebugOutput(GLApiGLES& api);
// The signature must stay exactly as GL's debug callback type defines it, including GL_APIENTRY,
// which sets the calling convention on platforms where that differs from the default; a mismatch
// there can corrupt the stack. By the GL rules, length does not count the terminating null,
// message is valid only during the call, and userData is the pointer given at registration. The
// driver may call this from another thread unless GL_DEBUG_OUTPUT_SYNCHRONOUS is enabled, so
// shared state touched here needs protection. The body must not issue GL calls, as their effect
// inside the callback is undefined.
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                        const GLchar* message, const void* userData);
// The message goes into the same debug stream as the driver's own, so with a callback installed GL
// can deliver it to GLDebugMessageCallback like any other. GL rejects inserted text whose length
// reaches GL_MAX_DEBUG_MESSAGE_LENGTH, which is a limit to keep in mind for generated strings. A
// caller that holds a lock the callback also takes could deadlock, because with synchronous output
// the callback runs before the insert returns.
void InsertGLDebugMessage(const GLApiGLES& api, const char* text);

// The stage is a plain int and not a GLenum, so the compiler cannot notice when a GL constant and
// some other numbering of stages are mixed up. In GL, a non-zero shader name shows only that the
// object was created, not that its source compiled; the outcome is read separately as
// GL_COMPILE_STATUS. Pass the returned handle to CheckGLShader before attaching it. The caller
// holds the handle from then on and releases it with DeleteGLShader.
GLuint CompileGLShader(const GLApiGLES& api, int stage, const char* source);
// Takes the handle by non-const reference, so the call may change the caller's variable as well as
// return a result. Pass the variable that really holds the shader and not a copy, and read it
// again afterwards before using it. Asking for the compile status can make the driver finish a
// compilation it had put off, so this is a place where a thread may wait; checking after several
// shaders have been submitted gives the driver more room to overlap the work.
bool CheckGLShader(const GLApiGLES& api, GLuint& shader);
// The program counterpart of CheckGLShader, with one difference in the signature: api is not
// const, so the device object may change here too. Link errors are separate from compile errors. A
// vertex and a fragment shader can each compile and still fail to link, for instance when the
// fragment stage reads an input that the vertex stage does not write. Run this check before
// looking up uniform or attribute locations, because GL reports an error for those queries on a
// program that has not linked.
bool CheckGLProgram(GLApiGLES& api, GLuint& program);
// The five handles share one type, so swapping two of them compiles without a warning; the order
// is that of the pipeline, from vertex through tessellation and geometry to fragment. In GL, 0 is
// never the name of a shader object, and attaching it is an error. The table has no glDetachShader
// slot, so a shader attached through it stays attached until the program is deleted. Attribute
// bindings and transform feedback varyings take effect at the next link, so setting them on a
// program already linked changes nothing until it is linked again.
GLuint CreateGLProgram(const GLApiGLES& api, GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry,
                       GLuint fragment);
// GL ignores a delete of name 0, so an empty handle does no harm at that level. Deleting a shader
// that is still attached to a program only flags it; the object goes away once no program holds
// it. A linked program keeps its executable, so shaders can be released after a successful link.
// The handle is a reference, which lets the call alter the caller's variable, but other copies of
// the number are not updated and must not be used afterwards.
void DeleteGLShader(const GLApiGLES& api, GLuint& shader);
// Here api is non-const, unlike in DeleteGLShader, so a caller with a const device reference
// cannot delete programs. GL keeps a program that is in use by a context alive until it is no
// longer current, yet its name should be treated as gone at once. GL can hand out the same number
// again for a new program, so a cache keyed by the old handle has to drop its entry or it may
// mistake the new program for the old one.
void DeleteGLProgram(GLApiGLES& api, GLuint& program);
// Completeness depends on the attachments as they are at the moment of the call, so a result holds
// only until an attachment is replaced or its storage is redefined. Check again after such a
// change and before drawing, since GL refuses draws, clears and reads on an incomplete framebuffer
// with GL_INVALID_FRAMEBUFFER_OPERATION. The classic query looks at whatever is bound to a target,
// while the named one takes the object itself; both have slots. As api is non-const, do not assume
// the device's state is untouched by the check.
bool CheckGLFramebufferStatus(GLApiGLES& api, GLuint framebuffer, bool report);

// A test switch: every call through the table is counted while it is on.
namespace GLCallCounting
{
// A slot is a bare function pointer, so a call through it can be counted only if the slot itself
// leads to counting code; hence the table is taken by non-const reference. Fill the table first,
// because loading it afterwards writes the slots again. A pointer copied out of the table
// beforehand goes straight to GL and is missed. Null slots have to remain null while counting is
// on, or a test for a missing function would give the wrong answer.
void Enable(GLEntryPoints& table);
// Pass the same table that was given to Enable, since a copy has slots of its own. A function
// pointer saved from the table while counting was on is not reached by this call and keeps its old
// target. Switch over at a point where no other thread is calling through the table, because the
// slots are plain pointers with no synchronisation.
void Disable(GLEntryPoints& table);
// Takes no table, so the counts belong to the namespace as a whole and not to one device. Call it
// right before the section to be measured; otherwise the figures include earlier calls, such as
// those made while setting up.
void Reset();
// The sum over all entries, state changes and queries included, so it measures API traffic and not
// draws. A section with one glClear, two glBindTexture and three glDrawElements calls adds 6. For
// a single section, reset first or subtract a value read before it.
uint64_t Total();
// The argument must name a real slot: kGLEntryCount has the right type and compiles, but lies one
// past the last entry. Variants are separate entries, so in a section with three glDrawElements
// and two glDrawElementsInstanced calls, Count(kGLEntry_glDrawElements) stands at 3, and the
// number of draw calls is found by adding the counts of the variants in use. An instanced draw is
// one call however many instances it covers.
uint64_t Count(GLEntryIndex entry);
} // namespace GLCallCounting
