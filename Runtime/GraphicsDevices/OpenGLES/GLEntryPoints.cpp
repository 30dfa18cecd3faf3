/*
 * Fills a context's table of GL function pointers and builds the common GL chores on top of it:
 * extension queries, debug output, shader and program handling, framebuffer checks and call
 * counting. LoadGLEntryPoints has to run first, since the rest calls through api.gl. A program is
 * made by CompileGLShader and CheckGLShader for each stage, then CreateGLProgram, a link done by
 * the caller, and CheckGLProgram. The resolve level, the call counters and the thunks' real
 * pointers are shared by the whole process, while the table and debug state belong to each
 * GLApiGLES.
 */
#include "Runtime/GraphicsDevices/OpenGLES/GLEntryPoints.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace
{
// The level whose library GetGLProcAddress reads.
std::atomic<int> s_ResolveLevel{2};

// Fills a slot only while it is empty, so when several names are tried for one slot the first that
// resolves wins and the order of the calls is their priority.
template <class Slot> void Resolve(Slot& slot, const char* name)
{
    if (slot == nullptr)
        slot = reinterpret_cast<Slot>(GetGLProcAddress(name));
}

// Extension entry points: the library's own export first, then the loader,
// which is trusted only because the extension is listed.
template <class Slot> void ResolveExtension(Slot& slot, const char* name)
{
    // A slot already filled by a core or suffixed name is kept, so an extension never replaces it.
    if (slot != nullptr)
        return;
    // A loader may return a non-null address for a function the driver does not support, so
    // callers test the extension string before they come here. If both lookups fail the slot stays
    // null, which users of the table can test.
    void* address = GetGLProcAddress(name);
    if (address == nullptr)
        address = GLESPlatform::GetExtensionProcAddress(name);
    slot = reinterpret_cast<Slot>(address);
}
} // namespace

// Looks a name up in the library chosen by the level of the latest LoadGLEntryPoints call. Gives
// null when there is no library handle or the library does not export the name.
void* GetGLProcAddress(const char* name)
{
    void* library = GLESPlatform::GetGLLibraryHandle(s_ResolveLevel.load() >= 6);
    return library != nullptr ? dlsym(library, name) : nullptr;
}

