/*
 * Takes quads through batching and lets a test read back the bytes. Meshes from MakeQuads are
 * wrapped by Instruction and passed as a list to Build, which numbers them, adds up their totals
 * and updates the shared batch data. VertexBytes and IndexWords then look into the recording
 * device's memory buffers, so they need an earlier Build that made those buffers. Meshes rely on
 * the object model and buffers on the device, so both are in place only between SetUp and
 * TearDown.
 */
#pragma once
// A canvas test's world: the object model with meshes and canvas groups,
// a device with buffers in memory, and instructions built from quads.
#include "Runtime/Canvas/CanvasBatching.h"
#include "Runtime/Canvas/CanvasGeometry.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<CanvasGroup>(&CanvasGroup::InitializeClass)});
        // Meshes serve as materials: an instruction stores just an instance ID, and two objects
        // give two different ones.
        materialA = Mesh::CreateMeshFromCode();
        materialB = Mesh::CreateMeshFromCode();
    }
    void TearDown() override
    {
        // The buffers belong to the device, so they go while it is still installed.
        DestroyCanvasBuffers(data);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }

    // A mesh of `quads` unit quads side by side, 4 vertices and 6 indices each.
    static Mesh* MakeQuads(int quads, bool withNormals = false)
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        for (int q = 0; q < quads; ++q)
        {
            const float x = float(q);
            // Quad q starts at vertex 4q; quad 1 gets the indices 4, 5, 6, 4, 6, 7. Sixteen bits
            // are enough for 16384 quads.
            const uint16_t b = uint16_t(4 * q);
            positions.insert(positions.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}});
            indices.insert(indices.end(), {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)});
        }
        mesh->SetVertices(positions.data(), positions.size());
        if (withNormals)
        {
            std::vector<Vector3f> normals(positions.size(), Vector3f(0, 0, -1));
            mesh->SetNormals(normals.data(), normals.size());
        }
        // EXPECT and not ASSERT, which GoogleTest allows only in functions returning void.
        EXPECT_TRUE(mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        return mesh;
    }

    // One instruction drawing the mesh's first sub-mesh, moved to (x, y)
    // and scaled; bounds from the mesh.
    static CanvasInstruction Instruction(Mesh* mesh, int material, uint32_t texture, float x, float y,
                                         float scale = 1)
    {
        CanvasInstruction in;
        in.materials[0] = material;
        in.subMeshes[0] = mesh->GetSubMesh(0);
        in.subMeshCount = 1;
        in.texture = texture;
        in.SetMeshData(const_cast<SharedMeshData*>(&mesh->GetSharedMeshData()));
        in.toCanvas.SetIdentity();
        // Elements 0, 5 and 10 are the diagonal, and 12 and 13 the translation in x and y.
        in.toCanvas[0] = in.toCanvas[5] = in.toCanvas[10] = scale;
        in.toCanvas[12] = x;
        in.toCanvas[13] = y;
        const AABB& b = mesh->GetBounds();
        in.localBounds = MinMaxAABB(b.m_Center - b.m_Extent, b.m_Center + b.m_Extent);
        // Comes last, since the canvas bounds follow from the matrix and the local bounds set
        // above.
        in.UpdateCanvasBounds();
        return in;
    }

    void Build(std::vector<CanvasInstruction>& list, float alpha = 1)
    {
        uint32_t vertices = 0, indices = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            // Every instruction is numbered by its place in the list, so a list can be reordered
            // and built again.
            list[i].instructionIndex = int32_t(i);
            for (int k = 0; k < list[i].subMeshCount; ++k)
            {
                vertices += list[i].subMeshes[k].vertexCount;
                indices += list[i].subMeshes[k].indexCount;
            }
        }
        // An alpha of 0 or less passes no instructions at all, though the totals still count the
        // whole list.
        UpdateBatches(data, alpha > 0 ? int(list.size()) : 0, list.data(), alpha, vertices, indices);
        ForgetCanvasWriter(data);
    }

    // The canvas vertices and indices the last writer produced.
    const uint8_t* VertexBytes() const
    {
        // The cast holds because the installed device is the recording one.
        return static_cast<RecordingDevice::MemoryVertexBuffer*>(data.vertexBuffer)->bytes.data();
    }
    const uint16_t* IndexWords() const
    {
        return reinterpret_cast<const uint16_t*>(
            static_cast<RecordingDevice::MemoryIndexBuffer*>(data.indexBuffer)->bytes.data());
    }

    RecordingDevice device;
    CanvasBatchData data;
    Mesh* materialA = nullptr;
    Mesh* materialB = nullptr;
};
