// The vertex helper and the mesh effects over the engine's vertex streams and meshes.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Layout/MeshEffects.h"
#include "ScriptingAPI/UI/Layout/VertexHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace UILayoutTests
{
// Fails in the middle of a mesh rewrite, remembering the helper's position list.
class FailingEffect final : public OrvexEngine::BaseMeshEffect
{
    ZELKOR_CLASS(FailingEffect, OrvexEngine::BaseMeshEffect)
    void ModifyMesh(OrvexEngine::VertexHelper* verts) override
    {
        // The list has to be noted before the exception, while the helper still holds it;
        // afterwards the test has no other way to reach it.
        s_Borrowed = verts->get_positions();
        zelkor::Raise<System::InvalidOperationException>("effect failed");
    }
    using BaseMeshEffect::ModifyMesh;
    static System::Collections::Generic::List<OrvexEngine::Vector3>* s_Borrowed;
};
// A static without an initializer starts as null, so a non-null value in the test shows that
// ModifyMesh was reached.
System::Collections::Generic::List<OrvexEngine::Vector3>* FailingEffect::s_Borrowed;
} // namespace UILayoutTests

ZELKOR_REGISTER_CLASS(UILayoutTests::FailingEffect, "UILayoutTests", "FailingEffect", "UIEventTests")
{
    ZELKOR_STATIC_FIELD(s_Borrowed, Private);
}

namespace
{
using namespace uigraphicstest;
using api::UIVertex;
using api::VertexHelper;

// Only position and colour are set; the other channels keep the values of simpleVert.
UIVertex Vertex(float x, float y, uint8_t alpha = 255)
{
    UIVertex v = UIVertex::simpleVert;
    v.position = api::Vector3(x, y, 0);
    v.color = api::Color32(255, 255, 255, alpha);
    return v;
}

// Two triangles of a quad, as a text graphic hands them over.
VertexHelper* TextQuad(uint8_t alpha = 255)
{
    auto* helper = zelkor::New<VertexHelper>();
    // The corners run from bottom left over top left and top right to bottom right, on a square of
    // 10 units.
    helper->AppendVertex(Vertex(0, 0, alpha));
    helper->AppendVertex(Vertex(0, 10, alpha));
    helper->AppendVertex(Vertex(10, 10, alpha));
    helper->AppendVertex(Vertex(10, 0, alpha));
    // Both triangles share the diagonal from corner 0 to corner 2, giving 6 indices for 4
    // vertices.
    helper->AppendTriangle(0, 1, 2);
    helper->AppendTriangle(2, 3, 0);
    return helper;
}

class VertexHelperTest : public UIGraphicsTest
{
protected:
    // The effect goes on the same object as a graphic on a canvas, because the shadow tests need a
    // graphic to mark for rebuild.
    template <class Effect> Effect* NewEffect()
    {
        GameObject* canvas = NewCanvas();
        api::Graphic* graphic = NewGraphic<api::Graphic>("text", canvas);
        // AddScript takes the engine's own object, so the scripting object is turned back into the
        // native one behind it.
        return AddScript<Effect>(*static_cast<::GameObject*>(
            ScriptingObjectGetCachedPtr(ToScripting(graphic->get_gameObject()))));
    }
};

TEST_F(VertexHelperTest, AQuadGoesAfterTheVerticesAlreadyThere)
{
    VertexHelper* helper = TextQuad();
    auto* quad = System::Array<UIVertex>::New(4);
    for (int i = 0; i < 4; ++i)
        quad->Data()[i] = Vertex(float(i), 0);
    // An empty helper shows that a quad brings 6 indices of its own, before the case with vertices
    // already present.
    auto* before = zelkor::New<VertexHelper>();
    before->AppendQuad(quad);
    EXPECT_EQ(before->get_currentIndexCount(), 6);

    // The helper already has 4 vertices and 6 indices, so the new quad's pattern 0, 1, 2, 2, 3, 0
    // has to be shifted by 4.
    helper->AppendQuad(quad);
    EXPECT_EQ(helper->get_currentVertCount(), 8);
    auto* mesh = zelkor::New<api::Mesh>();
    helper->WriteToMesh(mesh);
    auto* indices = mesh->GetIndices(0);
    ASSERT_EQ(indices->Length(), 12);
    EXPECT_EQ(std::vector<int32_t>(indices->Data() + 6, indices->Data() + 12), (std::vector<int32_t>{4, 5, 6, 6, 7, 4}));
}

// Every channel of every vertex, then the indices, with the bits of each
// float (so -0 and 0 differ).
std::vector<uint32_t> Contents(VertexHelper* helper)
{
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < helper->get_currentVertCount(); ++i)
    {
        UIVertex v{};
        helper->ReadVertex(v, i);
        // Comparing words instead of floats makes the test exact: -0 and 0 are equal as floats but
        // have different bits.
        const uint32_t* raw = reinterpret_cast<const uint32_t*>(&v);
        words.insert(words.end(), raw, raw + sizeof(UIVertex) / sizeof(uint32_t));
    }
    // The indices are read back through a temporary mesh. Writing leaves the helper's content in
    // place, so a caller can go on using it.
    auto* mesh = zelkor::New<api::Mesh>();
    helper->WriteToMesh(mesh);
    auto* indices = mesh->GetIndices(0);
    words.insert(words.end(), indices->Data(), indices->Data() + indices->Length());
    return words;
}

