/*
 * Maps sets of render surfaces to GL framebuffer objects and brings GL to the wanted target as
 * late as possible. SetActiveSetup records the wanted setup and finds or builds its framebuffer;
 * preparation then binds it, settles pending load actions and applies viewport and scissor.
 * m_Active is what the caller wants, m_Bound is what GL was last given, and m_Applied tells
 * whether the two agree. Clears, read-backs and grabs prepare first and then work on the bound
 * framebuffer. Releasing a surface removes the cached framebuffers that use it before its GL
 * storage goes.
 */
#include "Runtime/GraphicsDevices/OpenGLES/FrameBufferGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Image/Image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// One colour surface (or none) over a depth surface, as the cache keys it.
GfxRenderTargetSetup OneSurfaceSetup(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    // A null colour gives a count of 0, a depth-only key, so loops over colorCount do not touch
    // color[0].
    setup.colorCount = color != nullptr ? 1 : 0;
    // The face is part of the key, so -1 and 0 are different entries, although GetFramebuffer
    // clamps -1 to face 0 when it attaches a cube map.
    setup.cubemapFace = -1;
    return setup;
}
} // namespace

// Orders cache keys by colour count, colour pointers, depth pointer, mip level and face. Load
// actions take no part, so setups that differ only in them share one framebuffer. Surfaces compare
// by address, not by content: an entry left behind for a freed record could match a new record at
// the same address, which is why ReleaseSurface erases entries before the record is freed.
bool FrameBufferGLES::SetupLess::operator()(const GfxRenderTargetSetup& a, const GfxRenderTargetSetup& b) const
{
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    for (int i = 0; i < a.colorCount && i < 8; ++i)
        if (a.color[i] != b.color[i])
            return a.color[i] < b.color[i];
    if (a.depth != b.depth)
        return a.depth < b.depth;
    if (a.mipLevel != b.mipLevel)
        return a.mipLevel < b.mipLevel;
    return a.cubemapFace < b.cubemapFace;
}

FrameBufferGLES::FrameBufferGLES(GLApiGLES& api, GfxDeviceGLES& device) : m_Api(api), m_Device(device)
{
    std::memset(&m_BackColor, 0, sizeof(m_BackColor));
    std::memset(&m_BackDepth, 0, sizeof(m_BackDepth));
}

FrameBufferGLES::~FrameBufferGLES() = default;

// Drops the cached names without deleting the GL objects. The default setup loses its entry too,
// so SetupBackBuffer or SetBackBufferSurfaces has to supply it again; until then a lookup of the
// default setup would generate a framebuffer of its own.
void FrameBufferGLES::Forget()
{
    m_Cache.clear();
    m_PlatformFramebuffers.clear();
    m_Applied = false;
}

// Describes the screen with two records owned by this object and makes them the default, active
// and bound setup at once. The returned pointers refer to members, so they are not to be freed.
// Call it while the GL viewport still spans the screen, since the size is read from there.
void FrameBufferGLES::SetupBackBuffer(GLuint framebuffer, RenderSurfaceGLES*& color, RenderSurfaceGLES*& depth)
{
    std::memset(&m_BackColor, 0, sizeof(m_BackColor));
    std::memset(&m_BackDepth, 0, sizeof(m_BackDepth));
    m_BackColor.samples = m_BackDepth.samples = 1;
    m_BackColor.isBackBuffer = m_BackDepth.isBackBuffer = 1;
    m_BackColor.isColor = 1;
    // The screen's size is the current viewport.
    GLint viewport[4] = {0, 0, 0, 0};
    m_Api.gl.glGetIntegerv(GL_VIEWPORT, viewport);
    m_BackColor.width = m_BackDepth.width = viewport[2];
    m_BackColor.height = m_BackDepth.height = viewport[3];
    m_BackColor.glFormat = GL_RGBA8;
    m_BackDepth.glFormat = GL_DEPTH24_STENCIL8;
    m_Default = OneSurfaceSetup(&m_BackColor, &m_BackDepth);
    // With this entry in the cache, a lookup of the default setup returns the given name and does
    // not reach the code that generates framebuffers.
    m_Cache[m_Default] = framebuffer;
    m_Active = m_Default;
    m_ActiveFramebuffer = framebuffer;
    m_ActiveViewport = m_ActiveScissor = RectInt{0, 0, m_BackColor.width, m_BackColor.height};
    m_Bound = m_Default;
    m_BoundFramebuffer = framebuffer;
    m_Applied = false;
    color = &m_BackColor;
    depth = &m_BackDepth;
}

// Overwrites the back buffer records in place, so pointers handed out by SetupBackBuffer stay
// valid and see the new values. The depth record keeps its own dimension. A setup that is already
// active keeps the framebuffer name it was activated with until SetActiveSetup looks it up again.
void FrameBufferGLES::SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                                            GLuint framebuffer)
{
    m_BackColor = color;
    const int32_t dimension = m_BackDepth.dimension;
    m_BackDepth = depth;
    m_BackDepth.dimension = dimension;
    m_BackColor.isBackBuffer = m_BackDepth.isBackBuffer = 1;
    m_BackColor.isColor = 1;
    m_Cache.erase(m_Default);
    m_Default = OneSurfaceSetup(&m_BackColor, &m_BackDepth);
    m_Cache[m_Default] = framebuffer;
}

// Enters an externally made framebuffer under its colour and depth pair, so activating that pair
// finds it. The name is also remembered in m_PlatformFramebuffers, by which ReleaseSurface knows
// to drop the entry and leave the object.
void FrameBufferGLES::RegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer)
{
    m_Cache[OneSurfaceSetup(color, depth)] = framebuffer;
    m_PlatformFramebuffers.insert(framebuffer);
}

