// A render texture on the OpenGL ES device: drawn into as the active
// target, then sampled onto the back buffer, pixel-exact.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>

namespace
{
class RenderTextureGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The base runs first, as the lines after it use `device`.
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
        // With culling off, the winding of a quad cannot decide whether it is drawn.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    }
    void TearDown() override
    {
        // Goes from users to owner: the target is unbound, the objects and programs are destroyed
        // while the device is still installed, and the base fixture ends last.
        RenderTexture::SetActive(nullptr);
        TearDownObjectModel();
        for (GpuProgram* program : m_Programs)
            delete program;
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    // Compiles the source and makes it the current program. The fixture keeps both the program and
    // its outputs until the test ends, because the device is handed pointers to them.
    void UseProgram(const char* source)
    {
        auto* outputs = new CreateGpuProgramOutput();
        m_Outputs.emplace_back(outputs);
        GpuProgram* program = device->CreateGpuProgram(source, outputs);
        ASSERT_NE(program, nullptr);
        m_Programs.push_back(program);
        // The program goes into slot 1; slot 0 and the slots after it are null.
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs->params.get()};
        const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
        device->SetShadersThreadable(programs, parameters, values);
    }
    // Takes corners in clip space, where -1 to 1 spans the viewport. The colour is set before the
    // vertices because it applies to those that follow.
    void Quad(float x0, float y0, float x1, float y1, float r, float g, float b)
    {
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateColor(r, g, b, 1.0f);
        device->ImmediateVertex(x0, y0, 0.0f);
        device->ImmediateVertex(x1, y0, 0.0f);
        device->ImmediateVertex(x1, y1, 0.0f);
        device->ImmediateVertex(x0, y1, 0.0f);
        device->ImmediateEnd();
    }

    std::vector<GpuProgram*> m_Programs;
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> m_Outputs;
};
} // namespace

TEST_F(RenderTextureGLESTest, ARenderedTextureIsSampledWithItsExactColours)
{
    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    texture->Reset();
    texture->WakeAfterLoad(kAwakeMadeInCode);
    // The sides differ, so a swap of width and height would show in the viewport and the pixels.
    texture->SetWidth(16);
    texture->SetHeight(8);
    ASSERT_TRUE(RenderTexture::SetActive(texture));
    ASSERT_TRUE(texture->IsCreated());
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), texture->GetColorSurface());
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 16, 8}));

    // The clear colour, and the lower-left quarter orange.
    ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    UseProgram(kVertexColor);
    // From -1 to 0 on both axes covers columns 0 to 7 and rows 0 to 3 of the 16 x 8 target. Green
    // is 128/255 so that it lands on byte 128 exactly.
    Quad(-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, 128.0f / 255.0f, 0.0f);
    const std::vector<uint8_t> rendered = Read(16, 8);
    const uint8_t orange[4] = {255, 128, 0, 255};
    // The clear colour in bytes: 0.2 x 255 = 51, 0.4 x 255 = 102, 0.6 x 255 = 153.
    const uint8_t cleared[4] = {51, 102, 153, 255};
    EXPECT_EQ(std::memcmp(Pixel(rendered, 16, 0, 0), orange, 4), 0);
    EXPECT_EQ(std::memcmp(Pixel(rendered, 16, 15, 7), cleared, 4), 0);
    // Column 9 lies just right of the quad but in its rows, so this checks the quad's right edge.
    EXPECT_EQ(std::memcmp(Pixel(rendered, 16, 9, 1), cleared, 4), 0);

    // The texture has to stop being the target before it is sampled, since OpenGL ES leaves
    // reading from the texture being drawn into undefined.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    // The same 16 x 8 size as the texture gives one texel to each pixel.
    device->SetViewport(RectInt{0, 0, 16, 8});
    // Clears alpha to 0, while the rendered pixels have 255, so a spot the quad failed to cover
    // would differ.
    ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    UseProgram(kTexelFetch);
    const GfxTextureBinding binding{0, 0, texture->GetTextureID()};
    device->SetTextures(1, 1, &binding);
    Quad(-1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(Read(16, 8), rendered);
}

TEST_F(RenderTextureGLESTest, ADeviceResourceReleaseLeavesEveryRenderTextureUncreatedAndReadyToDrawAgain)
{
    RenderTexture* textures[2] = {};
    for (RenderTexture*& texture : textures)
    {
        texture =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
        texture->Reset();
        texture->WakeAfterLoad(kAwakeMadeInCode);
        texture->SetWidth(16);
        texture->SetHeight(8);
        texture->SetDepthFormat(0);
        ASSERT_TRUE(texture->Create());
    }
    // One texture is active and the other idle during the release, so both states are covered.
    ASSERT_TRUE(RenderTexture::SetActive(textures[1]));

    device->InitializeDeviceState();
    // The shell makes the context current again once it has been made anew.
    device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(1)));

    for (RenderTexture* texture : textures)
    {
        EXPECT_FALSE(texture->IsCreated());
        EXPECT_EQ(texture->GetWidth(), 16);
        EXPECT_EQ(texture->GetHeight(), 8);
        EXPECT_EQ(texture->GetDepthFormat(), 0);
    }
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), device->GetBackBufferColorSurface());

    // Made again on use, and drawn into.
    device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    ASSERT_TRUE(RenderTexture::SetActive(textures[0]));
    ASSERT_TRUE(textures[0]->IsCreated());
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    UseProgram(kVertexColor);
    Quad(-1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    const std::vector<uint8_t> rendered = Read(16, 8);
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    EXPECT_EQ(std::memcmp(Pixel(rendered, 16, 0, 0), green, 4), 0);
    EXPECT_EQ(std::memcmp(Pixel(rendered, 16, 15, 7), blue, 4), 0);
}
