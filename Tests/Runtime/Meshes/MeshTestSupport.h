/*
 * Stands in for a graphics device by storing uploaded bytes in a map keyed by buffer, so that mesh
 * tests can read back what was sent. Creating a buffer adds an entry, an update replaces its bytes
 * and a delete removes it, while counters beside the map show whether an upload or a declaration
 * was repeated. The fixture installs this device before the object model comes up and unsets it
 * after the model has gone down.
 */
#pragma once
// A mesh test's world: the object model with the mesh class, and a null
// device that hands out real buffer objects and keeps what was uploaded.
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

class BufferKeepingDevice : public GfxDeviceNull
{
public:
    ~BufferKeepingDevice() override
    {
        // The device owns the buffers still in the map. Drop erases an entry before deleting its
        // buffer, so none is freed twice.
        for (auto& entry : contents)
            delete entry.first;
    }
    IndexBuffer* CreateIndexBuffer() override
    {
        auto* buffer = new IndexBuffer();
        // Indexing the map adds an empty entry, so the buffer counts as live before its first
        // upload.
        contents[buffer];
        return buffer;
    }
    VertexBuffer* CreateVertexBuffer() override
    {
        auto* buffer = new VertexBuffer();
        contents[buffer];
        return buffer;
    }
    void UpdateIndexBuffer(IndexBuffer* buffer, int, int, int size, const void* data, uint32_t) override
    {
        Store(buffer, size, data);
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int usage, int, int size, const void* data, uint32_t) override
    {
        lastVertexUsage = usage;
        ++vertexUploads;
        Store(buffer, size, data);
    }
    void DeleteIndexBuffer(IndexBuffer* buffer) override { Drop(buffer); }
    void DeleteVertexBuffer(VertexBuffer* buffer) override { Drop(buffer); }
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override
    {
        ++declarationsMade;
        lastDeclaration = layout;
        // One declaration answers all requests, so tests compare its address and look in
        // lastDeclaration for the layout asked for.
        return &declaration;
    }

    std::vector<uint16_t> Indices(IndexBuffer* buffer)
    {
        // Pass a buffer that is still live: indexing the map with another pointer would add an
        // entry for it.
        const std::vector<uint8_t>& bytes = contents[buffer];
        std::vector<uint16_t> out(bytes.size() / 2);
        if (!out.empty())
            std::memcpy(out.data(), bytes.data(), out.size() * 2);
        return out;
    }
    size_t LiveBuffers() const { return contents.size(); }

    std::map<GfxBuffer*, std::vector<uint8_t>> contents;
    VertexDeclaration declaration;
    ChannelInfoLayout lastDeclaration = {};
    int declarationsMade = 0;
    int vertexUploads = 0;
    int lastVertexUsage = -1;

private:
    void Store(GfxBuffer* buffer, int size, const void* data)
    {
        std::vector<uint8_t>& bytes = contents[buffer];
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    }
    void Drop(GfxBuffer* buffer)
    {
        // A pointer the map does not hold is left alone.
        if (contents.erase(buffer) != 0)
            delete buffer;
    }
};

class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>()});
    }
    void TearDown() override
    {
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }
    static Mesh* MakeQuadMesh()
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->SetVertices(positions, 4);
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        return mesh;
    }

    BufferKeepingDevice device;
};