void LoadGLEntryPoints(GLApiGLES& api, int level)
{
    // Must be stored before the first Resolve, because GetGLProcAddress picks its library by it.
    s_ResolveLevel.store(level);
    GLEntryPoints& gl = api.gl;
    // Resolve skips filled slots, so without this reset a second load would keep the pointers of
    // the previous one.
    gl = GLEntryPoints();
#define ORVEX_GL_RESOLVE(name, type) Resolve(gl.name, #name);
    // Expands to one Resolve per core entry, with the slot's own name as the symbol. This has to
    // come before the extension blocks below, as HasGLExtension needs glGetString, glGetStringi
    // and glGetIntegerv.
    ORVEX_GL_CORE_ENTRY_POINTS(ORVEX_GL_RESOLVE)
#undef ORVEX_GL_RESOLVE
    // The second slot of the same name.
    gl.glIsEnabled2 = gl.glIsEnabled;

    // Suffixed names the library may export itself. Of the named EXT forms
    // only those whose arguments match the core form share its slot: the
    // texture ones take a target more.
    Resolve(gl.glNamedBufferData, "glNamedBufferDataEXT");
    // From here on each suffixed name is a fallback: it is looked up only if the core name, or an
    // earlier suffix for the same slot, gave nothing.
    Resolve(gl.glNamedBufferSubData, "glNamedBufferSubDataEXT");
    Resolve(gl.glFlushMappedNamedBufferRange, "glFlushMappedNamedBufferRangeEXT");
    Resolve(gl.glMapNamedBufferRange, "glMapNamedBufferRangeEXT");
    Resolve(gl.glUnmapNamedBuffer, "glUnmapNamedBufferEXT");
    Resolve(gl.glCheckNamedFramebufferStatus, "glCheckNamedFramebufferStatusEXT");
    Resolve(gl.glGetNamedFramebufferParameteriv, "glGetNamedFramebufferParameterivEXT");
    Resolve(gl.glGetNamedFramebufferAttachmentParameteriv, "glGetNamedFramebufferAttachmentParameterivEXT");
    Resolve(gl.glNamedRenderbufferStorage, "glNamedRenderbufferStorageEXT");
    Resolve(gl.glNamedRenderbufferStorageMultisample, "glNamedRenderbufferStorageMultisampleEXT");
    // Five names compete for the multisample storage slot: core, EXT, IMG, APPLE and NV, in that
    // order. A library that exports both EXT and IMG gets EXT.
    Resolve(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT");
    Resolve(gl.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT");
    Resolve(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG");
    Resolve(gl.glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG");
    Resolve(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE");
    Resolve(gl.glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE");
    Resolve(gl.glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV");
    // OpenGL ES gives the functions of GL_KHR_debug a KHR suffix, where desktop GL uses the plain
    // names. Outside levels 1 to 4 the suffixed names are not tried.
    if (level >= 1 && level <= 4)
    {
        Resolve(gl.glDebugMessageControl, "glDebugMessageControlKHR");
        Resolve(gl.glDebugMessageCallback, "glDebugMessageCallbackKHR");
        Resolve(gl.glDebugMessageInsert, "glDebugMessageInsertKHR");
        Resolve(gl.glObjectLabel, "glObjectLabelKHR");
        Resolve(gl.glGetObjectLabel, "glGetObjectLabelKHR");
    }
    Resolve(gl.glLabelObjectEXT, "glLabelObjectEXT");
    Resolve(gl.glGetObjectLabelEXT, "glGetObjectLabelEXT");

    // Entry points of listed extensions only.
    if (HasGLExtension(api, "GL_OES_texture_3D"))
    {
        // These calls stay inside the extension test because ResolveExtension may fall back on the
        // loader, whose answer alone does not prove support.
        ResolveExtension(gl.glTexImage3D, "glTexImage3DOES");
        ResolveExtension(gl.glTexSubImage3D, "glTexSubImage3DOES");
    }
    if (HasGLExtension(api, "GL_OES_vertex_array_object"))
    {
        ResolveExtension(gl.glBindVertexArray, "glBindVertexArrayOES");
        ResolveExtension(gl.glDeleteVertexArrays, "glDeleteVertexArraysOES");
        ResolveExtension(gl.glGenVertexArrays, "glGenVertexArraysOES");
    }
    if (HasGLExtension(api, "GL_EXT_disjoint_timer_query"))
        ResolveExtension(gl.glGenQueries, "glGenQueriesEXT");
    // The NV form is considered only when the EXT extension is not listed, not when its lookup
    // fails.
    if (HasGLExtension(api, "GL_EXT_draw_buffers"))
        ResolveExtension(gl.glDrawBuffers, "glDrawBuffersEXT");
    else if (HasGLExtension(api, "GL_NV_draw_buffers"))
        ResolveExtension(gl.glDrawBuffers, "glDrawBuffersNV");
    if (HasGLExtension(api, "GL_NV_read_buffer"))
        ResolveExtension(gl.glReadBuffer, "glReadBufferNV");
    if (HasGLExtension(api, "GL_NV_framebuffer_blit"))
        ResolveExtension(gl.glBlitFramebuffer, "glBlitFramebufferNV");
    // glDiscardFramebufferEXT takes the same target, count and attachment list as
    // glInvalidateFramebuffer, so callers can use one slot for both.
    if (HasGLExtension(api, "GL_EXT_discard_framebuffer"))
        ResolveExtension(gl.glInvalidateFramebuffer, "glDiscardFramebufferEXT");
    if (HasGLExtension(api, "GL_EXT_map_buffer_range"))
    {
        ResolveExtension(gl.glMapBufferRange, "glMapBufferRangeEXT");
        ResolveExtension(gl.glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT");
        // Two names for one slot: the EXT name is looked up only if the OES name gave nothing.
        ResolveExtension(gl.glUnmapBuffer, "glUnmapBufferOES");
        ResolveExtension(gl.glUnmapBuffer, "glUnmapBufferEXT");
    }
    if (HasGLExtension(api, "GL_OES_map_buffer"))
    {
        // Mapping a whole buffer takes other arguments than mapping a range, so it has a slot of
        // its own; unmapping is the same call and shares one.
        ResolveExtension(gl.glMapBufferOES, "glMapBufferOES");
        ResolveExtension(gl.glUnmapBuffer, "glUnmapBufferOES");
    }
    if (HasGLExtension(api, "GL_OES_get_program_binary"))
    {
        ResolveExtension(gl.glGetProgramBinary, "glGetProgramBinaryOES");
        ResolveExtension(gl.glProgramBinary, "glProgramBinaryOES");
    }
    if (HasGLExtension(api, "GL_OES_draw_elements_base_vertex"))
    {
        // Both functions come from whichever extension is listed, OES before EXT, so the plain and
        // instanced forms are requested as a pair.
        ResolveExtension(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES");
        ResolveExtension(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES");
    }
    else if (HasGLExtension(api, "GL_EXT_draw_elements_base_vertex"))
    {
        ResolveExtension(gl.glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT");
        ResolveExtension(gl.glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT");
    }
    if (HasGLExtension(api, "GL_EXT_texture_storage"))
    {
        ResolveExtension(gl.glTexStorage2D, "glTexStorage2DEXT");
        ResolveExtension(gl.glTexStorage3D, "glTexStorage3DEXT");
    }
    if (HasGLExtension(api, "GL_KHR_blend_equation_advanced"))
        ResolveExtension(gl.glBlendBarrier, "glBlendBarrierKHR");
    else if (HasGLExtension(api, "GL_NV_blend_equation_advanced"))
        ResolveExtension(gl.glBlendBarrier, "glBlendBarrierNV");
}

// Tells whether the driver lists the extension under exactly this name. It works on a partly
// loaded table, as LoadGLEntryPoints calls it once the core names are in; a missing glGetString
// simply gives false.
bool HasGLExtension(const GLApiGLES& api, const char* name)
{
    // The option makes each query answer false, which also turns off every extension block in
    // LoadGLEntryPoints.
    if (name == nullptr || HasCommandLineOption("no-extensions"))
        return false;
    const GLEntryPoints& gl = api.gl;
    // Level 1, or a table without glGetStringi, has only the single space-separated string;
    // otherwise the names are read one by one, since core profiles no longer return the joined
    // string.
    if (api.GetLevel() == 1 || gl.glGetStringi == nullptr)
    {
        if (gl.glGetString == nullptr)
            return false;
        const char* text = reinterpret_cast<const char*>(gl.glGetString(GL_EXTENSIONS));
        if (text == nullptr)
            return false;
        // Only the first occurrence counts.
        const char* found = std::strstr(text, name);
        if (found == nullptr)
            return false;
        // The match must end at a space or at the end of the text. Looking for GL_EXT_texture
        // where the text has GL_EXT_texture_storage finds an underscore here and is refused.
        const char after = found[std::strlen(name)];
        return after == '\0' || after == ' ';
    }
    // Starts at 0 so that a failed query leaves the loop with nothing to do.
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension != nullptr && std::strcmp(extension, name) == 0)
            return true;
    }
    return false;
}

// Returns the extension names as one string, using the same choice between joined and indexed
// queries as HasGLExtension, but without regard to the no-extensions option.
std::string GetGLExtensionsString(const GLApiGLES& api)
{
    const GLEntryPoints& gl = api.gl;
    if (api.GetLevel() == 1 || gl.glGetStringi == nullptr)
        return GetGLString(api, 3);
    std::string text;
    GLint count = 0;
    gl.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* extension = reinterpret_cast<const char*>(gl.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        // The space goes in front of each name, so the indexed form starts with one: two
        // extensions A and B give " A B".
        text += ' ';
        text += extension != nullptr ? extension : "";
    }
    return text;
}

// Returns a driver string by index and never null: a bad index, a missing entry point or a null
// answer all give an empty string, so the result can be printed or copied directly.
const char* GetGLString(const GLApiGLES& api, int which)
{
    // The order is part of the interface: callers pass the index, as GetGLExtensionsString does
    // with 3 for the extension list.
    static const GLenum kNames[] = {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_EXTENSIONS};
    if (which < 0 || which > 3 || api.gl.glGetString == nullptr)
        return "";
    const char* text = reinterpret_cast<const char*>(api.gl.glGetString(kNames[which]));
    return text != nullptr ? text : "";
}

namespace
{
// This and the next two tables return null for a value they do not list; the callback passes the
// result through Printable before formatting it.
const char* DebugSourceName(GLenum source)
{
    switch (source)
    {
    case GL_DEBUG_SOURCE_API:
        return "OpenGL";
    case GL_DEBUG_SOURCE_WINDOW_SYSTEM:
        return "Windows";
    case GL_DEBUG_SOURCE_SHADER_COMPILER:
        return "Shader Compiler";
    case GL_DEBUG_SOURCE_THIRD_PARTY:
        return "Third Party";
    case GL_DEBUG_SOURCE_APPLICATION:
        return "Application";
    case GL_DEBUG_SOURCE_OTHER:
        return "Other";
    default:
        return nullptr;
    }
}

const char* DebugTypeName(GLenum type)
{
    switch (type)
    {
    case GL_DEBUG_TYPE_ERROR:
        return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "deprecated behavior";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "undefined behavior";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "performance";
    case GL_DEBUG_TYPE_OTHER:
        return "message";
    case GL_DEBUG_TYPE_MARKER:
        return "marker";
    case GL_DEBUG_TYPE_PUSH_GROUP:
        return "push group";
    case GL_DEBUG_TYPE_POP_GROUP:
        return "pop group";
    default:
        return nullptr;
    }
}

const char* DebugSeverityName(GLenum severity)
{
    switch (severity)
    {
    case GL_DEBUG_SEVERITY_HIGH:
        return "high";
    case GL_DEBUG_SEVERITY_MEDIUM:
        return "medium";
    case GL_DEBUG_SEVERITY_LOW:
        return "low";
    case GL_DEBUG_SEVERITY_NOTIFICATION:
        return "notification";
    default:
        return nullptr;
    }
}

// A name outside the tables prints as "(null)" rather than crashing.
const char* Printable(const char* text)
{
    return text != nullptr ? text : "(null)";
}
} // namespace

// Routes driver messages to GLDebugMessageCallback and mutes the chatty kinds. Without both the
// control and callback entry points it does nothing, and m_DebugOutputEnabled is not set, which
// keeps InsertGLDebugMessage silent too.
void InitGLDebugOutput(GLApiGLES& api)
{
    const GLEntryPoints& gl = api.gl;
    if (gl.glDebugMessageControl == nullptr || gl.glDebugMessageCallback == nullptr)
        return;
    // Notification severity and the general debug output switch are used only when the caps report
    // KHR debug.
    const bool full = api.caps != nullptr && api.caps->hasKHRDebug;
    if (full)
        api.EnableGLCapability(kGLCapDebugOutput);
    // Synchronous output makes the driver call back inside the GL call that caused the message, so
    // m_DebugCallSite still describes that call when the callback reads it.
    api.EnableGLCapability(kGLCapDebugOutputSynchronous);
    // Cleared before the callback is installed, so a message that comes before any recorded call
    // site prints empty file and function names.
    api.m_DebugCallSite = GLApiGLES::DebugCallSite{nullptr, 0, nullptr};
    // The driver keeps this address and hands it back as userData, so api must stay alive and in
    // place for as long as the callback is installed.
    gl.glDebugMessageCallback(&GLDebugMessageCallback, &api);
    // Everything is turned on first and single kinds are turned off after it; in the other order
    // this call would undo the muting.
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW, 0, nullptr, GL_FALSE);
    if (full)
        for (GLenum type :
             {GLenum(GL_DEBUG_TYPE_OTHER), GLenum(GL_DEBUG_TYPE_PUSH_GROUP), GLenum(GL_DEBUG_TYPE_POP_GROUP)})
            gl.glDebugMessageControl(GL_DONT_CARE, type, GL_DEBUG_SEVERITY_NOTIFICATION, 0, nullptr, GL_FALSE);
    api.m_DebugOutputEnabled = true;
}

// Formats one driver message with the call site recorded in the api object. It may be called from
// within any GL call, so it only reads state and prints, and makes no GL calls itself.
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei /*length*/,
                                        const GLchar* message, const void* userData)
{
    // This is the pointer InitGLDebugOutput registered. A null one is accepted and leaves the call
    // site empty.
    const GLApiGLES* api = static_cast<const GLApiGLES*>(userData);
    const GLApiGLES::DebugCallSite site =
        api != nullptr ? api->m_DebugCallSite : GLApiGLES::DebugCallSite{nullptr, 0, nullptr};
    // A driver's known notice about clears, when its workaround is marked.
    if (id == 131222 && api != nullptr && api->caps != nullptr && api->caps->debugFlag && site.function != nullptr &&
        std::strcmp(site.function, "glClear") == 0)
        return;
    // Each text is replaced if null, as passing a null pointer to %s is undefined.
    PrintConsole("OPENGL DEBUG: %s: %s(%s) %d: %s (%s:%ld, %s)\n", Printable(DebugSourceName(source)),
                 Printable(DebugTypeName(type)), Printable(DebugSeverityName(severity)), int(id),
                 message != nullptr ? message : "", site.file != nullptr ? site.file : "", site.line,
                 site.function != nullptr ? site.function : "");
}

// Puts a text into the GL debug stream, where capture tools can show it among the calls. It needs
// a successful InitGLDebugOutput first.
void InsertGLDebugMessage(const GLApiGLES& api, const char* text)
{
    if (!api.m_DebugOutputEnabled || api.gl.glDebugMessageInsert == nullptr || text == nullptr)
        return;
    // Both severities are ones InitGLDebugOutput mutes for this message type, so the text does not
    // come back through the callback to the console.
    const bool full = api.caps != nullptr && api.caps->hasKHRDebug;
    api.gl.glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
                                full ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

// Starts a compile and returns the shader without looking at the result; the caller must pass it
// to CheckGLShader before using it. The blitter uses stage 0 for its vertex shader and 4 for its
// fragment shader.
GLuint CompileGLShader(const GLApiGLES& api, int stage, const char* source)
{
    const GLEntryPoints& gl = api.gl;
    GLuint shader = gl.glCreateShader(GLTables::ShaderStage(stage));
    // A null length array means the source must end with a zero character.
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    return shader;
}

namespace
{
const char* StageName(GLenum type)
{
    switch (type)
    {
    case GL_VERTEX_SHADER:
        return "vertex shader";
    case GL_TESS_CONTROL_SHADER:
        return "tessellation control shader";
    case GL_TESS_EVALUATION_SHADER:
        return "tessellation evaluation shader";
    case GL_GEOMETRY_SHADER:
        return "geometry evaluation shader";
    case GL_FRAGMENT_SHADER:
        return "fragment evaluation shader";
    case GL_COMPUTE_SHADER:
        return "compute evaluation shader";
    default:
        return "";
    }
}
} // namespace

// Returns true for a compiled shader and leaves it alone. On failure it prints the source and the
// log, deletes the shader and sets the caller's variable to -1, so a later DeleteGLShader on it
// does nothing.
bool CheckGLShader(const GLApiGLES& api, GLuint& shader)
{
    const GLEntryPoints& gl = api.gl;
    GLint status = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        // One zero byte more than the driver asked for, so the text is terminated even if the
        // driver fills the whole length.
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetShaderInfoLog(shader, logLength, nullptr, log.data());
        GLint sourceLength = 0;
        // The source is read back from the shader object, so callers need not keep their text
        // until the check. With no source to read, only the log is printed.
        gl.glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &sourceLength);
        if (sourceLength > 0)
        {
            std::vector<char> source(size_t(sourceLength) + 1, '\0');
            gl.glGetShaderSource(shader, sourceLength, nullptr, source.data());
            GLint type = 0;
            gl.glGetShaderiv(shader, GL_SHADER_TYPE, &type);
            PrintConsole("-------- Shader compilation failed\n");
            PrintLongMessage(source.data());
            PrintConsole("-------- failed compiling:\n");
            PrintConsole("%s\n", StageName(GLenum(type)));
        }
        PrintConsole("-------- GLSL error:\n\n");
        PrintLongMessage(log.data());
    }
    else
        LogMessage("GLSL compilation failed, no infolog provided", 0, __FILE__, __LINE__, kLogModeError);
    // Comes last because the log, source and type queries above still need the shader.
    DeleteGLShader(api, shader);
    return false;
}

// The counterpart of CheckGLShader for linking, to be called after glLinkProgram. On failure it
// logs the linker's message, deletes the program and leaves -1 in the caller's variable.
bool CheckGLProgram(GLApiGLES& api, GLuint& program)
{
    const GLEntryPoints& gl = api.gl;
    GLint status = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint logLength = 0;
    gl.glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength != 0)
    {
        std::vector<char> log(size_t(logLength) + 1, '\0');
        gl.glGetProgramInfoLog(program, logLength, nullptr, log.data());
        std::string message = "-------- GLSL link error: ";
        message += log.data();
        message += "\n\n";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeError);
    }
    else
        LogMessage("-------- GLSL link failed, no info log provided.", 0, __FILE__, __LINE__, kLogModeError);
    // This also releases the program if it is the current one, which is why api is not const here.
    DeleteGLProgram(api, program);
    return false;
}

// Creates a program and attaches the given stages but does not link it, so the caller can still
// bind attribute locations, as the blitter does.
GLuint CreateGLProgram(const GLApiGLES& api, GLuint vertex, GLuint tessControl, GLuint tessEvaluation, GLuint geometry,
                       GLuint fragment)
{
    const GLEntryPoints& gl = api.gl;
    const GLuint program = gl.glCreateProgram();
    // Unused stages are passed as 0. The value -1 is what DeleteGLShader leaves behind, so a
    // deleted shader is skipped as well.
    for (GLuint shader : {vertex, tessControl, tessEvaluation, geometry, fragment})
        if (shader != 0 && shader != GLuint(-1))
            gl.glAttachShader(program, shader);
    return program;
}

// Can be repeated on the same variable: the first call deletes the shader and stores -1, and later
// ones return early. A shader still attached to a program is only marked, and GL frees it once it
// is detached or the program goes.
void DeleteGLShader(const GLApiGLES& api, GLuint& shader)
{
    if (shader == 0 || shader == GLuint(-1))
        return;
    api.gl.glDeleteShader(shader);
    shader = GLuint(-1);
}

// Works like DeleteGLShader, with an extra step for a program that is in use.
void DeleteGLProgram(GLApiGLES& api, GLuint& program)
{
    if (program == 0 || program == GLuint(-1))
        return;
    // GL keeps a deleted program alive while it is current. Unbinding it frees it at once, and
    // ForgetProgram comes with it because glUseProgram is called directly here, past the wrapper.
    if (api.GetCurrentProgram() == program)
    {
        api.ForgetProgram();
        api.gl.glUseProgram(0);
    }
    api.gl.glDeleteProgram(program);
    program = GLuint(-1);
}

// Tests a framebuffer for completeness and, if asked, prints why it failed. The caller's binding
// is the same afterwards on both paths, so it can be used in the middle of other work.
bool CheckGLFramebufferStatus(GLApiGLES& api, GLuint framebuffer, bool report)
{
    GLenum status = 0;
    // With direct state access the object is queried by name and no binding changes.
    if (api.caps != nullptr && api.caps->directStateAccess != 0)
        status = api.gl.glCheckNamedFramebufferStatus(framebuffer, GL_FRAMEBUFFER);
    else
    {
        // The query without direct state access looks at the bound framebuffer, so the current one
        // is remembered and put back before the status is judged.
        const GLuint previous = api.GetBoundFramebuffer(0);
        api.BindGLFramebuffer(0, framebuffer);
        status = api.gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
        api.BindGLFramebuffer(0, previous);
    }
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    if (report)
    {
        // Stays in place for statuses not listed below, including 0, which GL returns when the
        // query itself fails.
        const char* name = "unknown error";
        switch (status)
        {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
            name = "INCOMPLETE_ATTACHMENT";
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
            name = "INCOMPLETE_MISSING_ATTACHMENT";
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS:
            name = "INCOMPLETE_DIMENSIONS";
            break;
        case GL_FRAMEBUFFER_UNSUPPORTED:
            name = "UNSUPPORTED";
            break;
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
            name = "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
            break;
        default:
            break;
        }
        PrintConsole("OPENGL ERROR, framebuffer fail: %s\nDetailed description:\n", name);
    }
    return false;
}

// Counting: each slot gets a thunk of its own type that counts and forwards.
namespace
{
// Counters for the whole process, not for one table. They are atomic because GL calls may come
// from more than one thread.
std::atomic<uint64_t> s_Total{0};
std::atomic<uint64_t> s_PerEntry[kGLEntryCount];

template <int Index, class F> struct CountingThunk;

// Matches a GL function pointer type and takes it apart, so that Call has exactly the signature
// and calling convention of the slot. Index is part of the type: two entries with the same
// signature still get separate thunks, real pointers and counters.
template <int Index, class R, class... A> struct CountingThunk<Index, R(GL_APIENTRYP)(A...)>
{
    // The driver's function, stored by Enable before the thunk is put in the table, so Call never
    // runs with it null.
    static inline R(GL_APIENTRYP s_Real)(A...) = nullptr;
    static R GL_APIENTRY Call(A... arguments)
    {
        // Relaxed order is enough, since the counts guard no other data. A reader may see the
        // total already raised and the entry's own count not yet.
        s_Total.fetch_add(1, std::memory_order_relaxed);
        s_PerEntry[Index].fetch_add(1, std::memory_order_relaxed);
        return s_Real(arguments...);
    }
};
} // namespace

void GLCallCounting::Enable(GLEntryPoints& table)
{
// Null slots stay null, so tests for a missing function give the same answer while counting. The
// second comparison makes a repeated Enable harmless: otherwise the thunk would be stored as its
// own target and call itself without end.
#define ORVEX_GL_WRAP(name, type)                                                                                      \
    if (table.name != nullptr && table.name != &CountingThunk<kGLEntry_##name, type>::Call)                            \
    {                                                                                                                  \
        CountingThunk<kGLEntry_##name, type>::s_Real = table.name;                                                     \
        table.name = &CountingThunk<kGLEntry_##name, type>::Call;                                                      \
    }
    ORVEX_GL_ALL_ENTRY_POINTS(ORVEX_GL_WRAP)
#undef ORVEX_GL_WRAP
    Reset();
}

void GLCallCounting::Disable(GLEntryPoints& table)
{
// Only slots that hold their own thunk are put back, so Disable does nothing to a table that was
// not wrapped. The counts are kept and can still be read.
#define ORVEX_GL_UNWRAP(name, type)                                                                                    \
    if (table.name == &CountingThunk<kGLEntry_##name, type>::Call)                                                     \
        table.name = CountingThunk<kGLEntry_##name, type>::s_Real;
    ORVEX_GL_ALL_ENTRY_POINTS(ORVEX_GL_UNWRAP)
#undef ORVEX_GL_UNWRAP
}

void GLCallCounting::Reset()
{
    // The total and the entries are cleared one after another, so calls made on other threads
    // meanwhile may be counted in one and not in the other.
    s_Total.store(0);
    for (std::atomic<uint64_t>& count : s_PerEntry)
        count.store(0);
}

uint64_t GLCallCounting::Total()
{
    return s_Total.load();
}

// An index outside the table gives 0 instead of reading past the array.
uint64_t GLCallCounting::Count(GLEntryIndex entry)
{
    return entry >= 0 && entry < kGLEntryCount ? s_PerEntry[entry].load() : 0;
}
