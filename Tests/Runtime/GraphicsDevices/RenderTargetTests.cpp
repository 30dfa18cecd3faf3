// Render targets, clears and read-back, resolves, grabs and blits.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>

namespace
{
// Each constant is a whole number of 1/255 steps: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.6 * 255 =
// 153. The tests can therefore compare 8-bit results for equality, with no rounding tolerance.
const float kR = 0.2f, kG = 0.4f, kB = 0.6f;
}

TEST_F(GLESDeviceTest, AClearedTargetReadsBackByteForByte)
{
    RenderSurfaceBase* color = MakeColor(64, 64);
    SetTarget(color, MakeDepth(64, 64));
    ClearColor(kR, kG, kB, 1.0f);
    bool ok = false;
    const std::vector<uint8_t> rgba = Read(64, 64, &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(AllPixels(rgba, 51, 102, 153, 255));

    // The 0xCD fill (205) differs from all three expected bytes, so a pixel the read-back skips
    // fails the check below.
    std::vector<uint8_t> rgb(64 * 64 * 3, 0xCD);
    ImageReference image(64, 64, 64 * 3, kTexFormatRGB24, rgb.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
    for (size_t i = 0; i < rgb.size(); i += 3)
        ASSERT_TRUE(rgb[i] == 51 && rgb[i + 1] == 102 && rgb[i + 2] == 153) << i;
}

// The image is 18 pixels wide but its rows are 20 pixels apart, so two kinds of bytes must
// survive: pixels of the image outside the copied rectangle, and the two padding columns at the
// end of each row.
TEST_F(GLESDeviceTest, ReadbackIntoPaddedRowsAndOffsetsWritesOnlyItsRectangle)
{
    SetTarget(MakeColor(16, 16));
    ClearColor(kR, kG, kB, 1.0f);
    // Rows of 20 pixels, the copy at (2, 3) of size 8 x 4.
    const int rowBytes = 20 * 4;
    std::vector<uint8_t> bytes(size_t(rowBytes) * 10, 0xCD);
    ImageReference image(18, 10, rowBytes, kTexFormatRGBA32, bytes.data());
    ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 8, 4, 2, 3));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
        {
            // The walk uses the full 20-pixel stride, not the image width of 18, so the padding is
            // checked as well.
            const uint8_t* p = &bytes[size_t(y) * rowBytes + size_t(x) * 4];
            // The 8 x 4 copy at (2, 3) covers x 2 to 9 and y 3 to 6.
            const bool inside = x >= 2 && x < 10 && y >= 3 && y < 7;
            if (inside)
                ASSERT_TRUE(p[0] == 51 && p[1] == 102 && p[2] == 153 && p[3] == 255) << x << "," << y;
            else
                ASSERT_TRUE(p[0] == 0xCD && p[3] == 0xCD) << x << "," << y;
        }
}

TEST_F(GLESDeviceTest, ReadbackRefusesRectanglesOutsideTheTargetOrTheImage)
{
    SetTarget(MakeColor(32, 32));
    ClearColor(kR, kG, kB, 1.0f);
    std::vector<uint8_t> bytes(32 * 32 * 4, 0xCD);
    ImageReference image(32, 32, 32 * 4, kTexFormatRGBA32, bytes.data());
    // Each entry breaks one bound of the 32 x 32 target or image: a negative source x, 30 + 4 = 34
    // past the right edge, a width of 33, the same 34 on the destination side, 29 + 4 = 33 rows,
    // an empty width, and a negative destination x.
    const struct
    {
        int x, y, w, h, dx, dy;
    } refused[] = {{-1, 0, 4, 4, 0, 0}, {30, 0, 4, 4, 0, 0}, {0, 0, 33, 1, 0, 0}, {0, 0, 4, 4, 30, 0},
                   {0, 0, 4, 4, 0, 29}, {0, 0, 0, 4, 0, 0},  {0, 0, 4, 4, -1, 0}};
    for (const auto& r : refused)
        EXPECT_FALSE(device->ReadbackImage(image, r.x, r.y, r.w, r.h, r.dx, r.dy)) << r.x << " " << r.dx;
    // A refusal must come before the first write: after all seven calls the buffer still holds its
    // fill.
    EXPECT_TRUE(AllPixels(bytes, 0xCD, 0xCD, 0xCD, 0xCD));
    ImageReference unknown(32, 32, 32 * 4, 12, bytes.data());
    EXPECT_FALSE(device->ReadbackImage(unknown, 0, 0, 4, 4, 0, 0));
    // A row of 32 RGBA32 pixels takes 128 bytes and this image declares 124. It is refused even
    // though the 4-pixel rectangle itself would fit in such a row.
    ImageReference shortRows(32, 32, 31 * 4, kTexFormatRGBA32, bytes.data());
    EXPECT_FALSE(device->ReadbackImage(shortRows, 0, 0, 4, 4, 0, 0));
}

