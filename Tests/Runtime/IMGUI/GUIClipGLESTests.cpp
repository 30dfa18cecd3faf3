// The clip shaders on Mesa: a quad drawn over the whole target through the
// built-in clip shaders keeps only the pixels inside the published clip rect.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Width and height differ, so swapped axes would show up as wrong pixels.
constexpr int kWidth = 16;
constexpr int kHeight = 8;

// The level-2 program text of a built-in shader, as the shader file holds it.
std::string Gles3ProgramOf(const char* fileName)
{
    const std::string_view text = FindBuiltinShaderText(fileName);
    // The match includes the opening quote, which the result leaves out, and the text runs to the
    // next quote, so a program must not contain one. With the quotes at 2 and 14, substr(3, 11)
    // returns the marker line and the program after it. A shader without the marker gives an empty
    // string.
    const size_t start = text.find("\"!!GLES3\n");
    if (start == std::string_view::npos)
        return {};
    const size_t end = text.find('"', start + 1);
    return std::string(text.substr(start + 1, end - start - 1));
}

// Makes the test's device the registered one for the length of a test and draws with real shader
// programs. Textures and programs are collected as they are made and released in TearDown, while
// the device still exists.
class GUIClipGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // The clip rect goes to the registered device's built-in values.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(device);
        // Property names and the pass context are global and may be there already, so each is made
        // only if missing. m_OwnContext remembers who made the context, so that TearDown destroys
        // only its own.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        if (GetShaderPassContext() == nullptr)
        {
            CreateShaderPassContext();
            m_OwnContext = true;
        }
        // With culling off the quad is drawn whichever way its corners wind; the flipped
        // projection used below reverses them.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    }
    void TearDown() override
    {
        for (int id : m_Textures)
            device->DeleteTexture(id);
        m_Programs.clear();
        if (m_OwnContext)
            DestroyShaderPassContext();
        // Put back before the base TearDown, so the global pointer is not left on this test's
        // device.
        SetGfxDevice(m_Previous);
        GLESDeviceTest::TearDown();
    }
    int Upload(int width, int height, int format, const std::vector<uint8_t>& texels)
    {
        const int id = device->CreateTextureID();
        device->UploadTexture2D(id, 2, texels.data(), int(texels.size()), width, height, format, 1, 0, 0, 0);
        device->SetTextureParams(id, 2, 0, 1, 0, 0.0f, false, 0);
        m_Textures.push_back(id);
        return id;
    }
    // Draws a white quad over the whole target through the shader, with the
    // clip texture and rect taken from the global properties.
    std::vector<uint8_t> DrawThrough(const char* shaderFile)
    {
        const std::string source = Gles3ProgramOf(shaderFile);
        EXPECT_FALSE(source.empty()) << shaderFile;
        auto outputs = std::make_unique<CreateGpuProgramOutput>();
        std::unique_ptr<GpuProgram> program(device->CreateGpuProgram(source.c_str(), outputs.get()));
        EXPECT_NE(program, nullptr) << shaderFile;
        // The checks above do not stop the function, because a fatal assertion cannot be used
        // where a value is returned. An empty result tells the caller that the draw failed.
        if (program == nullptr)
            return {};
        // Done before the size is read and the values are filled in below.
        outputs->params->PrepareIfChanged();
        const GpuProgramParameters& parameters = *outputs->params;
        Shading::PropertySheet sheet;
        Shading::SheetTexture white;
        // The texture must have been uploaded by the test before this call.
        white.textureID = m_White;
        sheet.SetTextureWithScaleOffset(FastPropertyName{"_MainTex"}, &white, 1, 1, 0, 0);
        sheet.SetVector(FastPropertyName{"_Color"}, Vector4f(1, 1, 1, 1));
        // The lower bound keeps a negative size from turning into a huge unsigned one, and the 16
        // extra bytes keep data() usable when the shader has no values.
        std::vector<uint8_t> values(size_t(std::max(parameters.GetValuesSize(), 0)) + 16, 0);
        // The local sheet supplies the texture and colour, while the pass context supplies the
        // global properties, the clip texture among them.
        parameters.PrepareValues(&sheet, GetShaderPassContext(), values.data(), values.data(), nullptr, nullptr);

        device->SetViewport(RectInt{0, 0, kWidth, kHeight});
        // Cleared to zero alpha, so a pixel that the clip removes reads back as 0.
        ClearColor(0, 0, 0, 0);
        Matrix4x4f projection;
        // Bottom is the height and top is 0, so the vertices below are in pixels with y running
        // down.
        projection.SetOrthographic(0, float(kWidth), float(kHeight), 0, -1, 100);
        device->SetProjectionMatrix(projection);
        device->SetViewMatrix(Matrix4x4f().SetIdentity());
        device->SetWorldMatrix(Matrix4x4f().SetIdentity());
        // Slot 0 stays empty; the program, its parameters and its values all sit at index 1, and
        // the three arrays must agree on that.
        GpuProgram* programs[kShaderStageCount] = {nullptr, program.get()};
        const GpuProgramParameters* sets[kShaderStageCount] = {nullptr, &parameters};
        const uint8_t* blocks[kShaderStageCount] = {nullptr, values.data()};
        device->SetShadersThreadable(programs, sets, blocks);
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateColor(1, 1, 1, 1);
        // One coordinate serves all four corners, since the texture is a single white texel.
        device->ImmediateTexCoordAll(0.5f, 0.5f, 0);
        device->ImmediateVertex(0, 0, 0);
        device->ImmediateVertex(float(kWidth), 0, 0);
        device->ImmediateVertex(float(kWidth), float(kHeight), 0);
        device->ImmediateVertex(0, float(kHeight), 0);
        device->ImmediateEnd();
        std::vector<uint8_t> pixels = Read(kWidth, kHeight);
        // The device was handed raw pointers to these, so they are kept beyond this call instead
        // of being freed on return.
        m_Programs.push_back(std::move(program));
        m_Outputs.push_back(std::move(outputs));
        return pixels;
    }

    GfxDevice* m_Previous = nullptr;
    int m_White = 0;
    bool m_OwnContext = false;
    std::vector<int> m_Textures;
    std::vector<std::unique_ptr<GpuProgram>> m_Programs;
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> m_Outputs;
};
} // namespace

