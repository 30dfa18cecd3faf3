/*
 * Puts finished frames on the window and, once a capture folder is open, saves them as PNG files.
 * A present binds the window's back buffer, blits a picture onto it (the main display's surface,
 * the paused snapshot or the splash), reads the result into s_WindowPixels when capturing, and
 * swaps. CaptureFrame and GetLastWindowPixel later use that copy, so a present has to come before
 * them; without a window, CaptureFrame reads the display itself. GL work and access to the copy
 * run where the display device's context is current, which is why the public functions go through
 * RunOnDisplayDevice.
 */
#include "Classes/FrameOutput.h"

#include "Classes/Orvex/MainDisplay.h"
#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageDecoder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{
// Doubles as the capture switch: empty means off, and OpenFrameCapture fills it only after its
// write test has passed.
std::string s_Folder;
// The window's pixels read at the last present (RGBA, bottom row first).
std::vector<uint8_t> s_WindowPixels;
// These belong to s_WindowPixels and count only while it is not empty: a failed read or
// RemoveFramePresent empties the pixels but leaves the size standing.
int s_WindowWidth = 0, s_WindowHeight = 0;
WindowOverlayHook s_OverlayHook = nullptr;
FrameOverlayHook s_FrameOverlayHook = nullptr;

// A framebuffer with one colour renderbuffer, owned by hand: the ids must go through
// DeleteSnapshot while the context is current, as the struct has no destructor to do it. The size
// stays 0x0 until the framebuffer has proved complete.
struct Snapshot
{
    GLuint framebuffer = 0;
    GLuint renderbuffer = 0;
    int width = 0, height = 0;
};
Snapshot s_Snapshot;

// The window's back buffer bound for drawing; the binding happens behind
// the device cache's back, so the cache is told (draw and read).
void BindWindowForDrawing(GLApiGLES& api, int& width, int& height)
{
    GLESPlatform::BindWindowFramebuffer(width, height);
    // Slot 0 is the draw binding and slot 1 the read binding. Passing through the display's
    // framebuffer first is meant to make the bind to 0 a change for the cache, even where it
    // already held 0 from before the platform's own bind.
    for (int slot = 0; slot < 2; ++slot)
    {
        api.BindGLFramebuffer(slot, GLESPlatform::GetDisplayFramebuffer());
        api.BindGLFramebuffer(slot, 0);
    }
}

// Read before the swap: afterwards the window's back buffer is undefined.
void ReadWindowForCapture(GLApiGLES& api, int width, int height)
{
    if (s_Folder.empty())
        return;
    // Slot 1, the read binding, must be the window, since the blit just done left its source
    // framebuffer bound there.
    api.BindGLFramebuffer(1, 0);
    // Four bytes per pixel: a 1136x640 window takes 1136 * 640 * 4 = 2,908,160 bytes. The casts
    // come before the products, so the size is not computed in int. Rows are a multiple of 4
    // bytes, so GL's default pack alignment adds no padding.
    s_WindowPixels.assign(size_t(width) * size_t(height) * 4, 0);
    s_WindowWidth = width;
    s_WindowHeight = height;
    // Errors left by earlier calls are drained first, so the check after glReadPixels judges that
    // call alone. On failure the pixels are emptied, which readers take as "nothing was read".
    while (api.gl.glGetError() != GL_NO_ERROR)
    {
    }
    api.gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, s_WindowPixels.data());
    if (api.gl.glGetError() != GL_NO_ERROR)
        s_WindowPixels.clear();
}