// Selects the next target without binding it for drawing; that happens in Bind. Viewport and
// scissor are reset to the full size of the first colour surface, or of the depth surface when
// there is no colour, or to 0 by 0 when there is neither. A caller's own rectangles therefore have
// to be set after this call.
void FrameBufferGLES::SetActiveSetup(const GfxRenderTargetSetup& setup)
{
    // Must come first: invalidation acts on the framebuffer GL has bound now, and the target
    // described by m_Bound is about to be left.
    ProcessDiscards();
    m_Active = setup;
    m_Applied = false;
    const RenderSurfaceBase* first = setup.colorCount > 0 ? setup.color[0] : setup.depth;
    const int width = first != nullptr ? first->width : 0;
    const int height = first != nullptr ? first->height : 0;
    m_ActiveViewport = m_ActiveScissor = RectInt{0, 0, width, height};
    m_ActiveFramebuffer = GetFramebuffer(m_Active);
}

// Makes the default (0), active (1) or bound (any other value) setup the active one. With mark
// set, its first colour and its depth get load action 2, contents not needed, which
// ApplyPreparation handles once and resets to 0.
void FrameBufferGLES::ActivateSetup(int which, bool mark)
{
    GfxRenderTargetSetup setup = which == 0 ? m_Default : which == 1 ? m_Active : m_Bound;
    if (mark)
    {
        setup.colorLoadAction = 2;
        setup.depthLoadAction = 2;
        if (setup.color[0] != nullptr)
            setup.color[0]->loadAction = 2;
        if (setup.depth != nullptr)
            setup.depth->loadAction = 2;
        if (which == 0)
            m_Default.colorLoadAction = m_Default.depthLoadAction = 2;
    }
    // The cache ignores the action bytes, so the marked setup finds its
    // framebuffer.
    SetActiveSetup(setup);
}

// Gives GL the active framebuffer, its draw buffers and its rectangles, and returns whether the
// framebuffer binding changed. The argument picks which setup is recorded as bound, but the name
// comes from m_ActiveFramebuffer in every case, so the setup has to be activated beforehand.
bool FrameBufferGLES::Bind(int which)
{
    const GfxRenderTargetSetup& source = which == 0 ? m_Default : which == 1 ? m_Active : m_Bound;
    if (&source != &m_Bound)
        m_Bound = source;
    m_BoundFramebuffer = m_ActiveFramebuffer;
    const bool changed = m_Api.BindGLFramebuffer(0, m_BoundFramebuffer);
    if (changed && m_BoundFramebuffer != 0 && GetGlesCaps().hasDrawBuffers && m_Bound.colorCount > 0 &&
        m_BoundFramebuffer != m_Api.GetDefaultFramebuffer())
    {
        // Draw buffers belong to the framebuffer object, so they are set when the binding changes.
        // Entry i may name only attachment i or GL_NONE: three colours of which the second has no
        // storage give attachment 0, none, attachment 2. The default framebuffer has no such
        // attachment points and is skipped.
        GLenum buffers[8];
        for (int i = 0; i < m_Bound.colorCount; ++i)
            buffers[i] = HasNoStorage(m_Bound.color[i]) ? GLenum(GL_NONE) : GLenum(GL_COLOR_ATTACHMENT0 + i);
        m_Api.SetGLDrawBuffers(m_Bound.colorCount, buffers);
    }
    // Both rectangles are compared with what GL was last given, so repeated preparation of the
    // same target costs no calls.
    if (m_ActiveViewport != m_AppliedViewport)
    {
        m_Api.gl.glViewport(m_ActiveViewport.x, m_ActiveViewport.y, m_ActiveViewport.width, m_ActiveViewport.height);
        m_AppliedViewport = m_ActiveViewport;
    }
    if (m_ActiveScissor != m_AppliedScissor)
    {
        m_Api.gl.glScissor(m_ActiveScissor.x, m_ActiveScissor.y, m_ActiveScissor.width, m_ActiveScissor.height);
        m_AppliedScissor = m_ActiveScissor;
    }
    return changed;
}

void FrameBufferGLES::ApplyPreparation()
{
    // Read before Bind overwrites m_Bound; the mipmap step below needs the surface that is being
    // left.
    RenderSurfaceBase* previous = m_Bound.color[0];
    const bool changed = Bind(1);
    RenderSurfaceBase* color = m_Bound.colorCount > 0 ? m_Bound.color[0] : nullptr;
    RenderSurfaceBase* depth = m_Bound.depth;
    // Contents marked as not needed are cleared the first time their setup
    // is prepared, even when its framebuffer was bound already (a frame that
    // begins on the screen): a mark left standing would wipe the screen on
    // a later return from another target.
    const bool clearColor = color != nullptr && color->loadAction == 2;
    const bool clearDepth = depth != nullptr && depth->loadAction == 2;
    if (clearColor || clearDepth)
    {
        const GlesCaps& caps = GetGlesCaps();
        // How a mark is honoured depends on the GPU: Adreno drops the contents by invalidation,
        // PowerVR and Mali get a real clear, and elsewhere the mark is just reset. The reset is
        // common to all, so one mark acts once.
        if (caps.isAdreno && caps.hasInvalidateFramebuffer)
            InvalidateAttachments(clearColor, clearDepth);
        if (caps.isPowerVROrMali)
        {
            // A depth mark covers stencil as well, since one surface stands for both. Clear leaves
            // stencil out again when the format has none.
            uint32_t flags = (clearColor ? kGfxClearColor : 0) | (clearDepth ? kGfxClearDepth | kGfxClearStencil : 0);
            const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            // Clear calls Prepare itself. The target is bound by now, so it is flagged as applied
            // first to keep preparation from being entered a second time.
            m_Applied = true;
            Clear(flags, black, 1.0f, 0);
        }
        if (color != nullptr)
            color->loadAction = 0;
        if (depth != nullptr)
            depth->loadAction = 0;
    }
    if (changed)
    {
        // Rendering into the previous colour surface has ended, so its smaller mip levels are
        // built from the finished level 0. The test against the new colour keeps this from
        // happening while the same surface is still being drawn to. Both mipmap flags are needed.
        if (previous != nullptr && previous != color && (previous->flags & kSurfaceCreateMipmap) &&
            (previous->flags & kSurfaceCreateAutoGenMips))
        {
            if (const GLESTexture* texture = FindGLESTexture(previous->textureID))
            {
                const GLenum target = m_Api.translation->GetTextureTarget(texture->dimension);
                // The binding of the active texture unit is read and put back, so the mipmap step
                // does not disturb textures set for the coming draw.
                GLint bound = 0;
                m_Api.gl.glGetIntegerv(
                    target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D, &bound);
                m_Api.gl.glBindTexture(target, texture->name);
                m_Api.gl.glGenerateMipmap(target);
                m_Api.gl.glBindTexture(target, GLuint(bound));
            }
        }
    }
    m_Applied = true;
}