// A run of n vertices, every channel of each its own.
System::Collections::Generic::List<UIVertex>* VertexRun(int n)
{
    auto* run = System::Collections::Generic::List<UIVertex>::New();
    for (int i = 0; i < n; ++i)
    {
        UIVertex v{};
        // The first vertex has -0 for x, which shows whether an offset was added, since -0 + 0
        // gives 0.
        v.position = api::Vector3(i == 0 ? -0.0f : float(i), float(i) * 2, float(i) * -3);
        v.normal = api::Vector3(float(i) + 0.5f, 1, 2);
        v.color = api::Color32(uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), uint8_t(i + 3));
        v.uv0 = api::Vector2(float(i) / 8, 1);
        v.uv1 = api::Vector2(2, float(i) / 4);
        v.tangent = api::Vector4(float(i), 3, 4, -1);
        run->Add(v);
    }
    return run;
}

// What a text graphic wrote before quads were set at once: a cleared helper,
// then each whole four copied, scaled, moved and appended.
VertexHelper* OneByOne(System::Collections::Generic::List<UIVertex>* run, int count, float scale = 1,
                       api::Vector2 offset = {0, 0})
{
    // The reference also starts from a used helper, so it includes the clearing that SetQuads has
    // to match.
    VertexHelper* helper = TextQuad();
    helper->Clear();
    auto* quad = System::Array<UIVertex>::New(4);
    // Vertices left over after the last whole four are dropped: a count of 7 gives one quad, while
    // 3, 0 and -4 give none.
    for (int i = 0; i + 4 <= count; i += 4)
    {
        for (int k = 0; k < 4; ++k)
        {
            UIVertex v = (*run)[i + k];
            v.position.x *= scale;
            v.position.y *= scale;
            v.position.z *= scale;
            // The addition is skipped only when both parts of the offset are zero. With {0, 2} x
            // gets + 0 as well, and this changes the bits of a -0.
            if (offset.x != 0 || offset.y != 0)
            {
                v.position.x += offset.x;
                v.position.y += offset.y;
            }
            // One array is refilled for each quad, so AppendQuad has to take the values over
            // during the call.
            quad->Data()[k] = v;
        }
        helper->AppendQuad(quad);
    }
    return helper;
}

TEST_F(VertexHelperTest, SettingQuadsEqualsClearingAndAppendingThemOneByOne)
{
    // Contents reads a vertex as 32-bit words; with a size that is no multiple of four, the last
    // bytes would escape the comparison.
    static_assert(sizeof(UIVertex) % sizeof(uint32_t) == 0);
    struct Case
    {
        int count; // of a run four longer, as a text generator hands it over
        float scale;
        api::Vector2 offset;
    };
    // The last: x gets + 0 too, so a -0 becomes 0, as one by one.
    const Case cases[] = {
        {8, 1, {0, 0}}, {8, 0.5f, {0, 0}}, {8, 2, {0.25f, -3}}, {7, 1, {0, 0}},
        {3, 2, {1, 1}}, {0, 1, {0, 0}},    {-4, 1, {0, 0}},     {4, 1, {0, 2}},
    };
    for (const Case& c : cases)
    {
        // The four extra vertices show that SetQuads stops at the count and not at the end of the
        // list. A negative count is raised to 0 first, so the list still has four.
        auto* run = VertexRun(std::max(c.count, 0) + 4);
        // The helper starts with a quad in it, so anything SetQuads fails to remove shows up as
        // extra vertices or indices.
        VertexHelper* set = TextQuad();
        set->SetQuads(run, c.count, c.scale, c.offset);
        // Integer division rounds down to whole quads: 7 / 4 * 4 is 4, and 3 / 4 * 4 is 0.
        EXPECT_EQ(set->get_currentVertCount(), std::max(c.count, 0) / 4 * 4) << c.count;
        EXPECT_EQ(Contents(set), Contents(OneByOne(run, c.count, c.scale, c.offset)))
            << c.count << " vertices, scale " << c.scale;
        EXPECT_EQ(run->Count(), std::max(c.count, 0) + 4) << "the run is left as it was";
    }
}

