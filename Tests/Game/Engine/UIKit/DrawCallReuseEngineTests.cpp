// What a pooled draw call keeps for its next batch over the real engine:
// the material it built comes back for the same source material, texture,
// shader and clip structure and is made afresh otherwise; draw calls that
// are not pooled keep none. A widget's geometry lands in the draw call's
// lists the same whether they have room or must grow.
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::UIClipMode;
using Quenmoor::UIDrawCall;
using Quenmoor::UiKitList;
using Quenmoor::UIPanel;
using Quenmoor::WidgetGeometry;

// Fixture for a draw call that goes through the pool between batches. Tests release it, call Batch
// again and first assert that the same draw call came back, since comparing materials says nothing
// otherwise.
class DrawCallReuseTest : public uikitengine::Suite
{
protected:
    void TearDown() override
    {
        UIDrawCall::ReleaseEverything();
        uikitengine::Suite::TearDown();
    }
    static api::Material* ShadedMaterial()
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
        api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
        return renderer ? renderer->get_sharedMaterial() : nullptr;
    }
    // Taken from the pool for the batch and uploaded with one quad.
    static UIDrawCall* Batch(UIPanel* panel, api::Material* material, api::Texture* texture = nullptr)
    {
        UIDrawCall* call = UIDrawCall::Acquire(panel, material, texture, nullptr);
        // The panel has to be in place before Upload; by the time Batch returns, the own material,
        // its queue and the clip depth are settled.
        call->panel = panel;
        for (int32_t i = 0; i < 4; ++i)
        {
            call->positions->Add(Vector3(float(i), 0, 0));
            call->texCoords->Add(Vector2(0, 0));
            call->colours->Add(api::Color32(255, 255, 255, 255));
        }
        call->Upload(1);
        return call;
    }
    // The pointer stays non-null after the engine destroys the object, so a plain null check
    // cannot tell; op_Implicit asks whether the object still exists.
    static bool Live(api::Object* object) { return api::Object::op_Implicit(object); }
};

TEST_F(DrawCallReuseTest, APooledDrawCallTakesBackItsMaterialForTheSameBatchAndBuildsAFreshOneForAnother)
{
    UIPanel* panel = Make("Panel")->AddComponent<UIPanel>();
    api::Material* source = ShadedMaterial();
    ASSERT_NE(source, nullptr);
    UIDrawCall* call = Batch(panel, source);
    api::Material* built = call->get_ownMaterial();
    ASSERT_NE(built, nullptr);

    UIDrawCall::Release(call);
    // The material is detached, not destroyed: built stays valid and is compared again below.
    EXPECT_EQ(call->get_ownMaterial(), nullptr) << "a pooled draw call has no material of its own";
    EXPECT_EQ(call->GetComponent<api::MeshRenderer>()->get_sharedMaterials()->Length(), 0);
    // The queue changes while the call is pooled to show that it is no part of the match: the
    // material comes back and takes the new value.
    panel->queueStart = 3007;
    ASSERT_EQ(Batch(panel, source), call);
    EXPECT_EQ(call->get_ownMaterial(), built) << "the same batch: no copy";
    EXPECT_EQ(built->get_renderQueue(), 3007) << "the queue is the new one";
    EXPECT_EQ(call->GetComponent<api::MeshRenderer>()->get_sharedMaterial(), built);
    EXPECT_EQ(built->get_name()->ToUtf8(), "Batch " + source->get_name()->ToUtf8());

    // Another texture, another source material: each a fresh copy, and the
    // kept one is destroyed.
    api::Texture2D* texture = zelkor::New<api::Texture2D>(4, 4);
    UIDrawCall::Release(call);
    ASSERT_EQ(Batch(panel, source, texture), call);
    api::Material* textured = call->get_ownMaterial();
    EXPECT_NE(textured, built);

    // The copy differs from its source in name and identity alone, so an equal shader and equal
    // values are not enough for a match.
    auto* other = zelkor::New<api::Material>(source);
    other->set_name(ZSTR("Other"));
    UIDrawCall::Release(call);
    ASSERT_EQ(Batch(panel, other, texture), call);
    EXPECT_NE(call->get_ownMaterial(), textured);
    EXPECT_EQ(call->get_ownMaterial()->get_name()->ToUtf8(), "Batch Other");
    Frame(); // destruction lands at the end of the frame
    EXPECT_FALSE(Live(built));
    EXPECT_FALSE(Live(textured));
    api::Object::DestroyNow(texture);
    api::Object::DestroyNow(other);
}

TEST_F(DrawCallReuseTest, AChangedClipStructureBuildsAgainAndABuildThatLogsLogsEachTime)
{
    UIPanel* plain = Make("Plain")->AddComponent<UIPanel>();
    UIPanel* clipped = Make("Clipped")->AddComponent<UIPanel>();
    clipped->clipping = UIClipMode::SoftEdge;
    api::Material* source = ShadedMaterial();
    UIDrawCall* call = Batch(plain, source);
    api::Material* unclipped = call->get_ownMaterial();
    EXPECT_EQ(call->clipDepth, 0);
    // Drops the lines logged so far, so that first counts the clipped build alone.
    CountLogLines("no clipped variant");

    UIDrawCall::Release(call);
    ASSERT_EQ(Batch(clipped, source), call);
    EXPECT_EQ(call->clipDepth, 1);
    EXPECT_NE(call->get_ownMaterial(), unclipped);
    // Whether this build logs depends on the shader, so the number is remembered rather than
    // fixed. Each count covers the lines since the last one, hence an equal second count means the
    // second build logged just as much again.
    const int first = CountLogLines("no clipped variant");

    UIDrawCall::Release(call);
    ASSERT_EQ(Batch(clipped, source), call);
    EXPECT_EQ(call->clipDepth, 1);
    EXPECT_EQ(CountLogLines("no clipped variant"), first) << "the same result, logged again";
}

