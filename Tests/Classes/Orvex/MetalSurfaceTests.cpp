// Metal display surfaces over the GPU layer's drawable layer: which
// textures each setting builds, the drawable wrapped every frame, and
// frames without a drawable, a display made while Metal is selected, and
// the shell's frame committing what the Metal device recorded.
#include "Classes/Orvex/MetalHelper.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/Display/DisplaySurfaceBridge.h"
#include "Runtime/Platform/iOS/DisplayManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/Platform/iOS/Shell/ShellEntry.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Tests/Classes/Orvex/DisplayTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestDisplay.h"

namespace
{
// Checks Metal display surfaces below the level of whole main-display frames: Build writes these
// settings into a fresh 64 x 32 surface and runs the creation steps, and the tests then start,
// present and end frames by hand. What they compare is which texture sits in the colour and depth
// records at each stage, and how many drawables the layer has presented. The last two tests climb
// to the display manager and the shell's frame; they run in child processes because they replace
// the current device and the selected API. The shell test shares its display and recorded buffer
// with a hook through two statics.
struct Settings
{
    uint32_t targetW, targetH;
    int32_t msaa;
    int32_t srgb;
    int32_t disableDepth;
};

// A 64 x 32 display rebuilt whole with the settings.
OrvexDisplaySurfaceMTL* Build(const Settings& settings)
{
    OrvexDisplaySurfaceMTL* s = NewDisplaySurfaceMTL(64, 32);
    s->systemW = 64;
    s->systemH = 32;
    s->targetW = settings.targetW;
    s->targetH = settings.targetH;
    s->msaaSamples = settings.msaa;
    s->srgb = settings.srgb;
    s->disableDepthAndStencil = settings.disableDepth;
    // The render buffer records come last because they refer to the textures made by the steps
    // before them. The sizes, sample count and flags must be written before the first step, since
    // they decide what is built.
    CreateSystemRenderingSurfaceMTL(s);
    CreateRenderingSurfaceMTL(s);
    CreateSharedDepthbufferMTL(s);
    CreateRenderBuffersMTL(s);
    // The caller owns the surface and has to release it with DeleteDisplaySurfaceMTL.
    return s;
}

// The cast is unchecked, so the record must be non-null and come from a Metal surface. In a colour
// record the second texture is the resolve target; in a depth record it is the stencil texture.
const RenderSurfaceMetal& Metal(RenderSurfaceBase* record)
{
    return *static_cast<RenderSurfaceMetal*>(record);
}
} // namespace

TEST(MetalSurfaceTest, FullSizeAntiAliasingResolvesIntoEachFramesDrawable)
{
    OrvexDisplaySurfaceMTL* s = Build({64, 32, 4, 0, 0});
    // At full size the drawable itself can take the resolve, so there is no off-screen texture
    // between it and the multisampled one.
    EXPECT_EQ(s->targetColorRT, nullptr);
    ASSERT_NE(s->targetAAColorRT, nullptr);
    EXPECT_EQ(s->targetAAColorRT->SampleCount(), 4);
    EXPECT_EQ(s->targetAAColorRT->Label(), "targetAAColorRT");
    EXPECT_EQ(s->systemColorBuffer, nullptr);
    EXPECT_EQ(s->depthRB->SampleCount(), 4);
    gpu::Texture* previous = nullptr;
    for (int frame = 0; frame < 2; ++frame)
    {
        StartFrameRenderingMTL(s);
        ASSERT_NE(s->drawable, nullptr);
        const RenderSurfaceMetal& color = Metal(s->renderColorBuffer);
        EXPECT_EQ(color.texture, s->targetAAColorRT);
        EXPECT_EQ(color.secondTexture, s->drawable->GetTexture());
        // In the first round this only shows that a texture is there; in the second it shows that
        // the record was pointed at a new drawable and not left on the old one.
        EXPECT_NE(color.secondTexture.get(), previous);
        previous = color.secondTexture.get();
        PreparePresentMTL(s);
        PresentMTL(s);
        EndFrameRenderingMTL(s);
        EXPECT_EQ(s->drawable, nullptr);
        EXPECT_EQ(s->systemColorRB, nullptr);
    }
    EXPECT_EQ(s->layer->PresentedCount(), 2);
    DeleteDisplaySurfaceMTL(s);
}

