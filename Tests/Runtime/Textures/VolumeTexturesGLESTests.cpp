// Cube maps and 3D textures uploaded on the OpenGL ES device and sampled
// back, one texel per pixel of a row.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>
#include <memory>

namespace
{
// Pixel i of the row samples face i in the device's face order.
constexpr char kCubeFaces[] = "!!GLES3\n"
                              "#ifdef VERTEX\n#version 300 es\n"
                              "in highp vec4 in_POSITION0;\n"
                              "void main() { gl_Position = in_POSITION0; }\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n#version 300 es\n"
                              "uniform lowp samplerCube _Cube;\nout lowp vec4 color;\n"
                              "void main() {\n"
                              "  int i = int(gl_FragCoord.x);\n"
                              "  highp vec3 d = vec3(0.0);\n"
                              "  highp float s = (i % 2 == 0) ? 1.0 : -1.0;\n"
                              "  if (i < 2) d.x = s; else if (i < 4) d.y = s; else d.z = s;\n"
                              "  color = texture(_Cube, d);\n"
                              "}\n"
                              "#endif\n";

// Pixel i of the row fetches texel (i & 1, (i >> 1) & 1, i >> 2).
constexpr char kVolumeTexels[] = "!!GLES3\n"
                                 "#ifdef VERTEX\n#version 300 es\n"
                                 "in highp vec4 in_POSITION0;\n"
                                 "void main() { gl_Position = in_POSITION0; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n#version 300 es\n"
                                 "uniform lowp sampler3D _Volume;\nout lowp vec4 color;\n"
                                 "void main() {\n"
                                 "  int i = int(gl_FragCoord.x);\n"
                                 "  color = texelFetch(_Volume, ivec3(i & 1, (i >> 1) & 1, i >> 2), 0);\n"
                                 "}\n"
                                 "#endif\n";

class VolumeTexturesGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The base set-up provides the device, so it runs first; the device then becomes the
        // global one before textures can be made.
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Cubemap>(), ClassOf<Texture3D>()});
        // With culling off, the quad is drawn whichever way its corners wind.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    }
    void TearDown() override
    {
        // Textures go while the global device is still set, then the programs, and the base class
        // takes the device down last.
        TearDownObjectModel();
        for (GpuProgram* program : m_Programs)
            delete program;
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    // Draws the row with the program over the texture and reads it back.
    std::vector<uint8_t> DrawRow(const char* source, int textureID, int width)
    {
        auto* outputs = new CreateGpuProgramOutput();
        // Kept for the fixture's lifetime, because the device is handed a raw pointer to the
        // parameters inside it.
        m_Outputs.emplace_back(outputs);
        GpuProgram* program = device->CreateGpuProgram(source, outputs);
        // A function that returns a value cannot use ASSERT. The empty row returned instead makes
        // the caller's size check fail before a pixel is read.
        EXPECT_NE(program, nullptr);
        if (program == nullptr)
            return {};
        m_Programs.push_back(program);
        // The one program holds both shader stages, so it is passed in slot 1 and slot 0 stays
        // null.
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs->params.get()};
        const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
        device->SetShadersThreadable(programs, parameters, values);
        // An own target: the back buffer's size is the display's.
        SetTarget(MakeColor(width, 1));
        // One fragment per texel: gl_FragCoord.x is 0.5, 1.5 and so on, which the shaders truncate
        // to 0, 1 and on.
        device->SetViewport(RectInt{0, 0, width, 1});
        // Cleared to alpha 0 while each expected colour has alpha 255, so a pixel that was not
        // drawn cannot pass.
        ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        const GfxTextureBinding binding{0, 0, textureID};
        device->SetTextures(1, 1, &binding);
        device->ImmediateBegin(kPrimitiveQuads);
        // The vertex shaders pass positions through unchanged, so these corners are already in
        // clip space and cover the whole target.
        device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
        device->ImmediateEnd();
        bool ok = false;
        std::vector<uint8_t> row = Read(width, 1, &ok);
        EXPECT_TRUE(ok);
        return row;
    }

    std::vector<GpuProgram*> m_Programs;
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> m_Outputs;
};

// All eight colours differ, so swapped faces or texels cannot go unnoticed. The cube uses the
// first six, the volume all of them.
constexpr uint8_t kColors[8][4] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},   {255, 255, 0, 255},
                                   {0, 255, 255, 255}, {255, 0, 255, 255}, {40, 80, 120, 255}, {200, 100, 50, 255}};
} // namespace

TEST_F(VolumeTexturesGLESTest, SixColouredFacesReadTheirColours)
{
    Cubemap* cube = Cubemap::CreateCubemapFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(cube->InitTexture(4, 4, kTexFormatRGBA32, 0, 6, -1, 0));
    cube->SetFilterMode(0);
    SharedTextureData* store = cube->GetSharedTextureData();
    // Each face is filled with a single colour, 16 texels of 4 bytes, so the result tells which
    // face was hit and not which texel. MipOffset finds each face, so no spacing is assumed.
    for (int face = 0; face < 6; ++face)
        for (int texel = 0; texel < 16; ++texel)
            std::memcpy(store->GetData() + store->MipOffset(face, 0) + texel * 4, kColors[face], 4);
    // The pixels were written straight into the shared store; the device gets them only through
    // this call.
    cube->UpdateImageDataDontTouchMipmap();
    ASSERT_TRUE(cube->IsUploaded());
    const std::vector<uint8_t> row = DrawRow(kCubeFaces, cube->GetTextureID(), 6);
    ASSERT_EQ(row.size(), 24u);
    // Even pixels look along the positive axis and odd ones along the negative. Pixel 3 has s = -1
    // on y, so it must read the colour of face 3, yellow.
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(std::memcmp(Pixel(row, 6, face, 0), kColors[face], 4), 0) << "face " << face;
}

TEST_F(VolumeTexturesGLESTest, AVolumeReadsItsTexelsBySlice)
{
    ASSERT_TRUE(GetGraphicsCaps().has3DTextures);
    Texture3D* volume = Texture3D::CreateTexture3DFromCode(AwakeFromLoadMode(4), kMemTexture);
    ASSERT_TRUE(volume->InitTexture(2, 2, 2, kTexFormatRGBA32, false));
    volume->SetFilterMode(0);
    // The table is 8 * 4 = 32 bytes, exactly the 2 x 2 x 2 RGBA texels. They lie with x fastest,
    // then y, then the slice: texel 5 is (1, 0, 1), since 1 + 0 * 2 + 1 * 4 = 5.
    std::memcpy(volume->GetImageDataPointer(), kColors, sizeof(kColors));
    ASSERT_TRUE(volume->UploadTexture(false));
    const std::vector<uint8_t> row = DrawRow(kVolumeTexels, volume->GetTextureID(), 8);
    // Eight pixels of 4 bytes; checked first because the loop reads that far.
    ASSERT_EQ(row.size(), 32u);
    for (int texel = 0; texel < 8; ++texel)
        EXPECT_EQ(std::memcmp(Pixel(row, 8, texel, 0), kColors[texel], 4), 0) << "texel " << texel;
}
