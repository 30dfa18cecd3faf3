/*
 * Builds, checks, resolves and presents the OpenGL ES buffers of one display surface, and answers
 * the extension and context questions this needs. A surface is built in a fixed order: system
 * buffers on the layer, then the optional texture target and multisampled buffer, then depth, then
 * the records that wrap the GL names for the device. Each step reads names, sizes or formats left
 * in the surface by the steps before it. At the end of a frame PreparePresentGLES brings the
 * picture into the system buffer and PresentGLES hands it to the layer. Work on a surface runs
 * under a guard that makes its context current and restores the previous one.
 */
#include "Classes/Orvex/GlesHelper.h"

#include "Classes/Orvex/CVTextureCache.h"
#include "Platform/Media/MediaObject.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Platform/OS/Views.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <cassert>
#include <cstdio>
#include <cstring>

// These three flags stay 0 until InitRenderingGLES has run, so a surface built earlier gets no
// multisampling, no discard and no stencil.
uint8_t supportsDiscard = 0;
uint8_t supportsMSAA = 0;
uint8_t supportsPackedDepthStencil = 0;

namespace
{
constexpr GLenum kColorFormatRGBA8 = 0x8058;       // GL_RGBA8_OES
constexpr GLenum kDepth24Stencil8 = 0x88F0;        // GL_DEPTH24_STENCIL8_OES
constexpr GLenum kDepthComponent24 = 0x81A6;       // GL_DEPTH_COMPONENT24_OES
// Slot numbers for BindGLESFramebuffer; DeleteFramebuffer passes the same 0 and 1 to
// GetBoundFramebuffer.
constexpr int kDrawFramebuffer = 0, kReadFramebuffer = 1;

int (*s_ExtensionOverride)(const char*) = nullptr;
OrvexDisplaySurfaceGLES* s_MainSurface = nullptr;
void (*s_FrameResolved)() = nullptr;
using DiscardFunction = void (*)(GLenum target, GLsizei count, const GLenum* attachments);
// Null unless InitRenderingGLES found discard support; Discard tests it before use.
DiscardFunction s_DiscardEXT = nullptr;

GfxDeviceGLES* Device()
{
    return GetCurrentGLESDevice();
}

// The entry points belong to the current device, so the result is null when there is no device. A
// non-null result therefore also means Device() is non-null, which DeleteFramebuffer relies on.
const GLEntryPoints* GL()
{
    GfxDeviceGLES* device = Device();
    return device != nullptr ? &device->GetApi().gl : nullptr;
}

// The do/while wrapper makes the call and its check one statement, so the macro can stand in an if
// without braces and before an else. The reported file and line are those of the place of use.
#define GLES_CHK(call)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        call;                                                                                                          \
        CheckGLESError(__FILE__, __LINE__);                                                                            \
    } while (0)

// The API of the surface's context: 2 for an ES 2 context, else 3.
int ContextAPI()
{
    // Only API level 1 maps to 2. Without a device the answer is 3.
    GfxDeviceGLES* device = Device();
    return device != nullptr && device->GetApiLevel() == 1 ? 2 : 3;
}

// The display code bound framebuffers behind the cache's back: the device
// binds its own target again before it next draws.
void InvalidateDeviceFramebufferState()
{
    if (GfxDeviceGLES* device = Device())
        device->GetFrameBuffer().InvalidateState();
}

// Gives storage to the renderbuffer bound at the time, so the caller must bind its own first. When
// neither branch applies the buffer stays without storage, and a framebuffer using it fails the
// completeness check in CheckFramebuffersGLES.
void AllocateMultisampledStorage(const GLEntryPoints& gl, int samples, GLenum format, uint32_t width, uint32_t height)
{
    // The ES 2 call is the extension's, taken only with the discard
    // extension as well; the extension's entry point has the core one's
    // signature.
    if (ContextAPI() >= 3 || supportsDiscard)
    {
        if (gl.glRenderbufferStorageMultisample != nullptr)
            GLES_CHK(gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, GLsizei(width),
                                                         GLsizei(height)));
    }
}

