// The immediate drawing routines over a null device that notes clears,
// immediate primitives and draws: the clear's choice between the device and
// the quad, submesh choice, matrices, vertex-less draws and their refusals.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Drawing/DrawUtil.h"
#include "Runtime/Textures/Drawing/GraphicsHelper.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Meshes/MeshTestSupport.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Draws nothing and writes down what it was asked to do. Clears, immediate primitives and
// vertex-less draws become strings in one list, in call order, so comparing the whole list also
// catches an extra or missing call. Buffer draws go into vectors of their own.
class NotingDevice : public BufferKeepingDevice
{
public:
    NotingDevice()
    {
        // The clear test measures its viewports against this 64 by 32 colour target.
        m_Target.width = 64;
        m_Target.height = 32;
        m_Target.isColor = 1;
    }
    void Clear(uint32_t flags, const float*, float, int) override { notes.push_back("clear " + std::to_string(flags)); }
    void ImmediateBegin(int topology, const ShaderInputMap*) override
    {
        notes.push_back("begin " + std::to_string(topology));
        // The count restarts with each primitive, so the note made at its end covers that
        // primitive alone: a quad's four vertices give "end 4".
        vertices = 0;
    }
    void ImmediateVertex(float, float, float) override { ++vertices; }
    void ImmediateEnd() override { notes.push_back("end " + std::to_string(vertices)); }
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override
    {
        // The const_cast is needed because a const method hands out a mutable surface. Indexes
        // other than 0 report no colour surface.
        return index == 0 ? const_cast<RenderSurfaceBase*>(&m_Target) : nullptr;
    }
    void DrawBuffers(IndexBuffer*, const VertexStreamSource*, int, const DrawBuffersRange* ranges, int count,
                     VertexDeclaration*, const ShaderInputMap&) override
    {
        // Each range gets one entry in all three vectors. The x translations of view and world are
        // read during the draw, because the caller may put the old matrices back before a test can
        // look.
        for (int i = 0; i < count; ++i)
        {
            draws.push_back(ranges[i]);
            views.push_back(GetViewMatrix().Get(0, 3));
            worlds.push_back(GetWorldMatrix().Get(0, 3));
        }
    }
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override
    {
        notes.push_back("null " + std::to_string(topology) + " " + std::to_string(vertexCount) + " " +
                        std::to_string(instanceCount));
    }
    void DrawNullGeometryIndirect(int, int buffer, uint32_t offset) override
    {
        notes.push_back("indirect " + std::to_string(buffer) + " " + std::to_string(offset));
    }

    std::vector<std::string> notes;
    std::vector<DrawBuffersRange> draws;
    std::vector<float> views, worlds;
    int vertices = 0;

private:
    RenderSurfaceBase m_Target = {};
};

const float kColor[4] = {0.2f, 0.4f, 0.6f, 1.0f};

// Copies the process-wide caps and writes them back on destruction, so a test may change them
// freely, even if a failed ASSERT leaves it early.
class CapsGuard
{
public:
    CapsGuard() : m_Saved(GetGraphicsCaps()) {}
    ~CapsGuard() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};
} // namespace

TEST(GraphicsHelper, ClearsWithTheDeviceOverTheWholeTargetElseWithTheQuad)
{
    // Declared first and therefore destroyed last: the caps come back after the environment and
    // the device are gone.
    CapsGuard caps;
    NotingDevice device;
    ShaderAssetEnvironment env(&device);
    ASSERT_TRUE(env.LoadBuiltins());
    struct Case
    {
        RectInt viewport;
        bool clearRespectsViewport;
        std::vector<std::string> notes;
    };
    // A viewport equal to the target goes to the device's clear. A shifted origin or a smaller
    // height takes the quad, seen as topology 2 with four vertices. The last case repeats the
    // shifted viewport with the cap set, and the device clears again. The 7 is the three clear
    // flags combined.
    const Case cases[] = {
        {{0, 0, 64, 32}, false, {"clear 7"}},
        {{10, 0, 54, 32}, false, {"begin 2", "end 4"}},
        {{0, 0, 64, 16}, false, {"begin 2", "end 4"}},
        {{10, 0, 54, 32}, true, {"clear 7"}},
    };
    for (const Case& c : cases)
    {
        // The cap is global and would carry over from the case before, so every case writes it.
        // The notes are emptied only after the viewport is set, leaving just what Clear does.
        GetGraphicsCaps().deviceClearRespectsViewport = c.clearRespectsViewport;
        device.SetViewport(c.viewport);
        device.notes.clear();
        GraphicsHelper::Clear(kGfxClearColor | kGfxClearDepth | kGfxClearStencil, kColor, 1.0f, 0);
        EXPECT_EQ(device.notes, c.notes) << c.viewport.x << " " << c.viewport.height;
    }

    // The quad leaves the device's matrices as they were.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(5, 0, 0));
    device.SetWorldMatrix(world);
    device.SetViewport({10, 0, 54, 32});
    GraphicsHelper::Clear(kGfxClearColor, kColor, 1.0f, 0);
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 5.0f);
}

