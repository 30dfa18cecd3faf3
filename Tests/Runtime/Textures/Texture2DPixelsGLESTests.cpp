// Pixels read back from a render texture on the OpenGL ES device into a 2D
// texture, then sent back with Apply and sampled.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>
#include <vector>

namespace
{
// Makes the device that GLESDeviceTest sets up the global one and owns the programs made through
// UseProgram, so drawing, read-back and sampling in a test share one device.
class Texture2DPixelsGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<RenderTexture>()});
        // Culling is off, so a quad is drawn whichever way its corners turn.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    }
    void TearDown() override
    {
        // The target stops being the active one before the object model destroys it. The programs
        // go next and the base's device last, since deleting a program still needs the device.
        RenderTexture::SetActive(nullptr);
        TearDownObjectModel();
        for (GpuProgram* program : m_Programs)
            delete program;
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    void UseProgram(const char* source)
    {
        // Replacing the outputs frees the parameters of the program set before, so nothing may be
        // drawn with that program after this point.
        m_Outputs = std::make_unique<CreateGpuProgramOutput>();
        GpuProgram* program = device->CreateGpuProgram(source, m_Outputs.get());
        // A failure here returns from this helper but not from the test, which then draws with
        // whatever program was set before.
        ASSERT_NE(program, nullptr);
        // Each program lives until tear-down: the device may still hold the last one set.
        m_Programs.push_back(program);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, m_Outputs->params.get()};
        const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
        device->SetShadersThreadable(programs, parameters, values);
    }
    void Quad(float x0, float y0, float x1, float y1)
    {
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
        device->ImmediateVertex(x0, y0, 0.0f);
        device->ImmediateVertex(x1, y0, 0.0f);
        device->ImmediateVertex(x1, y1, 0.0f);
        device->ImmediateVertex(x0, y1, 0.0f);
        device->ImmediateEnd();
    }

    std::vector<GpuProgram*> m_Programs;
    std::unique_ptr<CreateGpuProgramOutput> m_Outputs;
};

TEST_F(Texture2DPixelsGLESTest, ReadPixelsCopiesTheTargetAndApplySendsItBack)
{
    auto* target =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    target->Reset();
    target->WakeAfterLoad(kAwakeMadeInCode);
    target->SetWidth(16);
    target->SetHeight(8);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    // As bytes the clear colour is 51, 102, 153, 255, for instance 0.4 x 255 = 102.
    ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    UseProgram(kVertexColor);
    device->ImmediateBegin(kPrimitiveQuads);
    // The red quad spans -1 to 0 on both axes, which on a 16 x 8 target is columns 0 to 7 of rows
    // 0 to 3.
    device->ImmediateColor(1.0f, 0.0f, 0.0f, 1.0f);
    device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
    device->ImmediateVertex(0.0f, -1.0f, 0.0f);
    device->ImmediateVertex(0.0f, 0.0f, 0.0f);
    device->ImmediateVertex(-1.0f, 0.0f, 0.0f);
    device->ImmediateEnd();

    // From x -2: the first two columns of the rectangle lie outside and are
    // cut; the rest lands at destination column 1.
    auto* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(texture->InitTexture(16, 8, kTexFormatARGB32));
    ImageReference image;
    ASSERT_TRUE(texture->GetImageReference(image));
    // Zeroing the image first lets column 0, which the read-back must leave alone, be told apart
    // from copied pixels.
    image.ClearImage(ColorRGBA32(0, 0, 0, 0));
    ConsoleCapture console;
    texture->ReadPixels(0, -2, 0, 16, 8, 1, 0, false, false);
    EXPECT_EQ(console.Text(), "");
    ColorRGBA32 c;
    ASSERT_TRUE(texture->GetPixels32(0, 0, 1, 1, 0, &c));
    EXPECT_EQ(c, ColorRGBA32(0, 0, 0, 0));
    ASSERT_TRUE(texture->GetPixels32(1, 0, 1, 1, 0, &c));
    EXPECT_EQ(c, ColorRGBA32(255, 0, 0, 255));
    // Sixteen columns less the two cut leave 14, written to columns 1 to 14. Column 14 comes from
    // source column 13, right of the red quad.
    ASSERT_TRUE(texture->GetPixels32(14, 7, 1, 1, 0, &c));
    EXPECT_EQ(c, ColorRGBA32(51, 102, 153, 255));

    // Flipped: the red corner goes to the top rows.
    texture->ReadPixels(0, 0, 0, 16, 8, 0, 0, true, false);
    // Source row 0 is now in row 7, and source row 7, in the clear colour, is in row 0.
    ASSERT_TRUE(texture->GetPixels32(0, 7, 1, 1, 0, &c));
    EXPECT_EQ(c, ColorRGBA32(255, 0, 0, 255));
    ASSERT_TRUE(texture->GetPixels32(0, 0, 1, 1, 0, &c));
    EXPECT_EQ(c, ColorRGBA32(51, 102, 153, 255));

    // A pixel set on the processor reaches the device with Apply.
    texture->SetPixel(0, 15, 0, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    texture->Apply(false, false);
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    device->SetViewport(RectInt{0, 0, 16, 8});
    ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    UseProgram(kTexelFetch);
    const GfxTextureBinding binding{0, 0, texture->GetTextureID()};
    device->SetTextures(1, 1, &binding);
    Quad(-1.0f, -1.0f, 1.0f, 1.0f);
    const std::vector<uint8_t> drawn = Read(16, 8);
    const uint8_t green[4] = {0, 255, 0, 255};
    const uint8_t red[4] = {255, 0, 0, 255};
    // Green shows that the write made on the processor arrived, and red in the other corner that
    // the flipped read-back went along with it in the same Apply.
    EXPECT_EQ(std::memcmp(Pixel(drawn, 16, 15, 0), green, 4), 0);
    EXPECT_EQ(std::memcmp(Pixel(drawn, 16, 0, 7), red, 4), 0);
}
} // namespace
