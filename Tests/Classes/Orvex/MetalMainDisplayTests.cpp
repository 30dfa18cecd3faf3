// The Metal device as the main display's renderer: whole shell frames over
// the display manager's Metal surfaces and the GPU layer, read back from
// the drawable the layer was handed last. The layer carries out clears,
// resolves and blits, so a cleared frame checks the display side pixel by
// pixel.
#include "Classes/Orvex/MetalHelper.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

#include <algorithm>

namespace
{
// Drives the main display through whole frames on a Metal device and checks them from two sides:
// the pixels of the last presented drawable, and the surface's fields together with the journals
// of the layer and the command buffer. The fixture changes process-wide state (API override,
// display host, present callback, current device), so the tests build it inside a child process.
// The usual path is Rebuild to pick sample count and render size, Frame to clear and present, then
// UniformlyOf to compare. A rebuild has to come between frames, because a frame holds a drawable
// from its begin to its end.
const float kBlue[4] = {0.2f, 0.4f, 0.6f, 1.0f};
// The channels of both colours are multiples of 1/255 (0.2 is 51, 0.4 is 102, 0.6 is 153, 0.8 is
// 204), so 8-bit storage loses nothing and the comparison can be exact.
const float kRed[4] = {0.8f, 0.0f, 0.2f, 1.0f};

// Frame never calls PresentDisplays itself; the displays are presented because this is installed
// as the present callback. The record and the user pointer are ignored, so it presents whatever
// displays the manager has.
void PresentEveryDisplay(const PresentRecord&, void*)
{
    PresentDisplays();
}

// A Metal device made by the player's path: the main display's window,
// view and record come with the device's start.
struct MetalMainDisplay
{
    GfxDeviceMetal* device = nullptr;

    MetalMainDisplay(float width, float height)
    {
        BringUpObjectModel(cameratest::CameraTestClasses());
        InitializeRenderManager();
        // The size has to be set before the window is attached and the device starts, because the
        // main display is made at the main screen's size. A later change would need a rebuild.
        Screen::MainScreen()->SetBounds(width, height);
        Screen::MainScreen()->SetScale(1.0f);
        SetSelectedRenderingAPIOverride(apiMetal);
        InstallMainDisplayMetalHost();
        AttachMainScreenWindow();
        device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
        EXPECT_NE(device, nullptr);
        SetGfxDevice(device);
        SetPresentCallback(&PresentEveryDisplay, nullptr);
    }
    ~MetalMainDisplay()
    {
        // The display goes first, while the device is still current. The global device pointer is
        // cleared before the delete so that it never points at a freed device, and the display
        // host stays installed until the device is gone.
        ShutdownMainDisplay();
        SetPresentCallback(nullptr, nullptr);
        SetGfxDevice(nullptr);
        delete device;
        SetMetalDisplayHost(nullptr);
        SetSelectedRenderingAPIOverride(-1);
        CleanupRenderManager();
    }
    OrvexDisplaySurfaceMTL* Surface() const { return DisplayManager::Instance().mainDisplay()->surfaceMTL(); }
    // A render size of -1 means the display's own size, so no off-screen target is made. The
    // parameters start zeroed, which leaves every field not named here at 0.
    void Rebuild(int msaa, int renderW, int renderH)
    {
        RenderingSurfaceParams params{};
        params.msaaSampleCount = msaa;
        params.renderW = renderW;
        params.renderH = renderH;
        RecreateMainDisplaySurface(params);
    }
    // One shell frame whose engine part clears the back buffer; the buffer
    // the frame recorded into.
    gpu::Ref<gpu::CommandBuffer> Frame(const float color[4])
    {
        BeginMainDisplayFrame();
        device->BeginFrame();
        // The reference is taken while the frame is recording, because the commit below hands the
        // buffer off and a later query would no longer return this one.
        gpu::Ref<gpu::CommandBuffer> recorded = GetCommandBufferMetal();
        device->Clear(kGfxClearColor | kGfxClearDepth, color, 1.0f, 0);
        device->EndFrame();
        // The drawable's present is recorded on the device's command buffer, so this must come
        // before the commit. Ending the frame on the displays then drops the surface's drawable.
        device->PresentFrame();
        EndFrameRenderingOnDisplays();
        CommitMetalCommandBuffer();
        return recorded;
    }
};

// The main display's last frame as 8-bit RGBA, and whether every pixel is
// the colour.
bool UniformlyOf(const float color[4], int width, int height)
{
    std::vector<uint8_t> rgba;
    int readW = 0, readH = 0;
    if (!ReadMainDisplayPixels(rgba, readW, readH))
    {
        ADD_FAILURE() << "nothing presented to read";
        return false;
    }
    EXPECT_EQ(readW, width);
    EXPECT_EQ(readH, height);
    uint8_t want[4];
    // Adding 0.5 rounds to the nearest value; plain truncation could turn a product just under 153
    // into 152.
    for (int i = 0; i < 4; ++i)
        want[i] = uint8_t(color[i] * 255.0f + 0.5f);
    // Stops at the first wrong pixel, so a bad frame gives one message and not thousands. The
    // index counts row by row: byte 260 is pixel 65, which in a 64-wide image is the second pixel
    // of the second row.
    for (size_t at = 0; at < rgba.size(); at += 4)
        if (!std::equal(want, want + 4, rgba.begin() + long(at)))
        {
            ADD_FAILURE() << "pixel " << at / 4 << " is " << int(rgba[at]) << "," << int(rgba[at + 1]) << ","
                          << int(rgba[at + 2]);
            return false;
        }
    // The size checks above do not stop the function, so the size counts again here: a uniform
    // image of the wrong size still answers false.
    return readW == width && readH == height;
}
} // namespace