// The cache texture, its pixel buffer and the cache, in this order.
void ReleaseTextureCacheObjects(OrvexDisplaySurfaceGLES* surface)
{
    media::MediaRelease(surface->cvTextureCacheTexture);
    media::MediaRelease(surface->cvPixelBuffer);
    media::MediaRelease(surface->cvTextureCache);
    // Cleared so that a second release finds nothing, and because a null cvTextureCache is how the
    // other functions recognise a plain texture target.
    surface->cvTextureCacheTexture = nullptr;
    surface->cvPixelBuffer = nullptr;
    surface->cvTextureCache = nullptr;
}

// Tells the driver that the contents of the given attachments are no longer needed, which spares
// tile-based GPUs from writing them to memory. It is an optimisation, so having no entry point for
// it simply means nothing is dropped.
void Discard(const GLEntryPoints& gl, GLenum target, GLsizei count, const GLenum* attachments)
{
    if (ContextAPI() >= 3)
    {
        if (gl.glInvalidateFramebuffer != nullptr)
            GLES_CHK(gl.glInvalidateFramebuffer(target, count, attachments));
    }
    else if (supportsDiscard && s_DiscardEXT != nullptr)
        GLES_CHK(s_DiscardEXT(target, count, attachments));
}

// Takes the name by reference and zeroes it, so the surface field itself then says "none" and a
// repeated destroy returns early. The device is used without a test because the caller's entry
// points came from it.
void DeleteFramebuffer(const GLEntryPoints& gl, uint32_t& name)
{
    if (name == 0)
        return;
    GfxDeviceGLES* device = Device();
    GLApiGLES& api = device->GetApi();
    // The cache must not think a deleted name is still bound.
    if (api.GetBoundFramebuffer(0) == name)
        BindGLESFramebuffer(kDrawFramebuffer, 0);
    if (api.GetBoundFramebuffer(1) == name)
        BindGLESFramebuffer(kReadFramebuffer, 0);
    GLuint glName = name;
    GLES_CHK(gl.glDeleteFramebuffers(1, &glName));
    name = 0;
}

void DeleteRenderbuffer(const GLEntryPoints& gl, uint32_t& name)
{
    if (name == 0)
        return;
    GLuint glName = name;
    GLES_CHK(gl.glDeleteRenderbuffers(1, &glName));
    name = 0;
}

// The records that describe the drawing buffers carry the target size and the requested sample
// count; compare SystemDesc, which is fixed at one sample.
DisplayBufferDesc TargetDesc(const OrvexDisplaySurfaceGLES* surface)
{
    return DisplayBufferDesc{surface->targetW, surface->targetH, 1, uint32_t(surface->msaaSamples), 1};
}

DisplayBufferDesc SystemDesc(const OrvexDisplaySurfaceGLES* surface)
{
    return DisplayBufferDesc{surface->systemW, surface->systemH, 1, 1, 1};
}

// A name of 0 counts as complete, since that buffer set was not built. Otherwise the framebuffer
// is left bound in the draw slot, and the caller must invalidate the device's state afterwards.
bool CheckOne(const GLEntryPoints& gl, uint32_t framebuffer, const char* name)
{
    if (framebuffer == 0)
        return true;
    BindGLESFramebuffer(kDrawFramebuffer, framebuffer);
    const GLenum status = gl.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    CheckGLESError(__FILE__, __LINE__);
    if (status == GL_FRAMEBUFFER_COMPLETE)
        return true;
    LogError(Format("Display framebuffer incomplete (status 0x%04X): the %s buffer set is not drawn or presented",
                    unsigned(status), name));
    return false;
}
} // namespace

