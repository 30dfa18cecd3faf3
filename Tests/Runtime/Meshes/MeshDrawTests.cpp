// Meshes drawn on a real context (Mesa's software renderer): what a stored
// and reloaded mesh draws is what the original drew, pixel for pixel.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

namespace
{
// The fixture draws whole meshes into a 64 by 64 target with one vertex-colour program, so that
// two meshes can be compared through the bytes DrawMesh reads back. WrittenAndRead supplies the
// second mesh by passing the first through a memory stream.
class MeshDrawTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the steps after it work through the device. TearDown
        // runs in reverse, with the program and the object model gone before the device is unset.
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Mesh>()});
        SetTarget(MakeColor(64, 64));
        device->SetViewport(RectInt{0, 0, 64, 64});
        // With culling off, the winding of the triangle and the quad cannot decide whether they
        // show.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
        m_Program = device->CreateGpuProgram(kVertexColor, &m_Outputs);
    }
    void TearDown() override
    {
        delete m_Program;
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }

    std::vector<uint8_t> DrawMesh(Mesh& mesh)
    {
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, m_Outputs.params.get()};
        const uint8_t* values[kShaderStageCount] = {};
        device->SetShadersThreadable(programs, parameters, values);
        MeshBuffers buffers;
        EXPECT_TRUE(mesh.GetMeshBuffers(buffers, kShaderChannelVertexMask | kShaderChannelColorMask));
        for (size_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        {
            // False asks for quads as a triangle list, so the quad submesh draws six indices in
            // place of its four.
            const DrawBuffersRange range = mesh.GetSubMeshDrawRange(i, false);
            device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                buffers.vertexDecl, m_Outputs.channels->ToInputMap());
        }
        return Read(64, 64);
    }

    // A red triangle in the lower left and a green quad in the upper right.
    static Mesh* MakeMesh()
    {
        // The two shapes share no vertices, so neither colour blends into the other. Vertices go
        // in before indices, which are checked against the vertex count, and the submesh count is
        // raised before the second submesh's indices, which would otherwise be out of bounds.
        Mesh* mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[7] = {{-1, -1, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 7);
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255);
        const ColorRGBA32 colors[7] = {red, red, red, green, green, green, green};
        mesh->SetColors32(colors, 7);
        mesh->SetSubMeshCount(2, false);
        const uint16_t triangle[3] = {0, 1, 2};
        const uint16_t quad[4] = {3, 4, 5, 6};
        mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        mesh->SetIndices(quad, 4, 1, kPrimitiveQuads, Mesh::kIndices16Bit);
        return mesh;
    }

    static Mesh* WrittenAndRead(Mesh& mesh)
    {
        dynamic_array<uint8_t> bytes(kMemDefault);
        {
            MemoryCacheWriter sink(bytes);
            StreamWriteTransfer transfer(0);
            transfer.GetCachedWriter().InitWrite(sink);
            mesh.VirtualTransfer(transfer);
            transfer.GetCachedWriter().CompleteWriting();
        }
        Mesh* copy = Mesh::CreateMeshFromCode();
        MemoryCacheReader source(bytes);
        StreamReadTransfer transfer(0, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        copy->VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
        // Waking uploads the geometry that the transfer has just filled in and, when the mesh is
        // not readable, then drops the copy in memory.
        copy->WakeAfterLoad(AwakeFromLoadMode(0));
        return copy;
    }

    GpuProgram* m_Program = nullptr;
    CreateGpuProgramOutput m_Outputs;
};

TEST_F(MeshDrawTest, AStoredMeshDrawsThePixelsOfTheOriginal)
{
    ASSERT_NE(m_Program, nullptr);
    Mesh* mesh = MakeMesh();
    const std::vector<uint8_t> original = DrawMesh(*mesh);
    // Pixel (4, 4) lies near (-0.86, -0.86), inside the red triangle, and (60, 60) near (0.89,
    // 0.89), inside the quad. (60, 4) falls in neither, so it keeps the black of the clear.
    EXPECT_EQ(Pixel(original, 64, 4, 4)[0], 255);
    EXPECT_EQ(Pixel(original, 64, 60, 60)[1], 255) << "the quad draws through its triangle-list copy";
    EXPECT_EQ(Pixel(original, 64, 60, 4)[0], 0);
    EXPECT_EQ(Pixel(original, 64, 60, 4)[1], 0);

    for (int compression : {0, 1})
    {
        mesh->SetMeshCompression(compression);
        Mesh* copy = WrittenAndRead(*mesh);
        EXPECT_TRUE(DrawMesh(*copy) == original) << "compression " << compression;
        // Not readable: the copy drops its geometry after the upload and still draws.
        copy->SetIsReadable(false);
        // The flag was set after the copy woke, so the copy still has geometry to write. The mesh
        // read back here wakes with the flag already set and is the one that drops it.
        Mesh* unreadable = WrittenAndRead(*copy);
        EXPECT_EQ(unreadable->GetVertexData().GetDataPtr(), nullptr);
        EXPECT_TRUE(DrawMesh(*unreadable) == original) << "compression " << compression;
    }
}
} // namespace