// Full size or half, with and without 4x multisampling: the frame is the
// clear, exactly, at the display's size (resolved and scaled as needed).
TEST(MetalMainDisplayTest, EveryFrameShowsTheClearAtTheDisplaysSize)
{
    // Only a render size below 64 x 32 asks for an off-screen colour target. Multisampling alone
    // does not, since its texture can resolve straight into the drawable.
    const struct
    {
        int msaa, renderW, renderH;
        bool offScreen;
    } cases[] = {{0, -1, -1, false}, {0, 32, 16, true}, {4, -1, -1, false}, {4, 32, 16, true}};
    for (const auto& c : cases)
        RunInChildProcess(
            [&c]
            {
                MetalMainDisplay display(64, 32);
                display.Rebuild(c.msaa, c.renderW, c.renderH);
                OrvexDisplaySurfaceMTL* s = display.Surface();
                EXPECT_EQ(s->targetColorRT != nullptr, c.offScreen);
                if (c.offScreen)
                {
                    EXPECT_EQ(s->targetColorRT->Width(), 32);
                }
                EXPECT_EQ(s->targetAAColorRT != nullptr, c.msaa == 4);
                if (c.msaa == 4)
                {
                    EXPECT_EQ(s->targetAAColorRT->SampleCount(), 4);
                }
                display.Frame(kBlue);
                EXPECT_TRUE(UniformlyOf(kBlue, 64, 32)) << c.msaa << " samples, render width " << c.renderW;
                // A second frame in another colour shows that the read follows the newest frame
                // and not a texture left from the first.
                display.Frame(kRed);
                EXPECT_TRUE(UniformlyOf(kRed, 64, 32)) << c.msaa << " samples, render width " << c.renderW;
            });
}

TEST(MetalMainDisplayTest, EachFrameTakesOneDrawablePresentsItOnTheDevicesBufferAndLetsItGo)
{
    RunInChildProcess(
        []
        {
            MetalMainDisplay display(64, 32);
            display.Rebuild(0, -1, -1);
            OrvexDisplaySurfaceMTL* s = display.Surface();
            // The device's queue is the main display surface's.
            EXPECT_EQ(GetMainDisplayMTLCommandQueue(), s->commandQueue);
            EXPECT_EQ(GetMainDisplayColorBuffer(), s->renderColorBuffer);
            EXPECT_EQ(GetMainDisplayDepthBuffer(), s->renderDepthBuffer);
            // Weak references watch the drawables without keeping them alive, so a strong
            // reference left in the surface, the device or a command buffer shows up as one that
            // has not expired.
            std::weak_ptr<gpu::Drawable> drawables[2];
            for (int frame = 0; frame < 2; ++frame)
            {
                BeginMainDisplayFrame();
                // This is the moment to note the drawable: the surface has it from the frame's
                // begin and gives it up at the frame's end.
                drawables[frame] = s->drawable;
                display.device->BeginFrame();
                gpu::Ref<gpu::CommandBuffer> recorded = GetCommandBufferMetal();
                EXPECT_EQ(GetMetalContext().queue, s->commandQueue);
                display.device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
                display.device->PresentFrame();
                EndFrameRenderingOnDisplays();
                CommitMetalCommandBuffer();
                ASSERT_NE(recorded, nullptr);
                const gpu::Journal& journal = recorded->GetJournal();
                // The layer numbers its drawables from 1, so frame 0 looks for "PresentDrawable
                // 1".
                EXPECT_NE(std::find(journal.begin(), journal.end(), "PresentDrawable " + std::to_string(frame + 1)),
                          journal.end());
                EXPECT_EQ(s->drawable, nullptr);
            }
            // Committed work finishes on its own time. Without the wait the last present could be
            // absent from the journal, and a buffer in flight could still hold its drawable.
            s->commandQueue->WaitUntilIdle();
            EXPECT_EQ(s->layer->GetJournal(),
                      (gpu::Journal{"NextDrawable 1", "PresentDrawable 1", "NextDrawable 2", "PresentDrawable 2"}));
            EXPECT_EQ(s->layer->PresentedCount(), 2);
            for (const auto& drawable : drawables)
                EXPECT_TRUE(drawable.expired()) << "the display or the device still holds a drawable";
        });
}