TEST_F(GUIClipGLESTest, BackgroundsAndTextKeepOnlyThePixelsInsideTheClipRect)
{
    m_White = Upload(1, 1, kTexFormatRGBA32, {255, 255, 255, 255});
    unsigned char clip[16 * 16];
    BuildGUIClipTexels(clip);
    const int clipTexture = Upload(16, 16, kTexFormatAlpha8, std::vector<uint8_t>(clip, clip + 16 * 16));
    GetShaderPassContext()->properties.SetTextureByID(FastPropertyName{"_GUIClipTexture"}, clipTexture, 16, 16,
                                                      1.0f / 16, 1.0f / 16, 1, 1);
    // Centred, so the answer does not depend on which way rows run.
    SetGUIClipRect(Rectf(4, 2, 8, 4));

    for (const char* shader : {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader"})
    {
        const std::vector<uint8_t> pixels = DrawThrough(shader);
        // Stops here if the draw failed, since the loop below would otherwise read from an empty
        // vector.
        ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4)) << shader;
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // The rect starts at 4, 2 and is 8 wide and 4 high, so it covers columns 4 to 11
                // and rows 2 to 5, which is 32 of the 128 pixels. The upper bounds are exclusive.
                const bool in = x >= 4 && x < 12 && y >= 2 && y < 6;
                const uint8_t alpha = Pixel(pixels, kWidth, x, y)[3];
                EXPECT_EQ(alpha, in ? 255 : 0) << shader << " at " << x << ", " << y;
                (in ? inside : outside) += 1;
            }
        EXPECT_EQ(inside, 32);
        EXPECT_EQ(outside, kWidth * kHeight - 32);
    }
    // A rect over the whole target clips nothing.
    SetGUIClipRect(Rectf(0, 0, kWidth, kHeight));
    // Shows that the zeros seen outside the smaller rect came from the clip and not from a quad
    // that missed part of the target.
    const std::vector<uint8_t> all = DrawThrough("Internal-GUITextureClip.shader");
    ASSERT_FALSE(all.empty());
    EXPECT_TRUE(AllPixels(all, 255, 255, 255, 255));
}