bool HasGLESExtension(const char* name)
{
    if (s_ExtensionOverride != nullptr)
    {
        // A negative answer means the override has no opinion and the real list is asked; 0 means
        // absent and a positive value means present.
        const int answer = s_ExtensionOverride(name);
        if (answer >= 0)
            return answer != 0;
    }
    const GLEntryPoints* gl = GL();
    if (gl == nullptr || gl->glGetString == nullptr)
        return false;
    const char* list = reinterpret_cast<const char*>(gl->glGetString(GL_EXTENSIONS));
    if (list == nullptr)
    {
        // Core contexts list extensions one by one.
        GLint count = 0;
        // The count starts at 0, so if the query fails the loop does not run and the extension is
        // reported absent.
        gl->glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; gl->glGetStringi != nullptr && i < count; ++i)
        {
            const char* one = reinterpret_cast<const char*>(gl->glGetStringi(GL_EXTENSIONS, GLuint(i)));
            if (one != nullptr && std::strcmp(one, name) == 0)
                return true;
        }
        return false;
    }
    // Whole names only: a name that prefixes another is not a match.
    const size_t length = std::strlen(name);
    // The search resumes one character after a failed hit. For the name "GL_A" in the list "GL_AB
    // GL_A", the first hit ends at 'B' and is refused, while the second starts after a space and
    // ends at the terminator, so it matches.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
    {
        // The list start is tested first, so at[-1] is never read before the string.
        const bool starts = at == list || at[-1] == ' ';
        const bool ends = at[length] == ' ' || at[length] == '\0';
        if (starts && ends)
            return true;
    }
    return false;
}

void SetGLESExtensionOverride(int (*answer)(const char* name))
{
    s_ExtensionOverride = answer;
}

void CheckGLESError(const char* source, int line)
{
    const GLEntryPoints* gl = GL();
    if (gl == nullptr || gl->glGetError == nullptr)
        return;
    // Takes one error flag per call and only prints it; execution goes on. An error raised earlier
    // by an unchecked call is reported at the next checked one.
    const GLenum error = gl->glGetError();
    if (error != GL_NO_ERROR)
        PrintConsole("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), source, line);
}

// Must run before surfaces are built, with the device already current, because on ES 2 the flags
// come from its extension list. On ES 3 all three features are core and no list is read.
void InitRenderingGLES()
{
    const int api = GetSelectedRenderingAPI();
    assert((api == apiOpenGLES2 || api == apiOpenGLES3) && "api == apiOpenGLES2 || api == apiOpenGLES3");
    if (api == apiOpenGLES2)
    {
        supportsDiscard = HasGLESExtension("GL_EXT_discard_framebuffer") ? 1 : 0;
        supportsMSAA = HasGLESExtension("GL_APPLE_framebuffer_multisample") ? 1 : 0;
        supportsPackedDepthStencil = HasGLESExtension("GL_OES_packed_depth_stencil") ? 1 : 0;
    }
    else
        supportsDiscard = supportsMSAA = supportsPackedDepthStencil = 1;
    // Looked up on ES 3 as well, where Discard uses glInvalidateFramebuffer instead when the
    // context is ES 3.
    s_DiscardEXT = supportsDiscard ? reinterpret_cast<DiscardFunction>(
                                         GLESPlatform::GetExtensionProcAddress("glDiscardFramebufferEXT"))
                                   : nullptr;
}

// Sizes the currently bound renderbuffer from the layer and tells the layer its name, so the
// renderbuffer must be bound before the call. Returns false for a null layer or a layer with a
// zero dimension; in the latter case the storage call has still been made.
bool AllocateRenderbufferStorage(void*, DrawableLayer* layer)
{
    const GLEntryPoints* gl = GL();
    if (gl == nullptr || layer == nullptr)
        return false;
    const int width = layer->GetPixelWidth();
    const int height = layer->GetPixelHeight();
    GLint bound = 0;
    gl->glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    GLES_CHK(gl->glRenderbufferStorage(GL_RENDERBUFFER, kColorFormatRGBA8, width, height));
    layer->SetStorageRenderbuffer(uint32_t(bound));
    return width > 0 && height > 0;
}

// Breaks the link from the layer to the renderbuffer; the GL object itself is deleted by the
// caller. It has to come before that deletion, or the layer would keep a dead name.
void ReleaseRenderbufferStorage(void*, DrawableLayer* layer)
{
    if (layer != nullptr)
        layer->SetStorageRenderbuffer(0);
}

// No new context is made: the caller gets its own one back, so GL names are valid in both.
void* CreateSharedGLESContext(void* context)
{
    return context;
}

void MakeGLESContextCurrentForSurface(void* context)
{
    MakeGLESContextCurrent(context);
}

void* GetCurrentGLESContext()
{
    return GLESPlatform::GetCurrentContext();
}

void* GetMainDisplayGLESContext()
{
    return s_MainSurface != nullptr ? s_MainSurface->context : nullptr;
}

void* GetMainDisplayGLESContext2()
{
    return GetMainDisplayGLESContext();
}

// Stores the pointer without taking ownership. It must be replaced or set to null before that
// surface is freed, as GetMainDisplayGLESContext reads through it.
void SetMainDisplaySurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    s_MainSurface = surface;
}

