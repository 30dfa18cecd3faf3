// The kit's draw call over the real engine: the shared index arrays, uploads
// into a real mesh with their limits, pooling of draw-call objects, the clip
// values written into the draw call's own material, and the script class of
// the engine's mesh renderer it draws with.
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::UIClipMode;
using Quenmoor::UIDrawCall;
using Quenmoor::UIPanel;

// Fixture for tests that acquire draw calls under a panel. The usual order is Acquire, the panel
// field, Quads, Upload; the mesh and the own material are read after that.
class DrawCallTest : public uikitengine::Suite
{
protected:
    void TearDown() override
    {
        // Draw calls are counted and pooled through static functions, so what one test leaves
        // would show in the counts of the next. They are released before the base suite tears
        // down.
        UIDrawCall::ReleaseEverything();
        uikitengine::Suite::TearDown();
    }
    // Gives back null when the prefab or its renderer is missing. The result is the asset's shared
    // material, so a test should compare or copy it rather than change it.
    static api::Material* ShadedMaterial()
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
        api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
        return renderer ? renderer->get_sharedMaterial() : nullptr;
    }
    UIPanel* Panel(const char* name, api::GameObject* parent = nullptr)
    {
        return Make(name, parent)->AddComponent<UIPanel>();
    }
    // Appends one entry per vertex to each of the three lists and clears nothing, so a second call
    // adds to the first unless Upload ran in between. The count need not be a multiple of four;
    // the upload test passes 6 on purpose. All points lie on the x axis because the tests look at
    // counts, not shapes.
    static void Quads(UIDrawCall* call, int32_t vertices)
    {
        for (int32_t i = 0; i < vertices; ++i)
        {
            call->positions->Add(Vector3(float(i), 0, 0));
            call->texCoords->Add(Vector2(0, 0));
            call->colours->Add(api::Color32(255, 255, 255, 255));
        }
    }
    static Vector4 Read(api::Material* material, const char* name)
    {
        api::Color c = material->GetColor(api::Shader::PropertyToID(System::String::New(name)));
        return Vector4(c.r, c.g, c.b, c.a);
    }
    static void ExpectNear(Vector4 actual, Vector4 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
        EXPECT_NEAR(actual.w, expected.w, 1e-5f);
    }
};

TEST_F(DrawCallTest, QuadIndicesMakeTwoTrianglesPerQuadAndAreSharedUntilElevenNewerSizesPushThemOut)
{
    System::Array<int32_t>* eight = UIDrawCall::QuadIndices(8, 12);
    const std::vector<int32_t> expected = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    EXPECT_EQ(std::vector<int32_t>(eight->begin(), eight->end()), expected);
    EXPECT_EQ(UIDrawCall::QuadIndices(8, 12), eight) << "the cached array itself";

    // Ten more sizes fill the cache to 11; the twelfth drops the oldest.
    for (int32_t quads = 3; quads <= 12; ++quads)
        UIDrawCall::QuadIndices(quads * 4, quads * 6);
    EXPECT_EQ(UIDrawCall::CachedIndexArrays(), 11);
    // This hit does not make the array any younger: the next new size still drops it, so age
    // counts from when an array was made, not from its last use.
    EXPECT_EQ(UIDrawCall::QuadIndices(8, 12), eight) << "still cached with 11";
    UIDrawCall::QuadIndices(13 * 4, 13 * 6);
    EXPECT_EQ(UIDrawCall::CachedIndexArrays(), 11);
    EXPECT_NE(UIDrawCall::QuadIndices(8, 12), eight) << "the oldest was dropped and is made again";
}

