// Batched meshes drawn on a real context (Mesa's software renderer): a
// dynamic batch shows what the same meshes drawn one by one show.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstdlib>

namespace
{
// Positions through the per-draw matrix, vertex colours.
constexpr char kPlacedVertexColor[] =
    "!!GLES3\n"
    "#ifdef VERTEX\n#version 300 es\n"
    "uniform highp mat4 glstate_matrix_mvp;\n"
    "in highp vec4 in_POSITION0;\nin lowp vec4 in_COLOR0;\nout lowp vec4 c;\n"
    "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; c = in_COLOR0; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n#version 300 es\n"
    "in lowp vec4 c;\nout lowp vec4 color;\nvoid main() { color = c; }\n"
    "#endif\n";

// Draws vertex-coloured quads into a 64 x 64 target, with dynamic batching allowed or not, and
// hands back the pixels for comparison.
class MeshBatchDrawTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
                            ClassOf<MeshRenderer>(&MeshRenderer::InitializeClass),
                            ClassOf<MeshFilter>(&MeshFilter::InitializeClass)});
        SetTarget(MakeColor(64, 64));
        device->SetViewport(RectInt{0, 0, 64, 64});
        // With culling off, the winding of the quads cannot hide them in either way of drawing.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
        Matrix4x4f identity;
        identity.SetIdentity();
        // With view and projection both identity, world coordinates are clip coordinates, so a
        // quad's place on the target follows from its world matrix alone.
        device->SetViewMatrix(identity);
        device->SetProjectionMatrix(identity);
        // Also fills the outputs with the parameters and vertex channels that each Draw hands to
        // the device and the renderer.
        m_Program = device->CreateGpuProgram(kPlacedVertexColor, &m_Outputs);
    }
    void TearDown() override
    {
        // The program goes while its device still exists.
        delete m_Program;
        // Renderers may still be queued for the scene; the queue is worked off before their
        // objects are destroyed.
        Renderer::ProcessPendingSceneRegistrations(true);
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }

    // Clears, binds the program and draws all instances through the first one's renderer, so the
    // list must not be empty. The program is bound again for each call, which lets two calls
    // differ in batching alone.
    std::vector<uint8_t> Draw(const std::vector<BatchInstance>& instances, bool allowDynamic)
    {
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // One program text holds both the vertex and the fragment part, so a single slot is filled
        // and the others stay null.
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, m_Outputs.params.get()};
        const uint8_t* values[kShaderStageCount] = {};
        device->SetShadersThreadable(programs, parameters, values);
        instances[0].renderer->DynamicBatchRender(instances.data(), int(instances.size()), *m_Outputs.channels,
                                                  allowDynamic);
        return Read(64, 64);
    }

    // A small quad of four colours.
    static Mesh* MakeQuad()
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        const Vector3f positions[4] = {{0, 0, 0}, {0.15f, 0, 0}, {0.15f, 0.15f, 0}, {0, 0.15f, 0}};
        mesh->SetVertices(positions, 4);
        // Four different corner colours make a vertex that was swapped or misplaced in the batch
        // visible in the pixels.
        const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
        mesh->SetColors32(colors, 4);
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        return mesh;
    }

    GpuProgram* m_Program = nullptr;
    CreateGpuProgramOutput m_Outputs;
};

TEST_F(MeshBatchDrawTest, HundredBatchedQuadsReadBackAsHundredSingleDraws)
{
    ASSERT_NE(m_Program, nullptr);
    Mesh* mesh = MakeQuad();
    std::vector<BatchInstance> instances;
    for (int i = 0; i < 100; ++i)
    {
        GameObject* object = CreateGameObjectWithComponents("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        static_cast<MeshFilter*>(object->FindComponent(kClassIDMeshFilter))->SetSharedMesh(PPtr<Mesh>(mesh));
        BatchInstance instance;
        instance.worldMatrix.SetIdentity();
        // Lays the quads out in ten rows of ten. Steps of 0.19 leave a gap of 0.04 beside quads
        // 0.15 wide, so none overlap and draw order does not matter. The last column starts at
        // -0.95 + 9 * 0.19 = 0.76 and ends at 0.91, inside the target.
        instance.worldMatrix.Get(0, 3) = -0.95f + 0.19f * float(i % 10);
        instance.worldMatrix.Get(1, 3) = -0.95f + 0.19f * float(i / 10);
        instance.renderer = static_cast<MeshRenderer*>(object->FindComponent(kClassIDMeshRenderer));
        instance.subsetIndex = 0;
        instance.transformType = 1;
        instances.push_back(instance);
    }
    // The same instances go through both paths, and the single draws serve as the reference.
    const std::vector<uint8_t> single = Draw(instances, false);
    const std::vector<uint8_t> batched = Draw(instances, true);
    ASSERT_EQ(single.size(), batched.size());
    int lit = 0, worst = 0;
    for (size_t i = 0; i < single.size(); ++i)
    {
        // Keeps the largest difference over all bytes, alpha included, so one wrong pixel is
        // enough to fail.
        worst = std::max(worst, std::abs(int(single[i]) - int(batched[i])));
        // Counts colour bytes that are not zero, not pixels. Each fourth byte is alpha, which the
        // clear already sets, so it is left out. Two black images would otherwise agree perfectly.
        lit += (i % 4 != 3 && single[i] != 0) ? 1 : 0;
    }
    EXPECT_GT(lit, 64 * 64) << "the quads cover much of the target";
    // Batching moves vertices on the CPU instead of in the shader, so the interpolated colours may
    // round differently by one step.
    EXPECT_LE(worst, 1) << "within 1/255";
}
} // namespace
