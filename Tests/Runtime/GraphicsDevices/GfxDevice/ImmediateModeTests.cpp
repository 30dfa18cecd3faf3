// Immediate mode and the immediate shapes over a device with memory
// buffers: buffer-full splits, strip continuation, quads, and the chunk path.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDevice/ImmediateMode.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The caps are global and the quad test switches two of its flags on, so they are reset on both
// sides of each test. The device is a member, so it exists before SetUp and outlives TearDown.
class ImmediateModeTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }

    float X(const RecordingDevice::Draw& draw, int vertex) const { return device.VertexAt<float>(draw, vertex); }
    // Stores each vertex's number in its x coordinate, so that X() on a recorded draw tells which
    // of the submitted vertices it received.
    void Vertices(int count)
    {
        for (int i = 0; i < count; ++i)
            device.ImmediateVertex(float(i), 0.0f, 0.0f);
    }

    RecordingDevice device;
};
} // namespace

TEST_F(ImmediateModeTest, ListsSplitAtTheBufferSizeAndStripsRepeatTheirLastTwoVertices)
{
    device.ImmediateBegin(kPrimitiveTriangles);
    Vertices(1000);
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 2u);
    // 768 is a multiple of 3, so the split falls between two triangles of the list and nothing has
    // to be repeated. The remaining 1000 - 768 = 232 vertices go into the second draw.
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 768);
    EXPECT_EQ(device.m_Draws[1].range.vertexCount, 232);
    EXPECT_EQ(X(device.m_Draws[1], 0), 768.0f);

    device.m_Draws.clear();
    device.ImmediateBegin(kPrimitiveTriangleStrip);
    Vertices(1000);
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 2u);
    const RecordingDevice::Draw& second = device.m_Draws[1];
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 768);
    EXPECT_EQ(second.range.topology, kPrimitiveTriangleStrip);
    // A strip of 1000 vertices has 998 triangles. The first draw covers 768 - 2 = 766 and the
    // second 234 - 2 = 232, which adds up. Without the two repeated vertices, the two triangles
    // that span the split would be lost.
    EXPECT_EQ(second.range.vertexCount, 2 + 232);
    EXPECT_EQ(X(second, 0), 766.0f); // the 767th vertex
    EXPECT_EQ(X(second, 1), 767.0f); // the 768th
    EXPECT_EQ(X(second, 2), 768.0f);
}

TEST_F(ImmediateModeTest, VertexCarriesTheCurrentAttributesAndDefaultsAfterBegin)
{
    device.ImmediateColor(0.0f, 0.0f, 0.0f, 0.0f); // before Begin: reset by it
    device.ImmediateVertex(9.0f, 9.0f, 9.0f);      // before Begin: ignored
    device.ImmediateBegin(kPrimitivePoints);
    device.ImmediateBegin(kPrimitiveLines); // ignored: the points go on
    device.ImmediateNormal(0.0f, 1.0f, 0.0f);
    // Sets all the texture sets at once; the next call then replaces set 2 alone, so the order of
    // the two matters.
    device.ImmediateTexCoordAll(0.25f, 0.5f, 0.75f);
    device.ImmediateTexCoord(2, 1.0f, 2.0f, 3.0f);
    device.ImmediateTexCoord(4, 7.0f, 7.0f, 7.0f); // no such unit
    device.ImmediateVertex(1.0f, 2.0f, 3.0f);
    device.ImmediateEnd();
    device.ImmediateVertex(5.0f, 5.0f, 5.0f); // after End: ignored
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 1u);
    const RecordingDevice::Draw& draw = device.m_Draws[0];
    EXPECT_EQ(draw.range.topology, kPrimitivePoints);
    EXPECT_EQ(draw.range.vertexCount, 1);
    EXPECT_EQ(draw.stream.stride, 88u);
    // The order is position, normal, colour, then four texture sets of three floats: 3 + 3 + 4 +
    // 12 = 22 floats, the stride of 88 bytes. The colour is white, since Begin dropped the zeros
    // set before it.
    const float expected[22] = {1, 2, 3, 0, 1, 0, 1, 1, 1, 1, 0.25f, 0.5f, 0.75f, 0.25f, 0.5f, 0.75f, 1, 2, 3,
                                0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(device.VertexAt<float>(draw, 0, i * 4), expected[i]) << i;
    // Default bindings: position, colour, normal on 0, 1, 2; texture sets on 4-7.
    EXPECT_EQ(draw.inputs.mask, 0xF7u);
    // The array is indexed by shader input and gives the vertex channel. Colour and normal cross
    // over here: input 1 reads channel 2 and input 2 reads channel 1.
    EXPECT_EQ(draw.inputs.channels[1], 2);
    EXPECT_EQ(draw.inputs.channels[2], 1);
    EXPECT_EQ(draw.inputs.channels[7], 6);
    const ChannelInfoLayout& layout = static_cast<RecordingDevice::Declaration*>(draw.declaration)->layout;
    // Colour follows the six floats of position and normal, at byte 24. The last texture set
    // starts at 24 + 16 + 3 * 12 = 76, and a dimension of 0 marks a channel that is not present.
    EXPECT_EQ(layout.channels[2].offset, 24);
    EXPECT_EQ(layout.channels[2].dimension, 4);
    EXPECT_EQ(layout.channels[6].offset, 76);
    EXPECT_EQ(layout.channels[7].dimension, 0);

    // A primitive without a whole primitive draws nothing.
    device.ImmediateBegin(kPrimitiveTriangleStrip);
    device.ImmediateVertex(0.0f, 0.0f, 0.0f);
    device.ImmediateEnd();
    EXPECT_EQ(device.m_Draws.size(), 1u);
}