TEST(GraphicsHelper, WithoutTheClearShaderTheQuadDrawsNothingAndSaysNothing)
{
    NotingDevice device;
    // LoadBuiltins is not called on this environment, so the clear shader is absent.
    ShaderAssetEnvironment env(&device);
    ConsoleCapture console;
    device.SetViewport({10, 0, 54, 32});
    GraphicsHelper::Clear(kGfxClearColor, kColor, 1.0f, 0);
    // The quad is also asked for directly, past the choice made in Clear. Empty notes rule out a
    // fallback to the device's own clear as well, since that would have left a "clear" entry.
    DrawClearQuad(kGfxClearDepth, kColor, nullptr);
    EXPECT_TRUE(device.notes.empty());
    EXPECT_TRUE(console.Entries().empty()) << console.Text();
}

TEST(GraphicsHelper, TexturedQuadAndTargetsWithActions)
{
    NotingDevice device;
    SetGfxDevice(&device);
    DrawFullscreenTexturedQuad(device, nullptr, true, 0.5f, 0.75f);
    EXPECT_EQ(device.notes, (std::vector<std::string>{"begin 2", "end 4"}));

    RenderSurfaceBase color = {}, depth = {};
    color.isColor = 1;
    // Both surfaces start with a load action of 2, so the 0 read back below has to come from the
    // call.
    color.loadAction = 2;
    depth.loadAction = 2;
    RenderSurfaceBase* colors[] = {&color};
    SetRenderTargetsWithActions(device, 1, colors, &depth, 0, -1);
    EXPECT_EQ(color.loadAction, 0);
    EXPECT_EQ(depth.loadAction, 0);
    // The device is a local, so the global pointer to it is dropped before it goes out of scope.
    SetGfxDevice(nullptr);
}

namespace
{
// Holds a four-vertex mesh with two submeshes of 3 and 6 indices. The different sizes let a test
// tell from a draw's index count which submesh was drawn.
class DrawUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is in place before the object model comes up and the mesh is made; TearDown
        // undoes these steps in the opposite order.
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Mesh>()});
        mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->SetVertices(positions, 4);
        mesh->SetSubMeshCount(2, false);
        const uint16_t first[3] = {0, 1, 2};
        const uint16_t second[6] = {0, 2, 3, 0, 1, 3};
        EXPECT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
        EXPECT_TRUE(mesh->SetIndices(second, 6, 1, kPrimitiveTriangles, Mesh::kIndices16Bit));
        channels.Bind(kShaderChannelVertex, 0);
    }
    void TearDown() override
    {
        // The view source is process-wide and the test that installs ViewAtTen does not remove it,
        // so it is reset here for the tests that follow.
        SetCurrentCameraViewSource(nullptr);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
    }

    CapsGuard caps;
    NotingDevice device;
    Mesh* mesh = nullptr;
    VertexChannelBindings channels;
};

// A camera view source with an x translation of 10. The matrix test uses -1 for the device's view
// and 3 for the world, so a recorded 10 can only come from here.
bool ViewAtTen(Matrix4x4f& view)
{
    view.SetTranslate(Vector3f(10, 0, 0));
    return true;
}
} // namespace

TEST_F(DrawUtilTest, SubmeshesPastTheLastDrawTheLast)
{
    // Submesh 0 has 3 indices. Index 1 is the last submesh, and 2 and 7 are brought back to it, so
    // all three draw 6 indices.
    for (int subMesh : {0, 1, 2, 7})
    {
        device.draws.clear();
        DrawUtil::DrawMeshSubset(channels, *mesh, subMesh);
        ASSERT_EQ(device.draws.size(), 1u) << subMesh;
        EXPECT_EQ(device.draws[0].indexCount, subMesh == 0 ? 3 : 6) << subMesh;
    }
    // The null device takes mesh buffers: the raw draw is the same draw.
    device.draws.clear();
    DrawUtil::DrawMeshRaw(channels, *mesh, 9);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].indexCount, 6);
}