TEST_F(GLESDeviceTest, AnIncompleteFramebufferReadsNothing)
{
    // Format 1 has no colour format here, so the target has no storage.
    RenderSurfaceBase* broken = device->CreateRenderColorSurface(device->CreateTextureID(), 8, 8, 1, 1, 2, 1, 0);
    m_Surfaces.push_back(broken);
    SetTarget(broken);
    // Starts as true so that the false expected below has to be written by the failed read.
    bool ok = true;
    const std::vector<uint8_t> bytes = Read(8, 8, &ok);
    EXPECT_FALSE(ok);
    // The returned bytes are still the 0xCD fill, so the failed read put nothing into the buffer,
    // not even zeros.
    EXPECT_TRUE(AllPixels(bytes, 0xCD, 0xCD, 0xCD, 0xCD));
}

TEST_F(GLESDeviceTest, AScissoredClearKeepsTheRest)
{
    SetTarget(MakeColor(64, 64));
    ClearColor(kR, kG, kB, 1.0f);
    device->SetScissorRect(RectInt{16, 16, 16, 16});
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    // The scissor has to go before the next full clear or draw, since a clear is limited by it, as
    // the line above relies on.
    device->DisableScissor();
    const std::vector<uint8_t> bytes = Read(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t* p = Pixel(bytes, 64, x, y);
            // The rectangle is half open: 16 + 16 = 32, so column 31 is red and column 32 keeps
            // the first colour. Both edges are therefore tested to the pixel.
            const bool inside = x >= 16 && x < 32 && y >= 16 && y < 32;
            ASSERT_EQ(p[0], inside ? 255 : 51) << x << "," << y;
            ASSERT_EQ(p[1], inside ? 0 : 102);
        }
}

TEST_F(GLESDeviceTest, AMultisampledSurfaceResolvesToTheClearedBytes)
{
    // The test asks for 4 samples and expects to get exactly 4, so a device with a lower limit
    // must stop here.
    ASSERT_GE(GetGraphicsCaps().gles.maxSamples, 4);
    RenderSurfaceBase* msaa = MakeColor(64, 64, 4, false);
    EXPECT_EQ(msaa->samples, 4);
    RenderSurfaceBase* resolved = MakeColor(64, 64);
    SetTarget(msaa);
    ClearColor(kR, kG, kB, 1.0f);
    // Straight from the multisampled target (through a temporary) ...
    EXPECT_TRUE(AllPixels(Read(64, 64), 51, 102, 153, 255));
    // ... and resolved into a texture.
    device->ResolveColorSurface(msaa, resolved);
    // Read takes its pixels from the bound target, so the resolved surface has to be bound before
    // its contents can be checked.
    SetTarget(resolved);
    EXPECT_TRUE(AllPixels(Read(64, 64), 51, 102, 153, 255));
}

TEST_F(GLESDeviceTest, ResolvingDepthOrMissingBuffersWarns)
{
    ConsoleCapture console;
    RenderSurfaceBase* color = MakeColor(8, 8);
    RenderSurfaceBase* depth = MakeDepth(8, 8);
    // The depth surface is the source here, which takes the non-color path and its own warning.
    device->ResolveColorSurface(depth, color);
    EXPECT_EQ(console.CountOf("RenderTexture: Resolving non-color surfaces."), 1u);
    // Both surfaces are color surfaces this time, so the first check passes. The source was made
    // without multisampling, and the call ends in the warning about missing buffers instead.
    device->ResolveColorSurface(color, MakeColor(8, 8));
    EXPECT_EQ(console.CountOf("RenderTexture: Resolving NULL buffers."), 1u);
}