// For use after GL's framebuffer or viewport was changed behind this object. An empty rectangle
// equals no real viewport or scissor, so the next Bind issues both again.
void FrameBufferGLES::InvalidateState()
{
    m_Applied = false;
    m_AppliedViewport = RectInt{0, 0, 0, 0};
    m_AppliedScissor = RectInt{0, 0, 0, 0};
}

// Until the target is applied only the wish is stored, and Bind sends it together with the
// framebuffer. Once applied, a different rectangle goes to GL at once. SetScissor works the same
// way.
void FrameBufferGLES::SetViewport(const RectInt& rect)
{
    m_ActiveViewport = rect;
    if (m_Applied && rect != m_AppliedViewport)
    {
        m_Api.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
        m_AppliedViewport = rect;
    }
}

void FrameBufferGLES::SetScissor(const RectInt& rect)
{
    m_ActiveScissor = rect;
    if (m_Applied && rect != m_AppliedScissor)
    {
        m_Api.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
        m_AppliedScissor = rect;
    }
}

// Returns the framebuffer for a setup, building it on first use. Building attaches each surface
// that has storage, as a texture where it has one and otherwise as a renderbuffer, then restores
// the earlier binding, so a lookup does not change the current target.
GLuint FrameBufferGLES::GetFramebuffer(const GfxRenderTargetSetup& setup)
{
    auto it = m_Cache.find(setup);
    if (it != m_Cache.end())
        return it->second;
    const GLEntryPoints& gl = m_Api.gl;
    const GlesCaps& caps = GetGlesCaps();
    GLuint name = 0;
    gl.glGenFramebuffers(1, &name);
    const GLuint previous = m_Api.GetBoundFramebuffer(0);
    m_Api.BindGLFramebuffer(0, name);
    for (int i = 0; i < setup.colorCount; ++i)
    {
        const RenderSurfaceGLES* surface = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
        if (HasNoStorage(surface))
            continue;
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        const GLESTexture* texture = FindGLESTexture(surface->textureID);
        if (texture != nullptr && texture->name != 0 && surface->glFormat != 0)
        {
            // A cube map is attached one face at a time, and the six face targets are consecutive
            // GL values. The clamp turns a face of -1 into 0, the positive X face, and 7 into 5.
            if (surface->dimension == 4)
            {
                const int face = std::clamp(setup.cubemapFace, 0, 5);
                gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                                          texture->name, setup.mipLevel);
            }
            else if (surface->samples > 1 && GetGraphicsCaps().hasMultisampledRenderToTexture &&
                     gl.glFramebufferTexture2DMultisampleEXT != nullptr)
                gl.glFramebufferTexture2DMultisampleEXT(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture->name,
                                                        setup.mipLevel, surface->samples);
            else
                gl.glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture->name, setup.mipLevel);
        }
        else
        {
            // No usable texture, so the renderbuffer is attached. When its name is 0 too, the
            // attachment stays empty, and drivers with requireDrawBufferNone need the draw buffer
            // switched off for it.
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, surface->renderBuffer);
            if (surface->renderBuffer == 0 && caps.requireDrawBufferNone)
            {
                const GLenum none = GL_NONE;
                m_Api.SetGLDrawBuffers(1, &none);
            }
        }
    }
    const RenderSurfaceGLES* depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
    if (!HasNoStorage(depth))
    {
        // Decides whether the stencil attachment shares the depth object: both the capability and
        // a combined depth-stencil format are needed. Otherwise 0 is attached as stencil, which
        // leaves that point empty.
        const bool packed = GetGraphicsCaps().hasPackedDepthStencil &&
                            (depth->glFormat == GL_DEPTH_STENCIL || depth->glFormat == GL_DEPTH24_STENCIL8 ||
                             depth->glFormat == GL_DEPTH32F_STENCIL8);
        const GLESTexture* texture = FindGLESTexture(depth->textureID);
        if (texture != nullptr && texture->name != 0)
        {
            // Depth uses level 0 even when the colours are attached at another mip level. For
            // stencil a packed format is not enough here: the driver must also support stencil in
            // depth textures.
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture->name, 0);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                      packed && GetGraphicsCaps().hasStencilInDepthTexture ? texture->name : 0, 0);
        }
        else
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderBuffer);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                         packed ? depth->renderBuffer : 0);
        }
    }
    if (setup.colorCount == 0 && caps.requireDrawBufferNone)
    {
        // A depth-only framebuffer has no colour attachment to write, and some drivers accept it
        // only with the draw buffer set to none.
        const GLenum none = GL_NONE;
        m_Api.SetGLDrawBuffers(1, &none);
    }
    m_Api.BindGLFramebuffer(0, previous);
    m_Cache[setup] = name;
    return name;
}