// `draw` blits onto the window's back buffer with the scissor off.
template <typename Draw> void PresentOntoWindow(GfxDeviceGLES& device, Draw draw)
{
    // The order matters: the window is bound before `draw` so that its size can be handed over,
    // the read-back follows the draw, and the swap comes last. `draw` finds both bindings on the
    // window and has to bind its own source for reading.
    GLApiGLES& api = device.GetApi();
    int width = 0, height = 0;
    BindWindowForDrawing(api, width, height);
    // glBlitFramebuffer is clipped by the scissor test, so a rectangle left over from the frame
    // would cut the picture. The test is switched back on afterwards only if it was on.
    const bool scissor = api.IsGLCapabilityEnabled(kGLCapScissorTest);
    if (scissor)
        api.DisableGLCapability(kGLCapScissorTest);
    draw(api, width, height);
    if (scissor)
        api.EnableGLCapability(kGLCapScissorTest);
    ReadWindowForCapture(api, width, height);
    // The bindings now point at the window rather than at the device's render target, so its
    // framebuffer state is marked stale and must be bound afresh before the next drawing.
    device.GetFrameBuffer().InvalidateState();
    GLESPlatform::SwapWindow();
}

// The window's own GL calls for a Metal display (no GL device exists).
struct WindowGL
{
    // `complete` is true only when every entry point above it was found; callers check it once
    // instead of testing each pointer.
    PFNGLGENTEXTURESPROC genTextures;
    PFNGLBINDTEXTUREPROC bindTexture;
    PFNGLTEXIMAGE2DPROC texImage2D;
    PFNGLPIXELSTOREIPROC pixelStorei;
    PFNGLDELETETEXTURESPROC deleteTextures;
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
    PFNGLREADPIXELSPROC readPixels;
    PFNGLGETERRORPROC getError;
    bool complete;
};

const WindowGL& GetWindowGL()
{
    // Resolved on the first call and kept for the life of the process, an incomplete result
    // included. Static initialisation makes this happen once even if two threads arrive together.
    static const WindowGL gl = []
    {
        WindowGL w{};
        const auto get = [](const char* name) { return GLESPlatform::GetExtensionProcAddress(name); };
        w.genTextures = reinterpret_cast<PFNGLGENTEXTURESPROC>(get("glGenTextures"));
        w.bindTexture = reinterpret_cast<PFNGLBINDTEXTUREPROC>(get("glBindTexture"));
        w.texImage2D = reinterpret_cast<PFNGLTEXIMAGE2DPROC>(get("glTexImage2D"));
        w.pixelStorei = reinterpret_cast<PFNGLPIXELSTOREIPROC>(get("glPixelStorei"));
        w.deleteTextures = reinterpret_cast<PFNGLDELETETEXTURESPROC>(get("glDeleteTextures"));
        w.genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
        w.bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
        w.framebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
        w.deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
        w.blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
        w.readPixels = reinterpret_cast<PFNGLREADPIXELSPROC>(get("glReadPixels"));
        w.getError = reinterpret_cast<PFNGLGETERRORPROC>(get("glGetError"));
        w.complete = w.genTextures && w.bindTexture && w.texImage2D && w.pixelStorei && w.deleteTextures &&
                     w.genFramebuffers && w.bindFramebuffer && w.framebufferTexture2D && w.deleteFramebuffers &&
                     w.blitFramebuffer && w.readPixels && w.getError;
        return w;
    }();
    return gl;
}