TEST_F(GLESDeviceTest, TheFirstBindAfterBeginFrameClearsToOpaqueBlack)
{
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    ASSERT_GT(back->width, 0);
    // No target was set before this clear, so it lands on the screen, which a new device has
    // bound. The read below confirms that the screen holds something other than black before the
    // frame begins.
    ClearColor(kR, kG, kB, 1.0f);
    EXPECT_TRUE(AllPixels(Read(16, 16), 51, 102, 153, 255));
    // Elsewhere for a while, then the frame begins on the screen.
    SetTarget(MakeColor(16, 16));
    // White differs from both the old screen colour and the expected black, so reading the wrong
    // target after BeginFrame cannot pass.
    ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    device->BeginFrame();
    EXPECT_TRUE(device->IsInsideFrame());
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), back);
    // Nothing was cleared or drawn since BeginFrame, so the black with alpha 255 comes from the
    // clear that the frame's first bind makes.
    EXPECT_TRUE(AllPixels(Read(16, 16), 0, 0, 0, 255));
    device->EndFrame();
    EXPECT_FALSE(device->IsInsideFrame());
}

TEST_F(GLESDeviceTest, AFrameBegunOnTheBoundScreenClearsItAtItsFirstUseOnly)
{
    RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    RenderSurfaceBase* backDepth = device->GetBackBufferDepthSurface();
    ClearColor(kR, kG, kB, 1.0f);
    ASSERT_TRUE(AllPixels(Read(16, 16), 51, 102, 153, 255));
    // The screen stays bound into the frame: its first use still clears.
    device->BeginFrame();
    EXPECT_TRUE(AllPixels(Read(16, 16), 0, 0, 0, 255));
    // Marks one corner red after the frame's clear has been spent. If returning to the screen
    // cleared it again, this corner would turn black.
    device->SetScissorRect(RectInt{0, 0, 8, 8});
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    device->DisableScissor();
    // To a render texture and back: the screen keeps what was drawn.
    SetTarget(MakeColor(16, 16));
    ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    SetTarget(back, backDepth);
    const std::vector<uint8_t> bytes = Read(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const uint8_t* p = Pixel(bytes, 16, x, y);
            const bool corner = x < 8 && y < 8;
            // Red in the corner and black elsewhere rules out a second clear, and also rules out
            // the white of the render texture showing up on the screen.
            ASSERT_TRUE(p[0] == (corner ? 255 : 0) && p[1] == 0 && p[2] == 0 && p[3] == 255) << x << "," << y;
        }
    device->EndFrame();
}

TEST_F(GLESDeviceTest, AnEightBitTargetReadsBackIntoHalfAndFloatImages)
{
    SetTarget(MakeColor(16, 16));
    ClearColor(kR, kG, kB, 1.0f);
    // Halves, checked through the blitter's way back to bytes.
    Image half(16, 16, kTexFormatRGBAHalf);
    ASSERT_TRUE(device->ReadbackImage(half, 0, 0, 16, 16, 0, 0));
    std::vector<uint8_t> bytes(16 * 16 * 4, 0);
    ImageReference rgba(16, 16, 16 * 4, kTexFormatRGBA32, bytes.data());
    // A half cannot hold 0.2 exactly, but near that value its steps are 1/8192. Scaled by 255 the
    // error is below 0.02, so rounding still gives 51.
    BlitImage(rgba, half);
    EXPECT_TRUE(AllPixels(bytes, 51, 102, 153, 255));
    // Floats in both channel orders, into a part of a wider image.
    for (TextureFormat format : {kTexFormatRGBAFloat, kTexFormatARGBFloat})
    {
        Image image(12, 4, format);
        // A pixel is four floats, 16 bytes. The columns outside the copy are expected to read as
        // zero below, so the whole image has to be zeroed first.
        std::memset(image.GetImageData(), 0, size_t(12) * 4 * 16);
        ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 8, 4, 2, 0)) << format;
        // With alpha first, the colour channels start at index 1; otherwise they start at 0 and
        // alpha is at 3. Blue is two after red in both orders, which is why redAt + 2 works for
        // either format.
        const int alphaAt = format == kTexFormatARGBFloat ? 0 : 3, redAt = format == kTexFormatARGBFloat ? 1 : 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x)
            {
                const float* p = reinterpret_cast<const float*>(image.GetRowPtr(y)) + x * 4;
                const bool inside = x >= 2 && x < 10;
                ASSERT_NEAR(p[redAt], inside ? 0.2f : 0.0f, 1e-6f) << format << " " << x << "," << y;
                ASSERT_NEAR(p[redAt + 2], inside ? 0.6f : 0.0f, 1e-6f);
                // Compares two booleans: alpha must be about 1 inside columns 2 to 9 and must stay
                // near 0 outside them.
                ASSERT_EQ(p[alphaAt] > 0.99f, inside);
            }
    }
}