TEST_F(DrawCallTest, UploadsFillTheMeshWithinTheLimitsAndEmptyItWithAnErrorOtherwise)
{
    UIPanel* panel = Panel("Panel");
    UIDrawCall* call = UIDrawCall::Acquire(panel, ShadedMaterial(), nullptr, nullptr);
    call->panel = panel;
    struct Case
    {
        int32_t vertices;
        int32_t meshVertices;
        // Half the vertex count after a good upload, as 8 / 2 = 4. The row with 6 vertices still
        // expects the 4 of the row before it, while the row with 65000 expects 0, so the order of
        // the rows matters.
        int32_t triangleCount;
        const char* error;
    };
    // 64996 is the last multiple of four below 65000, so two rows pin the limit to a single quad.
    // The closing row of 8 shows that a refused upload does not spoil the next.
    const Case cases[] = {
        {8, 8, 4, nullptr},
        {6, 0, 4, "vertex count: 6"},
        {64996, 64996, 32498, nullptr},
        {65000, 0, 0, "Too many vertices in one UI draw call: 65000"},
        {8, 8, 4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.vertices);
        Quads(call, c.vertices);
        call->Upload(3);
        EXPECT_EQ(call->batchedWidgets, 3);
        ASSERT_NE(call->get_mesh(), nullptr);
        EXPECT_EQ(call->get_mesh()->get_vertexCount(), c.meshVertices);
        if (c.meshVertices > 0)
        {
            EXPECT_EQ(call->get_mesh()->GetIndices(0)->Length(), c.meshVertices / 2 * 3);
        }
        EXPECT_EQ(call->get_triangleCount(), c.triangleCount);
        if (c.error)
        {
            EXPECT_EQ(CountLogLines(c.error), 1);
        }
        EXPECT_EQ(CountLogLines("UI draw call"), c.error ? 1 : 0);
        EXPECT_EQ(call->positions->count + call->texCoords->count + call->colours->count, 0)
            << "the buffers are cleared in every case";
    }
    auto* renderer = call->GetComponent<api::MeshRenderer>();
    ASSERT_NE(renderer, nullptr) << "ensured even after a failed upload";
    EXPECT_EQ(renderer->get_sharedMaterial(), call->get_ownMaterial());
    // No queue was set on this panel; DrawCallReuseTest sets queueStart to 3007 and sees the
    // material follow.
    EXPECT_EQ(call->get_ownMaterial()->get_renderQueue(), 3000);
}

TEST_F(DrawCallTest, AReleasedDrawCallIsPooledAndComesBackUnderTheNewName)
{
    UIPanel* panel = Panel("Panel");
    UIDrawCall* first = UIDrawCall::Acquire(ZSTR("First"), panel, nullptr, nullptr, nullptr);
    EXPECT_EQ(UIDrawCall::CountFor(panel), 1);
    // Release deactivates the object instead of destroying it, so first can still be read below
    // and compared with what the next Acquire hands out.
    UIDrawCall::Release(first);
    EXPECT_FALSE(first->get_gameObject()->get_activeSelf());
    EXPECT_EQ(UIDrawCall::get_pooledList()->count, 1);
    EXPECT_EQ(UIDrawCall::CountFor(panel), 0);

    UIDrawCall* again = UIDrawCall::Acquire(ZSTR("Second"), panel, nullptr, nullptr, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->get_gameObject()->get_activeSelf());
    EXPECT_EQ(again->get_gameObject()->get_name()->ToUtf8(), "Second");
    EXPECT_EQ(again->ownerPanel.Get(), panel);
    EXPECT_EQ(UIDrawCall::get_pooledList()->count, 0);
}

TEST_F(DrawCallTest, ASoftClipLevelWritesTheClipSquareMapAndTheEdgeSharpness)
{
    UIPanel* panel = Panel("Panel");
    UIDrawCall* call = UIDrawCall::Acquire(panel, ShadedMaterial(), nullptr, nullptr);
    call->panel = panel;
    Quads(call, 4);
    call->Upload(1);
    ASSERT_NE(call->get_ownMaterial(), nullptr);
    // Here z and w of the region are half sizes. The map takes the centre to 0 and the edges to -1
    // and 1: -100 / 200 and -50 / 100 give the offsets, 1 / 200 and 1 / 100 the scales. The
    // sharpness is half size over softness, 200 / 4 = 50; a softness of 0 cannot be divided by and
    // gives 1000 instead. The last two values fit the sine and cosine of the angle 0.
    call->ApplyClipLevel(0, Vector4(100, 50, 200, 100), Vector2(4, 0), 0.0f);
    ExpectNear(Read(call->get_ownMaterial(), "_ClipRect0"), Vector4(-0.5f, -0.5f, 0.005f, 0.01f));
    ExpectNear(Read(call->get_ownMaterial(), "_ClipParams0"), Vector4(50, 1000, 0, 1));
}

