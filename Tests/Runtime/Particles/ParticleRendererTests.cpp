/*
 * Checks how particles become vertices: camera-facing and fixed quads, sorting, and whole meshes
 * written per particle. The free tests fill storage by hand, mostly through QuadFixture, and call
 * the builders directly, so they need no object engine. The ParticleRendererTest cases start the
 * engine, because there the system, its renderer and the mesh objects have to find one another;
 * NewSystem places particles straight into a system's storage and RendererOf fetches the renderer
 * that came with it. From there the data runs through the render values or the mesh cache into
 * vertex arrays, which are compared with worked-out positions.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleMeshBuilder.h"
#include "Runtime/Particles/ParticleQuadBuilder.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const float kHalfSqrt2 = 0.70710678f;

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Particles of size 1 at rest, in world space.
struct QuadFixture
{
    // The source keeps a pointer to this member, so a copied fixture would go on reading the first
    // one's particles; build each fixture in place.
    ParticleStorage storage;
    ParticleQuadSource source;
    ParticleQuadSettings settings;
    // At the origin looking down -Z, 60 degrees, square.
    ParticleCameraValues camera =
        ParticleCameraValues::LookingAlong(Vector3f(0, 0, 0), Vector3f(0, 0, -1), 60.0f, 1.0f, 0.3f);

    explicit QuadFixture(std::initializer_list<Vector3f> positions)
    {
        const int n = int(positions.size());
        AddParticles(storage, n, n);
        int i = 0;
        for (const Vector3f& p : positions)
        {
            storage.position[i] = p;
            storage.velocity[i] = storage.stepVelocity[i] = Vector3f(0, 0, 0);
            storage.rotation[i] = 0.0f;
            storage.size[i] = 1.0f;
            storage.color[i] = ColorRGBA32(10, 20, 30, 40);
            // Ages rise with the index, 0, 10, 20 and so on, which gives the age sorts a known
            // answer.
            storage.agePercent[i] = 10.0f * float(i);
            storage.randomSeed[i] = std::uint32_t(i);
            ++i;
        }
        source.storage = &storage;
    }
    std::vector<ParticleQuadVertex> Build()
    {
        // Each particle takes four vertices, and the builder writes through a bare pointer, so the
        // array must have its full size before the call.
        std::vector<ParticleQuadVertex> out(size_t(storage.Count()) * 4);
        BuildParticleQuads(source, 0, storage.Count(), camera, settings, out.data());
        return out;
    }
};
} // namespace

TEST(ParticleQuads, BillboardHorizontalAndVertical)
{
    QuadFixture f({Vector3f(0, 0, -10)});
    std::vector<ParticleQuadVertex> q = f.Build();
    // Corner 0 is top left, 1 top right, 2 bottom right and 3 bottom left as the camera sees them;
    // the other quad tests rely on this order.
    ExpectNear(q[1].position - q[0].position, Vector3f(1, 0, 0));
    ExpectNear(q[0].position - q[3].position, Vector3f(0, 1, 0));
    ExpectNear(q[0].position, Vector3f(-0.5f, 0.5f, -10));
    EXPECT_EQ(q[0].uv, Vector2f(0, 1));
    EXPECT_EQ(q[2].uv, Vector2f(1, 0));
    EXPECT_EQ(q[0].color.g, 20);
    for (const ParticleQuadVertex& v : q)
        ExpectNear(v.normal, Vector3f(0, 0, 1)); // flat, facing the camera

    // A quarter turn clockwise swaps the axes.
    f.storage.rotation[0] = 1.5707963f;
    q = f.Build();
    ExpectNear(q[1].position - q[0].position, Vector3f(0, -1, 0));

    // Horizontal: the diagonal is the size, lying in world X and Z.
    f.storage.rotation[0] = 0.0f;
    // Storage and settings carry over from one Build to the next, so the quarter turn had to be
    // taken back first.
    f.settings.renderMode = kParticleHorizontal;
    q = f.Build();
    ExpectNear(q[1].position - q[0].position, Vector3f(kHalfSqrt2, 0, 0));
    ExpectNear(q[0].position - q[3].position, Vector3f(0, 0, kHalfSqrt2));

    // Vertical, seen from above at an angle: upright, across the view.
    f.settings.renderMode = kParticleVertical;
    // The view drops at 45 degrees, yet the quad's side edge stays along world Y and its top edge
    // runs across the view.
    f.camera = ParticleCameraValues::LookingAlong(Vector3f(0, 10, 0), Vector3f(0, -1, -1), 60.0f, 1.0f, 0.3f);
    q = f.Build();
    ExpectNear(q[0].position - q[3].position, Vector3f(0, kHalfSqrt2, 0));
    ExpectNear(q[1].position - q[0].position, Vector3f(kHalfSqrt2, 0, 0));
}

TEST(ParticleQuads, BentNormalsReachTheCorners)
{
    QuadFixture f({Vector3f(0, 0, -10)});
    // At 0 the normals lean outwards from the centre instead of all facing the camera. They are
    // 0.5 long, not 1, so a user of them cannot assume unit length.
    f.settings.normalDirection = 0.0f;
    const std::vector<ParticleQuadVertex> q = f.Build();
    for (const ParticleQuadVertex& v : q)
    {
        EXPECT_NEAR(Magnitude(v.normal), 0.5f, 1e-5f);
        EXPECT_GT(Dot(v.normal, v.position - Vector3f(0, 0, -10)), 0.0f);
    }
}

TEST(ParticleQuads, StretchedAlongTheVelocity)
{
    QuadFixture f({Vector3f(0, 0, -10)});
    f.settings.renderMode = kParticleStretched;
    // The length is size * lengthScale + speed * velocityScale, here 1 * 2 + 3 * 0.5 = 3.5, and
    // the width stays at the size.
    f.settings.lengthScale = 2.0f;
    f.settings.velocityScale = 0.5f;
    f.storage.velocity[0] = Vector3f(2, 0, 0);
    f.storage.stepVelocity[0] = Vector3f(1, 0, 0); // the speed counts both
    std::vector<ParticleQuadVertex> q = f.Build();
    EXPECT_NEAR(Magnitude(q[1].position - q[0].position), 3.5f, 1e-5f);
    EXPECT_NEAR(Magnitude(q[3].position - q[0].position), 1.0f, 1e-5f);
    // The particle sits at the head, the edge of corners 0 and 3, and the tail trails against the
    // motion: moving towards +X puts it at -3.5.
    ExpectNear((q[0].position + q[3].position) * 0.5f, Vector3f(0, 0, -10)); // the head
    ExpectNear((q[1].position + q[2].position) * 0.5f, Vector3f(-3.5f, 0, -10));

    // Too slow to see: the quad collapses to a segment.
    f.storage.velocity[0] = Vector3f(0.003f, 0, 0);
    // The step velocity has to be zeroed too, or its leftover 1 would keep the speed far above the
    // threshold. That threshold lies between 0.003 and 0.0033.
    f.storage.stepVelocity[0] = Vector3f(0, 0, 0);
    q = f.Build();
    ExpectNear(q[0].position, q[1].position);
    ExpectNear(q[2].position, q[3].position);
    f.storage.velocity[0] = Vector3f(0.0033f, 0, 0);
    q = f.Build();
    EXPECT_GT(Magnitude(q[0].position - q[1].position), 0.0f);

    // The camera's own motion is taken off by its share.
    f.storage.velocity[0] = Vector3f(3, 0, 0);
    f.camera.velocity = Vector3f(3, 0, 0);
    // 3 - 3 * 1 = 0: with a full share the particle moves along with the camera, so it counts as
    // too slow and collapses.
    f.settings.cameraVelocityScale = 1.0f;
    q = f.Build();
    ExpectNear(q[0].position, q[1].position);
}

TEST(ParticleQuads, MaxSizeIsAShareOfTheViewport)
{
    QuadFixture f({Vector3f(0, 0, -10), Vector3f(0, 0, 10)});
    f.storage.size[0] = f.storage.size[1] = 100.0f;
    const std::vector<ParticleQuadVertex> q = f.Build();
    const float viewportAtTen = 2.0f * 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // At distance 10 the 60 degree view is 2 * 10 * tan(30) = 11.55 wide, and half of it is 5.77,
    // so the size of 100 is cut to that.
    EXPECT_NEAR(Magnitude(q[1].position - q[0].position), viewportAtTen * 0.5f, 1e-3f);
    // Behind a perspective camera nothing is clamped.
    EXPECT_NEAR(Magnitude(q[5].position - q[4].position), 100.0f, 1e-3f);

    f.camera.orthographic = true;
    // Without perspective the limit does not depend on depth: half of the width 8 is 4.
    f.camera.viewportWidthAtNear = 8.0f;
    const std::vector<ParticleQuadVertex> ortho = f.Build();
    EXPECT_NEAR(Magnitude(ortho[1].position - ortho[0].position), 4.0f, 1e-4f);
}

TEST(ParticleQuads, TextureSheetFrames)
{
    QuadFixture f({Vector3f(0, 0, -10)});
    // One value per particle, a share of the whole sheet: 0.3 * 4 tiles = 1.2. The source only
    // points at the array, so it has to outlive Build.
    const float sheet[1] = {0.3f};
    f.source.sheet = sheet;
    f.source.tilesX = 2;
    f.source.tilesY = 2;
    const std::vector<ParticleQuadVertex> q = f.Build();
    // Frame 1 of 4 (1.2): column 1 of the top row; the next is the bottom
    // row's first, blended by 0.2.
    EXPECT_EQ(q[0].uv, Vector2f(0.5f, 1.0f));
    EXPECT_EQ(q[2].uv, Vector2f(1.0f, 0.5f));
    EXPECT_NEAR(q[0].uvNext.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q[0].uvNext.y, 0.5f, 1e-6f);
    EXPECT_NEAR(q[0].uvNext.z, 0.2f, 1e-5f);
    // The last frame's next is the first.
    const float last[1] = {0.99f};
    // 0.99 * 4 = 3.96 is inside frame 3, the last one; its next wraps to frame 0, whose left edge
    // is u = 0 and top edge v = 1.
    f.source.sheet = last;
    const std::vector<ParticleQuadVertex> end = f.Build();
    EXPECT_NEAR(end[3].uvNext.x, 0.0f, 1e-6f);
    EXPECT_NEAR(end[0].uvNext.y, 1.0f, 1e-6f);
}

TEST(ParticleSorting, DistanceAndAge)
{
    QuadFixture f({Vector3f(0, 0, -5), Vector3f(0, 0, 5), Vector3f(0, 0, -20), Vector3f(1, 0, -10)});
    int order[4];
    // order[k] is the index of the particle drawn k-th. The storage is not rearranged, which is
    // why the later calls can reuse it with other modes.
    ComputeParticleSortOrder(f.storage, 1, f.camera.position, f.camera.backward, order);
    EXPECT_EQ(order[0], 2); // farthest first
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 0);
    EXPECT_EQ(order[3], 1); // behind the camera: last
    ComputeParticleSortOrder(f.storage, 2, f.camera.position, f.camera.backward, order);
    EXPECT_EQ(order[0], 0); // youngest first, oldest in front
    ComputeParticleSortOrder(f.storage, 3, f.camera.position, f.camera.backward, order);
    EXPECT_EQ(order[0], 3);

    // The red values carry each particle's old index. SortParticles moves the storage itself, and
    // this outside array must follow with the same permutation, or colours would land on other
    // particles.
    ColorRGBA32 colors[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}};
    SortParticles(f.storage, 1, f.camera.position, f.camera.backward, colors);
    EXPECT_EQ(f.storage.position[0], Vector3f(0, 0, -20));
    EXPECT_EQ(f.storage.position[3], Vector3f(0, 0, 5));
    EXPECT_EQ(colors[0].r, 2);
    EXPECT_EQ(colors[1].r, 3);
    EXPECT_EQ(colors[2].r, 0);
    EXPECT_EQ(colors[3].r, 1);
}

TEST(ParticleSorting, LargePermutationsFollowTheirCycles)
{
    // Beyond the stack's share, and a permutation of many cycles.
    std::vector<Vector3f> positions;
    ParticleStorage storage;
    const int n = 1000;
    AddParticles(storage, n, n);
    for (int i = 0; i < n; ++i)
    {
        // 7919 shares no factor with 1000, so each depth from 1 to 1000 occurs once and in
        // scattered order.
        storage.position[i] = Vector3f(0, 0, -float((i * 7919) % n) - 1.0f);
        storage.agePercent[i] = 0.0f;
        storage.randomSeed[i] = std::uint32_t(i);
    }
    SortParticles(storage, 1, Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    for (int i = 1; i < n; ++i)
        EXPECT_LE(storage.position[i - 1].z, storage.position[i].z);
}

TEST(ParticleMeshCache, TrianglesAreCheckedWhenCopied)
{
    std::vector<std::uint16_t> out;
    const std::uint16_t list[] = {0, 1, 2, 2, 1, 9, 1, 2, 3};
    // A triangle with one bad index goes as a whole, so the rest still come in threes.
    CopyParticleMeshTriangles(list, 9, kPrimitiveTriangles, 4, out);
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 1, 2, 1, 2, 3})); // 9 is past the vertices
    const std::uint16_t strip[] = {0, 1, 2, 3};
    CopyParticleMeshTriangles(strip, 4, kPrimitiveTriangleStrip, 4, out);
    // The strip's second triangle is stored with its first two corners swapped, 2, 1, 3, to keep
    // the same winding as the first.
    EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
    CopyParticleMeshTriangles(strip, 4, kPrimitiveLines, 4, out);
    EXPECT_TRUE(out.empty());
}

namespace
{
// Runs the object engine around each test with meshes and renderers registered as well, because
// adding a ParticleSystem also brings a ParticleSystemRenderer.
class ParticleRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<Mesh>());
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass));
        classes.push_back(ClassOf<ParticleSystemRenderer>(&ParticleSystemRenderer::InitializeClass));
        classes.push_back(ClassOf<ParticleSystem>(&ParticleSystem::InitializeClass, &ParticleSystem::CleanupClass));
        objecttest::StartObjectEngine(classes);
    }
    void TearDown() override
    {
        // Pause takes a system off the active list, so the first entry changes until none is left.
        // This comes before the engine stops, while the systems still exist.
        while (GetActiveParticleSystemCount() > 0)
            GetActiveParticleSystem(0)->Pause();
        objecttest::StopObjectEngine();
    }

    ParticleSystem* NewSystem(const char* name, int particles, const Vector3f& at)
    {
        GameObject* go = objecttest::NewGameObject(name);
        ParticleSystem* system = objecttest::AddComponent<ParticleSystem>(*go);
        // With this off the stored positions are world positions, so they can be compared without
        // the transform.
        system->GetSettings().moveWithTransform = false;
        ParticleStorage& storage = system->GetParticles();
        AddParticles(storage, particles, particles);
        for (int i = 0; i < particles; ++i)
        {
            storage.position[i] = at;
            storage.velocity[i] = storage.stepVelocity[i] = Vector3f(0, 0, 0);
            storage.rotation[i] = 0.0f;
            storage.size[i] = 1.0f;
            storage.color[i] = ColorRGBA32(255, 255, 255, 255);
            storage.agePercent[i] = 0.0f;
            storage.randomSeed[i] = std::uint32_t(i);
        }
        return system;
    }
    static ParticleSystemRenderer* RendererOf(ParticleSystem& system)
    {
        return static_cast<ParticleSystemRenderer*>(
            system.GetGameObject().FindComponentExact(kClassIDParticleSystemRenderer));
    }

    ParticleCameraValues camera =
        ParticleCameraValues::LookingAlong(Vector3f(0, 0, 0), Vector3f(0, 0, -1), 60.0f, 1.0f, 0.3f);
};
} // namespace

TEST_F(ParticleRendererTest, ResetAddsARendererWithoutMaterial)
{
    ParticleSystem* system = NewSystem("fx", 0, Vector3f(0, 0, 0));
    ParticleSystemRenderer* renderer = RendererOf(*system);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterial(0), 0);
    // Stretched quads keep a system off the closed form.
    system->GetState().closedFormCapable = true;
    EXPECT_TRUE(system->CanUseClosedForm());
    renderer->SetRenderMode(kParticleStretched);
    EXPECT_FALSE(system->CanUseClosedForm());
    // The bounds reach the renderer.
    AddParticles(system->GetParticles(), 1, 1);
    system->GetParticles().position[0] = Vector3f(4, 0, 0);
    system->GetParticles().size[0] = 1.0f;
    system->UpdateBounds();
    EXPECT_NEAR(renderer->GetLocalBounds().m_Center.x, 4.0f, 1e-5f);
}

TEST_F(ParticleRendererTest, AFramesStepLeavesTheRendererAloneUntilTheJobsAreSynced)
{
    // The step runs on a worker while the main thread moves renderers: the
    // renderer (and the scene's dirty list behind it) is written only once
    // the frame's jobs are synced.
    ParticleSystem* system = NewSystem("fx", 1, Vector3f(4, 0, 0));
    // No births and a life well past the 0.02 s step leave the one particle as it is at x = 4.
    system->GetEmissionModule().rate.SetScalar(0.0f);
    system->GetInitialModule().startLifetime.SetScalar(5.0f);
    system->Play();
    ParticleSystemRenderer* renderer = RendererOf(*system);
    // A marker far from the true centre: while it reads -9 nobody has written the bounds.
    renderer->SetLocalBounds(AABB(Vector3f(-9, 0, 0), Vector3f(1, 1, 1)));
    BeginParticleFrameWithDelta(0.02f);
    EXPECT_NEAR(renderer->GetLocalBounds().m_Center.x, -9.0f, 1e-5f);
    EndParticleFrameWithDelta(0.02f);
    EXPECT_NEAR(renderer->GetLocalBounds().m_Center.x, 4.0f, 1e-5f);
}

TEST_F(ParticleRendererTest, ChildrenWithoutARendererDrawWithTheParent)
{
    ParticleSystem* parent = NewSystem("parent", 2, Vector3f(0, 0, -10));
    ParticleSystem* child = NewSystem("child", 3, Vector3f(1, 0, -10));
    objecttest::TransformOf(child->GetGameObject()).SetParent(&objecttest::TransformOf(parent->GetGameObject()));
    ParticleSystemRenderer* renderer = RendererOf(*parent);
    // The child still has its own renderer: drawn by that one.
    EXPECT_EQ(renderer->CountParticlesToDraw(), 2);
    DestroyObjectHighLevel(RendererOf(*child));
    EXPECT_EQ(renderer->CountParticlesToDraw(), 5);
    std::vector<ParticleQuadVertex> vertices;
    EXPECT_EQ(renderer->BuildQuadVertices(camera, vertices), 5);
    ASSERT_EQ(vertices.size(), 20u);
    // The parent's two particles fill vertices 0 to 7, so 8 begins the child's first. The midpoint
    // of opposite corners is its centre.
    ExpectNear((vertices[8].position + vertices[10].position) * 0.5f, Vector3f(1, 0, -10));

    // The texture-sheet tile query and the render values' sheet.
    EXPECT_EQ(parent->GetTilesX(), 1);
    parent->GetUVModule().tilesX = 4;
    EXPECT_EQ(parent->GetTilesX(), 1); // disabled: 1 x 1
    parent->GetUVModule().enabled = true;
    EXPECT_EQ(parent->GetTilesX(), 4);
}

TEST_F(ParticleRendererTest, RenderValuesFollowTheModulesAndGrow)
{
    ParticleSystem* system = NewSystem("fx", 2, Vector3f(0, 0, -10));
    system->GetSizeModule().enabled = true;
    system->GetSizeModule().curve.SetScalar(2.0f);
    system->GetUVModule().enabled = true;
    system->GetUVModule().frameOverTime.SetScalar(0.25f);
    ParticleRenderValues values;
    // The module's factor goes into the render values only, 1 * 2 = 2; the stored size must stay
    // 1, or it would double again with each call.
    system->PrepareRenderValues(system->GetParticles(), values, 0, 2);
    EXPECT_EQ(values.sizes[1], 2.0f);
    EXPECT_EQ(system->GetParticles().size[1], 1.0f);
    ASSERT_TRUE(values.HasSheet());
    EXPECT_GE(values.sheet.size(), 2u);
    EXPECT_FLOAT_EQ(values.sheet[1], 0.25f);
    // More particles than before: every array grows with the capacity.
    AddParticles(system->GetParticles(), 600, 602);
    for (int i = 2; i < 602; ++i)
    {
        system->GetParticles().agePercent[i] = 0.0f;
        system->GetParticles().randomSeed[i] = std::uint32_t(i);
        system->GetParticles().size[i] = 1.0f;
    }
    // The same values object is used again on purpose, as only a reused one has to grow.
    system->PrepareRenderValues(system->GetParticles(), values, 0, 602);
    EXPECT_GE(values.sheet.size(), 602u);
    EXPECT_FLOAT_EQ(values.sheet[601], 0.25f);
}

TEST_F(ParticleRendererTest, StoredFieldsAreClamped)
{
    ParticleSystem* system = NewSystem("fx", 0, Vector3f(0, 0, 0));
    ParticleSystemRenderer* renderer = RendererOf(*system);
    ParticleQuadSettings settings = renderer->GetQuadSettings();
    EXPECT_EQ(settings.maxParticleSize, 0.5f);
    EXPECT_EQ(settings.lengthScale, 2.0f);
    settings.maxParticleSize = -3.0f;
    settings.normalDirection = 4.0f;
    // The bad values are stored first and only judged after CheckConsistency: -3 rises to 0 and 4
    // falls to 1.
    renderer->SetQuadSettings(settings);
    renderer->CheckConsistency();
    EXPECT_EQ(renderer->GetQuadSettings().maxParticleSize, 0.0f);
    EXPECT_EQ(renderer->GetQuadSettings().normalDirection, 1.0f);
}

namespace
{
// A quad of four vertices with texture coordinates of dimension uvDims
// (0: none) and the given vertex colour (none when alpha is 0).
Mesh* MakeQuadMesh(int uvDims, ColorRGBA32 color, int topology = kPrimitiveTriangles)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[4] = {{-1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh->SetVertices(positions, 4);
    if (color.a != 0)
    {
        const ColorRGBA32 colors[4] = {color, color, color, color};
        mesh->SetColors32(colors, 4);
    }
    if (uvDims > 0)
    {
        // Each coordinate is 0.5, the middle of a tile, so a tile's offset and scale both show in
        // the result.
        std::vector<float> uv(size_t(4 * uvDims), 0.5f);
        mesh->SetUv(0, uv.data(), uvDims, 4);
    }
    const std::uint16_t lines[] = {0, 1, 1, 2, 2, 3};
    const std::uint16_t triangles[] = {0, 1, 2, 0, 2, 3};
    if (topology == kPrimitiveTriangles)
        mesh->SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
    else
        mesh->SetIndices(lines, 6, 0, topology, Mesh::kIndices16Bit);
    return mesh;
}

std::uint32_t SeedFor(float wanted, int meshes, int want)
{
    // A seed whose choice is the wanted mesh, near the wanted factor.
    for (std::uint32_t seed = 0; seed < 100000; ++seed)
    {
        // The offset must be the one PickParticleMesh uses, or the number found here says nothing
        // about its choice. With two meshes, 0.3 * 2 = 0.6 gives mesh 0 and 0.7 * 2 = 1.4 gives
        // mesh 1.
        const float r = Rand::ToFloat(RandFirstOutput(seed + 0xBC524E5Fu));
        if (std::fabs(r - wanted) < 0.01f)
        {
            EXPECT_EQ(PickParticleMesh(seed, meshes), want);
            return seed;
        }
    }
    ADD_FAILURE() << "no seed near " << wanted;
    return 0;
}
} // namespace

TEST_F(ParticleRendererTest, MeshCachePacksAndStopsAtUnusableMeshes)
{
    ParticleSystem* system = NewSystem("fx", 0, Vector3f(0, 0, 0));
    ParticleSystemRenderer* renderer = RendererOf(*system);
    Mesh* first = MakeQuadMesh(0, ColorRGBA32(0, 0, 0, 0));
    Mesh* second = MakeQuadMesh(0, ColorRGBA32(0, 0, 0, 0));
    // Slots 0 and 2 stay empty; the cache closes the gaps, so the meshes of slots 1 and 3 appear
    // at 0 and 1.
    renderer->SetMesh(1, PPtr<Mesh>(first));
    renderer->SetMesh(3, PPtr<Mesh>(second));
    renderer->RebuildMeshCache();
    EXPECT_EQ(renderer->GetCachedMesh(0), first);
    EXPECT_EQ(renderer->GetCachedMesh(1), second);
    EXPECT_EQ(renderer->GetCachedMesh(2), nullptr);
    MeshParticleSource sources[4];
    EXPECT_EQ(renderer->GetMeshesInUse(sources, kShaderChannelVertexMask), 2);
    SeedFor(0.3f, 2, 0);
    SeedFor(0.7f, 2, 1);

    // A line mesh first: nothing is used after it.
    Mesh* lines = MakeQuadMesh(0, ColorRGBA32(0, 0, 0, 0), kPrimitiveLines);
    renderer->SetMesh(0, PPtr<Mesh>(lines));
    renderer->RebuildMeshCache();
    // The unusable mesh is still cached, but the count of usable ones stops at it and leaves out
    // the two good meshes behind it.
    EXPECT_EQ(renderer->GetCachedMesh(0), lines);
    EXPECT_EQ(renderer->GetMeshesInUse(sources, kShaderChannelVertexMask), 0);

    // A mesh going away leaves the cache; the next draw rebuilds it.
    renderer->SetMesh(0, PPtr<Mesh>());
    renderer->RebuildMeshCache();
    DestroyObjectHighLevel(first);
    EXPECT_EQ(renderer->GetCachedMesh(0), nullptr);
    // The null has to be checked before this call, since it rebuilds the cache: second moves up to
    // slot 0 and one mesh remains.
    EXPECT_EQ(renderer->GetMeshesInUse(sources, kShaderChannelVertexMask), 1);
    EXPECT_EQ(renderer->GetCachedMesh(0), second);
}

TEST_F(ParticleRendererTest, MeshParticleVertices)
{
    Mesh* plain = MakeQuadMesh(3, ColorRGBA32(128, 128, 128, 255));
    std::vector<std::uint16_t> triangles;
    CopyParticleMeshTriangles(std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3}.data(), 6, kPrimitiveTriangles, 4,
                              triangles);
    // The pass wants normals and set 0; the mesh has no normals.
    const std::uint32_t pass = kShaderChannelVertexMask | kShaderChannelNormalMask | kShaderChannelTexCoord0Mask;
    MeshParticleSource source = MakeMeshParticleSource(*plain, triangles, pass);
    const MeshParticleLayout layout = ComputeMeshParticleLayout(&source, 1, pass);
    EXPECT_TRUE(layout.normal);
    EXPECT_FALSE(layout.tangent);
    EXPECT_EQ(layout.sets, 1);
    EXPECT_EQ(layout.dimensions[0], 3);
    // Position 12, normal 12, colour 4 and a three-part texture coordinate 12 make 40 bytes, in
    // that order; the offsets 24 and 28 below follow from it.
    EXPECT_EQ(layout.stride, 12 + 12 + 4 + 12);

    MeshParticleValues values;
    values.position = Vector3f(10, 0, 0);
    values.rotationAxis = Vector3f(0, 0, 0); // turns about (0, 1, 0)
    values.rotation = 3.14159265f;
    // Vertex 1 at (1, 0, 0) turns to (-1, 0, 0), doubles to -2 and moves by 10, giving x = 8.
    values.size = 2.0f;
    values.color = ColorRGBA32(255, 255, 255, 255);
    // 0.4 * 8 tiles = 3.2, where the 0.2 is the blend towards the next frame.
    values.frame = 0.4f; // 4 x 2 sheet: frame 3, column 3, row 0
    values.tilesX = 4;
    values.tilesY = 2;
    std::vector<std::uint8_t> out(size_t(layout.stride) * 4);
    std::uint16_t indices[6];
    WriteMeshParticle(source, layout, values, out.data(), indices, 8);
    float f[10];
    std::memcpy(f, out.data() + layout.stride, 12 + 12); // vertex 1: (1, 0, 0)
    EXPECT_NEAR(f[0], 8.0f, 1e-4f);                      // turned half round y, doubled
    EXPECT_NEAR(f[2], 0.0f, 1e-4f);
    EXPECT_EQ(f[3], 0.0f);
    EXPECT_EQ(f[4], 0.0f);
    EXPECT_EQ(f[5], 0.0f); // no normals: (0, 0, 0)
    const std::uint8_t* color = out.data() + layout.stride + 24;
    EXPECT_EQ(color[0], 128);
    EXPECT_EQ(color[3], 255);
    float uv[3];
    std::memcpy(uv, color + 4, sizeof(uv));
    // u = (3 + 0.5) / 4 = 0.875. Row 0 is the top half, so v = 0.5 + 0.5 / 2 = 0.75. The third
    // part is now the blend, not the mesh's own 0.5.
    EXPECT_NEAR(uv[0], 0.875f, 1e-5f);
    EXPECT_NEAR(uv[1], 0.75f, 1e-5f);
    EXPECT_NEAR(uv[2], 0.2f, 1e-4f);
    // The last argument, 8, is this particle's first vertex in a shared buffer and is added to
    // each index: 0 becomes 8 and 3 becomes 11.
    EXPECT_EQ(indices[0], 8);
    EXPECT_EQ(indices[5], 11);

    // Without frames the mesh's own values are copied; a pass asking only
    // for set 1 of a mesh without it uses no set at all.
    values.frame = -1.0f;
    WriteMeshParticle(source, layout, values, out.data(), indices, 0);
    std::memcpy(uv, out.data() + 28, sizeof(uv));
    EXPECT_EQ(uv[0], 0.5f);
    EXPECT_EQ(uv[2], 0.5f);
    const std::uint32_t onlyOne = kShaderChannelVertexMask | kShaderChannelTexCoord1Mask;
    MeshParticleSource none = MakeMeshParticleSource(*plain, triangles, onlyOne);
    EXPECT_EQ(ComputeMeshParticleLayout(&none, 1, onlyOne).sets, 0);
    // Tangents bring normals with them.
    EXPECT_TRUE(ComputeMeshParticleLayout(&none, 1, kShaderChannelTangentMask).normal);
}