TEST_F(GLESDeviceTest, ARepeatedSetRenderTargetsMakesNoGLCall)
{
    RenderSurfaceBase* color = MakeColor(32, 32);
    // Taken as a baseline because the counter may already have moved during set-up; the check
    // below looks at the difference.
    const int changes = device->GetFrameStats().m_Device.renderTargetChanges;
    GLCallCounting::Enable(device->GetApi().gl);
    SetTarget(color);
    // Drops the calls made by the first bind, so the total covers just the repeated one.
    GLCallCounting::Reset();
    SetTarget(color);
    EXPECT_EQ(GLCallCounting::Total(), 0u);
    GLCallCounting::Disable(device->GetApi().gl);
    // One more than the baseline, not two: the repeated call is not counted as a target change
    // either.
    EXPECT_EQ(device->GetFrameStats().m_Device.renderTargetChanges, changes + 1);
    // Binding a target also sets the viewport to its full size, and the skipped second call leaves
    // that in place.
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 32, 32}));
}

TEST_F(GLESDeviceTest, DestroyingTheActiveTargetSwitchesToTheScreen)
{
    ConsoleCapture console;
    RenderSurfaceBase* color = MakeColor(32, 32);
    SetTarget(color);
    ClearColor(kR, kG, kB, 1.0f);
    // The surface is still bound when it is destroyed. The device has to warn and rebind the
    // screen itself, or it would keep pointing at a destroyed surface.
    Destroy(color);
    EXPECT_EQ(console.CountOf("RenderTexture warning: Destroying active render texture. Switching to main context."),
              1u);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());
    // Green was not used before, so reading it back shows that clears and reads now really reach
    // the screen and not just that the record of the active surface changed.
    ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(AllPixels(Read(8, 8), 0, 255, 0, 255));
}

TEST_F(GLESDeviceTest, BlitRegionCopiesExactlyAndRestoresViewportAndScissor)
{
    RenderSurfaceBase* source = MakeColor(64, 64);
    SetTarget(source);
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // Leaves the source red in columns 0 to 31 and blue in columns 32 to 63, so the half that was
    // sampled can be told from the pixels.
    device->SetScissorRect(RectInt{0, 0, 32, 64});
    ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    device->DisableScissor();

    RenderSurfaceBase* destination = MakeColor(64, 64);
    SetTarget(destination);
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // All eight numbers of the viewport and scissor differ, so a swapped or partly restored field
    // shows. The 5 x 6 scissor is also on during the blit, which must still fill its whole 32 x 64
    // rectangle.
    device->SetViewport(RectInt{1, 2, 30, 40});
    device->SetScissorRect(RectInt{3, 4, 5, 6});
    GLESBlitter& blitter = device->GetFrameBuffer().GetBlitter();
    ASSERT_TRUE(blitter.Create(*device, 0));
    // The right half of the source into the left half of the destination.
    blitter.BlitRegion(*device, 64, 64, source->textureID, 32, 0, 32, 64, 0, 0, 32, 64);
    EXPECT_EQ(device->GetViewport(), (RectInt{1, 2, 30, 40}));
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{3, 4, 5, 6}));
    // The scissor was restored as enabled, and it is switched off here before the pixels are read.
    device->DisableScissor();
    const std::vector<uint8_t> bytes = Read(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const uint8_t* p = Pixel(bytes, 64, x, y);
            ASSERT_EQ(p[2], x < 32 ? 255 : 0) << x << "," << y;
            // Red must be zero everywhere, including column 31. Any blending with the source's red
            // half across the boundary at x = 32 would show here.
            ASSERT_EQ(p[0], 0);
            ASSERT_EQ(p[3], 255);
        }
}