// There is one slot: a new callback replaces the previous one, and null turns the notification
// off.
void SetFrameResolvedCallback(void (*callback)())
{
    s_FrameResolved = callback;
}

void NotifyFrameResolved()
{
    if (s_FrameResolved != nullptr)
        s_FrameResolved();
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(void* context)
{
    Enter(context);
}

EAGLContextSetCurrentAutoRestore::EAGLContextSetCurrentAutoRestore(const OrvexDisplaySurfaceBase* surface)
{
    // For a null or Metal surface nothing is entered; the cast below is valid only for a GLES
    // surface.
    if (surface != nullptr && surface->api != apiMetal)
        Enter(static_cast<const OrvexDisplaySurfaceGLES*>(surface)->context);
}

void EAGLContextSetCurrentAutoRestore::Enter(void* context)
{
    m_Old = GetCurrentGLESContext();
    m_New = context;
    // Switches only when the context differs, and the destructor uses the same test. Nested guards
    // for one surface, as when a create function calls its destroy function, therefore cost no
    // context switch.
    if (m_New != m_Old)
        MakeGLESContextCurrent(m_New);
}

EAGLContextSetCurrentAutoRestore::~EAGLContextSetCurrentAutoRestore()
{
    if (m_New != m_Old)
        MakeGLESContextCurrent(m_Old);
}

// First step of a build. It sets colorFormat, which the multisampled storage and the records use
// later, so it must precede CreateRenderingSurfaceGLES and CreateRenderBuffersGLES.
void CreateSystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    // Also deletes the depth buffer if that was attached to the old system framebuffer, so depth
    // has to be built again after this function.
    DestroySystemRenderingSurfaceGLES(surface);
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    if (surface->layer != nullptr)
    {
        surface->layer->SetOpaque(true);
        surface->layer->SetDrawableProperties(false, "RGBA8");
    }
    surface->colorFormat = kColorFormatRGBA8;
    GLuint name = 0;
    GLES_CHK(gl->glGenRenderbuffers(1, &name));
    surface->systemColorRB = name;
    GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB));
    // Works on the renderbuffer bound just above; the size comes from the layer, not from systemW
    // and systemH.
    AllocateRenderbufferStorage(surface->context, surface->layer);
    GLES_CHK(gl->glGenFramebuffers(1, &name));
    surface->systemFB = name;
    BindGLESFramebuffer(kDrawFramebuffer, surface->systemFB);
    GLES_CHK(gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                           surface->systemColorRB));
    InvalidateDeviceFramebufferState();
}

void DestroySystemRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, 0));
    BindGLESFramebuffer(kDrawFramebuffer, 0);
    if (surface->systemColorRB != 0)
    {
        // Bound again so that the layer lets go of its storage while this renderbuffer is the
        // current one, then unbound before it is deleted.
        GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB));
        ReleaseRenderbufferStorage(surface->context, surface->layer);
        GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, 0));
        DeleteRenderbuffer(*gl, surface->systemColorRB);
    }
    // The depth buffer was attached to the system framebuffer only.
    if (surface->targetFB == 0 && surface->msaaFB == 0 && surface->depthRB != 0)
        DeleteRenderbuffer(*gl, surface->depthRB);
    DeleteFramebuffer(*gl, surface->systemFB);
    InvalidateDeviceFramebufferState();
}

// Builds up to two buffer sets: a texture target when drawing cannot go straight to the system
// buffer, and a multisampled buffer in front of whichever is used. The old framebuffers go first
// and the depth buffer is not attached to the new ones here, so CreateSharedDepthbufferGLES must
// follow.
void CreateRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    DestroyRenderingSurfaceGLES(surface);
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    // With a 2048x1536 system buffer, a 1024x768 target needs a texture that is scaled up at
    // present time. At equal sizes and without the texture cache, targetFB stays 0 and drawing
    // goes to the system framebuffer.
    const bool offscreen = surface->targetW != surface->systemW || surface->targetH != surface->systemH ||
                           surface->useCVTextureCache != 0;
    if (offscreen)
    {
        GLuint name = 0;
        if (surface->useCVTextureCache != 0)
        {
            // Each stage may yield null. In that case targetColorRT is still 0 from the destroy
            // call above, the partly made objects are released, and the code below generates an
            // ordinary texture.
            surface->cvTextureCache = CreateCVTextureCache();
            if (surface->cvTextureCache != nullptr)
            {
                surface->cvTextureCacheTexture = CreateReadableRTFromCVTextureCache(
                    surface->cvTextureCache, surface->targetW, surface->targetH, &surface->cvPixelBuffer);
                if (surface->cvTextureCacheTexture != nullptr)
                    surface->targetColorRT = GetGLTextureFromCVTextureCache(surface->cvTextureCacheTexture);
            }
            // Without a cache texture the target is a plain one.
            if (surface->targetColorRT == 0)
                ReleaseTextureCacheObjects(surface);
        }
        if (surface->targetColorRT == 0)
        {
            GLES_CHK(gl->glGenTextures(1, &name));
            surface->targetColorRT = name;
        }
        // The previous texture binding is saved here and put back once the target is attached, so
        // this work leaves the context's 2D binding unchanged.
        GLint oldBinding = 0;
        GLES_CHK(gl->glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldBinding));
        GLES_CHK(gl->glBindTexture(GL_TEXTURE_2D, surface->targetColorRT));
        GLES_CHK(gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLES_CHK(gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLES_CHK(gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLES_CHK(gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        // A cache texture already has its pixels in cvPixelBuffer; calling glTexImage2D on it
        // would replace that storage and cut the link. A plain texture gets storage with undefined
        // contents.
        if (surface->cvTextureCache == nullptr)
            GLES_CHK(gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->targetW), GLsizei(surface->targetH),
                                      0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        GLES_CHK(gl->glGenFramebuffers(1, &name));
        surface->targetFB = name;
        BindGLESFramebuffer(kDrawFramebuffer, surface->targetFB);
        GLES_CHK(gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorRT,
                                            0));
        GLES_CHK(gl->glBindTexture(GL_TEXTURE_2D, GLuint(oldBinding)));
    }
    // Sample counts of 0 and 1 both mean no multisampling; 4, for example, creates the extra
    // buffer if the feature is there.
    if (supportsMSAA && surface->msaaSamples >= 2)
    {
        GLuint name = 0;
        GLES_CHK(gl->glGenRenderbuffers(1, &name));
        surface->msaaColorRB = name;
        GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRB));
        GLES_CHK(gl->glGenFramebuffers(1, &name));
        surface->msaaFB = name;
        BindGLESFramebuffer(kDrawFramebuffer, surface->msaaFB);
        AllocateMultisampledStorage(*gl, surface->msaaSamples, surface->colorFormat, surface->targetW,
                                    surface->targetH);
        GLES_CHK(gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                               surface->msaaColorRB));
    }
    InvalidateDeviceFramebufferState();
}

void DestroyRenderingSurfaceGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    // With a cache present the texture name belongs to the cache texture object and goes away with
    // it, so it must not be deleted through GL here.
    if (surface->targetColorRT != 0 && surface->cvTextureCache == nullptr)
    {
        GLuint name = surface->targetColorRT;
        GLES_CHK(gl->glDeleteTextures(1, &name));
        surface->targetColorRT = 0;
    }
    // Both slots are unbound before the cache objects are released and the framebuffers are
    // deleted, so nothing being destroyed is still a current target.
    BindGLESFramebuffer(kDrawFramebuffer, 0);
    BindGLESFramebuffer(kReadFramebuffer, 0);
    ReleaseTextureCacheObjects(surface);
    surface->targetColorRT = 0;
    DeleteFramebuffer(*gl, surface->targetFB);
    DeleteRenderbuffer(*gl, surface->msaaColorRB);
    DeleteFramebuffer(*gl, surface->msaaFB);
    InvalidateDeviceFramebufferState();
}

void CreateSharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    DestroySharedDepthbufferGLES(surface);
    const GLEntryPoints* gl = GL();
    // The old depth buffer is already gone at this point, so with depth disabled depthRB is 0, and
    // CreateRenderBuffersGLES then makes an empty depth record.
    if (gl == nullptr || surface->disableDepthAndStencil)
        return;
    // The packed format keeps depth and stencil in one renderbuffer, attached twice below. Without
    // it there is depth alone and no stencil attachment.
    surface->depthFormat = supportsPackedDepthStencil ? kDepth24Stencil8 : kDepthComponent24;
    GLuint name = 0;
    GLES_CHK(gl->glGenRenderbuffers(1, &name));
    surface->depthRB = name;
    GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRB));
    // The same condition as for the colour buffer, because GL requires all attachments of a
    // framebuffer to have the same sample count.
    if (supportsMSAA && surface->msaaSamples >= 2)
        AllocateMultisampledStorage(*gl, surface->msaaSamples, surface->depthFormat, surface->targetW,
                                    surface->targetH);
    else
        GLES_CHK(gl->glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->targetW),
                                           GLsizei(surface->targetH)));
    // Depth goes to the framebuffer the scene is drawn into: multisampled first, then the texture
    // target, then system. CreateRenderBuffersGLES picks in the same order, and the two must
    // agree.
    const uint32_t framebuffer = surface->msaaFB != 0    ? surface->msaaFB
                                 : surface->targetFB != 0 ? surface->targetFB
                                                          : surface->systemFB;
    BindGLESFramebuffer(kDrawFramebuffer, framebuffer);
    GLES_CHK(gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRB));
    if (supportsPackedDepthStencil)
        GLES_CHK(gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                               surface->depthRB));
    InvalidateDeviceFramebufferState();
}

void DestroySharedDepthbufferGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    if (const GLEntryPoints* gl = GL())
        DeleteRenderbuffer(*gl, surface->depthRB);
}