// A Metal display's presented drawable goes up as a texture of the
// window's context and is blitted over the window (read back first when
// capturing), then swapped.
void PresentMetalDisplayOntoWindow()
{
    const WindowGL& gl = GetWindowGL();
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // Both checks come before any GL call, so when there is nothing to show the window keeps its
    // last picture and is not swapped.
    if (!gl.complete || !ReadMainDisplayPixels(rgba, width, height))
        return;
    int windowW = 0, windowH = 0;
    GLESPlatform::BindWindowFramebuffer(windowW, windowH);
    GLuint texture = 0, framebuffer = 0;
    gl.genTextures(1, &texture);
    gl.bindTexture(GL_TEXTURE_2D, texture);
    // The rows are tightly packed RGBA, and width * 4 is always a multiple of 4, so an alignment
    // of 4 reads them without gaps.
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl.bindTexture(GL_TEXTURE_2D, 0);
    gl.genFramebuffers(1, &framebuffer);
    // A blit takes its source from a framebuffer, not from a texture, so the texture is wrapped in
    // a temporary one on the read side while the window stays on the draw side.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Scales the drawable to the window's size. With GL_NEAREST a 640x960 picture in a 320x480
    // window keeps one pixel of each 2x2 block, without blending.
    gl.blitFramebuffer(0, 0, width, height, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The read side returns to the window before the temporary objects go; the capture below
    // relies on this to read the composited window.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &framebuffer);
    gl.deleteTextures(1, &texture);
    // The same steps as ReadWindowForCapture, through this table's pointers because that function
    // needs a GLES device's api.
    if (!s_Folder.empty())
    {
        s_WindowPixels.assign(size_t(windowW) * size_t(windowH) * 4, 0);
        s_WindowWidth = windowW;
        s_WindowHeight = windowH;
        while (gl.getError() != GL_NO_ERROR)
        {
        }
        gl.readPixels(0, 0, windowW, windowH, GL_RGBA, GL_UNSIGNED_BYTE, s_WindowPixels.data());
        if (gl.getError() != GL_NO_ERROR)
            s_WindowPixels.clear();
    }
    GLESPlatform::SwapWindow();
}

// Needs the context in which the objects were made. The reset to a default Snapshot makes
// HasMainDisplaySnapshot false and, with the size back at 0x0, forces the next snapshot to
// allocate again.
void DeleteSnapshot(GLApiGLES& api)
{
    if (s_Snapshot.framebuffer != 0)
        api.DeleteGLFramebuffer(s_Snapshot.framebuffer);
    if (s_Snapshot.renderbuffer != 0)
        api.gl.glDeleteRenderbuffers(1, &s_Snapshot.renderbuffer);
    s_Snapshot = Snapshot();
}
} // namespace

void SetWindowOverlayHook(WindowOverlayHook hook)
{
    s_OverlayHook = hook;
}

void SetFrameOverlayHook(FrameOverlayHook hook)
{
    s_FrameOverlayHook = hook;
}

// Runs where the device's context is current (the display present is
// handed to the device): the GLES device itself, not whatever client
// stands in front of it.
bool ReadDisplay(Image& rgb, bool withOverlays = false);