TEST_F(GLESDeviceTest, GrabCopiesTheCurrentTargetExactly)
{
    RenderSurfaceBase* source = MakeColor(32, 32);
    SetTarget(source);
    ClearColor(kR, kG, kB, 1.0f);
    device->SetScissorRect(RectInt{0, 0, 8, 32});
    ClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    device->DisableScissor();
    // A viewport smaller than the target makes the restore visible: the grab covers the full 32 x
    // 32 and must put these values back.
    device->SetViewport(RectInt{2, 3, 20, 10});
    // The destination is created but not bound, so the source is still the current target that the
    // grab copies from.
    RenderSurfaceBase* destination = MakeColor(32, 32);
    device->GrabIntoRenderTexture(destination, nullptr, 0, 0, 32, 32);
    EXPECT_EQ(device->GetViewport(), (RectInt{2, 3, 20, 10}));
    SetTarget(destination);
    const std::vector<uint8_t> bytes = Read(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const uint8_t* p = Pixel(bytes, 32, x, y);
            if (x < 8)
                ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 0) << x << "," << y;
            else
                ASSERT_TRUE(p[0] == 51 && p[1] == 102 && p[2] == 153) << x << "," << y;
        }
    // Grabbing into the screen or nothing does nothing.
    device->GrabIntoRenderTexture(nullptr, nullptr, 0, 0, 8, 8);
    device->GrabIntoRenderTexture(device->GetBackBufferColorSurface(), nullptr, 0, 0, 8, 8);
}

TEST_F(GLESDeviceTest, ScreenshotsStayInsideTheScreen)
{
    ClearColor(kR, kG, kB, 1.0f);
    std::vector<uint8_t> bytes(8 * 8 * 4, 0);
    EXPECT_TRUE(device->CaptureScreenshot(0, 0, 8, 8, bytes.data()));
    EXPECT_TRUE(AllPixels(bytes, 51, 102, 153, 255));
    const RenderSurfaceBase* back = device->GetBackBufferColorSurface();
    // Starts 4 pixels before the right edge and asks for 8, so 4 columns would lie off the screen.
    // The request is refused as a whole, not cut to fit.
    EXPECT_FALSE(device->CaptureScreenshot(back->width - 4, 0, 8, 8, bytes.data()));
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 8, 8, nullptr));
}

// This test uses no fixture, so it makes its own device and has to destroy it at the end.
TEST(GLESDesktopTest, TheBlitterBuildsOnACoreContext)
{
    GfxDeviceGLES* device = MakeGLESDevice(3, 7);
    ASSERT_NE(device, nullptr);
    ConsoleCapture console;
    GLESBlitter& blitter = device->GetFrameBuffer().GetBlitter();
    EXPECT_TRUE(blitter.Create(*device, 1));
    // Create returning true is not enough: a shader message printed on the way also fails the
    // test, and the captured text is shown with the failure.
    EXPECT_EQ(console.CountOf("GLSL"), 0u) << console.Text();
    // Destroying the blitter needs the device, so it comes before the device is torn down.
    blitter.Destroy(*device);
    DestroyGLESDevice(device);
}

namespace
{
// Every shader fails to compile, with no log of its own to print.
PFNGLGETSHADERIVPROC g_RealGetShaderiv = nullptr;
// Stands in for glGetShaderiv in the entry table. A status of 0 reads as a failed compile and a
// log length of 0 as no log, while other queries go on to the real function. g_RealGetShaderiv
// must be set before this is installed, because those queries call through it.
void GL_APIENTRY FailEveryCompile(GLuint shader, GLenum name, GLint* value)
{
    if (name == GL_COMPILE_STATUS || name == GL_INFO_LOG_LENGTH)
        *value = 0;
    else
        g_RealGetShaderiv(shader, name, value);
}
} // namespace

