// Frames, render passes with their load and store actions, viewport and
// scissor.
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

namespace
{
// The drawer is a plain function with nowhere to keep state, so the count is a static; a test that
// uses it must set it to 0 first.
int s_ClearQuads = 0;
void CountClearQuad(uint32_t, const float*, float, int)
{
    ++s_ClearQuads;
}

// One colour target, with an optional depth target that may be null. Load and store actions keep
// the setup's defaults, so a test that cares about them sets them on the result.
GfxRenderTargetSetup SetupFor(RenderSurfaceBase* color, RenderSurfaceBase* depth, int mip = 0)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.mipLevel = mip;
    setup.cubemapFace = -1;
    return setup;
}
} // namespace

TEST(MetalDeviceCreation, NoLayerDeviceGivesNoMetalDevice)
{
    // No display host at all, then a host without a layer device.
    EXPECT_EQ(GetMetalDisplayHost(), nullptr);
    // Null here because no host is set. The second null below comes with a host open but its
    // device switched off; turning that one flag on again is all it takes to get a device.
    EXPECT_EQ(CreateMetalGfxDevice(), nullptr);
    MetalTestDisplay display;
    display.Open(64, 32);
    display.deviceAvailable = false;
    EXPECT_EQ(CreateMetalGfxDevice(), nullptr);
    display.deviceAvailable = true;
    GfxDevice* device = CreateMetalGfxDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererMetal);
    // The caller owns the created device. It is deleted here, while the display it was made from
    // still exists.
    delete device;
}

TEST_F(MetalDeviceTest, SameSurfacesWithOtherLoadBytesChangeNothing)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 64, 64, 1, 1, 2, 7, 0);
    RenderSurfaceBase* depth = device->CreateRenderDepthSurface(0, 64, 64, 1, 2, 1, 0);
    StartFrame();
    GfxRenderTargetSetup first = SetupFor(color, depth);
    first.colorLoadAction = 2;
    device->SetRenderTargets(first);
    // Read after the first setup, so the comparison measures the second setup alone.
    const int changes = device->GetFrameStats().m_Device.renderTargetChanges;
    GfxRenderTargetSetup second = first;
    second.colorLoadAction = 0;
    // Byte 2 means DontCare, as the colour check below shows. Had the second setup been taken
    // over, the depth attachment would be DontCare as well instead of Load.
    second.depthLoadAction = 2;
    device->SetRenderTargets(second);
    EXPECT_EQ(device->GetFrameStats().m_Device.renderTargetChanges, changes);
    EXPECT_EQ(device->GetCurrentSetup().colorLoadAction, 2) << "the first setup's load bytes stay in force";
    // Setting targets doesn't yet open a pass. It is opened here so that there is an encoder whose
    // load actions can be read.
    device->EnsureRenderPassMetal();
    EXPECT_EQ(device->GetRenderEncoder()->Pass().colorAttachments[0].loadAction, gpu::LoadAction::DontCare);
    EXPECT_EQ(device->GetRenderEncoder()->Pass().depthAttachment.loadAction, gpu::LoadAction::Load);
    FinishFrame();
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}

TEST_F(MetalDeviceTest, ClearBeforeADrawIsTheLoadActionAfterItAQuad)
{
    SetMetalClearQuadDrawer(&CountClearQuad);
    s_ClearQuads = 0;
    BindSimplePrograms();
    MakeGeometry();
    StartFrame();
    const float red[4] = {1, 0, 0, 1};
    // With nothing drawn yet the clear opens the pass itself and becomes the load action of
    // colour, depth and stencil, so it costs neither a draw nor a quad.
    device->Clear(kGfxClearAll, red, 1.0f, 0);
    gpu::RenderEncoder* encoder = device->GetRenderEncoder();
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->Pass().colorAttachments[0].loadAction, gpu::LoadAction::Clear);
    EXPECT_EQ(encoder->Pass().depthAttachment.loadAction, gpu::LoadAction::Clear);
    EXPECT_EQ(encoder->Pass().stencilAttachment.loadAction, gpu::LoadAction::Clear);
    EXPECT_EQ(encoder->DrawCount(), 0);
    EXPECT_EQ(s_ClearQuads, 0);
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    // Load actions take effect when a pass starts, so a clear after a draw can't use them without
    // a new pass. It goes to the quad drawer instead, in the same encoder.
    device->Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(s_ClearQuads, 1);
    EXPECT_EQ(device->GetRenderEncoder(), encoder) << "the pass stays open";
    // The drawer is set by a free function and not on the device, so it is taken off again for
    // whatever runs next.
    SetMetalClearQuadDrawer(nullptr);
    FinishFrame();
}

