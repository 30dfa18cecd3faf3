// The raw mesh draw of a renderer that takes no mesh buffers: the submesh
// goes through the dynamic vertex buffer, positions converted into the
// default layout and the submesh's own indices.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

namespace
{
class BufferlessDevice : public RecordingDevice
{
public:
    BufferlessDevice() { m_Renderer = 0; }
};
} // namespace

TEST(DrawMeshRaw, ABufferlessRendererDrawsTheSubmeshThroughTheDynamicBuffer)
{
    BufferlessDevice device;
    SetGfxDevice(&device);
    BringUpObjectModel({ClassOf<Mesh>()});
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0.5f}, {-1, 1, 0}};
        mesh->SetVertices(positions, 4);
        mesh->SetSubMeshCount(2, false);
        const uint16_t first[3] = {0, 1, 2};
        const uint16_t second[3] = {3, 2, 0};
        ASSERT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        ASSERT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
        VertexChannelBindings channels;
        channels.Bind(kShaderChannelVertex, 0);
        // Channels the mesh lacks are not asked of it.
        channels.Bind(kShaderChannelColor, 1);

        DrawUtil::DrawMeshRaw(channels, *mesh, 5);
        ASSERT_EQ(device.m_Draws.size(), 1u);
        const RecordingDevice::Draw& draw = device.m_Draws[0];
        EXPECT_EQ(draw.stream.stride, 12u);
        EXPECT_EQ(draw.indices, (std::vector<uint16_t>{3, 2, 0}));
        const int base = draw.range.baseVertex;
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_EQ(device.VertexAt<float>(draw, base + v, 0), positions[v].x) << v;
            EXPECT_EQ(device.VertexAt<float>(draw, base + v, 8), positions[v].z) << v;
        }
    }
    TearDownObjectModel();
    SetGfxDevice(nullptr);
}
