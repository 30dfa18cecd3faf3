/*
 * Makes one GL context the master context, along one of two paths: a surfaceless EGL context, or
 * the context of an SDL window. The window's context takes precedence while a window is open.
 * CreateMasterContext turns a level into a GL version, makes or reuses the context, and draws into
 * an offscreen framebuffer of its own, because a surfaceless context has no screen to draw to.
 * OpenWindow makes a context but no such framebuffer, so CreateMasterContext has to follow it with
 * the same level. The state is held in plain statics without a lock.
 */
#include "Platform/GLES/GLESPlatform.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>
#if defined(ORVEX_SANITIZE)
#include <link.h>
#endif

namespace
{
// Set once the display is initialised and kept from then on; destroying a context does not end it.
EGLDisplay s_Display = EGL_NO_DISPLAY;
EGLContext s_Context = EGL_NO_CONTEXT;
// The level of the current master context on either path, 0 for none.
int s_Level = 0;
// Which API the context belongs to. BindAPI reads it, so it must still describe the old context
// while that one is being destroyed.
bool s_Desktop = false;
int s_Major = 0, s_Minor = 0;
// The size for the next display framebuffer. The pair below is the size of the one last made.
int s_RequestedWidth = 1280, s_RequestedHeight = 720;
int s_Width = 0, s_Height = 0;
GLuint s_Framebuffer = 0, s_ColorTexture = 0, s_DepthBuffer = 0;
SDL_Window* s_Window = nullptr;
SDL_GLContext s_WindowContext = nullptr;
// The level the window was opened for, the only one CreateMasterContext accepts while the window
// is open.
int s_WindowLevel = 0;

#if defined(ORVEX_SANITIZE)
// The sanitizer build keeps the libraries loaded once a window has its
// context (the GL driver among them) mapped to the end. Closing the window
// unloads the software driver, whose static data still points at two small
// blocks it keeps; the leak checker cannot read an unloaded library's data,
// so it would report them, with stacks it can no longer name.
void KeepLoadedLibrariesMapped()
{
    // The names are gathered first and the libraries opened after the walk has ended. Entries
    // without a name, such as the main program, are left out.
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out)
        {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Loads nothing: only marks what is loaded as never unloaded.
    for (const std::string& name : names)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#endif

// The GL calls this code makes itself, looked up by name at run time because the library depends
// on the API. The table is refilled for each new context, and its calls need that context to be
// current.
struct PlatformGL
{
    const GLubyte*(GL_APIENTRY* GetString)(GLenum);
    void(GL_APIENTRY* GenFramebuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* BindFramebuffer)(GLenum, GLuint);
    void(GL_APIENTRY* GenTextures)(GLsizei, GLuint*);
    void(GL_APIENTRY* BindTexture)(GLenum, GLuint);
    void(GL_APIENTRY* TexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*);
    void(GL_APIENTRY* TexParameteri)(GLenum, GLenum, GLint);
    void(GL_APIENTRY* GenRenderbuffers)(GLsizei, GLuint*);
    void(GL_APIENTRY* BindRenderbuffer)(GLenum, GLuint);
    void(GL_APIENTRY* RenderbufferStorage)(GLenum, GLenum, GLsizei, GLsizei);
    void(GL_APIENTRY* FramebufferTexture2D)(GLenum, GLenum, GLenum, GLuint, GLint);
    void(GL_APIENTRY* FramebufferRenderbuffer)(GLenum, GLenum, GLenum, GLuint);
    void(GL_APIENTRY* DeleteFramebuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* DeleteTextures)(GLsizei, const GLuint*);
    void(GL_APIENTRY* DeleteRenderbuffers)(GLsizei, const GLuint*);
    void(GL_APIENTRY* Viewport)(GLint, GLint, GLsizei, GLsizei);
};

// Fills the table from the library of the chosen API. False when the library or one of the entry
// points is missing.
bool LoadPlatformGL(bool desktop, PlatformGL& gl)
{
    void* library = GLESPlatform::GetGLLibraryHandle(desktop);
    if (library == nullptr)
        return false;
    bool ok = true;
    auto load = [&](auto& slot, const char* name)
    {
        // The slot's own type gives the cast, so each pointer gets the signature declared in
        // PlatformGL.
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
        // One missing name makes the whole result false, though the later names are still looked
        // up.
        ok = ok && slot != nullptr;
    };
    load(gl.GetString, "glGetString");
    load(gl.GenFramebuffers, "glGenFramebuffers");
    load(gl.BindFramebuffer, "glBindFramebuffer");
    load(gl.GenTextures, "glGenTextures");
    load(gl.BindTexture, "glBindTexture");
    load(gl.TexImage2D, "glTexImage2D");
    load(gl.TexParameteri, "glTexParameteri");
    load(gl.GenRenderbuffers, "glGenRenderbuffers");
    load(gl.BindRenderbuffer, "glBindRenderbuffer");
    load(gl.RenderbufferStorage, "glRenderbufferStorage");
    load(gl.FramebufferTexture2D, "glFramebufferTexture2D");
    load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
    load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
    load(gl.DeleteTextures, "glDeleteTextures");
    load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
    load(gl.Viewport, "glViewport");
    return ok;
}

PlatformGL s_GL{};

// Opens the display without a window system, through Mesa's surfaceless platform. Later calls
// return at once.
bool InitializeDisplay()
{
    if (s_Display != EGL_NO_DISPLAY)
        return true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
        return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return false;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor))
        return false;
    // Stored only after eglInitialize succeeded, so a failed attempt is made afresh by the next
    // call.
    s_Display = display;
    return true;
}