TEST_F(VertexHelperTest, QuadIndicesKeptFromTheLastSetAreWrittenAgainOnceAnythingChangedThem)
{
    auto* run = VertexRun(16);
    // The expected contents come from helpers built by appending, so they do not depend on any
    // indices kept between sets.
    const std::vector<uint32_t> eight = Contents(OneByOne(run, 8));
    const std::vector<uint32_t> twelve = Contents(OneByOne(run, 12));
    VertexHelper* helper = TextQuad();
    // This first set leaves indices for two quads behind, which the later sets of the same size
    // may reuse.
    helper->SetQuads(run, 8, 1, {0, 0});
    ASSERT_EQ(Contents(helper), eight);
    auto* triangle = System::Collections::Generic::List<UIVertex>::New();
    for (int i = 0; i < 3; ++i)
        triangle->Add((*run)[i]);
    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    // Each step disturbs the helper between two sets of equal size: extra indices, none at all, or
    // extra vertices with indices. The last changes nothing, so it covers plain reuse.
    const Step steps[] = {
        {"a triangle appended", [&] { helper->AppendTriangle(0, 1, 2); }},
        {"cleared", [&] { helper->Clear(); }},
        {"a triangle stream", [&] { helper->AppendTriangleStream(triangle); }},
        {"nothing", [] {}},
    };
    for (const Step& step : steps)
    {
        step.change();
        helper->SetQuads(run, 8, 1, {0, 0});
        EXPECT_EQ(Contents(helper), eight) << step.what;
    }
    // Growing from two quads to three needs 18 indices instead of 12, and going back must not
    // leave the additional 6 behind.
    helper->SetQuads(run, 12, 1, {0, 0});
    EXPECT_EQ(Contents(helper), twelve) << "another number of quads";
    helper->SetQuads(run, 8, 1, {0, 0});
    EXPECT_EQ(Contents(helper), eight) << "and back";
}

TEST_F(VertexHelperTest, ShadowsAndOutlinesMultiplyTheStream)
{
    struct Case
    {
        bool outline;
        int vertices;
    };
    // The quad is handled as a stream of 6 vertices. A shadow adds one copy, 2 x 6 = 12; an
    // outline adds four, 5 x 6 = 30.
    for (const Case& c : {Case{false, 12}, Case{true, 30}})
    {
        api::Shadow* effect = c.outline ? NewEffect<api::Outline>() : NewEffect<api::Shadow>();
        VertexHelper* helper = TextQuad();
        effect->ModifyMesh(helper);
        EXPECT_EQ(helper->get_currentVertCount(), c.vertices) << (c.outline ? "outline" : "shadow");
        // The source geometry comes last, on top, unmoved.
        UIVertex last{};
        // The last 6 vertices are the source, and the first of them is the corner at (0, 0). Later
        // triangles draw over earlier ones, so the copies have to come before it.
        helper->ReadVertex(last, c.vertices - 6);
        EXPECT_EQ(last.position.x, 0.0f);
        EXPECT_EQ(last.color.a, 255);
        UIVertex first{};
        helper->ReadVertex(first, 0);
        // The first vertex is the same corner in a copy, moved by the default distance of (1, -1).
        EXPECT_EQ(first.position.x, 1.0f);
        EXPECT_EQ(first.position.y, -1.0f);
    }
}

TEST_F(VertexHelperTest, ShadowAlphaFollowsTheGraphicsAlpha)
{
    api::Shadow* shadow = NewEffect<api::Shadow>();
    // This is an alpha of 128 in bytes. Multiplied by the graphic's alpha it gives 128 x 128 / 255
    // = 64.25, stored as 64.
    shadow->set_effectColor(api::Color(0, 0, 0, 128.0f / 255.0f));
    VertexHelper* helper = TextQuad(128);
    shadow->ModifyMesh(helper);
    UIVertex v{};
    helper->ReadVertex(v, 0);
    EXPECT_EQ(v.color.a, 64);
    shadow->set_useGraphicAlpha(false);
    // A new quad is needed, because the first helper already contains the shadow and would have it
    // copied again.
    helper = TextQuad(128);
    shadow->ModifyMesh(helper);
    helper->ReadVertex(v, 0);
    EXPECT_EQ(v.color.a, 128);
}