TEST(MetalSurfaceTest, FormatsDepthAndOffScreenRecordsFollowTheSettings)
{
    const struct
    {
        Settings settings;
        uint32_t format;
        bool offScreen;
    } cases[] = {
        {{32, 16, 4, 1, 0}, 81, true},  // sRGB: layer, target and multisampled texture
        {{32, 16, 0, 0, 1}, 80, true},  // no depth asked: Metal still has both textures
        {{64, 32, 0, 1, 1}, 81, false}, // full size: the engine renders into the drawable
    };
    for (const auto& c : cases)
    {
        OrvexDisplaySurfaceMTL* s = Build(c.settings);
        EXPECT_EQ(s->colorFormat, c.format);
        EXPECT_EQ(uint32_t(s->layer->Format()), c.format);
        // Metal lets a framebuffer-only drawable serve as a render target and little else, so this
        // must be off for a frame to be blitted into it or read back.
        EXPECT_FALSE(s->layer->framebufferOnly);
        EXPECT_TRUE(s->layer->drawsAsynchronously);
        EXPECT_EQ(s->layer->backgroundColor[3], 1.0f);
        ASSERT_NE(s->depthRB, nullptr);
        ASSERT_NE(s->stencilRB, nullptr);
        EXPECT_EQ(s->depthRB->Format(), gpu::PixelFormat::Depth32Float);
        EXPECT_EQ(s->stencilRB->Format(), gpu::PixelFormat::Stencil8);
        EXPECT_EQ(Metal(s->renderDepthBuffer).texture, s->depthRB);
        EXPECT_EQ(Metal(s->renderDepthBuffer).secondTexture, s->stencilRB);
        EXPECT_EQ(s->targetColorRT != nullptr, c.offScreen);
        if (c.offScreen)
        {
            EXPECT_EQ(uint32_t(s->targetColorRT->Format()), c.format);
            EXPECT_EQ(s->targetColorRT->Width(), 32);
            EXPECT_EQ(s->targetColorRT->Label(), "targetColorRT");
            ASSERT_NE(s->systemColorBuffer, nullptr);
            ASSERT_NE(s->systemDepthBuffer, nullptr);
            // The system records keep the display's 64 x 32 while the engine's target is 32 x 16;
            // the blit at the present bridges the two.
            EXPECT_EQ(s->systemColorBuffer->width, 64);
            // Each frame the drawable becomes the system colour record.
            StartFrameRenderingMTL(s);
            EXPECT_EQ(Metal(s->systemColorBuffer).texture, s->drawable->GetTexture());
            // Multisampled: the off-screen texture is the resolve target.
            const RenderSurfaceMetal& color = Metal(s->renderColorBuffer);
            // With 4 samples the engine draws into the multisampled texture and resolves into the
            // off-screen one. Without them it draws into the off-screen texture directly and there
            // is no second texture.
            EXPECT_EQ(color.texture, s->targetAAColorRT != nullptr ? s->targetAAColorRT : s->targetColorRT);
            EXPECT_EQ(color.secondTexture, s->targetAAColorRT != nullptr ? s->targetColorRT : nullptr);
            EndFrameRenderingMTL(s);
        }
        else
        {
            EXPECT_EQ(s->systemColorBuffer, nullptr);
        }
        // Surfaces without multisampling have no such texture, so the format check would
        // dereference null in the other two cases.
        if (c.settings.msaa >= 2)
        {
            EXPECT_EQ(uint32_t(s->targetAAColorRT->Format()), c.format);
        }
        DeleteDisplaySurfaceMTL(s);
    }
}

TEST(MetalSurfaceTest, WithoutADrawableNothingRendersOrPresentsAndTheNextFrameAsksAgain)
{
    // Full size without multisampling makes the engine's colour record wrap the drawable directly,
    // so a missing drawable shows at once as a null texture.
    OrvexDisplaySurfaceMTL* s = Build({64, 32, 0, 0, 0});
    s->layer->FailNextDrawables(1);
    StartFrameRenderingMTL(s);
    EXPECT_EQ(s->drawable, nullptr);
    EXPECT_EQ(Metal(s->renderColorBuffer).texture, nullptr);
    // Presenting and ending a frame that has no drawable must be harmless, because the caller runs
    // the same steps whether or not one was handed out.
    PresentMTL(s);
    EndFrameRenderingMTL(s);
    EXPECT_EQ(s->layer->PresentedCount(), 0);
    // A drawable without a texture: nothing is wrapped or presented.
    s->layer->HandOutTexturelessDrawables(true);
    StartFrameRenderingMTL(s);
    EXPECT_EQ(s->systemColorRB, nullptr);
    EXPECT_EQ(Metal(s->renderColorBuffer).texture, nullptr);
    PresentMTL(s);
    EndFrameRenderingMTL(s);
    EXPECT_EQ(s->layer->PresentedCount(), 0);
    // The layer keeps handing out textureless drawables until told otherwise, unlike the counted
    // failure above, so the switch has to be undone before the recovery frame.
    s->layer->HandOutTexturelessDrawables(false);
    StartFrameRenderingMTL(s);
    ASSERT_NE(s->drawable, nullptr);
    EXPECT_EQ(Metal(s->renderColorBuffer).texture, s->drawable->GetTexture());
    PresentMTL(s);
    EndFrameRenderingMTL(s);
    EXPECT_EQ(s->layer->PresentedCount(), 1);
    DeleteDisplaySurfaceMTL(s);
}