TEST_F(DrawUtilTest, MeshWithMatrixDrawsUnderTheCameraViewAndRestores)
{
    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(3, 0, 0));
    view.SetTranslate(Vector3f(-1, 0, 0));
    device.SetViewMatrix(view);
    device.SetWorldMatrix(Matrix4x4f().SetIdentity());

    // Submesh -1 means all of them, hence two draws and two entries in each matrix vector.
    DrawUtil::DrawMeshWithMatrix(channels, *mesh, world, -1);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.worlds, (std::vector<float>{3.0f, 3.0f}));
    // With no camera view source set, the draws run under the view the device already had.
    EXPECT_EQ(device.views, (std::vector<float>{-1.0f, -1.0f}));

    SetCurrentCameraViewSource(&ViewAtTen);
    DrawUtil::DrawMeshWithMatrix(channels, *mesh, world, 1);
    ASSERT_EQ(device.draws.size(), 3u);
    // The source's view is in force only for the draw. Afterwards the device has its own view at
    // -1 and the identity world, whose x translation is 0, again.
    EXPECT_EQ(device.views.back(), 10.0f);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), -1.0f);
    EXPECT_EQ(device.GetWorldMatrix().Get(0, 3), 0.0f);
}

TEST_F(DrawUtilTest, ProceduralDrawsCountAndRefuse)
{
    // Both caps start off so the refusals come first; the fixture's CapsGuard restores them.
    GetGraphicsCaps().hasInstancing = 0;
    GetGraphicsCaps().hasComputeShaders = 0;
    ConsoleCapture console;
    // The frame counters keep adding up, so the test compares differences from this snapshot.
    const GfxDeviceStats::DeviceCounters before = device.GetFrameStats().m_Device;
    // One instance never asks for instancing.
    DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 1);
    EXPECT_EQ(console.Entries().size(), 0u);
    // Two instances without instancing are refused with a message. The draw neither reaches the
    // device nor counts: the notes below hold only the first and third calls.
    DrawUtil::DrawProcedural(kPrimitiveTriangles, 6, 2);
    EXPECT_EQ(console.CountOf("Can't do instanced Graphics.DrawProcedural"), 1u);
    GetGraphicsCaps().hasInstancing = 1;
    DrawUtil::DrawProcedural(kPrimitivePoints, 5, 3);
    EXPECT_EQ(device.notes, (std::vector<std::string>{"null 0 6 1", "null 5 5 3"}));
    const GfxDeviceStats::DeviceCounters after = device.GetFrameStats().m_Device;
    EXPECT_EQ(after.drawCalls - before.drawCalls, 2);
    EXPECT_EQ(after.drawRanges - before.drawRanges, 2);
    // The two accepted draws give 6 * 1 and 5 * 3 vertices, 21 together. Both primitive counters
    // are expected to rise by the same 21, whatever the topology.
    EXPECT_EQ(after.vertices - before.vertices, 6 + 15);
    EXPECT_EQ(after.primitives - before.primitives, 6 + 15);
    EXPECT_EQ(after.primitives2 - before.primitives2, 6 + 15);

    device.notes.clear();
    // Buffer 4 is the one accepted further down, so this refusal comes from the missing compute
    // cap alone.
    DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, 4, 16);
    EXPECT_EQ(console.CountOf("Can't do indirect Graphics.DrawProcedural"), 1u);
    GetGraphicsCaps().hasComputeShaders = 1;
    // With the cap on, buffer 0 is refused by a message of its own. Only the third call, with
    // buffer 4 and offset 16, leaves a note.
    DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, 0, 16);
    EXPECT_EQ(console.CountOf("Graphics.DrawProcedural with invalid buffer"), 1u);
    DrawUtil::DrawProceduralIndirect(kPrimitiveTriangles, 4, 16);
    EXPECT_EQ(device.notes, (std::vector<std::string>{"indirect 4 16"}));
    // One of each counter for an indirect draw.
    EXPECT_EQ(device.GetFrameStats().m_Device.vertices - after.vertices, 1);
    EXPECT_EQ(device.GetFrameStats().m_Device.drawCalls - after.drawCalls, 1);
}