TEST_F(GLESDeviceTest, ABlitterWhoseShadersBothFailReportsBothAndIsNotCreated)
{
    GLApiGLES& api = device->GetApi();
    const GLEntryPoints saved = api.gl;
    // The real pointer is taken before the table is changed. Taken afterwards it would be
    // FailEveryCompile itself, which would then call itself without end.
    g_RealGetShaderiv = api.gl.glGetShaderiv;
    api.gl.glGetShaderiv = &FailEveryCompile;
    GLESBlitter blitter;
    ConsoleCapture console;
    const bool created = blitter.Create(*device, 0);
    // Restored before the expectations, so the checks and the fixture's own clean-up run with the
    // real entry points.
    api.gl = saved;
    EXPECT_FALSE(created);
    EXPECT_EQ(blitter.program, 0u);
    // The fragment shader is checked too when the vertex shader failed.
    EXPECT_EQ(console.CountOf("GLSL compilation failed"), 2u) << console.Text();
}

TEST_F(GLESDeviceTest, CubeFacesAreClampedWhenAttached)
{
    const int id = device->CreateTextureID();
    RenderSurfaceBase* cube = device->CreateRenderColorSurface(id, 16, 16, 1, 1, 4, 0, 0);
    m_Surfaces.push_back(cube);
    // Pairs of requested and attached face. Faces run from 0 to 5, so -1 becomes 0, 7 becomes 5,
    // and 3 is in range and passes through.
    for (const auto& [face, attached] : {std::pair{-1, 0}, std::pair{7, 5}, std::pair{3, 3}})
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = cube;
        setup.colorCount = 1;
        setup.cubemapFace = face;
        device->SetRenderTargets(setup);
        ClearColor(kR, kG, kB, 1.0f);
        // No face enum has this value, so a query that fails and leaves it untouched cannot look
        // like a match.
        GLint value = -1;
        device->GetApi().gl.glGetFramebufferAttachmentParameteriv(
            GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &value);
        // The six cube face enums are consecutive from POSITIVE_X, so adding the index gives the
        // face: index 3 is NEGATIVE_Y.
        EXPECT_EQ(value, GLint(GL_TEXTURE_CUBE_MAP_POSITIVE_X + attached)) << face;
    }
}

TEST_F(GLESDeviceTest, DiscardedContentsAreInvalidatedWhenTheirSetupIsLeft)
{
    RenderSurfaceBase* color = MakeColor(16, 16);
    SetTarget(color);
    ClearColor(kR, kG, kB, 1.0f);
    GLCallCounting::Enable(device->GetApi().gl);
    // Marks the surface while it is still bound. The flag records that its contents are to be
    // dropped later, when the target is left.
    device->DiscardContents(color);
    EXPECT_EQ(color->discardOnUnbind, 1);
    EXPECT_EQ(color->loadAction, 2);
    // The count starts after the discard call, so the one invalidation expected below belongs to
    // the switch of targets.
    GLCallCounting::Reset();
    SetTarget(MakeColor(16, 16));
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glInvalidateFramebuffer), 1u);
    // The flag is used up by the switch, so leaving this surface another time does not invalidate
    // contents drawn since.
    EXPECT_EQ(color->discardOnUnbind, 0);
    GLCallCounting::Disable(device->GetApi().gl);
}

TEST_F(GLESDeviceTest, TheMainContextRecordComesBackForKeyOne)
{
    FrameBufferGLES* main = &device->GetFrameBuffer();
    // Contexts are looked up by the pointer's value as a key; 5 and 1 are plain numbers here and
    // do not point at anything. Key 5 is new and gets a record of its own.
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(5)));
    FrameBufferGLES* other = &device->GetFrameBuffer();
    EXPECT_NE(other, main);
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(&device->GetFrameBuffer(), main);
    // Going back to key 5 must find the record made earlier, not create another one.
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(5)));
    EXPECT_EQ(&device->GetFrameBuffer(), other);
    // Leaves the main record active, so the fixture's clean-up runs on the context it started
    // with.
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));
}