TEST_F(MetalDeviceTest, MipLevelTwoGivesAQuarterViewportAndScissor)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 256, 128, 1, 1, 2, 7, kSurfaceCreateMipmap);
    StartFrame();
    device->SetRenderTargets(SetupFor(color, nullptr, 2));
    // The size is shifted right by the mip level: 256 >> 2 = 64 and 128 >> 2 = 32. The scissor
    // follows even though the test never sets one.
    EXPECT_EQ(device->GetAppliedViewport(), (RectInt{0, 0, 64, 32}));
    EXPECT_EQ(device->GetAppliedScissor(), (RectInt{0, 0, 64, 32}));
    // A shift past the word gives nothing rather than undefined sizes.
    device->SetRenderTargets(SetupFor(color, nullptr, 40));
    EXPECT_EQ(device->GetAppliedViewport(), (RectInt{0, 0, 0, 0}));
    FinishFrame();
    device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, ViewportYFlipsOnTheBackBufferOnly)
{
    StartFrame();
    device->SetViewport(RectInt{0, 10, 100, 100});
    // The back buffer is 480 high, and y is counted from the other edge: 480 - 10 - 100 = 370.
    EXPECT_EQ(device->GetAppliedViewport().y, 370);
    EXPECT_EQ(device->GetViewport().y, 10) << "the rectangle as given";
    device->SetScissorRect(RectInt{0, 10, 100, 100});
    EXPECT_EQ(device->GetAppliedScissor().y, 370);
    // Giving a scissor rectangle converts and stores it but doesn't turn the scissor on.
    EXPECT_FALSE(device->IsScissorEnabled());
    // As high as the back buffer on purpose: a flip made here by mistake would give 370 again and
    // not the 10 expected.
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 256, 480, 1, 1, 2, 7, 0);
    device->SetRenderTargets(SetupFor(color, nullptr));
    device->SetViewport(RectInt{0, 10, 100, 100});
    EXPECT_EQ(device->GetAppliedViewport().y, 10);
    // Applied at once in an open pass.
    device->EnsureRenderPassMetal();
    device->SetViewport(RectInt{1, 2, 3, 4});
    ASSERT_FALSE(Calls(gpu::RenderCall::SetViewport).empty());
    EXPECT_EQ(Calls(gpu::RenderCall::SetViewport).back().values[3], 4.0f);
    device->DisableScissor();
    // With the scissor off the applied rectangle is the whole current target, not the last
    // rectangle given.
    EXPECT_EQ(device->GetAppliedScissor(), (RectInt{0, 0, 256, 480}));
    FinishFrame();
    device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, MultisampledTargetAlwaysResolves)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(device->CreateTextureID(), 16, 16, 4, 1, 2, 7, 0);
    auto* metal = static_cast<RenderSurfaceMetal*>(color);
    ASSERT_NE(metal->secondTexture, nullptr);
    StartFrame();
    GfxRenderTargetSetup setup = SetupFor(color, nullptr);
    // A store action is asked for explicitly, and the pass must still resolve: the samples would
    // otherwise never reach secondTexture, which is read below.
    setup.colorStoreAction = 1;
    device->SetRenderTargets(setup);
    const float green[4] = {0, 1, 0, 1};
    device->Clear(kGfxClearColor, green, 1.0f, 0);
    const gpu::RenderPassColorAttachmentDescriptor& a = device->GetRenderEncoder()->Pass().colorAttachments[0];
    EXPECT_EQ(a.storeAction, gpu::StoreAction::MultisampleResolve);
    EXPECT_EQ(a.resolveTexture, metal->secondTexture);
    FinishFrame();
    // The commands run on the queue after the frame is finished, so the pixel may be read only
    // once the queue is idle.
    display.queue->WaitUntilIdle();
    float pixel[4];
    ASSERT_TRUE(gpu::ReadPixel(*metal->secondTexture, 5, 5, pixel));
    EXPECT_FLOAT_EQ(pixel[1], 1.0f);
    EXPECT_FLOAT_EQ(pixel[0], 0.0f);
    device->DestroyRenderSurface(color);
}