// "OpenGL ES 3.2 Mesa ..." or "4.5 (Core Profile) Mesa ...".
void ParseVersion(const char* text, int& major, int& minor)
{
    // Stays 0.0 for null or for text without digits, which is below the lowest version a level
    // asks for (2.0), so the caller's check then refuses the context.
    major = minor = 0;
    if (text == nullptr)
        return;
    const char* p = text;
    // Skips to the first digit: in "OpenGL ES 3.2 Mesa" the scan starts at "3.2" and gives 3 and
    // 2.
    while (*p != '\0' && (*p < '0' || *p > '9'))
        ++p;
    std::sscanf(p, "%d.%d", &major, &minor);
}

// Needs the context that owns the objects to be current, since GL names mean something only within
// their context. Clearing the names lets CreateMasterContext see that a new framebuffer is due.
void DestroyDisplayFramebuffer()
{
    if (s_Framebuffer != 0)
        s_GL.DeleteFramebuffers(1, &s_Framebuffer);
    if (s_ColorTexture != 0)
        s_GL.DeleteTextures(1, &s_ColorTexture);
    if (s_DepthBuffer != 0)
        s_GL.DeleteRenderbuffers(1, &s_DepthBuffer);
    s_Framebuffer = s_ColorTexture = s_DepthBuffer = 0;
}

// Needs the context current, s_GL loaded and s_Level set. It leaves the new framebuffer bound,
// with the viewport covering it.
void CreateDisplayFramebuffer()
{
    s_Width = s_RequestedWidth;
    s_Height = s_RequestedHeight;
    s_GL.GenTextures(1, &s_ColorTexture);
    s_GL.BindTexture(GL_TEXTURE_2D, s_ColorTexture);
    // OpenGL ES 2.0 (level 1) wants the internal format to equal the pixel format, so it gets the
    // unsized one. The null data only reserves the storage.
    s_GL.TexImage2D(GL_TEXTURE_2D, 0, s_Level == 1 ? GL_RGBA : 0x8058 /* GL_RGBA8 */, s_Width, s_Height, 0, GL_RGBA,
                    GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter reads mipmaps, and with level 0 alone the texture would count
    // as incomplete.
    s_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    s_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2.0 samples a texture whose sides are not powers of two, such as 1280 x 720, only when it
    // is clamped to the edge.
    s_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    s_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    s_GL.BindTexture(GL_TEXTURE_2D, 0);
    s_GL.GenRenderbuffers(1, &s_DepthBuffer);
    s_GL.BindRenderbuffer(GL_RENDERBUFFER, s_DepthBuffer);
    s_GL.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, s_Width, s_Height);
    s_GL.BindRenderbuffer(GL_RENDERBUFFER, 0);
    s_GL.GenFramebuffers(1, &s_Framebuffer);
    s_GL.BindFramebuffer(GL_FRAMEBUFFER, s_Framebuffer);
    s_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s_ColorTexture, 0);
    // One packed buffer serves both depth and stencil. It is attached twice because ES 2.0 has no
    // combined attachment point.
    s_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s_DepthBuffer);
    s_GL.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s_DepthBuffer);
    s_GL.Viewport(0, 0, s_Width, s_Height);
}

// EGL keeps the chosen API per thread, and creating, binding or querying a context acts on that
// API. So this comes before those calls, or a thread that last used the other API would reach the
// wrong context.
void BindAPI()
{
    eglBindAPI(s_Desktop ? EGL_OPENGL_API : EGL_OPENGL_ES_API);
}
} // namespace