TEST_F(VertexHelperTest, EffectDistanceIsClampedAndAnUnchangedValueDirtiesNothing)
{
    api::Shadow* shadow = NewEffect<api::Shadow>();
    // Creating the effect queues its graphic, so the queue is emptied first; the count of 1 below
    // then comes from the setter alone.
    UIGraphicsTest::RunRebuilds();
    shadow->set_effectDistance(api::Vector2(1000, -1000));
    EXPECT_EQ(shadow->get_effectDistance().x, 600.0f);
    EXPECT_EQ(shadow->get_effectDistance().y, -600.0f);
    EXPECT_EQ(api::CanvasRebuildQueue::get_instance()->get_graphicQueue()->get_Count(), 1);
    UIGraphicsTest::RunRebuilds();
    // The request of 1000 is limited to 600 before it is compared with the stored value, so it
    // counts as unchanged and queues nothing.
    shadow->set_effectDistance(api::Vector2(1000, -1000));
    EXPECT_EQ(api::CanvasRebuildQueue::get_instance()->get_graphicQueue()->get_Count(), 0);
}

TEST_F(VertexHelperTest, PositionAsUV1CopiesPositions)
{
    api::PositionAsUV1* effect = NewEffect<api::PositionAsUV1>();
    VertexHelper* helper = TextQuad();
    effect->ModifyMesh(helper);
    UIVertex v{};
    // Vertex 2 is the corner at (10, 10), whose position differs from zero on both axes.
    helper->ReadVertex(v, 2);
    EXPECT_EQ(v.uv1.x, 10.0f);
    EXPECT_EQ(v.uv1.y, 10.0f);
}

TEST_F(VertexHelperTest, TooManyVerticesRaiseAndLeaveTheMeshCleared)
{
    auto* mesh = zelkor::New<api::Mesh>();
    TextQuad()->WriteToMesh(mesh);
    ASSERT_EQ(mesh->get_vertexCount(), 4);
    // The two counts lie on either side of the limit, which is exclusive: a count equal to
    // kMaxMeshVertices already raises.
    for (int count : {64999, 65000})
    {
        auto* helper = zelkor::New<VertexHelper>();
        for (int i = 0; i < count; ++i)
            helper->AppendVertex(api::Vector3(float(i), 0, 0), api::Color32(), api::Vector2(0, 0));
        if (count < VertexHelper::kMaxMeshVertices)
        {
            helper->WriteToMesh(mesh);
            EXPECT_EQ(mesh->get_vertexCount(), count);
            continue;
        }
        EXPECT_THROW(helper->WriteToMesh(mesh), zelkor::Thrown<System::ArgumentException>);
        // The mesh still held the 64999 vertices of the previous round, so 0 shows that it is
        // emptied before the exception leaves.
        EXPECT_EQ(mesh->get_vertexCount(), 0);
    }
}

TEST_F(VertexHelperTest, AFailingEffectStillGivesTheHelpersListsBack)
{
    UILayoutTests::FailingEffect* effect = NewEffect<UILayoutTests::FailingEffect>();
    auto* mesh = zelkor::New<api::Mesh>();
    TextQuad()->WriteToMesh(mesh);
    // This is the overload taking a mesh, which the using declaration in FailingEffect keeps
    // visible. It fills a helper from the mesh and passes it to the failing override, so the
    // helper has to be disposed of while the exception passes through.
    EXPECT_THROW(effect->ModifyMesh(mesh), zelkor::Thrown<System::InvalidOperationException>);
    ASSERT_NE(UILayoutTests::FailingEffect::s_Borrowed, nullptr);
    // Back in the pool: under the normals list, which went back after it.
    auto* normals = api::UI::ListRecycler<api::Vector3>::Get();
    auto* positions = api::UI::ListRecycler<api::Vector3>::Get();
    EXPECT_EQ(positions, UILayoutTests::FailingEffect::s_Borrowed);
    // Releasing in this order puts the normals on top again, as they were before the test took
    // them.
    api::UI::ListRecycler<api::Vector3>::Release(positions);
    api::UI::ListRecycler<api::Vector3>::Release(normals);
    auto* next = zelkor::New<VertexHelper>();
    next->Dispose();
    // Disposing also drops the helper's own reference, so it cannot write into a list that the
    // pool may give to someone else.
    EXPECT_EQ(next->get_positions(), nullptr);
}

} // namespace