// Tests the depth and up to eight colours by address. A null surface would match any setup without
// depth, so callers pass a real one.
bool FrameBufferGLES::SetupUses(const GfxRenderTargetSetup& setup, const RenderSurfaceBase* surface) const
{
    if (setup.depth == surface)
        return true;
    for (int i = 0; i < setup.colorCount && i < 8; ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

// Removes a surface from everything that refers to it, then frees its storage. The order matters:
// first the cached framebuffers, next the active and bound setups, which fall back if they use it,
// then the texture and renderbuffer, and last the record, because each earlier step still reads
// it.
void FrameBufferGLES::ReleaseSurface(RenderSurfaceGLES* surface, bool freeRecord)
{
    const GLEntryPoints& gl = m_Api.gl;
    const GLuint bound = m_Api.GetBoundFramebuffer(0);
    for (auto it = m_Cache.begin(); it != m_Cache.end();)
    {
        // The default setup's entry is kept even if it uses the surface, since every fallback
        // below relies on finding it.
        if (!SetupUses(it->first, surface) || it->first == m_Default)
        {
            ++it;
            continue;
        }
        GLuint name = it->second;
        // A platform's framebuffer (a display's) is the platform's to delete.
        if (m_PlatformFramebuffers.count(name) != 0)
        {
            it = m_Cache.erase(it);
            continue;
        }
        // Everything is detached before the object is deleted. Binding renderbuffer 0 to the depth
        // and stencil points empties them whether a texture or a renderbuffer was there.
        m_Api.BindGLFramebuffer(0, name);
        for (int i = 0; i < it->first.colorCount; ++i)
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0);
        if (it->first.depth != nullptr)
        {
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        // If the framebuffer to be deleted is the one that was bound, the default takes its place,
        // so deletion does not act on the current binding.
        m_Api.BindGLFramebuffer(0, bound == name ? m_Api.GetDefaultFramebuffer() : bound);
        m_Api.DeleteGLFramebuffer(name);
        it = m_Cache.erase(it);
    }
    const bool inActive = SetupUses(m_Active, surface);
    const bool inBound = SetupUses(m_Bound, surface);
    // An active surface sends the target back to the default setup. If it was also bound, GL is
    // switched at once; otherwise the switch can wait for the next preparation. A surface that is
    // bound but no longer active needs just the move to the active setup.
    if (inActive)
    {
        LogMessage("RenderTexture warning: Destroying active render texture. Switching to main context.", 0, __FILE__,
                   __LINE__, kLogModeError);
        SetActiveSetup(m_Default);
        if (inBound)
            Bind(1);
    }
    else if (inBound)
    {
        m_Bound = m_Default;
        Bind(1);
    }
    if ((surface->flags & kSurfaceCreatePlatformStorage) != 0)
    {
        // Wrapped platform objects: the record goes, the objects stay.
        if (surface->textureID != 0)
            m_Device.UnregisterTexture(surface->textureID);
    }
    else
    {
        if (surface->textureID != 0)
            m_Device.DeleteTexture(surface->textureID);
        if (surface->renderBuffer != 0)
            m_Api.DeleteGLRenderbuffer(surface->renderBuffer);
    }
    if (freeRecord)
        m_Device.FreeRenderSurface(surface);
}

// Declares the contents no longer needed. If the surface is bound and GL can invalidate, it is
// flagged for ProcessDiscards, which acts when the target is left. In either case load action 2
// tells the next preparation that the old contents need not be kept.
void FrameBufferGLES::MarkDiscard(RenderSurfaceGLES* surface)
{
    bool inUse = false;
    if (surface->isColor)
    {
        for (int i = 0; i < m_Bound.colorCount; ++i)
            inUse = inUse || m_Bound.color[i] == surface;
    }
    else
        inUse = m_Bound.depth == surface;
    if (inUse && GetGlesCaps().hasInvalidateFramebuffer)
        surface->discardOnUnbind = 1;
    surface->loadAction = 2;
}

// Invalidates the flagged surfaces of the bound setup in one call. Flags are cleared even if GL
// lacks the call, so no request survives to a later use of the surface.
void FrameBufferGLES::ProcessDiscards()
{
    std::vector<GLenum> attachments;
    // Framebuffer 0 names its buffers colour, depth and stencil; framebuffer objects name
    // attachment points instead. Using the wrong set is a GL error.
    const bool system = m_BoundFramebuffer == 0;
    for (int i = 0; i < m_Bound.colorCount && i < 8; ++i)
    {
        RenderSurfaceBase* surface = m_Bound.color[i];
        if (surface != nullptr && surface->discardOnUnbind)
        {
            surface->discardOnUnbind = 0;
            attachments.push_back(system ? GLenum(GL_COLOR_EXT) : GLenum(GL_COLOR_ATTACHMENT0 + i));
        }
    }
    if (m_Bound.depth != nullptr && m_Bound.depth->discardOnUnbind)
    {
        m_Bound.depth->discardOnUnbind = 0;
        attachments.push_back(system ? GLenum(GL_DEPTH_EXT) : GLenum(GL_DEPTH_ATTACHMENT));
        attachments.push_back(system ? GLenum(GL_STENCIL_EXT) : GLenum(GL_STENCIL_ATTACHMENT));
    }
    if (!attachments.empty() && GetGlesCaps().hasInvalidateFramebuffer && m_Api.gl.glInvalidateFramebuffer != nullptr)
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, GLsizei(attachments.size()), attachments.data());
}

// Drops contents at once, without looking at the discard flags, for the first colour and for depth
// with stencil. It acts on the framebuffer currently bound, so it belongs after Bind. At most
// three names are collected, the size of the array.
void FrameBufferGLES::InvalidateAttachments(bool color0, bool depthStencil)
{
    if (!GetGlesCaps().hasInvalidateFramebuffer || m_Api.gl.glInvalidateFramebuffer == nullptr)
        return;
    const bool system = m_BoundFramebuffer == 0;
    GLenum attachments[3];
    int count = 0;
    if (color0)
        attachments[count++] = system ? GLenum(GL_COLOR_EXT) : GLenum(GL_COLOR_ATTACHMENT0);
    if (depthStencil)
    {
        attachments[count++] = system ? GLenum(GL_DEPTH_EXT) : GLenum(GL_DEPTH_ATTACHMENT);
        attachments[count++] = system ? GLenum(GL_STENCIL_EXT) : GLenum(GL_STENCIL_ATTACHMENT);
    }
    if (count > 0)
        m_Api.gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

// Clears the requested buffers of the active target. glClear obeys the colour, depth and stencil
// write masks, so each requested buffer first gets a state with writing enabled, and these states
// stay set afterwards. A buffer enters the mask only if its surface has storage.
void FrameBufferGLES::Clear(uint32_t flags, const float color[4], float depth, int stencil)
{
    RenderSurfaceBase* color0 = m_Active.colorCount > 0 ? m_Active.color[0] : nullptr;
    RenderSurfaceBase* depthSurface = m_Active.depth;
    if (GetGlesCaps().isPowerVROrMali && color0 != nullptr && m_ActiveViewport.x == 0 && m_ActiveViewport.y == 0 &&
        m_ActiveViewport.width >= color0->width && m_ActiveViewport.height >= color0->height)
    {
        // A full clear replaces what the pending load actions would do.
        color0->loadAction = 0;
        if (depthSurface != nullptr)
            depthSurface->loadAction = 0;
    }
    // Binds the target before any state is set. It comes after the load actions are dropped above,
    // or preparation would first do a clear of its own.
    Prepare();
    GLbitfield mask = 0;
    if ((flags & kGfxClearColor) && color0 != nullptr && !HasNoStorage(color0))
    {
        if (m_ClearBlendState == nullptr)
        {
            // A write mask of 15 enables all four colour channels, and one/zero factors replace
            // the destination. The state is made on the first colour clear and kept for later
            // ones.
            BlendStateDesc all{};
            all.writeMask = 15;
            all.srcBlend = kBlendOne;
            all.dstBlend = kBlendZero;
            all.srcBlendAlpha = kBlendOne;
            all.dstBlendAlpha = kBlendZero;
            m_ClearBlendState = m_Device.CreateBlendState(all);
        }
        m_Device.SetBlendState(m_ClearBlendState);
        mask |= GL_COLOR_BUFFER_BIT;
        if (GetGlesCaps().hasNVCoverageSample)
            mask |= GL_COVERAGE_BUFFER_BIT_NV;
    }
    const RenderSurfaceGLES* depthGLES = static_cast<const RenderSurfaceGLES*>(depthSurface);
    if ((flags & kGfxClearDepth) && !HasNoStorage(depthSurface))
    {
        // Only depth writing has to be on; the comparison is taken from the applied state so that
        // it does not change. One state per comparison is cached, and a value above kFuncAlways is
        // not used as an index but goes to CreateDepthState directly.
        DepthStateDesc write{};
        write.depthWrite = 1;
        write.depthFunc = m_Device.GetAppliedDepthState() != nullptr ? m_Device.GetAppliedDepthState()->desc.depthFunc
                                                                     : uint8_t(kFuncDisabled);
        if (write.depthFunc <= kFuncAlways)
        {
            const DeviceDepthState*& cached = m_ClearDepthStates[write.depthFunc];
            if (cached == nullptr)
                cached = m_Device.CreateDepthState(write);
            m_Device.SetDepthState(cached);
        }
        else
            m_Device.SetDepthState(m_Device.CreateDepthState(write));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & kGfxClearStencil) && !HasNoStorage(depthSurface) &&
        (depthGLES->isBackBuffer || depthGLES->glFormat == GL_DEPTH_STENCIL ||
         depthGLES->glFormat == GL_UNSIGNED_INT_24_8 || depthGLES->glFormat == GL_DEPTH24_STENCIL8 ||
         depthGLES->glFormat == GL_DEPTH32F_STENCIL8))
    {
        // Starts from the applied stencil state and opens all eight bits for writing, since a
        // narrower mask would leave some bits uncleared. The current reference value is passed on
        // unchanged.
        StencilStateDesc write{};
        if (const DeviceStencilState* current = m_Device.GetAppliedStencilState())
            write = current->desc;
        write.writeMask = 255;
        m_Device.SetStencilState(m_Device.CreateStencilState(write), m_Device.GetCurrentStencilRef());
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0)
        m_Api.ClearGL(mask, color, depth, stencil);
}

// Makes a colour surface of the source's size and format to resolve into. For the back buffer the
// format comes from the device's default, not from the record, and one without an equivalent falls
// back to 0. The caller hands the result to DestroyTemporary.
RenderSurfaceGLES* FrameBufferGLES::TemporarySurface(const RenderSurfaceGLES* source)
{
    const GLenum format = source->isBackBuffer
                              ? m_Api.translation->GetRenderTextureFormat(m_Device.GetDefaultRTFormat())
                              : source->glFormat;
    const uint32_t rtFormat = m_Api.translation->FindRenderTextureFormat(format);
    RenderSurfaceBase* surface =
        m_Device.CreateRenderColorSurface(m_Device.CreateTextureID(), source->width, source->height, 1, 1, 2,
                                          rtFormat == kGLNoEquivalent ? 0 : int(rtFormat), 0);
    return static_cast<RenderSurfaceGLES*>(surface);
}

void FrameBufferGLES::DestroyTemporary(RenderSurfaceGLES* surface)
{
    if (surface != nullptr)
        ReleaseSurface(surface, true);
}

GLuint FrameBufferGLES::OneSurfaceFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    return GetFramebuffer(OneSurfaceSetup(color, depth));
}