namespace
{
// A desktop core 4.5 device, where the driver has the named forms.
class GLESNamedFormsTest : public GLESDeviceTest
{
protected:
    // Replaces the base set-up without calling it, so the inherited device member is filled here
    // and no other device is made first.
    void SetUp() override
    {
        device = MakeGLESDevice(3, 13);
        ASSERT_NE(device, nullptr);
    }
};
} // namespace

// Objects are made by name, and buffers, renderbuffers and blits go
// through the named forms, with the bytes the bound forms give.
TEST_F(GLESNamedFormsTest, BuffersTargetsAndBlitsGoThroughTheNamedForms)
{
    // The call counts below mean something only when the named forms are in use, so another mode
    // stops the test here.
    ASSERT_EQ(GetGraphicsCaps().gles.directStateAccess, 2);
    GLApiGLES& api = device->GetApi();
    GLCallCounting::Enable(api.gl);
    GLCallCounting::Reset();
    GLuint buffer = api.CreateGLBuffer(kGLBufferArray, 16, nullptr, GL_DYNAMIC_DRAW);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Writes bytes 4 to 11 of the 16. The map below asks for the same range, so a lost offset in
    // either call would break the comparison.
    api.SetGLBufferSubData(buffer, kGLBufferArray, 4, 8, bytes);
    const void* mapped = api.MapGLBufferRange(buffer, kGLBufferArray, 4, 8, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped, bytes, 8), 0);
    // The mapped pointer ends with this call, so the comparison has to be done before it.
    api.UnmapGLBuffer(buffer, kGLBufferArray);
    api.DeleteGLBuffer(buffer);
    VertexBuffer* vertices = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(vertices, 0, 0, 8, bytes, 0);
    device->DeleteVertexBuffer(vertices);
    // One buffer comes from the direct call and one from the vertex buffer, which makes at least
    // two creations and two allocations.
    EXPECT_GE(GLCallCounting::Count(kGLEntry_glCreateBuffers), 2u);
    EXPECT_GE(GLCallCounting::Count(kGLEntry_glNamedBufferData), 2u);
    // Exactly one, from the direct call above: the vertex buffer's upload must hand its bytes over
    // together with the allocation.
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glNamedBufferSubData), 1u);
    for (GLEntryIndex bound : {kGLEntry_glGenBuffers, kGLEntry_glBufferData, kGLEntry_glBufferSubData,
                               kGLEntry_glMapBufferRange, kGLEntry_glUnmapBuffer})
        EXPECT_EQ(GLCallCounting::Count(bound), 0u) << bound;

    // Starts a fresh count, so the render target checks do not include the buffer calls above.
    GLCallCounting::Reset();
    RenderSurfaceBase* msaa = MakeColor(64, 64, 4, false);
    // Uses 4 samples like the color surface, since the attachments of one framebuffer must agree
    // on the sample count to be complete.
    RenderSurfaceBase* depth = MakeDepth(64, 64, 4);
    RenderSurfaceBase* resolved = MakeColor(64, 64);
    SetTarget(msaa, depth);
    ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    EXPECT_TRUE(AllPixels(Read(64, 64), 51, 102, 153, 255));
    device->ResolveColorSurface(msaa, resolved);
    SetTarget(resolved);
    EXPECT_TRUE(AllPixels(Read(64, 64), 51, 102, 153, 255));
    // These are lower bounds because reading a multisampled target goes through a temporary, which
    // can add objects and blits of its own.
    EXPECT_GE(GLCallCounting::Count(kGLEntry_glCreateRenderbuffers), 2u);
    EXPECT_GE(GLCallCounting::Count(kGLEntry_glCreateTextures), 1u);
    EXPECT_GE(GLCallCounting::Count(kGLEntry_glBlitNamedFramebuffer), 1u);
    // The old forms must stay at exactly zero; a single leftover bound call on any of these paths
    // fails the test, and the entry index is printed.
    for (GLEntryIndex bound : {kGLEntry_glGenRenderbuffers, kGLEntry_glGenTextures, kGLEntry_glBlitFramebuffer,
                               kGLEntry_glCheckFramebufferStatus})
        EXPECT_EQ(GLCallCounting::Count(bound), 0u) << bound;
    GLCallCounting::Disable(api.gl);
}