TEST(MetalMainDisplayTest, AFrameWithoutADrawablePresentsNothingAndTheNextAsksAgain)
{
    RunInChildProcess(
        []
        {
            MetalMainDisplay display(64, 32);
            display.Rebuild(0, -1, -1);
            OrvexDisplaySurfaceMTL* s = display.Surface();
            display.Frame(kBlue);
            {
                LogCapture log;
                s->layer->FailNextDrawables(1);
                display.Frame(kRed);
                EXPECT_EQ(log.Text(), "");
            }
            // Asked once in that frame (not again by the device's frame start).
            const gpu::Journal& journal = s->layer->GetJournal();
            EXPECT_EQ(std::count(journal.begin(), journal.end(), "NextDrawable none"), 1);
            // The refusal is the journal's last entry, so no present followed it in that frame.
            EXPECT_EQ(journal.back(), "NextDrawable none");
            EXPECT_TRUE(UniformlyOf(kBlue, 64, 32)) << "the last presented frame stays";
            display.Frame(kRed);
            EXPECT_TRUE(UniformlyOf(kRed, 64, 32));
            EXPECT_EQ(s->layer->PresentedCount(), 2);

            // A drawable without a texture: cameras drawing into the
            // display's buffers go back to the default target.
            Camera* camera = NewDisplayTestCamera("onDisplay");
            RenderSurfaceBase* color = s->renderColorBuffer;
            // The camera is pointed at the display's own colour and depth records, so that the
            // frame without a texture has a camera to send back.
            camera->SetTargetBuffers(nullptr, 1, &color, s->renderDepthBuffer, nullptr);
            s->layer->HandOutTexturelessDrawables(true);
            display.Frame(kBlue);
            EXPECT_NE(camera->GetTargetColorBuffer(0), color);
            s->commandQueue->WaitUntilIdle();
            EXPECT_EQ(s->layer->PresentedCount(), 2);
        });
}

TEST(MetalMainDisplayTest, ASurfaceRebuildRemakesItsTexturesAndTheNextFramePresentsAtTheNewSize)
{
    RunInChildProcess(
        []
        {
            MetalMainDisplay display(64, 32);
            display.Rebuild(4, -1, -1);
            display.Frame(kBlue);
            EXPECT_TRUE(UniformlyOf(kBlue, 64, 32));
            OrvexDisplaySurfaceMTL* s = display.Surface();
            // Kept only to compare addresses; the rebuild may free the texture, so it must not be
            // dereferenced.
            const gpu::Texture* oldAA = s->targetAAColorRT.get();
            // Only the view's layer changes size. The rebuild passes -1 for the render size, so 80
            // x 40 has to be picked up from the layer.
            DisplayManager::Instance().mainDisplay()->view()->GetLayer().SetBounds(80, 40);
            display.Rebuild(4, -1, -1);
            // The comparison is for equality, so these four parts must be reported as rebuilt and
            // no others.
            EXPECT_EQ(DisplayManager::Instance().mainDisplay()->lastRebuilds(),
                      uint32_t(kRebuiltSystem | kRebuiltRendering | kRebuiltDepth | kRebuiltRecords));
            ASSERT_NE(s->targetAAColorRT, nullptr);
            EXPECT_NE(s->targetAAColorRT.get(), oldAA);
            EXPECT_EQ(s->targetAAColorRT->Width(), 80);
            EXPECT_EQ(s->depthRB->Width(), 80);
            EXPECT_EQ(s->stencilRB->Height(), 40);
            // The device's back buffer follows the new size although the device itself was not
            // made again.
            EXPECT_EQ(display.device->GetBackBufferColorSurface()->width, 80);
            display.Frame(kRed);
            EXPECT_TRUE(UniformlyOf(kRed, 80, 40));
        });
}