// Tells whether the source must be resolved before its pixels can be copied. When GL can blit, a
// mix of float and other formats counts as well, whatever the sample count: GL_RGBA16F into
// GL_RGBA8 gives true even with one sample.
bool FrameBufferGLES::NeedsResolve(const RenderSurfaceGLES* source, const RenderSurfaceGLES* destination) const
{
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultisampledRenderToTexture || source == nullptr)
        return false;
    if (destination != nullptr && GetGlesCaps().hasFramebufferBlit)
    {
        auto resolveFloat = [](GLenum f)
        {
            return f == GL_R16F || f == GL_R32F || f == GL_RG16F || f == GL_RG32F || f == GL_RGBA32F ||
                   f == GL_RGB32F || f == GL_RGBA16F || f == GL_RGB16F;
        };
        if (resolveFloat(source->glFormat) != resolveFloat(destination->glFormat))
            return true;
    }
    // GL_SAMPLES describes the framebuffer bound at this moment, so the answer holds for the back
    // buffer while that is bound.
    if (source->isBackBuffer)
        return m_Api.GetGLInteger(GL_SAMPLES) > 0;
    return source->samples > 1;
}

void FrameBufferGLES::ResolveColor(RenderSurfaceGLES* destination, RenderSurfaceGLES* source)
{
    if (!GetGraphicsCaps().hasMultiSample || GetGraphicsCaps().hasMultisampledRenderToTexture)
        return;
    RenderSurfaceBase* boundDepth = m_Bound.depth;
    // Depth that is due to be discarded is dropped before the blit, and its flag is cleared so
    // that ProcessDiscards does not repeat it.
    if (boundDepth != nullptr && boundDepth->discardOnUnbind)
    {
        InvalidateAttachments(false, true);
        boundDepth->discardOnUnbind = 0;
    }
    // The source's framebuffer: the bound one when it is attached there.
    int attachment = m_Bound.colorCount;
    // An index equal to colorCount means not found. With two colours bound and the source second,
    // the bound framebuffer is read at attachment 1 and the blit gets 4. If the source is not
    // bound, its own framebuffer is used with attachment 0 and the blit gets 3.
    for (int i = 0; i < m_Bound.colorCount; ++i)
        if (m_Bound.color[i] == source)
            attachment = i;
    GLuint sourceFramebuffer = m_BoundFramebuffer;
    if (attachment == m_Bound.colorCount)
    {
        sourceFramebuffer = OneSurfaceFramebuffer(source, nullptr);
        attachment = 0;
    }
    const GLuint destinationFramebuffer = OneSurfaceFramebuffer(destination, nullptr);
    const int rect[4] = {0, 0, destination->width, destination->height};
    m_Api.BlitGLFramebuffer(sourceFramebuffer, destinationFramebuffer, 0, 3 + attachment, rect, rect);
    // Colour discards wait until here, because the blit still had to read those contents.
    ProcessDiscards();
}