void PresentMainLayerOntoWindow(DrawableLayer& layer, void*)
{
    // The Metal display has no GLES device, so this branch comes before the device lookup, which
    // would otherwise end the present.
    if (GetSelectedRenderingAPI() == 4)
    {
        if (GLESPlatform::HasWindow())
            PresentMetalDisplayOntoWindow();
        return;
    }
    GfxDeviceGLES* device = GetCurrentGLESDevice();
    // The bind is used here as a test that there is a presented surface: when it fails, the window
    // is neither bound nor swapped.
    if (device == nullptr || !GLESPlatform::HasWindow() || !BindMainDisplayForReading())
        return;
    PresentOntoWindow(*device,
                      [&layer](GLApiGLES& api, int width, int height)
                      {
                          // Bound a second time because BindWindowForDrawing has since put the
                          // window on the read side too; without this the blit would copy the
                          // window onto itself.
                          BindMainDisplayForReading();
                          if (api.gl.glBlitFramebuffer != nullptr)
                              api.gl.glBlitFramebuffer(0, 0, layer.GetPixelWidth(), layer.GetPixelHeight(), 0, 0, width,
                                                       height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                          // The overlays come after the blit, which would otherwise cover them,
                          // and before the read-back, so captured frames include them.
                          if (s_OverlayHook != nullptr)
                              s_OverlayHook(api, width, height);
                      });
}

bool TakeMainDisplaySnapshot()
{
    // Captured by reference and returned below, so this relies on RunOnDisplayDevice finishing the
    // work before it returns. Each early return in the lambda leaves it false.
    bool taken = false;
    RunOnDisplayDevice(
        [&]
        {
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            int width = 0, height = 0;
            if (device == nullptr || !GLESPlatform::HasWindow() || device->GetApi().gl.glBlitFramebuffer == nullptr ||
                !GetMainDisplayPresentedSize(width, height))
                return;
            GLApiGLES& api = device->GetApi();
            const GLEntryPoints& gl = api.gl;
            // Storage is reused while the size holds. The first 640x960 snapshot differs from 0x0
            // and allocates; a second one at 640x960 only blits; a turn to 960x640 frees the old
            // objects and makes new ones.
            if (s_Snapshot.width != width || s_Snapshot.height != height)
            {
                DeleteSnapshot(api);
                gl.glGenRenderbuffers(1, &s_Snapshot.renderbuffer);
                gl.glBindRenderbuffer(GL_RENDERBUFFER, s_Snapshot.renderbuffer);
                gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
                gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
                gl.glGenFramebuffers(1, &s_Snapshot.framebuffer);
                api.BindGLFramebuffer(0, s_Snapshot.framebuffer);
                gl.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                             s_Snapshot.renderbuffer);
                if (gl.glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                {
                    // An incomplete framebuffer is dropped at once, so a failure leaves no
                    // snapshot rather than one that cannot be drawn. The device's framebuffer
                    // state is invalidated here as well, since the draw binding has already
                    // changed.
                    DeleteSnapshot(api);
                    device->GetFrameBuffer().InvalidateState();
                    return;
                }
                // Recorded only after the completeness check, so a failed set-up is never mistaken
                // for reusable storage.
                s_Snapshot.width = width;
                s_Snapshot.height = height;
            }
            // Needed on the reuse path, where the block above did not bind it. The draw side is
            // now the snapshot and the read side the display, at equal sizes, so the blit is a
            // plain copy.
            api.BindGLFramebuffer(0, s_Snapshot.framebuffer);
            BindMainDisplayForReading();
            const bool scissor = api.IsGLCapabilityEnabled(kGLCapScissorTest);
            if (scissor)
                api.DisableGLCapability(kGLCapScissorTest);
            gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            if (scissor)
                api.EnableGLCapability(kGLCapScissorTest);
            device->GetFrameBuffer().InvalidateState();
            taken = true;
        });
    return taken;
}

bool HasMainDisplaySnapshot()
{
    // Taking a snapshot ends with either a complete framebuffer or a reset to 0, so the id alone
    // answers the question.
    return s_Snapshot.framebuffer != 0;
}

void PresentSnapshotOntoWindow()
{
    RunOnDisplayDevice(
        []
        {
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            // The blit pointer is not tested again: a nonzero framebuffer exists only if
            // TakeMainDisplaySnapshot found the pointer set.
            if (device == nullptr || !GLESPlatform::HasWindow() || s_Snapshot.framebuffer == 0)
                return;
            PresentOntoWindow(*device,
                              [](GLApiGLES& api, int width, int height)
                              {
                                  // Replaces the window on the read side. The overlay hook is not
                                  // called on this path; the window shows the snapshot alone.
                                  api.BindGLFramebuffer(1, s_Snapshot.framebuffer);
                                  api.gl.glBlitFramebuffer(0, 0, s_Snapshot.width, s_Snapshot.height, 0, 0, width,
                                                           height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                              });
        });
}

void DropMainDisplaySnapshot()
{
    // Nothing to free, so the trip to the display device is spared.
    if (s_Snapshot.framebuffer == 0 && s_Snapshot.renderbuffer == 0)
        return;
    RunOnDisplayDevice(
        []
        {
            // Without a device there is no context to delete in, so the ids are simply forgotten.
            if (GfxDeviceGLES* device = GetCurrentGLESDevice())
            {
                DeleteSnapshot(device->GetApi());
                device->GetFrameBuffer().InvalidateState();
            }
            else
                s_Snapshot = Snapshot();
        });
}

bool PresentSplashPicture(const std::vector<uint8_t>& rgba, int width, int height)
{
    bool drawn = false;
    RunOnDisplayDevice(
        [&]
        {
            // A window is not required here, unlike for the other presents: the picture goes onto
            // the display's surface, and the window is served afterwards if there is one.
            GfxDeviceGLES* device = GetCurrentGLESDevice();
            int surfaceWidth = 0, surfaceHeight = 0;
            // The picture must match the surface exactly, as it is copied without scaling. The
            // byte count is checked too, because glTexImage2D reads width * height * 4 bytes from
            // the pointer whatever the vector holds.
            if (device == nullptr || device->GetApi().gl.glBlitFramebuffer == nullptr ||
                !GetMainDisplayPresentedSize(surfaceWidth, surfaceHeight) || surfaceWidth != width ||
                surfaceHeight != height || rgba.size() != size_t(width) * size_t(height) * 4)
                return;
            GLApiGLES& api = device->GetApi();
            const GLEntryPoints& gl = api.gl;
            // The picture goes up through a texture of its own; the unit's
            // binding is put back, the device's cache never saw it change.
            // So is the unpack alignment: the device uploads its textures
            // (a font's one-byte glyph rows) with its own.
            GLint bound = 0, alignment = 1;
            gl.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            gl.glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
            GLuint texture = 0, framebuffer = 0;
            gl.glGenTextures(1, &texture);
            gl.glBindTexture(GL_TEXTURE_2D, texture);
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
            gl.glBindTexture(GL_TEXTURE_2D, GLuint(bound));
            gl.glGenFramebuffers(1, &framebuffer);
            api.BindGLFramebuffer(1, framebuffer);
            gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
            if (gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                BindMainDisplayForReading())
            {
                // The presented surface bound for drawing, the picture for reading.
                api.BindGLFramebuffer(0, api.GetBoundFramebuffer(1));
                api.BindGLFramebuffer(1, framebuffer);
                const bool scissor = api.IsGLCapabilityEnabled(kGLCapScissorTest);
                if (scissor)
                    api.DisableGLCapability(kGLCapScissorTest);
                gl.glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                if (scissor)
                    api.EnableGLCapability(kGLCapScissorTest);
                drawn = true;
            }
            api.DeleteGLFramebuffer(framebuffer);
            gl.glDeleteTextures(1, &texture);
            // Invalidated before the window present, and whether or not the picture was drawn,
            // since the read binding has changed in either case.
            device->GetFrameBuffer().InvalidateState();
            if (drawn && GLESPlatform::HasWindow())
                PresentOntoWindow(*device,
                                  [width, height](GLApiGLES& window, int windowWidth, int windowHeight)
                                  {
                                      // The source is now the display's surface holding the
                                      // picture, so the window gets it scaled in the same way as a
                                      // normal frame.
                                      BindMainDisplayForReading();
                                      window.gl.glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight,
                                                                  GL_COLOR_BUFFER_BIT, GL_NEAREST);
                                  });
        });
    if (!drawn || s_Folder.empty())
        return drawn;
    Image rgb;
    // Read from the display, not from the window, so the file has the surface's size and no
    // overlays. A failed save is logged but does not change the result, which tells only whether
    // the picture was drawn.
    if (!ReadDisplay(rgb) || !SaveImageToPNGFile(rgb, CapturedSplashPath()))
        LogError(Format("The splash could not be written to '%s'", CapturedSplashPath().c_str()));
    return true;
}

std::string CapturedSplashPath()
{
    // Meaningful only while a capture folder is open.
    return s_Folder + "/splash.png";
}

bool GetLastWindowPixel(int x, int y, uint8_t rgba[4])
{
    bool read = false;
    RunOnDisplayDevice(
        [&]
        {
            // The emptiness test guards the rest, because the stored size can outlive the pixels.
            // On false, `rgba` is left as the caller passed it.
            if (s_WindowPixels.empty() || x < 0 || y < 0 || x >= s_WindowWidth || y >= s_WindowHeight)
                return;
            // Row offset plus column, four bytes each: in a 640 wide window, pixel (3, 2) starts
            // at (2 * 640 + 3) * 4 = 5132, in the third row from the bottom.
            const size_t at = (size_t(y) * size_t(s_WindowWidth) + size_t(x)) * 4;
            for (int i = 0; i < 4; ++i)
                rgba[i] = s_WindowPixels[at + size_t(i)];
            read = true;
        });
    return read;
}

// The main display's presented pixels, bottom row first; with the key
// window's overlays over them when asked, as the screen shows them.
bool ReadDisplay(Image& rgb, bool withOverlays)
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!ReadMainDisplayPixels(rgba, width, height))
        return false;
    // The overlays are blended before the conversion below, as the hook works on RGBA and the
    // result has no alpha.
    if (withOverlays && s_FrameOverlayHook != nullptr)
        s_FrameOverlayHook(rgba.data(), width, height);
    // `source` only refers to the vector's memory, with a row stride of width * 4 bytes, so `rgba`
    // must outlive the blit. Copying into an RGB24 image drops the alpha.
    const ImageReference source(width, height, width * 4, kTexFormatRGBA32, rgba.data());
    rgb.SetDimensions(width, height, kTexFormatRGB24);
    BlitImage(rgb, source);
    return true;
}