// Last step of a build: wraps the GL names for the device, so it must run again whenever any of
// them changed. The drawing colour is either a texture or a renderbuffer, and the unused name
// stays 0.
void CreateRenderBuffersGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    uint32_t framebuffer = 0, texture = 0, renderbuffer = 0;
    if (surface->msaaFB != 0)
        framebuffer = surface->msaaFB, renderbuffer = surface->msaaColorRB;
    else if (surface->targetFB != 0)
        framebuffer = surface->targetFB, texture = surface->targetColorRT;
    else
        framebuffer = surface->systemFB, renderbuffer = surface->systemColorRB;
    const DisplayBufferDesc target = TargetDesc(surface);
    // The existing render records are passed in and the result stored back, unlike the system and
    // resolved records below, which are destroyed and made anew.
    surface->renderColorBuffer =
        WrapGLESSurface(surface->renderColorBuffer, true, texture, renderbuffer, surface->colorFormat, target);
    if (surface->depthRB != 0)
        surface->renderDepthBuffer =
            WrapGLESSurface(surface->renderDepthBuffer, false, 0, surface->depthRB, surface->depthFormat, target);
    else
        surface->renderDepthBuffer = ResetRenderSurface(surface->renderDepthBuffer, false, target);
    RegisterGLESFramebuffer(surface->renderColorBuffer, surface->renderDepthBuffer, framebuffer);

    DestroyDisplayRenderSurface(surface->systemColorBuffer);
    DestroyDisplayRenderSurface(surface->systemDepthBuffer);
    surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
    // Separate system records are needed only when drawing goes elsewhere first. When it goes
    // straight to systemFB, the render records already describe that buffer and the system ones
    // stay null.
    if (surface->msaaFB != 0 || surface->targetFB != 0)
    {
        const DisplayBufferDesc system = SystemDesc(surface);
        surface->systemColorBuffer =
            WrapGLESSurface(nullptr, true, 0, surface->systemColorRB, surface->colorFormat, system);
        surface->systemDepthBuffer = ResetRenderSurface(nullptr, false, system);
        RegisterGLESFramebuffer(surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFB);
    }
    DestroyDisplayRenderSurface(surface->resolvedColorBuffer);
    surface->resolvedColorBuffer = nullptr;
    // Needed when multisampling and a texture target are both in use: the scene is drawn to the
    // multisampled buffer and resolved into the texture, and the final blit must read the texture.
    // With a texture target alone, renderColorBuffer is already that texture.
    if (surface->msaaFB != 0 && surface->targetFB != 0)
        surface->resolvedColorBuffer =
            WrapGLESSurface(nullptr, true, surface->targetColorRT, 0, surface->colorFormat, target);
}

void DestroyRenderBuffersGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    // Addresses of the fields, so that the loop can null each pointer after destroying its record.
    RenderSurfaceBase** records[] = {&surface->renderColorBuffer, &surface->systemColorBuffer,
                                     &surface->renderDepthBuffer, &surface->systemDepthBuffer,
                                     &surface->resolvedColorBuffer};
    for (RenderSurfaceBase** record : records)
    {
        DestroyDisplayRenderSurface(*record);
        *record = nullptr;
    }
}

// Stops at the first incomplete set, so one message is logged per call. The result is also kept in
// incompleteFramebuffer; without a device it returns false and leaves that field alone.
bool CheckFramebuffersGLES(OrvexDisplaySurfaceGLES* surface)
{
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return false;
    bool complete = CheckOne(*gl, surface->systemFB, "system");
    complete = complete && CheckOne(*gl, surface->targetFB, "off-screen target");
    complete = complete && CheckOne(*gl, surface->msaaFB, "multisampled");
    InvalidateDeviceFramebufferState();
    surface->incompleteFramebuffer = complete ? 0 : 1;
    return complete;
}