TEST_F(ImmediateModeTest, QuadsDrawFromTheSharedIndexBufferOrTheDynamicBuffer)
{
    device.ImmediateBegin(kPrimitiveQuads);
    Vertices(8);
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.topology, kPrimitiveTriangles);
    // Each quad becomes two triangles over its four vertices, and the second quad repeats the
    // pattern with 4 added to every index.
    EXPECT_EQ(device.m_Draws[0].indices, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));

    // With these flags the vertices go through a chunk of the dynamic buffer, whose quads use a
    // different index order, and the shader inputs start at 12: the mask covers inputs 12 to 18,
    // and input 13 reads channel 1.
    GetGraphicsCaps().immediateUsesDynamicVBO = 1;
    GetGraphicsCaps().immediateAlternateInputs = 1;
    device.ImmediateBegin(kPrimitiveQuads);
    Vertices(4);
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 2u);
    const RecordingDevice::Draw& chunk = device.m_Draws[1];
    EXPECT_EQ(chunk.stream.buffer, device.VBO().GetVertexBuffers().at(0));
    EXPECT_EQ(chunk.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(chunk.inputs.mask, 0x7Fu << 12);
    EXPECT_EQ(chunk.inputs.channels[13], 1);
    // The next frame takes a new chunk.
    device.ResetDynamicVBOFrame();
    device.ImmediateBegin(kPrimitiveLines);
    Vertices(2);
    device.ImmediateEnd();
    ASSERT_EQ(device.m_Draws.size(), 3u);
    EXPECT_EQ(device.m_Draws[2].range.vertexCount, 2);
}

TEST_F(ImmediateModeTest, ResetDropsAnOpenPrimitive)
{
    device.ImmediateBegin(kPrimitiveTriangles);
    Vertices(3);
    // Invalidating the state closes the primitive and discards its three vertices, so the End that
    // follows has nothing to draw.
    device.InvalidateState();
    device.ImmediateEnd();
    EXPECT_TRUE(device.m_Draws.empty());
    EXPECT_FALSE(device.GetImmediateMode().IsOpen());
}

TEST_F(ImmediateModeTest, ShapesAreACubeOfQuadsAndADodecahedronAroundTheSphere)
{
    device.ImmediateShape(1.0f, 2.0f, 3.0f, 0.5f, 0);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 24);
    EXPECT_EQ(device.m_Draws[0].range.indexCount, 36);
    // The centre is (1, 2, 3), so axis + 1 is its coordinate on each axis. Every corner must lie
    // exactly the half size of 0.5 away from it on all three.
    for (int v = 0; v < 24; ++v)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::fabs(device.VertexAt<float>(device.m_Draws[0], v, axis * 4) - float(axis + 1)), 0.5f);
    EXPECT_EQ(device.VertexAt<float>(device.m_Draws[0], 0), 1.5f); // first corner (+, -, -)

    device.ImmediateShape(0.0f, 0.0f, 0.0f, 2.0f, 1);
    ASSERT_EQ(device.m_Draws.size(), 2u);
    const RecordingDevice::Draw& sphere = device.m_Draws[1];
    EXPECT_EQ(sphere.range.topology, kPrimitiveTriangles);
    // Twelve pentagons of three triangles each give 36 triangles, or 108 vertices without sharing.
    ASSERT_EQ(sphere.range.vertexCount, 108);
    for (int t = 0; t < 36; ++t)
    {
        float p[3][3];
        for (int k = 0; k < 3; ++k)
            for (int axis = 0; axis < 3; ++axis)
                p[k][axis] = device.VertexAt<float>(sphere, t * 3 + k, axis * 4);
        // 1.2584 is the ratio of a regular dodecahedron's corner distance to its face distance.
        // With radius 2 the corners lie about 2.517 from the centre, so the faces touch the sphere
        // from outside.
        for (const float* corner : p)
            EXPECT_NEAR(std::sqrt(corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2]),
                        2.0f * 1.2584079504f, 0.01f);
        // Facing outward: the normal points away from the centre.
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float w[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The cross product of two edges. As the shape is centred on the origin, the triangle's
        // first corner can serve as the outward direction for the dot product below.
        const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        EXPECT_GT(n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2], 0.0f) << t;
    }

    ConsoleCapture console;
    device.ImmediateShape(0.0f, 0.0f, 0.0f, 1.0f, 2);
    // An unknown kind is only logged: no draw is added and no primitive is left open.
    EXPECT_EQ(console.CountOf("Unknown ImmediateShape"), 1u);
    EXPECT_EQ(device.m_Draws.size(), 2u);
    EXPECT_FALSE(device.GetImmediateMode().IsOpen());
}