bool OpenFrameCapture(const std::string& folder)
{
    // Cleared first, so a failed call leaves capture off even if an earlier folder was open.
    s_Folder.clear();
    if (folder.empty())
    {
        LogError("Cannot capture frames into an empty folder name");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The outcome decides, not the error from create_directories: a folder that already exists
    // passes, a plain file of that name does not. The error_code overloads keep both calls from
    // throwing.
    if (!std::filesystem::is_directory(folder, error))
    {
        LogError(Format("Cannot capture frames into '%s': it is not a folder that can be made", folder.c_str()));
        return false;
    }
    // Permissions do not tell (a read-only mount, a privileged user): a file
    // written and removed does.
    const std::string probe = folder + "/.frame-capture-probe";
    FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
    {
        LogError(Format("Cannot capture frames into '%s': the folder cannot be written", folder.c_str()));
        return false;
    }
    std::fclose(file);
    std::remove(probe.c_str());
    s_Folder = folder;
    return true;
}

void RemoveFramePresent()
{
    // From here until the next read-back, GetLastWindowPixel returns false and CaptureFrame with a
    // window fails. The shrink asks for the memory back, which clear() alone would keep.
    s_WindowPixels.clear();
    s_WindowPixels.shrink_to_fit();
}

std::string CapturedFramePath(int frame)
{
    // Padded to four digits so that names sort in frame order: 7 gives "frame-0007.png". Larger
    // numbers are not cut: 12345 gives "frame-12345.png".
    return Format("%s/frame-%04d.png", s_Folder.c_str(), frame);
}

bool CaptureFrame(int frame)
{
    // Capture being off counts as success, so callers can call this for every frame.
    if (s_Folder.empty())
        return true;
    Image rgb;
    bool read = false;
    if (GLESPlatform::HasWindow())
    {
        // The present may have read the window on the render thread: the
        // copy waits for it there.
        RunOnDisplayDevice(
            [&]
            {
                // Empty means no present has read the window yet or its read failed. The pixels
                // are copied, not consumed: a second call without a new present writes the same
                // picture again.
                read = !s_WindowPixels.empty();
                if (read)
                {
                    const ImageReference window(s_WindowWidth, s_WindowHeight, s_WindowWidth * 4, kTexFormatRGBA32,
                                                s_WindowPixels.data());
                    rgb.SetDimensions(s_WindowWidth, s_WindowHeight, kTexFormatRGB24);
                    BlitImage(rgb, window);
                }
            });
    }
    else
        read = ReadDisplay(rgb, true); // no window composited them
    if (!read)
    {
        LogError(Format("Frame %d could not be read back for capture", frame));
        return false;
    }
    // The writer stores the last row first: GL's bottom-up rows come out
    // top row first.
    const std::string path = CapturedFramePath(frame);
    if (!SaveImageToPNGFile(rgb, path))
    {
        LogError(Format("Frame %d could not be written to '%s'", frame, path.c_str()));
        return false;
    }
    return true;
}