// Works in a strict order: resolve samples, take the screenshot, notify, blit the texture target
// to the system buffer, and last discard. Discarding any earlier would lose pixels that a later
// step still reads.
void PreparePresentGLES(OrvexDisplaySurfaceGLES* surface)
{
    const GLEntryPoints* gl = GL();
    if (gl == nullptr)
        return;
    {
        EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
        if (supportsMSAA && surface->msaaSamples >= 2)
        {
            const uint32_t draw = surface->targetFB != 0 ? surface->targetFB : surface->systemFB;
            BindGLESFramebuffer(kReadFramebuffer, surface->msaaFB);
            BindGLESFramebuffer(kDrawFramebuffer, draw);
            // Only colour is resolved, so the multisampled depth and stencil can be dropped before
            // the resolve.
            const GLenum attachments[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            Discard(*gl, GL_READ_FRAMEBUFFER, 2, attachments);
            // ES 2 resolves through the Apple extension, which takes the bound read and draw
            // framebuffers. ES 3 uses a blit whose two rectangles must be identical for a
            // multisampled source. The target size also fits systemFB, which is the destination
            // only when both sizes are equal.
            if (ContextAPI() <= 2 && gl->glResolveMultisampleFramebufferAPPLE != nullptr)
                GLES_CHK(gl->glResolveMultisampleFramebufferAPPLE());
            else if (gl->glBlitFramebuffer != nullptr)
                GLES_CHK(gl->glBlitFramebuffer(0, 0, GLint(surface->targetW), GLint(surface->targetH), 0, 0,
                                               GLint(surface->targetW), GLint(surface->targetH), GL_COLOR_BUFFER_BIT,
                                               GL_NEAREST));
        }
        if (surface->allowScreenshot && IsScreenshotRequested())
        {
            // Reads the resolved picture, because pixels cannot be read directly from a
            // multisampled framebuffer. At this point a texture target has not been scaled yet, so
            // the capture has the rendering resolution.
            BindGLESFramebuffer(kReadFramebuffer, surface->targetFB != 0 ? surface->targetFB : surface->systemFB);
            CaptureRequestedScreenshot();
        }
        InvalidateDeviceFramebufferState();
    }
    // Called outside the guard's scope, so the callback runs with the context that was current
    // when this function was entered.
    if (s_FrameResolved != nullptr)
        s_FrameResolved();
    // The blit runs in the main display's context, also for other displays. Its source is the
    // resolved texture when there is one, else the render buffer itself.
    if (surface->targetColorRT != 0)
    {
        EAGLContextSetCurrentAutoRestore autoRestore(GetMainDisplayGLESContext());
        assert(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0 &&
               "surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        BlitToDisplayTarget(surface->resolvedColorBuffer != nullptr ? surface->resolvedColorBuffer
                                                                    : surface->renderColorBuffer,
                            surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (supportsDiscard)
    {
        EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
        // Colour comes first so that the system buffer can skip it: all + 1 with a count of 2
        // names depth and stencil, leaving the colour that is about to be presented.
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFB != 0)
            Discard(*gl, GL_READ_FRAMEBUFFER, 3, all);
        if (surface->targetFB != 0)
        {
            BindGLESFramebuffer(kDrawFramebuffer, surface->targetFB);
            Discard(*gl, GL_FRAMEBUFFER, 3, all);
        }
        BindGLESFramebuffer(kDrawFramebuffer, surface->systemFB);
        Discard(*gl, GL_FRAMEBUFFER, 2, all + 1);
        InvalidateDeviceFramebufferState();
    }
}

void PresentGLES(OrvexDisplaySurfaceGLES* surface)
{
    const GLEntryPoints* gl = GL();
    // A surface without a context or a system renderbuffer is skipped silently.
    if (gl == nullptr || surface->context == nullptr || surface->systemColorRB == 0)
        return;
    EAGLContextSetCurrentAutoRestore autoRestore(surface->context);
    // Presenting on iOS shows the renderbuffer that is bound, so the system one is bound first.
    GLES_CHK(gl->glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRB));
    // The layer's present: its observer puts the pixels where they show.
    if (surface->layer != nullptr)
        surface->layer->Present();
}

// The frame hooks do nothing here: the end-of-frame work is in PreparePresentGLES and PresentGLES.
void StartFrameRenderingGLES(OrvexDisplaySurfaceGLES*) {}

void EndFrameRenderingGLES(OrvexDisplaySurfaceGLES*) {}