TEST_F(DrawCallReuseTest, DrawCallsDeactivatedWithoutPoolingOrDestroyedKeepNoMaterial)
{
    UIPanel* panel = Make("Panel")->AddComponent<UIPanel>();
    api::Material* source = ShadedMaterial();
    api::Material* active = Batch(panel, source)->get_ownMaterial();
    // These draw calls do not enter the pool, so no later batch could claim the material, and it
    // goes at the end of the frame.
    UIDrawCall::DeactivateAll();
    Frame();
    EXPECT_FALSE(Live(active));

    UIDrawCall* pooled = Batch(panel, source);
    api::Material* kept = pooled->get_ownMaterial();
    UIDrawCall::Release(pooled);
    // A frame passes so that a pending destruction would have landed before the check.
    Frame();
    EXPECT_TRUE(Live(kept)) << "kept while pooled";
    UIDrawCall::DestroyPooled();
    Frame();
    EXPECT_FALSE(Live(kept));
}

TEST_F(DrawCallReuseTest, GeometryAppendsTheSameIntoListsWithRoomAndListsThatMustGrow)
{
    auto* geometry = zelkor::New<WidgetGeometry>();
    for (int32_t i = 0; i < 4; ++i)
    {
        // Each vertex has values of its own, so that a swapped or lost entry shows. The bits of i
        // give the texture corners (0,0), (1,0), (0,1), (1,1).
        geometry->positions->Add(Vector3(float(i), float(2 * i), 0));
        geometry->texCoords->Add(Vector2(float(i & 1), float(i >> 1)));
        geometry->colours->Add(api::Color32(uint8_t(i), 2, 3, 4));
    }
    // The projection has to come before AppendTo, which appends the projected points. Scale first,
    // then shift: vertex 3 goes from (3, 6) to (2 * 3 + 10, 2 * 6 + 20) = (16, 32).
    geometry->ProjectToPanel(
        api::Matrix4x4::TRS(Vector3(10, 20, 0), api::Quaternion::get_identity(), Vector3(2, 2, 2)));
    for (const bool room : {true, false})
    {
        SCOPED_TRACE(room);
        auto* v = UiKitList<Vector3>::New();
        auto* u = UiKitList<Vector2>::New();
        auto* c = UiKitList<api::Color32>::New();
        auto* n = UiKitList<Vector3>::New();
        auto* t = UiKitList<Vector4>::New();
        // One entry ahead of the widget's; with room, 32 slots each.
        v->Add(Vector3(-1, -1, -1));
        u->Add(Vector2(-1, -1));
        c->Add(api::Color32(9, 9, 9, 9));
        n->Add(Vector3(-1, -1, -1));
        t->Add(Vector4(-1, -1, -1, -1));
        // Thirty-one more entries make 32 and fill the capacity, so the next four must grow the
        // lists. With room the lists hold 1 entry and end at 5.
        if (!room)
            for (int32_t i = 1; i < 32; ++i)
            {
                v->Add(Vector3(-1, -1, -1));
                u->Add(Vector2(-1, -1));
                c->Add(api::Color32(9, 9, 9, 9));
                n->Add(Vector3(-1, -1, -1));
                t->Add(Vector4(-1, -1, -1, -1));
            }
        // 1 with room, 32 without; the widget's entries must start exactly here.
        const int32_t at = v->count;
        geometry->AppendTo(v, u, c, n, t);
        ASSERT_EQ(v->count, at + 4);
        EXPECT_EQ(u->count, at + 4);
        EXPECT_EQ(c->count, at + 4);
        EXPECT_EQ(n->count, at + 4);
        EXPECT_EQ(t->count, at + 4);
        EXPECT_EQ(v->Capacity(), room ? 32 : 64) << "growth doubles as Add does";
        for (int32_t i = 0; i < 4; ++i)
        {
            // Exact comparison holds because the values are small whole numbers, which floats
            // store exactly.
            EXPECT_EQ((*v)[at + i].x, 10.0f + 2.0f * float(i));
            EXPECT_EQ((*v)[at + i].y, 20.0f + 4.0f * float(i));
            EXPECT_EQ((*u)[at + i].x, float(i & 1));
            EXPECT_EQ((*u)[at + i].y, float(i >> 1));
            EXPECT_EQ((*c)[at + i].r, uint8_t(i));
            // The geometry was given no normals or tangents; these come out of the projection and
            // append. With the identity rotation the normal faces -z and the tangent runs along
            // +x.
            EXPECT_EQ((*n)[at + i].z, -1.0f);
            EXPECT_EQ((*t)[at + i].x, 1.0f);
            EXPECT_EQ((*t)[at + i].w, -1.0f);
        }
        EXPECT_EQ((*v)[at - 1].x, -1.0f) << "what was there stays";
    }
}

} // namespace