bool GLESPlatform::GetLevelVersion(int glLevel, LevelVersion& out)
{
    static const LevelVersion kDesktop[] = {{3, 2, true}, {3, 3, true}, {4, 0, true}, {4, 1, true},
                                            {4, 2, true}, {4, 3, true}, {4, 4, true}, {4, 5, true}};
    // Levels 6 to 13 index the desktop table from 0: level 8 gives entry 2, version 4.0. Level 5
    // and anything outside 1 to 13 give false and leave the output untouched.
    switch (glLevel)
    {
    case 1:
        out = {2, 0, false};
        return true;
    case 2:
        out = {3, 0, false};
        return true;
    case 3:
        out = {3, 1, false};
        return true;
    case 4:
        out = {3, 2, false};
        return true;
    default:
        if (glLevel >= 6 && glLevel <= 13)
        {
            out = kDesktop[glLevel - 6];
            return true;
        }
        return false;
    }
}

// The first call opens both libraries, whichever is asked for. A failed open is remembered as null
// and not repeated. The function pointers in s_GL stay valid because the libraries stay open.
void* GLESPlatform::GetGLLibraryHandle(bool desktop)
{
    // Opened once and never closed.
    static void* es = dlopen("libGLESv2.so.2", RTLD_NOW | RTLD_LOCAL);
    static void* core = dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_LOCAL);
    return desktop ? core : es;
}

// Tries three ways in turn: the window's context, the existing EGL context of the same level, and
// a new EGL context after the old one is destroyed. An existing framebuffer is reused with its old
// size, so a new display size shows only once a framebuffer is made.
bool GLESPlatform::CreateMasterContext(int glLevel)
{
    LevelVersion version{};
    if (!GetLevelVersion(glLevel, version))
        return false;
    if (s_Window != nullptr)
    {
        // The window's context serves its own level only.
        if (glLevel != s_WindowLevel || !MakeMasterContextCurrent())
            return false;
        // The first call after OpenWindow comes through here, since opening a window makes no
        // display framebuffer.
        if (s_Framebuffer == 0)
            CreateDisplayFramebuffer();
        BindDisplayFramebuffer();
        return true;
    }
    if (!InitializeDisplay())
        return false;
    if (s_Context != EGL_NO_CONTEXT && s_Level == glLevel)
    {
        if (!MakeMasterContextCurrent())
            return false;
        BindDisplayFramebuffer();
        return true;
    }
    // Must come before s_Desktop changes, because the teardown binds the API of the old context.
    DestroyMasterContext();

    s_Desktop = version.desktop;
    BindAPI();
    // Desktop uses the most entries: three pairs and the end mark, 7 of 16.
    EGLint attributes[16];
    int n = 0;
    attributes[n++] = EGL_CONTEXT_MAJOR_VERSION;
    attributes[n++] = version.major;
    attributes[n++] = EGL_CONTEXT_MINOR_VERSION;
    attributes[n++] = version.minor;
    if (version.desktop)
    {
        attributes[n++] = EGL_CONTEXT_OPENGL_PROFILE_MASK;
        attributes[n++] = EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT;
    }
    attributes[n++] = EGL_NONE;
    // No config is given, as the context will never draw to an EGL surface.
    EGLContext context = eglCreateContext(s_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT)
        return false;
    if (!eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) || !LoadPlatformGL(version.desktop, s_GL))
    {
        // Unbound first, because EGL puts off destroying a context while it is current.
        eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(s_Display, context);
        return false;
    }
    int major = 0, minor = 0;
    ParseVersion(reinterpret_cast<const char*>(s_GL.GetString(GL_VERSION)), major, minor);
    // Compares major, then minor: for level 3 (3.1) a driver with 3.0 is refused and one with 3.2
    // is accepted. s_Major and s_Minor keep the driver's version, not the one asked for.
    if (major < version.major || (major == version.major && minor < version.minor))
    {
        eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(s_Display, context);
        return false;
    }
    // Recorded only after the checks, so a refused context leaves no handle behind. The level has
    // to be set before the framebuffer is made, which picks its texture format by it.
    s_Context = context;
    s_Level = glLevel;
    s_Major = major;
    s_Minor = minor;
    CreateDisplayFramebuffer();
    return true;
}

bool GLESPlatform::HasMasterContext()
{
    return s_Context != EGL_NO_CONTEXT || s_WindowContext != nullptr;
}

int GLESPlatform::GetMasterContextLevel()
{
    return s_Level;
}

void GLESPlatform::GetContextVersion(int& major, int& minor)
{
    major = s_Major;
    minor = s_Minor;
}

// Ends the EGL context only; a window's context is ended by CloseWindow. The framebuffer objects
// go first, while their context can still be made current.
void GLESPlatform::DestroyMasterContext()
{
    if (s_Context == EGL_NO_CONTEXT)
        return;
    if (MakeMasterContextCurrent())
        DestroyDisplayFramebuffer();
    BindAPI();
    eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s_Display, s_Context);
    s_Context = EGL_NO_CONTEXT;
    s_Level = 0;
    s_Major = s_Minor = 0;
}

