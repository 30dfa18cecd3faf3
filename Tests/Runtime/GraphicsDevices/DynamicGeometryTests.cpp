// Dynamic geometry on a real context: a chunk of the dynamic vertex buffer
// and immediate-mode quads, read back pixel-exact.
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>

namespace
{
// Draws shapes with known edges on a 64x64 target and compares the pixels read back byte for byte.
// SetUp binds the target, a raster state without culling and one program, so a test only clears,
// submits geometry and calls ExpectHalf. Both tests loop twice and end each pass with
// ResetDynamicVBOFrame, which closes the frame for the dynamic buffer.
class DynamicGeometryTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetTarget(MakeColor(64, 64));
        device->SetViewport(RectInt{0, 0, 64, 64});
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
        program = device->CreateGpuProgram(kVertexColor, &outputs);
        ASSERT_NE(program, nullptr);
        // One program object holds both the vertex and fragment code, so a single slot is filled
        // and the other stays null.
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, outputs.params.get()};
        const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
        device->SetShadersThreadable(programs, parameters, values);
    }
    void TearDown() override
    {
        // The program goes before the base class destroys the device that made it. Deleting null
        // is harmless if creation failed.
        delete program;
        GLESDeviceTest::TearDown();
    }
    // Lower-left or right half of the target in the given colour, the rest
    // the clear colour.
    void ExpectHalf(bool lowerLeftTriangle, const uint8_t rgba[4])
    {
        const std::vector<uint8_t> pixels = Read(64, 64);
        const uint8_t blue[4] = {0, 0, 255, 255};
        for (int y = 0; y < 64; y += 7)
            for (int x = 0; x < 64; x += 7)
            {
                // The edges cross pixel 32, and a narrow band around them is left unjudged. With
                // steps of 7 the nearest samples are x + y = 28 and 35 for the triangle, x = 28
                // and 35 for the half. Small y counts as low, so row 0 must be the bottom row.
                const bool inside = lowerLeftTriangle ? x + y < 30 : x >= 33;
                const bool outside = lowerLeftTriangle ? x + y > 34 : x <= 30;
                if (!inside && !outside)
                    continue;
                EXPECT_EQ(std::memcmp(Pixel(pixels, 64, x, y), inside ? rgba : blue, 4), 0) << x << "," << y;
            }
    }

    GpuProgram* program = nullptr;
    CreateGpuProgramOutput outputs;
};
} // namespace

TEST_F(DynamicGeometryTest, ChunkTriangleDrawsItsVertexColours)
{
    struct Vertex
    {
        float position[3];
        uint8_t color[4];
    };
    DynamicVBO& vbo = device->GetDynamicVBO();
    const uint8_t orange[4] = {255, 128, 0, 255};
    // Two frames: the second reuses the first frame's buffer.
    for (int frame = 0; frame < 2; ++frame)
    {
        // Clearing again in each pass keeps the second from passing on pixels left by the first.
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(sizeof(Vertex), 3, 0, kPrimitiveTriangles, chunk));
        const Vertex triangle[3] = {{{-1, -1, 0}, {255, 128, 0, 255}},
                                    {{0, -1, 0}, {255, 128, 0, 255}},
                                    {{-1, 0, 0}, {255, 128, 0, 255}}};
        std::memcpy(chunk.vertexPointer, triangle, sizeof(triangle));
        vbo.ReleaseChunk(chunk, 3, 0);
        ChannelInfoLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        // Colour starts at byte 12, after three 4-byte floats, and has four components. Position
        // supplies three, and GL sets the missing w to 1.
        layout.channels[2] = ChannelInfo{0, 12, 2, 4};
        vbo.DrawChunk(chunk, outputs.channels->ToInputMap(), device->GetVertexDeclaration(layout));
        ExpectHalf(true, orange);
        device->ResetDynamicVBOFrame();
    }
    // A second buffer here would mean the frame reset did not make the first one reusable.
    EXPECT_EQ(static_cast<GenericDynamicVBO&>(vbo).GetVertexBuffers().size(), 1u);
}

TEST_F(DynamicGeometryTest, ImmediateQuadDrawsFromItsOwnBufferAndFromTheDynamicBuffer)
{
    const uint8_t green[4] = {0, 255, 0, 255};
    for (int dynamic = 0; dynamic < 2; ++dynamic)
    {
        GetGraphicsCaps().immediateUsesDynamicVBO = uint8_t(dynamic);
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
        // The x range 0 to 1 in clip space covers pixel columns 32 to 63, over the full height.
        device->ImmediateVertex(0.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        device->ImmediateVertex(0.0f, 1.0f, 0.0f);
        device->ImmediateEnd();
        ExpectHalf(false, green);
        device->ResetDynamicVBOFrame();
    }
}