TEST_F(DrawCallTest, NestedSoftClipsWriteTwoLevelsAndWarnAboutATiltOnceUntilTheStructureChanges)
{
    UIPanel* outer = Panel("Outer");
    outer->clipping = UIClipMode::SoftEdge;
    outer->clipRegion = Vector4(0, 0, 400, 200);
    outer->softEdge = Vector2(0, 0);
    UIPanel* inner = Panel("Inner", outer->get_gameObject());
    inner->clipping = UIClipMode::SoftEdge;
    inner->clipRegion = Vector4(10, 0, 100, 100);
    inner->softEdge = Vector2(0, 0);
    inner->get_transform()->set_localPosition(Vector3(30, 20, 0));
    Frame(); // the panels start and find their outer panels
    outer->PlaceDrawCalls();
    inner->PlaceDrawCalls();
    UIDrawCall* call = UIDrawCall::Acquire(inner, ShadedMaterial(), nullptr, nullptr);
    call->panel = inner;
    Quads(call, 4);
    call->Upload(1);
    EXPECT_EQ(call->clipDepth, 2);
    EXPECT_FALSE(call->legacyClipShader) << "the single-level fallback never serves two levels";
    // The count is read and dropped: this test does not depend on whether the shader has a clipped
    // variant.
    CountLogLines("no clipped variant");

    call->OnWillRenderObject();
    api::Material* own = call->get_ownMaterial();
    // Level 0 is the inner panel's own region, whose full size of 100 is halved to 50 before use.
    // For level 1 the outer centre lies at (-30, -20) seen from the inner panel, and its sign
    // turns in the offset: 30 / 200 and 20 / 100.
    ExpectNear(Read(own, "_ClipRect0"), Vector4(-10.0f / 50, 0, 1.0f / 50, 1.0f / 50));
    // The outer region in the inner panel's space: shifted by its offset.
    ExpectNear(Read(own, "_ClipRect1"), Vector4(30.0f / 200, 20.0f / 100, 1.0f / 200, 1.0f / 100));
    EXPECT_EQ(CountLogLines("rotation about z"), 0);

    // A turn about x cannot be expressed by the z rotation that a clip level carries, hence the
    // warning.
    inner->get_transform()->set_localEulerAngles(Vector3(20, 0, 0));
    for (int i = 0; i < 3; ++i)
        call->OnWillRenderObject();
    EXPECT_EQ(CountLogLines("rotation about z"), 1) << "once per clip structure";
    // The tilt still clips by the z rotation only.
    ExpectNear(Read(own, "_ClipParams1"), Vector4(1000, 1000, 0, 1));

    // Another clip structure: the warning may come once more.
    outer->clipping = UIClipMode::None;
    call->OnWillRenderObject();
    EXPECT_EQ(call->clipDepth, 1);
    outer->clipping = UIClipMode::SoftEdge;
    call->OnWillRenderObject();
    call->OnWillRenderObject();
    // The tilt is still there, yet the three renders since the last count log one line in total.
    EXPECT_EQ(CountLogLines("rotation about z"), 1);
}

TEST_F(DrawCallTest, AScriptMeshRendererIsTheEnginesMeshRendererAndDrawsItsFiltersMesh)
{
    api::GameObject* object = Make("Mesh");
    auto* filter = object->AddComponent<api::MeshFilter>();
    auto* renderer = object->AddComponent<api::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetClass(), zelkor::ClassOf<api::MeshRenderer>());
    EXPECT_EQ(object->GetComponent<api::Renderer>(), renderer);
    auto* mesh = zelkor::New<api::Mesh>();
    // The triangle spans x 0 to 2 and y 0 to 4, so its centre x is 1; the object's position of 10
    // moves it to 11 in world space.
    mesh->set_vertices(System::Array<Vector3>::New({Vector3(0, 0, 0), Vector3(0, 4, 0), Vector3(2, 4, 0)}));
    mesh->set_triangles(System::Array<int32_t>::New({0, 1, 2}));
    filter->set_mesh(mesh);
    object->get_transform()->set_position(Vector3(10, 0, 0));
    const api::Bounds bounds = renderer->get_bounds();
    EXPECT_FLOAT_EQ(bounds.get_center().x, 11.0f);
    EXPECT_FLOAT_EQ(bounds.get_size().y, 4.0f);
    api::Object::DestroyNow(mesh);
}

} // namespace