TEST(MetalSurfaceTest, ADisplayMadeUnderMetalRebuildsFramesAndPresentsThroughItsLayer)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            // Selected only after the fixture is up: the main display is already an OpenGL ES one,
            // and the external screen connected next is the one made for Metal.
            SetSelectedRenderingAPIOverride(apiMetal);
            Screen* external = ConnectScreen(100, 50, 1.0f);
            RenderSurfaceBase* color = nullptr;
            RenderSurfaceBase* depth = nullptr;
            GetDisplayRenderingBuffers(external, &color, &depth);
            DisplayManager& manager = DisplayManager::Instance();
            DisplayConnection* connection = manager.display(external);
            ASSERT_NE(connection->surface(), nullptr);
            ASSERT_EQ(connection->surface()->api, apiMetal);
            OrvexDisplaySurfaceMTL* s = connection->surfaceMTL();
            EXPECT_EQ(s->layer->Width(), 100);
            EXPECT_EQ(s->targetColorRT, nullptr);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->width, 100);
            // A lower rendering resolution after the next present: an
            // off-screen target, the drawable its blit target.
            SetDisplayRenderingResolution(external, 50, 25);
            // No frame has been started, so there is no drawable and this present only applies the
            // new resolution. That is why the count below is 1 after two presents.
            manager.present();
            ASSERT_NE(s->targetColorRT, nullptr);
            EXPECT_EQ(s->targetColorRT->Width(), 50);
            // Tests one bit, since the rebuild may report other parts too.
            EXPECT_NE(connection->lastRebuilds() & kRebuiltRecords, 0u);
            manager.startFrameRendering();
            ASSERT_NE(s->drawable, nullptr);
            EXPECT_EQ(Metal(s->systemColorBuffer).texture, s->drawable->GetTexture());
            manager.present();
            manager.endFrameRendering();
            EXPECT_EQ(s->drawable, nullptr);
            EXPECT_EQ(s->layer->PresentedCount(), 1);
            // No drawable: the frame presents nothing.
            s->layer->FailNextDrawables(1);
            manager.startFrameRendering();
            manager.present();
            manager.endFrameRendering();
            EXPECT_EQ(s->layer->PresentedCount(), 1);
            DisconnectExternalScreens();
            SetSelectedRenderingAPIOverride(-1);
        });
}

namespace
{
// Holds the buffer past its commit, when the device no longer returns it, so that its status and
// passes can still be read.
gpu::Ref<gpu::CommandBuffer> s_Recorded;
// The hook is a plain function without arguments, so the display reaches it through this pointer,
// which must be set before the first repaint.
MetalTestDisplay* s_Display = nullptr;

// What a frame's rendering leaves behind when nothing presents it: a pass
// on the main display, open, in the device's command buffer.
void RecordUnpresentedFrame()
{
    BeginFrameRenderingMetal(&s_Display->color, &s_Display->depth);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    GetCurrentMetalDevice()->Clear(kGfxClearColor, grey, 1.0f, 0);
    s_Recorded = GetCommandBufferMetal();
}
} // namespace

TEST(MetalSurfaceTest, TheShellsFrameCommitsTheMetalDevicesCommandBufferOnlyUnderMetal)
{
    RunInChildProcess(
        []
        {
            MetalTestDisplay display;
            display.Open(64, 32);
            s_Display = &display;
            std::unique_ptr<GfxDevice> device(CreateMetalGfxDevice());
            ASSERT_NE(device, nullptr);
            SetGfxDevice(device.get());
            ShellEngineHooks hooks;
            hooks.afterPlayerLoop = &RecordUnpresentedFrame;
            SetShellEngineHooks(hooks);

            // Under OpenGL ES a Metal buffer is none of the frame's business.
            SetSelectedRenderingAPIOverride(apiOpenGLES3);
            RepaintFrame();
            // The hook has run, and the buffer is still the device's current one and was never
            // enqueued: under this API the shell's frame leaves it alone.
            ASSERT_NE(s_Recorded, nullptr);
            EXPECT_EQ(GetCommandBufferMetal().get(), s_Recorded.get());
            EXPECT_EQ(s_Recorded->Status(), gpu::CommandBufferStatus::NotEnqueued);

            SetSelectedRenderingAPIOverride(apiMetal);
            // The buffer was not committed by the first repaint, so the hook records its second
            // pass into the same one. This explains the two encoders counted below.
            RepaintFrame();
            EXPECT_EQ(GetCommandBufferMetal().get(), nullptr) << "the next frame records into a new buffer";
            // Committing does not wait for the work to finish; without this the status could still
            // be an earlier one.
            s_Recorded->WaitUntilCompleted();
            EXPECT_EQ(s_Recorded->Status(), gpu::CommandBufferStatus::Completed);
            // Both frames' passes, the second's ended before the commit.
            ASSERT_EQ(s_Recorded->RenderEncoders().size(), 2u);
            EXPECT_TRUE(s_Recorded->RenderEncoders()[1]->IsEnded());
            // With nothing recorded the commit has nothing to do.
            s_Recorded.reset();
            CommitMetalCommandBuffer();
            EXPECT_EQ(GetCommandBufferMetal().get(), nullptr);

            SetShellEngineHooks(ShellEngineHooks());
            SetSelectedRenderingAPIOverride(-1);
            // The global pointer is cleared before the device is destroyed, and the display it
            // recorded into outlives it.
            SetGfxDevice(nullptr);
            device.reset();
            s_Display = nullptr;
        });
}