// Works on the calling thread. With a window open, the EGL context is not considered.
bool GLESPlatform::MakeMasterContextCurrent()
{
    if (s_Window != nullptr)
        return SDL_GL_MakeCurrent(s_Window, s_WindowContext) == 0;
    if (s_Context == EGL_NO_CONTEXT)
        return false;
    BindAPI();
    return eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, s_Context) == EGL_TRUE;
}

void GLESPlatform::ClearCurrentContext()
{
    if (s_Window != nullptr)
    {
        SDL_GL_MakeCurrent(s_Window, nullptr);
        return;
    }
    if (s_Display == EGL_NO_DISPLAY)
        return;
    BindAPI();
    eglMakeCurrent(s_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// With a window open SDL is asked, as it made that context; otherwise EGL is asked for the API of
// the master context.
void* GLESPlatform::GetCurrentContext()
{
    if (s_Window != nullptr)
        return SDL_GL_GetCurrentContext();
    BindAPI();
    EGLContext context = eglGetCurrentContext();
    return context == EGL_NO_CONTEXT ? nullptr : context;
}

void* GLESPlatform::GetMasterContext()
{
    if (s_Window != nullptr)
        return s_WindowContext;
    return s_Context == EGL_NO_CONTEXT ? nullptr : s_Context;
}

// A width or height of zero or below is ignored and the previous size kept. Nothing is resized
// here.
void GLESPlatform::SetDisplaySize(int width, int height)
{
    if (width > 0 && height > 0)
    {
        s_RequestedWidth = width;
        s_RequestedHeight = height;
    }
}

int GLESPlatform::GetDisplayWidth()
{
    return s_Width;
}

int GLESPlatform::GetDisplayHeight()
{
    return s_Height;
}

uint32_t GLESPlatform::GetDisplayFramebuffer()
{
    return s_Framebuffer;
}

uint32_t GLESPlatform::GetDisplayColorTexture()
{
    return s_ColorTexture;
}

uint32_t GLESPlatform::GetDisplayDepthBuffer()
{
    return s_DepthBuffer;
}

// The pointer is null until a first context has loaded the table, hence the second test.
void GLESPlatform::BindDisplayFramebuffer()
{
    if (HasMasterContext() && s_GL.BindFramebuffer != nullptr)
        s_GL.BindFramebuffer(GL_FRAMEBUFFER, s_Framebuffer);
}

void* GLESPlatform::GetExtensionProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

// Makes the window and its context and leaves the context current. Each failure undoes the steps
// before it in reverse order, down to the video subsystem.
bool GLESPlatform::OpenWindow(const char* title, int width, int height, int glLevel)
{
    LevelVersion version{};
    if (s_Window != nullptr || !GetLevelVersion(glLevel, version))
        return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        version.desktop ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
    SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
    if (window == nullptr)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr || SDL_GL_MakeCurrent(window, context) != 0)
    {
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    s_Desktop = version.desktop;
    if (!LoadPlatformGL(version.desktop, s_GL))
    {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    int major = 0, minor = 0;
    ParseVersion(reinterpret_cast<const char*>(s_GL.GetString(GL_VERSION)), major, minor);
    if (major < version.major || (major == version.major && minor < version.minor))
    {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
#if defined(ORVEX_SANITIZE)
    KeepLoadedLibrariesMapped();
#endif
    s_Window = window;
    s_WindowContext = context;
    s_WindowLevel = glLevel;
    s_Level = glLevel;
    s_Major = major;
    s_Minor = minor;
    // The display framebuffer made later takes the window's size as its own.
    s_RequestedWidth = width;
    s_RequestedHeight = height;
    return true;
}

bool GLESPlatform::HasWindow()
{
    return s_Window != nullptr;
}

// The display framebuffer belongs to the window's context, so it is deleted while that is current.
// Then the context goes before its window, and the video subsystem last.
void GLESPlatform::CloseWindow()
{
    if (s_Window == nullptr)
        return;
    if (SDL_GL_MakeCurrent(s_Window, s_WindowContext) == 0)
        DestroyDisplayFramebuffer();
    SDL_GL_MakeCurrent(s_Window, nullptr);
    SDL_GL_DeleteContext(s_WindowContext);
    SDL_DestroyWindow(s_Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    s_Window = nullptr;
    s_WindowContext = nullptr;
    s_WindowLevel = 0;
    s_Level = 0;
}

void GLESPlatform::BindWindowFramebuffer(int& width, int& height)
{
    width = height = 0;
    if (s_Window == nullptr)
        return;
    // The size in pixels, which can be larger than the window's size on a dense display.
    SDL_GL_GetDrawableSize(s_Window, &width, &height);
    // In a window's context, framebuffer 0 is the window itself. The context must be current here.
    s_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLESPlatform::SwapWindow()
{
    if (s_Window != nullptr)
        SDL_GL_SwapWindow(s_Window);
}