TEST_F(MetalDeviceTest, BeginFrameRefreshesTheDisplayOncePerFrame)
{
    StartFrame();
    // A second begin inside the same frame must not start the display's frame again, so the count
    // stays at 1. It reaches 2 only after the frame has been finished and another one started.
    device->BeginFrame();
    EXPECT_EQ(display.startedFrames, 1);
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(device->GetBackBufferColorRecord().texture, display.drawable->GetTexture());
    FinishFrame();
    EXPECT_FALSE(device->IsInsideFrame());
    StartFrame();
    EXPECT_EQ(display.startedFrames, 2);
    FinishFrame();
}

TEST_F(MetalDeviceTest, PresentCommitsAndTheFinishedFrameIsStored)
{
    StartFrame();
    // Read while the frame is open, to be compared with the completed frame once the queue has run
    // the commands.
    const int frame = GetMetalContext().frameCounter.load();
    const float blue[4] = {0, 0, 1, 1};
    device->Clear(kGfxClearColor, blue, 1.0f, 0);
    FinishFrame();
    EXPECT_EQ(device->GetCommandBuffer(), nullptr) << "detached for the iOS layer to commit";
    EXPECT_EQ(device->GetPassState(), kRenderPassEnded);
    // completedFrame and the presented pixels are set by work that runs on the queue; without this
    // wait the checks below would race with it.
    display.queue->WaitUntilIdle();
    EXPECT_EQ(GetMetalContext().completedFrame.load(), frame);
    EXPECT_EQ(display.layer->PresentedCount(), 1);
    float pixel[4];
    ASSERT_TRUE(gpu::ReadPixel(*display.layer->LastPresented(), 0, 0, pixel));
    EXPECT_FLOAT_EQ(pixel[2], 1.0f);
}

TEST_F(MetalDeviceTest, AClearedPassReadsBackItsColour)
{
    RenderSurfaceBase* color = device->CreateRenderColorSurface(0, 32, 16, 1, 1, 2, 7, 0);
    StartFrame();
    device->SetRenderTargets(SetupFor(color, nullptr));
    const float c[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    device->Clear(kGfxClearColor, c, 1.0f, 0);
    Image image(4, 4, kTexFormatRGBA32);
    // The block of 4 by 4 pixels at (2, 2) is read in the middle of a frame. That ends the open
    // pass and leaves the state pending, and the clear must not be repeated when the next pass
    // opens.
    ASSERT_TRUE(device->ReadbackImage(image, 2, 2, 4, 4, 0, 0));
    const uint8_t* p = image.GetRowPtr(3);
    EXPECT_EQ(p[0], 255);
    // 0.5 * 255 = 127.5, which is rounded up to 128 and not cut to 127.
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(device->GetPassState(), kRenderPassPending);
    // The next pass keeps what is there.
    device->EnsureRenderPassMetal();
    EXPECT_EQ(device->GetRenderEncoder()->Pass().colorAttachments[0].loadAction, gpu::LoadAction::Load);
    FinishFrame();
    device->DestroyRenderSurface(color);
}