// Copies the bound framebuffer's depth into a depth-only framebuffer around the given surface,
// then binds again with the recorded setup unchanged. Without framebuffer blits nothing is copied.
void FrameBufferGLES::ResolveDepth(RenderSurfaceGLES* depth)
{
    if (!GetGlesCaps().hasFramebufferBlit)
        return;
    const GLuint destination = OneSurfaceFramebuffer(nullptr, depth);
    const int rect[4] = {0, 0, depth->width, depth->height};
    m_Api.BlitGLFramebuffer(m_BoundFramebuffer, destination, 1, 1, rect, rect);
    Bind(2);
}

namespace
{
// Bytes per pixel of the image formats a read-back fills; 0 for the others.
int ReadbackPixelSize(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatRGB24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        return 4;
    case kTexFormatRGB565:
        return 2;
    case kTexFormatRGBAHalf:
        return 8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}
} // namespace

// Reads a rectangle of the active colour target into the image at destX, destY and returns false
// if the request or the GL read fails. After the range checks it prepares the target, resolves it
// if multisampled, then reads straight into the image or through a temporary buffer with
// conversion.
bool FrameBufferGLES::ReadPixels(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    // Refuse what would read outside the target or write outside the image.
    const TextureFormat format = image.GetFormat();
    const int pixelSize = ReadbackPixelSize(format);
    RenderSurfaceGLES* source = m_Active.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(m_Active.color[0]) : nullptr;
    if (pixelSize == 0 || image.IsEmpty() || source == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        destX < 0 || destY < 0)
        return false;
    // The sums are made in 64 bits, so a large x plus width cannot wrap around and pass the test.
    if (int64_t(x) + width > source->width || int64_t(y) + height > source->height)
        return false;
    if (int64_t(destX) + width > image.GetWidth() || int64_t(destY) + height > image.GetHeight() ||
        int64_t(image.GetRowBytes()) < int64_t(image.GetWidth()) * pixelSize)
        return false;

    Prepare();
    const GLEntryPoints& gl = m_Api.gl;
    const GLuint previousRead = m_Api.GetBoundFramebuffer(1);
    const GLuint previousDraw = m_Api.GetBoundFramebuffer(0);
    m_Api.BindGLFramebuffer(1, m_BoundFramebuffer);
    if (source->glFormat == 0)
        source->glFormat = GL_RGBA8;
    RenderSurfaceGLES* temporary = nullptr;
    // glReadPixels cannot read a multisampled framebuffer object, so the samples are first
    // resolved into a temporary surface and that one is read instead.
    if (NeedsResolve(source, nullptr))
    {
        temporary = TemporarySurface(source);
        ResolveColor(temporary, source);
        m_Api.BindGLFramebuffer(1, OneSurfaceFramebuffer(temporary, nullptr));
    }
    // Every exit from here on goes through this, so both bindings are restored and the temporary
    // is freed on failure too. The bindings go back first, so the temporary's framebuffer is no
    // longer the read source when it is deleted.
    auto finish = [&](bool result)
    {
        m_Api.BindGLFramebuffer(1, previousRead);
        m_Api.BindGLFramebuffer(0, previousDraw);
        DestroyTemporary(temporary);
        return result;
    };
    const GLuint readFramebuffer = m_Api.GetBoundFramebuffer(1);
    if (!CheckGLFramebufferStatus(m_Api, readFramebuffer, false))
        return finish(false);
    // Errors left from earlier calls are drained, so the check after glReadPixels speaks for that
    // read alone.
    while (gl.glGetError() != GL_NO_ERROR)
    {
    }

    // What the image wants (its row of the format table; ARGB32 has none)
    // against what the framebuffer is taken to deliver.
    const bool floatImage =
        format == kTexFormatARGBFloat || format == kTexFormatRGBAHalf || format == kTexFormatRGBAFloat;
    const GLenum halfType = GLenum(GetGlesCaps().halfFloatPixelType);
    GLenum wantedFormat = kGLNoEquivalent, wantedType = kGLNoEquivalent;
    const GLTextureFormatRow& row = m_Api.translation->textureFormats[format];
    if (format != kTexFormatARGB32 && row.internalFormat != kGLNoEquivalent)
    {
        wantedFormat = row.format;
        wantedType = row.type;
    }
    GLenum deliveredFormat = GL_RGBA;
    GLenum deliveredType = floatImage ? halfType : GLenum(GL_UNSIGNED_BYTE);
    {
        // Besides the standard RGBA pairs, GL names one format and type it prefers for the bound
        // framebuffer. If both are given, they replace the assumption above.
        const GLint implFormat = m_Api.GetGLInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT);
        const GLint implType = m_Api.GetGLInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE);
        if (implFormat != 0 && implType != 0)
            deliveredFormat = GLenum(implFormat), deliveredType = GLenum(implType);
    }
    const bool desktop = m_Api.GetLevel() < 1 || m_Api.GetLevel() > 4;
    // Direct reading needs the wanted pair to be the delivered one, with two exceptions between
    // half and full float. ARGB32 keeps kGLNoEquivalent as its wanted pair, so it goes through the
    // conversion below.
    const bool straight = (wantedFormat == deliveredFormat && wantedType == deliveredType) ||
                          (format == kTexFormatRGBAFloat && deliveredType == halfType) ||
                          (format == kTexFormatRGBAHalf && deliveredType == GL_FLOAT && desktop);
    // First byte to write: with rows of 256 bytes, 4-byte pixels, destX 2 and destY 3 it is 3 *
    // 256 + 2 * 4 = 776.
    uint8_t* destination =
        image.GetImageData() + size_t(destY) * size_t(image.GetRowBytes()) + size_t(destX) * size_t(pixelSize);
    // Straight into the image only when its rows are packed exactly.
    if (straight && width == image.GetWidth() && image.GetRowBytes() == image.GetWidth() * pixelSize)
    {
        // The width equals the image's here, and the range check then forces destX to be 0, so
        // consecutive rows from GL land exactly on the image's rows.
        gl.glReadPixels(x, y, width, height, wantedFormat, wantedType, destination);
        return finish(gl.glGetError() == GL_NO_ERROR);
    }
    // Otherwise through a temporary the framebuffer can always fill: float
    // RGBA for float images of a float target, else RGBA bytes; the blitter
    // converts it into the image.
    const bool viaFloat = floatImage && (deliveredType == halfType || deliveredType == GL_FLOAT);
    const TextureFormat intermediate = viaFloat ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    const int intermediateSize = viaFloat ? 16 : 4;
    // Tightly packed rows: 100 by 50 pixels take 80000 bytes as float RGBA and 20000 as bytes.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(intermediateSize));
    gl.glReadPixels(x, y, width, height, GL_RGBA, viaFloat ? GLenum(GL_FLOAT) : GLenum(GL_UNSIGNED_BYTE),
                    pixels.data());
    if (gl.glGetError() != GL_NO_ERROR)
        return finish(false);
    ImageReference from(width, height, width * intermediateSize, intermediate, pixels.data());
    // This view covers just the target rectangle but keeps the image's full row stride, so pixels
    // beside the rectangle are left alone.
    ImageReference to(width, height, image.GetRowBytes(), format, destination);
    BlitImage(to, from, kImageBlitCopy);
    return finish(true);
}

// Copies a rectangle of the bound colour surface into a texture. It takes the first way that fits:
// a direct resolve, a textured draw, glCopyTexSubImage2D, a framebuffer blit, or a round trip
// through memory for GL_RGBA8; any other format is logged. A null destination or the back buffer
// is ignored.
void FrameBufferGLES::GrabIntoSurface(RenderSurfaceGLES* destination, int x, int y, int width, int height)
{
    if (destination == nullptr || destination->isBackBuffer)
        return;
    Prepare();
    const GLEntryPoints& gl = m_Api.gl;
    const GLuint previousDraw = m_Api.GetBoundFramebuffer(0);
    const GLuint previousRead = m_Api.GetBoundFramebuffer(1);
    m_Api.BindGLFramebuffer(1, m_BoundFramebuffer);
    RenderSurfaceGLES* source = m_Bound.colorCount > 0 ? static_cast<RenderSurfaceGLES*>(m_Bound.color[0]) : nullptr;
    if (source == nullptr)
        return;
    const GLenum defaultFormat = m_Api.translation->GetRenderTextureFormat(m_Device.GetDefaultRTFormat());
    const GLenum sourceFormat = source->isBackBuffer ? defaultFormat : source->glFormat;
    const GLenum destinationFormat = destination->glFormat;
    RenderSurfaceGLES* temporary = nullptr;
    GLuint sourceFramebuffer = m_BoundFramebuffer;
    int sourceChannels = 0, destinationChannels = 0;
    bool sourceAlpha = false, destinationAlpha = false;
    GLFormatChannels(GLInternalFormatToFormat(sourceFormat), &sourceChannels, &sourceAlpha);
    GLFormatChannels(GLInternalFormatToFormat(destinationFormat), &destinationChannels, &destinationAlpha);
    // The destination may not need channels the source lacks: RGBA to RGB passes with 3 against 4,
    // while RGB to RGBA fails on both count and alpha.
    const bool subset = destinationChannels <= sourceChannels && (!destinationAlpha || sourceAlpha);
    if (NeedsResolve(source, destination))
    {
        if ((x == 0 && y == 0 && width == source->width && height == source->height &&
             sourceFormat == destinationFormat) ||
            subset)
        {
            ResolveColor(destination, source);
            m_Api.BindGLFramebuffer(0, previousDraw);
            m_Api.BindGLFramebuffer(1, previousRead);
            return;
        }
        // No direct resolve fits, so the samples go to a temporary first. Source and framebuffer
        // are switched together, and the branches below then read the resolved copy.
        temporary = TemporarySurface(source);
        ResolveColor(temporary, source);
        source = temporary;
        sourceFramebuffer = OneSurfaceFramebuffer(temporary, nullptr);
    }
    // The glCopyTexSubImage2D and glTexSubImage2D branches write into whatever texture is bound,
    // so the destination is bound ahead of them.
    const GfxTextureBinding binding{0, 0, destination->textureID};
    m_Device.SetTextures(0, 1, &binding);
    const GLESTexture* sourceTexture = FindGLESTexture(source->textureID);
    // The draw samples the source as a texture, which the back buffer cannot offer and which
    // integer formats would need another kind of sampler for.
    if (sourceTexture != nullptr && sourceTexture->name != 0 && !IsIntegerFormat(sourceFormat) && !source->isBackBuffer)
    {
        const GLuint destinationFramebuffer = OneSurfaceFramebuffer(destination, nullptr);
        m_Api.BindGLFramebuffer(0, destinationFramebuffer);
        m_Api.BindGLFramebuffer(1, destinationFramebuffer);
        m_Api.gl.glViewport(0, 0, destination->width, destination->height);
        // The copy covers the whole destination, whatever the scissor says.
        const bool scissor = m_Api.IsGLCapabilityEnabled(kGLCapScissorTest);
        if (scissor)
            m_Api.DisableGLCapability(kGLCapScissorTest);
        if (m_Blitter.Create(m_Device, 0))
        {
            // Offset and size as fractions of the source: x 50 and width 100 of a source 200 wide
            // give 0.25 and 0.5.
            const float uv[4] = {float(x) / float(source->width), float(y) / float(source->height),
                                 float(width) / float(source->width), float(height) / float(source->height)};
            m_Blitter.Blit(m_Device, source->textureID, uv);
        }
        if (scissor)
            m_Api.EnableGLCapability(kGLCapScissorTest);
        // Records what the direct glViewport left in GL, so the next Bind compares against the
        // truth. Clearing m_Applied makes the next use prepare the target again.
        m_AppliedViewport = RectInt{0, 0, destination->width, destination->height};
        m_Applied = false;
        m_Api.BindGLFramebuffer(0, previousDraw);
    }
    else if (sourceFormat == destinationFormat ||
             (!IsFloatFormat(sourceFormat) && !IsFloatFormat(destinationFormat) &&
              IsIntegerFormat(sourceFormat) == IsIntegerFormat(destinationFormat) && subset))
    {
        // glCopyTexSubImage2D reads from the read framebuffer, which must be the resolved one if a
        // temporary was made.
        m_Api.BindGLFramebuffer(1, sourceFramebuffer);
        gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    }
    else if (GetGlesCaps().hasFramebufferBlit && IsIntegerFormat(sourceFormat) == IsIntegerFormat(destinationFormat))
    {
        const int s[4] = {x, y, width, height};
        const int d[4] = {0, 0, width, height};
        m_Api.BlitGLFramebuffer(sourceFramebuffer, OneSurfaceFramebuffer(destination, nullptr), 0, 3, s, d);
    }
    else if (destinationFormat == GL_RGBA8)
    {
        // Last resort: the pixels travel through CPU memory as RGBA bytes, 4 per pixel, and are
        // uploaded into the bound destination.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        m_Api.BindGLFramebuffer(1, sourceFramebuffer);
        gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    else
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Unsupported render texture format :%d", int(destinationFormat));
        LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
    }
    m_Api.BindGLFramebuffer(1, previousRead);
    if (temporary != nullptr)
    {
        // The temporary goes last, once neither binding refers to its framebuffer.
        m_Api.BindGLFramebuffer(0, previousDraw);
        DestroyTemporary(temporary);
    }
}
