// The kit's panel over the real engine, frames stepped by the player loop:
// render queues over several panels, batching widgets into draw calls and
// the full or partial refills after a widget leaves, the clip values the
// draw calls receive, the clip region's geometry and constraint, and the
// panel's alpha, depth and odd-pixel shift.
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Textures/ScreenManager.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace UIKitEngineTests
{

namespace api = OrvexEngine;

// One quad over its rectangle with whatever material, texture and shader
// the test gives it.
class PanelQuad final : public Quenmoor::UIElement
{
    ZELKOR_CLASS(PanelQuad, Quenmoor::UIElement)

    api::Material* get_material() override { return material.Get(); }
    api::Texture* get_mainTexture() override { return texture.Get(); }
    // Without a shader of its own the quad uses the base class's choice, so tests that set none
    // still follow the widget's normal path.
    api::Shader* get_shader() override { return shader.Get() ? shader.Get() : UIElement::get_shader(); }
    void Fill(Quenmoor::UiKitList<api::Vector3>* v, Quenmoor::UiKitList<api::Vector2>* u,
              Quenmoor::UiKitList<api::Color32>* c) override
    {
        // The pivot is the local origin. With a fraction of 0.5 and a width of 20 the quad runs
        // from -10 to 10.
        const float x0 = -get_pivotFraction().x * float(width);
        const float y0 = -get_pivotFraction().y * float(height);
        // The corners go round the rectangle from the lower left by way of the upper left, so
        // neighbouring entries share an edge, and the four make one quad of two triangles.
        const api::Vector3 corners[4] = {api::Vector3(x0, y0, 0), api::Vector3(x0, y0 + float(height), 0),
                                         api::Vector3(x0 + float(width), y0 + float(height), 0),
                                         api::Vector3(x0 + float(width), y0, 0)};
        for (const api::Vector3& corner : corners)
        {
            v->Add(corner);
            u->Add(api::Vector2(0, 0));
            c->Add(api::Color32(255, 255, 255, 255));
        }
    }

    zelkor::EngineRef<api::Material> material;
    zelkor::EngineRef<api::Texture> texture;
    zelkor::EngineRef<api::Shader> shader;
};

} // namespace UIKitEngineTests

ZELKOR_REGISTER_CLASS(UIKitEngineTests::PanelQuad, "UIKitEngineTests", "PanelQuad", "Game")
{
    ZELKOR_FIELD(material, Public);
    ZELKOR_FIELD(texture, Public);
    ZELKOR_FIELD(shader, Public);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::QueueMode;
using Quenmoor::UIClipMode;
using Quenmoor::UIDrawCall;
using Quenmoor::UIPanel;
using UIKitEngineTests::PanelQuad;

// Used as a layer number on objects and as the bit 1 << 29 in the cameras' culling masks.
constexpr int32_t kUiLayer = 29;

// Fixture for panels stepped by real frames. It takes the test layer away from the scene's
// cameras, remembers their masks and the screen size, and puts both back after the test.
class PanelTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        // Read before the test runs, because the odd-width test changes the rendering size.
        width = GetScreenManager().GetWidth();
        height = GetScreenManager().GetHeight();
        // The scene's cameras do not see the test layer: a test that wants a
        // camera for its panels makes one.
        const int32_t count = api::Camera::get_allCamerasCount();
        // At least one element long, so the array is valid when there is no camera; the engine is
        // asked to fill it only when the count is above zero.
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            // Saved before the bit is cleared in the next step, since TearDown restores exactly
            // this value.
            masks.emplace_back(camera, camera->get_cullingMask());
            camera->set_cullingMask(camera->get_cullingMask() & ~(1 << kUiLayer));
        }
        material = ShadedMaterial();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null material.
        ASSERT_NE(material, nullptr);
    }
    void TearDown() override
    {
        // A camera may have been destroyed since SetUp, so the engine's own validity check comes
        // before the write.
        for (auto& [camera, mask] : masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        masks.clear();
        SetCurrentRenderingSize(width, height);
        uikitengine::Suite::TearDown();
        // Draw calls are kept in static lists, a pool among them, which outlive the panels. They
        // are released last, once the suite has taken its objects down.
        UIDrawCall::ReleaseEverything();
    }
    // Gives null if the prefab, its renderer or the material is missing. The result is the
    // prefab's shared material and not a copy, so a change to it would show in everything that
    // uses it.
    static api::Material* ShadedMaterial()
    {
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
        api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
        return renderer ? renderer->get_sharedMaterial() : nullptr;
    }
    UIPanel* Panel(const char* name, int32_t depth = 0, api::GameObject* parent = nullptr)
    {
        api::GameObject* object = Make(name, parent);
        object->set_layer(kUiLayer);
        auto* panel = object->AddComponent<UIPanel>();
        // Written as a field after the component exists, not through set_depth, so a test lets a
        // frame pass before it relies on the order of the panels.
        panel->depth = depth;
        return panel;
    }
    // A 20 by 20 quad at depth under the panel, with its own texture when
    // given one.
    PanelQuad* Quad(UIPanel* panel, int32_t depth, api::Texture* texture = nullptr, bool withMaterial = true)
    {
        api::GameObject* object = Make("Quad", panel->get_gameObject());
        object->set_layer(kUiLayer);
        auto* quad = object->AddComponent<PanelQuad>();
        // Without a material, and with no texture given either, the widget has nothing to draw
        // with.
        quad->material = withMaterial ? material : nullptr;
        quad->texture = texture;
        quad->depth = depth;
        quad->SetSize(20, 20);
        return quad;
    }
    api::Texture2D* Texture()
    {
        auto* texture = zelkor::New<api::Texture2D>(4, 4);
        textures.push_back(texture);
        return texture;
    }
    // Widgets with textures of their own: a draw call each.
    void Calls(UIPanel* panel, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Quad(panel, i, Texture());
    }
    // Lists the queues in the order of the panel's draw calls, so comparing the vector checks the
    // order as well as the values.
    static std::vector<int32_t> Queues(UIPanel* panel)
    {
        std::vector<int32_t> queues;
        for (int32_t i = 0; i < panel->drawCalls->count; ++i)
            queues.push_back((*panel->drawCalls)[i]->get_renderQueue());
        return queues;
    }
    static Vector4 Read(api::Material* m, const char* name)
    {
        // The clip values are four plain floats read through the colour getter: r, g, b and a hold
        // x, y, z and w.
        api::Color c = m->GetColor(api::Shader::PropertyToID(System::String::New(name)));
        return Vector4(c.r, c.g, c.b, c.a);
    }
    static void ExpectNear(Vector4 actual, Vector4 expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.y, expected.y, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
        EXPECT_NEAR(actual.w, expected.w, 1e-5f);
    }
    void ClearScene()
    {
        // The list holds parents and their children. A quad may already be gone with its panel
        // when its turn comes, hence the check that it is alive.
        for (api::GameObject* made : m_Made)
            if (made && made->IsAlive())
                api::Object::DestroyNow(made);
        // Emptied so that nothing later touches the destroyed objects. The frame after it lets the
        // engine and the kit notice that they are gone.
        m_Made.clear();
        Frame();
    }
    // Two frames, so that work the first one leaves pending is done before a test looks at the
    // result.
    void Settle()
    {
        Frame();
        Frame();
    }

    int width = 0;
    int height = 0;
    api::Material* material = nullptr;
    std::vector<api::Texture2D*> textures;
    // References and not raw pointers, because a camera can be destroyed while its old mask is
    // still held here.
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> masks;
};

// ---- queues ----

TEST_F(PanelTest, SequentialPanelsTakeConsecutiveQueuesFrom3000InDepthOrder)
{
    // Made in another order than the depths, so the queues can only come out right by depth. Depth
    // 0 takes 3000 and 3001, the empty panel takes none, and depth 2 carries on at 3002.
    UIPanel* third = Panel("Third", 2);
    UIPanel* first = Panel("First", 0);
    UIPanel* empty = Panel("Empty", 1);
    Calls(first, 2);
    Calls(third, 3);
    Settle();
    EXPECT_EQ(Queues(first), (std::vector<int32_t>{3000, 3001}));
    EXPECT_TRUE(Queues(empty).empty());
    EXPECT_EQ(Queues(third), (std::vector<int32_t>{3002, 3003, 3004}));
}

TEST_F(PanelTest, FromStartAndFixedPanelsKeepTheirOwnQueuesAndMoveTheRunningValueOnlyWhenTheyDraw)
{
    struct Case
    {
        QueueMode mode;
        int32_t calls;
        std::vector<int32_t> own;
        int32_t nextStart;
    };
    // The first panel's single call takes 3000, so the running value stands at 3001. Two calls
    // from 4000 move it to 4002, a panel without calls leaves it at 3001, and three calls sharing
    // 4000 move it to 4001.
    const Case cases[] = {
        {QueueMode::FromStart, 2, {4000, 4001}, 4002},
        {QueueMode::FromStart, 0, {}, 3001},
        {QueueMode::Fixed, 3, {4000, 4000, 4000}, 4001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.mode) * 10 + c.calls);
        UIPanel* before = Panel("Before", 0);
        UIPanel* own = Panel("Own", 1);
        UIPanel* after = Panel("After", 2);
        own->queueMode = c.mode;
        own->queueStart = 4000;
        Calls(before, 1);
        Calls(own, c.calls);
        Calls(after, 1);
        Settle();
        EXPECT_EQ(Queues(own), c.own);
        EXPECT_EQ(Queues(after), std::vector<int32_t>{c.nextStart});
        // The next case makes three panels at the same depths; any left over would take queues of
        // their own and shift the expected numbers.
        ClearScene();
    }
}

TEST_F(PanelTest, AFixedPanelNeverPullsTheRunningValueBack)
{
    UIPanel* before = Panel("Before", 0);
    UIPanel* fixed = Panel("Fixed", 1);
    UIPanel* after = Panel("After", 2);
    fixed->queueMode = QueueMode::Fixed;
    fixed->queueStart = 3000;
    // Three calls take 3000 to 3002 and leave the running value at 3003, above the queue that the
    // fixed panel uses.
    Calls(before, 3);
    Calls(fixed, 2);
    Calls(after, 1);
    Settle();
    EXPECT_EQ(Queues(fixed), (std::vector<int32_t>{3000, 3000}));
    EXPECT_EQ(Queues(after), std::vector<int32_t>{3003}) << "max(3003, 3000 + 1)";
}

// ---- batching ----

TEST_F(PanelTest, OneMaterialWithTwoTexturesMakesTwoDrawCallsAndAWidgetWithNothingToDrawWithGetsNone)
{
    UIPanel* panel = Panel("Panel");
    api::Texture2D* a = Texture();
    PanelQuad* first = Quad(panel, 0, a);
    PanelQuad* second = Quad(panel, 1, a);
    PanelQuad* third = Quad(panel, 2, Texture());
    // Neither texture nor material: it must end without a draw call and must not add to the
    // panel's count of two.
    PanelQuad* bare = Quad(panel, 3, nullptr, false);
    Settle();
    ASSERT_EQ(panel->drawCalls->count, 2);
    UIDrawCall* shared = (*panel->drawCalls)[0];
    EXPECT_EQ(first->drawCall, shared);
    EXPECT_EQ(second->drawCall, shared);
    EXPECT_EQ(shared->batchedWidgets, 2);
    // Two quads of two triangles each share this draw call.
    EXPECT_EQ(shared->get_triangleCount(), 4);
    EXPECT_EQ(shared->firstDepth, 0);
    EXPECT_EQ(shared->lastDepth, 1);
    EXPECT_EQ(third->drawCall, (*panel->drawCalls)[1]);
    EXPECT_EQ(bare->drawCall, nullptr);
    EXPECT_EQ(UIDrawCall::CountFor(panel), 2);
}

TEST_F(PanelTest, AWidgetLeavingAtItsDrawCallsEdgeRebuildsAllAndOneFromTheMiddleRefillsOnlyItsDrawCall)
{
    UIPanel* panel = Panel("Panel");
    api::Texture2D* a = Texture();
    // Depths 1, 2 and 3 share a texture and form one draw call; depth 4 has its own. The draw call
    // thus covers depths 1 to 3, and its two ends are what decide between a refill and a rebuild.
    PanelQuad* low = Quad(panel, 1, a);
    PanelQuad* middle = Quad(panel, 2, a);
    Quad(panel, 3, a);
    Quad(panel, 4, Texture());
    Settle();
    ASSERT_EQ(panel->drawCalls->count, 2);
    UIDrawCall* batch = (*panel->drawCalls)[0];
    ASSERT_EQ(batch->batchedWidgets, 3);

    int32_t uploads = panel->uploads;
    // Depth 2 lies strictly between the draw call's first and last depth, so its range stays right
    // without the widget and refilling that one call is enough.
    middle->set_enabled(false);
    EXPECT_FALSE(panel->rebuildAll);
    EXPECT_TRUE(batch->needsRefill);
    Frame();
    EXPECT_EQ(panel->uploads, uploads + 1) << "only the one draw call";
    EXPECT_EQ((*panel->drawCalls)[0], batch);
    EXPECT_EQ(batch->batchedWidgets, 2);
    EXPECT_EQ(batch->get_triangleCount(), 4);

    uploads = panel->uploads;
    // This widget sets the start of the draw call's range, so removing it makes the range wrong
    // and the whole panel is built again.
    low->set_enabled(false);
    EXPECT_TRUE(panel->rebuildAll) << "depth 1 was the draw call's first";
    Frame();
    EXPECT_EQ(panel->uploads, uploads + 2) << "both draw calls again";
    ASSERT_EQ(panel->drawCalls->count, 2);
    // Depth 1 and depth 2 have both left, so the remaining widget of the first draw call is the
    // one at 3.
    EXPECT_EQ((*panel->drawCalls)[0]->firstDepth, 3);
}

TEST_F(PanelTest, ADrawCallWhoseWidgetsAllHideIsGivenBackToThePool)
{
    UIPanel* panel = Panel("Panel");
    Quad(panel, 0, Texture());
    PanelQuad* alone = Quad(panel, 1, Texture());
    Settle();
    ASSERT_EQ(panel->drawCalls->count, 2);
    // Kept before hiding, because the widget may no longer point to the draw call once it has been
    // given back.
    UIDrawCall* call = alone->drawCall;
    // The widget stays enabled and is merely invisible, which is a different way out of the draw
    // call than disabling it.
    alone->set_alpha(0.0f);
    Frame();
    Frame();
    EXPECT_EQ(panel->drawCalls->count, 1);
    EXPECT_FALSE(panel->drawCalls->Contains(call));
    EXPECT_TRUE(UIDrawCall::get_pooledList()->Contains(call));
}

// ---- clipping ----

TEST_F(PanelTest, ASoftEdgedRegionReachesTheDrawCallAsItsClipSquareMapAndSharpness)
{
    UIPanel* panel = Panel("Panel");
    panel->clipping = UIClipMode::SoftEdge;
    // Centre x and y, then width and height: the region runs from -100 to 300 across and from -50
    // to 150 up.
    panel->clipRegion = Vector4(100, 50, 400, 200);
    panel->softEdge = Vector2(4, 0);
    Quad(panel, 0)->get_transform()->set_localPosition(Vector3(100, 50, 0));
    Settle();
    ASSERT_EQ(panel->drawCalls->count, 1);
    UIDrawCall* call = (*panel->drawCalls)[0];
    // The draw call gets the same centre but half sizes: 400 by 200 becomes 200 by 100.
    ExpectNear(panel->drawCallClip, Vector4(100, 50, 200, 100));
    // Called by hand, since no camera sees the test layer. The material's clip values are read
    // after it because this is the step that brings them up to date.
    call->OnWillRenderObject();
    ASSERT_NE(call->get_ownMaterial(), nullptr);
    // An offset and a scale that map the region to -1 to 1: -100/200, -50/100, 1/200 and 1/100.
    // The right edge at 300 gives 300 * 0.005 - 0.5 = 1.
    ExpectNear(Read(call->get_ownMaterial(), "_ClipRect0"), Vector4(-0.5f, -0.5f, 0.005f, 0.01f));
    // Sharpness is the half size over the soft edge, 200/4 = 50. The vertical edge is 0, where
    // that division has no result, and 1000 is used.
    ExpectNear(Read(call->get_ownMaterial(), "_ClipParams0"), Vector4(50, 1000, 0, 1));
}

TEST_F(PanelTest, NestedSoftClipsGiveDepthTwoWithoutTheLegacyShaderAndATiltWarnsOncePerClipStructure)
{
    UIPanel* outer = Panel("Outer");
    outer->clipping = UIClipMode::SoftEdge;
    outer->clipRegion = Vector4(0, 0, 400, 400);
    // A child of the outer panel's object, which is how the inner panel finds the panel that clips
    // it as well.
    UIPanel* inner = Panel("Inner", 1, outer->get_gameObject());
    inner->clipping = UIClipMode::SoftEdge;
    inner->clipRegion = Vector4(0, 0, 100, 100);
    Quad(inner, 0);
    Settle();
    EXPECT_EQ(inner->get_outerPanel(), outer);
    EXPECT_EQ(inner->get_clippingDepth(), 2);
    ASSERT_EQ(inner->drawCalls->count, 1);
    UIDrawCall* call = (*inner->drawCalls)[0];
    EXPECT_EQ(call->clipDepth, 2);
    EXPECT_FALSE(call->legacyClipShader);
    CountLogLines("no clipped variant");

    // A turn about y cannot be expressed by a flat clip rectangle, which knows rotation about z
    // alone, so the panel warns about it.
    inner->get_transform()->set_localEulerAngles(Vector3(0, 25, 0));
    // Three frames with three render callbacks must add up to a single warning, not one per frame.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        call->OnWillRenderObject();
    }
    EXPECT_EQ(CountLogLines("rotation about z"), 1);
    // The outer level as before: the tilt is left out of the clip.
    ExpectNear(Read(call->get_ownMaterial(), "_ClipParams1"), Vector4(50, 50, 0, 1));
}

TEST_F(PanelTest, SetRectRoundsTheRegionDownToEvenSizesOfAtLeastTwo)
{
    UIPanel* panel = Panel("Panel");
    panel->clipping = UIClipMode::SoftEdge;
    // Sizes go to the nearest whole number, then down to an even one, and never below 2. So 102.6
    // becomes 103 and then 102, 3 becomes 2, and 7.5 becomes 8, which is even already.
    const struct
    {
        float width;
        float height;
        float storedWidth;
        float storedHeight;
    } cases[] = {{101, 3, 100, 2}, {0.3f, 0.3f, 2, 2}, {102.6f, 7.5f, 102, 8}};
    for (const auto& c : cases)
    {
        panel->PlaceRect(0.4f, -0.6f, c.width, c.height);
        const Vector4 r = panel->get_baseClipRegion();
        // The position goes to the nearest whole number too, and need not be even: 0.4 becomes 0
        // and -0.6 becomes -1.
        EXPECT_EQ(r.x, 0.0f);
        EXPECT_EQ(r.y, -1.0f);
        EXPECT_EQ(r.z, c.storedWidth) << c.width;
        EXPECT_EQ(r.w, c.storedHeight) << c.height;
    }
}

TEST_F(PanelTest, APointOnTheClipBoundaryIsInsideAndAConstrainOnlyRegionCullsOnlyWidgetsThatAskForIt)
{
    UIPanel* panel = Panel("Panel");
    panel->get_transform()->set_position(Vector3(10, 0, 0));
    panel->clipping = UIClipMode::SoftEdge;
    panel->clipRegion = Vector4(0, 0, 100, 50);
    // The panel stands at x 10, so its region of 100 by 50 covers -40 to 60 across and -25 to 25
    // up in world space. This point and the next are opposite corners.
    EXPECT_TRUE(panel->IsVisible(Vector3(60, 25, 0)));
    EXPECT_TRUE(panel->IsVisible(Vector3(-40, -25, 0)));
    EXPECT_FALSE(panel->IsVisible(Vector3(60.01f, 0, 0)));

    PanelQuad* far = Quad(panel, 0);
    // In panel space the quad covers 490 to 510, far beyond the region's right side at 50.
    far->get_transform()->set_localPosition(Vector3(500, 0, 0));
    EXPECT_FALSE(panel->IsVisible(far));
    // This mode keeps the region for constraining content but hides nothing by it: the same widget
    // and a point at 600 now count as visible until the widget asks to be hidden outside.
    panel->set_clipping(UIClipMode::ConstrainOnly);
    EXPECT_TRUE(panel->IsVisible(far));
    EXPECT_TRUE(panel->IsVisible(Vector3(600, 0, 0)));
    far->hideWhenOutside = true;
    EXPECT_FALSE(panel->IsVisible(far));
}

TEST_F(PanelTest, KeepInsideLeavesContentAlreadyInsideAndPullsOtherContentIn)
{
    UIPanel* panel = Panel("Panel");
    panel->clipping = UIClipMode::SoftEdge;
    panel->clipRegion = Vector4(0, 0, 200, 100);
    panel->softEdge = Vector2(4, 4);
    api::GameObject* content = Make("Content", panel->get_gameObject());
    content->get_transform()->set_localPosition(Vector3(10, 0, 0));

    // Covers -15 to 35 across and -10 to 10 up. The soft edge narrows the region to -96 to 96 and
    // -46 to 46, so nothing has to move and the call returns false.
    api::Bounds inside(Vector3(10, 0, 0), Vector3(50, 20, 0));
    EXPECT_FALSE(panel->KeepInside(content->get_transform(), inside, true));
    EXPECT_EQ(content->get_transform()->get_localPosition(), Vector3(10, 0, 0));

    // 90 + 25 passes the padded right side at 96 by 19.
    api::Bounds outside(Vector3(90, 0, 0), Vector3(50, 20, 0));
    EXPECT_TRUE(panel->KeepInside(content->get_transform(), outside, true));
    EXPECT_FLOAT_EQ(content->get_transform()->get_localPosition().x, 10.0f - 19.0f);
    // The bounds are passed by reference and move with the content, 90 - 19 = 71, so the caller
    // can go on using them without measuring again.
    EXPECT_FLOAT_EQ(outside.get_center().x, 71.0f);
}

TEST_F(PanelTest, AClipScrollMoveWithinATolerance0f0001RaisesNothing)
{
    UIPanel* panel = Panel("Panel");
    panel->clipping = UIClipMode::SoftEdge;
    Settle();
    int32_t heard = 0;
    panel->onClipMoved = UIPanel::OnClipMoved::Create([&heard](UIPanel*) { ++heard; });
    // Lowered by hand, so that a raised flag below can be traced to the scroll setter.
    panel->resized = false;
    panel->set_clipScroll(Vector2(0.0005f, -0.0005f));
    EXPECT_EQ(heard, 0);
    EXPECT_FALSE(panel->resized);
    // The tiny move is dropped altogether, not stored quietly: the scroll still reads zero.
    EXPECT_EQ(panel->get_clipScroll(), Vector2(0, 0));
    panel->set_clipScroll(Vector2(3, 0));
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(panel->resized);
    // The final region is the base region with the scroll added to its centre, here 0 + 3.
    EXPECT_EQ(panel->get_finalClipRegion().x, 3.0f);
    // The callback holds a reference to the local counter, while the panel lives on until
    // TearDown. It is removed before the counter goes out of scope.
    panel->onClipMoved = nullptr;
}

// ---- the panel ----

TEST_F(PanelTest, AlphaIsClampedAndSettingTheStoredValueDoesNothing)
{
    UIPanel* panel = Panel("Panel");
    Settle();
    panel->set_alpha(1.5f);
    EXPECT_EQ(panel->alpha, 1.0f);
    EXPECT_FALSE(panel->resized) << "1.5 clamps to the stored 1";
    panel->set_alpha(-2.0f);
    EXPECT_EQ(panel->alpha, 0.0f);
    EXPECT_TRUE(panel->resized);
    // A panel with alpha 0 shows nothing, not even a point at its own origin.
    EXPECT_FALSE(panel->IsVisible(Vector3(0, 0, 0)));
}

TEST_F(PanelTest, TheNextFreeDepthIsOneAboveTheDeepestListedPanel)
{
    // Needs an empty panel list, so it also notices a panel that an earlier test left behind.
    EXPECT_EQ(UIPanel::get_nextFreeDepth(), 0);
    Panel("Two", 2);
    UIPanel* five = Panel("Five", 5);
    // The depths were written as fields after the panels were added; the frame gives the list time
    // to come into order.
    Frame();
    EXPECT_EQ(UIPanel::get_nextFreeDepth(), 6);
    EXPECT_EQ((*UIPanel::get_list())[1], five) << "the list is in depth order";
    // Going through the setter sorts the list at once, with no frame in between. Depth 2 is then
    // the deepest, so the next free one is 3.
    five->set_depth(-1);
    EXPECT_EQ((*UIPanel::get_list())[0], five);
    EXPECT_EQ(UIPanel::get_nextFreeDepth(), 3);
}

TEST_F(PanelTest, AnOddScreenWidthShiftsOrthographicDrawCallsByOneUnitLeft)
{
    api::GameObject* eye = Make("Eye");
    auto* camera = eye->AddComponent<api::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(1.0f);
    camera->set_cullingMask(1 << kUiLayer);
    // The odd width is set before the panel is made, so its first draw call is already placed for
    // it.
    SetCurrentRenderingSize(1025, 768);
    UIPanel* panel = Panel("Panel");
    Quad(panel, 0);
    Settle();
    ASSERT_FALSE(panel->get_halfPixelShift());
    ASSERT_TRUE(panel->get_isOrthographicUI());
    ASSERT_EQ(panel->drawCalls->count, 1);
    // An orthographic size of 1 is half the view's height, so 768 pixels span 2 units and one
    // pixel is 2/768. The expected shift of 1/768 is half a pixel.
    const float unit = 1.0f / 768.0f;
    const Vector3 at = (*panel->drawCalls)[0]->get_transform()->get_position();
    EXPECT_NEAR(at.x, -unit, 1e-7f);
    EXPECT_EQ(at.y, 0.0f) << "an even height needs no shift";

    // With an even width the shift must go away again on the next frame, not just be left out for
    // new draw calls.
    SetCurrentRenderingSize(1024, 768);
    Frame();
    EXPECT_EQ((*panel->drawCalls)[0]->get_transform()->get_position().x, 0.0f);
}

} // namespace

// ---- moves ----

// The panel asks the engine only about the transforms it reported moved;
// every way a widget's transform moves still reaches its panel-space copy.
TEST_F(PanelTest, EveryMoveOfAWidgetsTransformReachesItsPanelSpaceVerticesOnTheNextPass)
{
    UIPanel* panel = Panel("Panel");
    PanelQuad* first = Quad(panel, 1);
    PanelQuad* second = Quad(panel, 2);
    // A plain object between the panel and the nested quad, so the quad can be moved by its parent
    // without a write to its own transform.
    api::GameObject* holder = Make("Holder", panel->get_gameObject());
    holder->set_layer(kUiLayer);
    api::GameObject* nested = Make("Nested", holder);
    nested->set_layer(kUiLayer);
    auto* inner = nested->AddComponent<PanelQuad>();
    inner->material = material;
    inner->depth = 3;
    inner->SetSize(20, 20);
    // A second widget on the first one's object shares its transform.
    auto* sharing = first->get_gameObject()->AddComponent<PanelQuad>();
    sharing->material = material;
    sharing->depth = 4;
    sharing->SetSize(20, 20);
    Settle();
    auto* copy = zelkor::As<api::GameObject>(api::Object::Instantiate(second->get_gameObject()));
    // False keeps the local position, so the copy lands exactly on the widget it was made from,
    // and both start at the same corner.
    copy->get_transform()->SetParent(panel->get_ownTransform(), false);
    PanelQuad* copied = copy->GetComponent<PanelQuad>();
    Settle();
    // Reads the first vertex of the widget's panel-space copy, which changes when the panel's pass
    // runs and not when the transform is written.
    const auto corner = [](PanelQuad* quad) { return (*quad->geometry->panelPositions)[0]; };
    ASSERT_TRUE(copied->geometry->get_hasProjected());
    const float start = corner(second).x;
    EXPECT_EQ(corner(copied).x, start);

    second->get_ownTransform()->set_localPosition(Vector3(5, 0, 0));
    Frame();
    EXPECT_EQ(corner(second).x, start + 5.0f) << "its own write";
    EXPECT_EQ(corner(copied).x, start) << "the copy did not move";

    copy->get_transform()->set_localPosition(Vector3(7, 0, 0));
    holder->get_transform()->set_localPosition(Vector3(0, 3, 0));
    // Read after the holder has moved but before the frame, so it is still the old value: the pass
    // has not run yet.
    const float innerStart = corner(inner).y;
    Frame();
    EXPECT_EQ(corner(copied).x, start + 7.0f) << "a copy's write";
    EXPECT_EQ(corner(inner).y, innerStart + 3.0f) << "a parent's write";

    // An earlier widget's move handler moves a later one within the pass.
    first->onMoved = Quenmoor::UIElement::MovedHandler::Create(
        [second] { second->get_ownTransform()->set_localPosition(Vector3(9, 0, 0)); });
    // This move is what sets the handler off. The second widget has the greater depth, so the pass
    // reaches it after the handler has written its new position.
    first->get_ownTransform()->set_localPosition(Vector3(1, 0, 0));
    Frame();
    EXPECT_EQ(corner(second).x, start + 9.0f) << "moved during the pass, by the widget before it";
    // Taken with the transform at x 1, which is why moving it to 2 below gives a difference of 1.
    const float firstAt = corner(first).x;

    // Of two widgets on one transform, whichever the engine reports for, the
    // one left after the other goes follows it.
    first->onMoved = nullptr;
    // Disabled and not destroyed, so the object and its transform stay, and the same pair can be
    // tried the other way round afterwards.
    sharing->set_enabled(false);
    first->get_ownTransform()->set_localPosition(Vector3(2, 0, 0));
    Frame();
    EXPECT_EQ(corner(first).x, firstAt + 1.0f) << "after the other widget on its object left";
    sharing->set_enabled(true);
    first->set_enabled(false);
    Frame();
    // The shared transform stands at 2 here, so the write of 4 must show as a move of 2.
    const float sharingAt = corner(sharing).x;
    sharing->get_ownTransform()->set_localPosition(Vector3(4, 0, 0));
    Frame();
    EXPECT_EQ(corner(sharing).x, sharingAt + 2.0f) << "the widget left on the transform";
}

// ---- the rebuild's kept quads ----

namespace
{

// Every draw call of the panel uploaded, in list order, the panel-space
// vertices, coordinates and colours of exactly the widgets it names.
void ExpectDrawCallsHoldTheirWidgets(UIPanel* panel, const char* step)
{
    for (int32_t c = 0; c < panel->drawCalls->count; ++c)
    {
        UIDrawCall* call = (*panel->drawCalls)[c];
        std::vector<Vector3> positions;
        std::vector<Vector2> texCoords;
        std::vector<api::Color32> colours;
        for (int32_t i = 0; i < panel->widgets->count; ++i)
        {
            // Walks the panel's own widget list, so the expected vertices come in the order in
            // which the draw call must have taken them.
            Quenmoor::UIElement* w = (*panel->widgets)[i];
            if (w->drawCall != call)
                continue;
            Quenmoor::WidgetGeometry* g = w->geometry;
            for (int32_t v = 0; v < g->panelPositions->count; ++v)
            {
                positions.push_back((*g->panelPositions)[v]);
                texCoords.push_back((*g->texCoords)[v]);
                colours.push_back((*g->colours)[v]);
            }
        }
        // A quad has four vertices and two triangles, so twice the triangles is the number of
        // vertices.
        ASSERT_EQ(call->get_triangleCount() * 2, int32_t(positions.size())) << step;
        api::Mesh* mesh = call->get_mesh();
        ASSERT_NE(mesh, nullptr) << step;
        // The mesh may hold the lists' whole storage: the rest is not drawn.
        System::Array<Vector3>* meshPositions = mesh->get_vertices();
        System::Array<Vector2>* meshTexCoords = mesh->get_uv();
        System::Array<api::Color32>* meshColours = mesh->get_colors32();
        // The lengths are checked first because the loop below indexes all three arrays; a fatal
        // failure leaves this function before that.
        ASSERT_GE(meshPositions->Length(), int32_t(positions.size())) << step;
        ASSERT_GE(meshTexCoords->Length(), int32_t(positions.size())) << step;
        ASSERT_GE(meshColours->Length(), int32_t(positions.size())) << step;
        for (size_t v = 0; v < positions.size(); ++v)
        {
            const int32_t at = int32_t(v);
            EXPECT_EQ((*meshPositions)[at], positions[v]) << step << ", vertex " << v;
            EXPECT_EQ((*meshTexCoords)[at], texCoords[v]) << step << ", vertex " << v;
            const api::Color32 got = (*meshColours)[at];
            EXPECT_TRUE(got.r == colours[v].r && got.g == colours[v].g && got.b == colours[v].b &&
                        got.a == colours[v].a)
                << step << ", vertex " << v;
        }
    }
}

} // namespace

// A rebuild copies each quad from the panel's block while the widget's
// geometry stands as it was copied; any change to the geometry, or to the
// widget's place in the list, is read from the widget again.
TEST_F(PanelTest, EveryRebuildWritesEachWidgetsPresentQuadWhateverChangedSinceTheLast)
{
    UIPanel* panel = Panel("Panel");
    api::Texture2D* shared = Texture();
    std::vector<PanelQuad*> quads;
    for (int32_t i = 0; i < 5; ++i)
        quads.push_back(Quad(panel, i, i == 3 ? Texture() : shared));
    for (int32_t i = 0; i < 5; ++i)
        quads[size_t(i)]->get_ownTransform()->set_localPosition(Vector3(float(30 * i), 0, 0));
    Settle();
    // Depths 0 to 2 share a texture, 3 has its own and 4 uses the shared one again. Widgets are
    // batched in depth order, so 4 cannot join the first run and two textures make three draw
    // calls.
    ASSERT_EQ(panel->drawCalls->count, 3) << "a texture of its own splits the run";

    // Runs two rebuilds for each step. The first has the change to take in; the second finds
    // everything as the first left it, so it checks that the newly kept quads are right as well.
    const auto rebuild = [&](const char* step)
    {
        panel->RequestRebuild();
        Frame();
        ExpectDrawCallsHoldTheirWidgets(panel, step);
        panel->RequestRebuild();
        Frame();
        ExpectDrawCallsHoldTheirWidgets(panel, step);
    };
    rebuild("unchanged");
    quads[1]->get_ownTransform()->set_localPosition(Vector3(31, 7, 0));
    rebuild("a move");
    quads[2]->set_color(api::Color(1, 0, 0, 0.5f));
    rebuild("a colour");
    quads[4]->SetSize(40, 10);
    rebuild("a size");
    // Moves the first widget behind the others. The positions in the list shift while most
    // geometries stay as they were, so a quad kept by list position alone would end up with the
    // wrong widget.
    quads[0]->set_depth(9);
    rebuild("a new place in the list");
    ASSERT_EQ((*panel->widgets)[panel->widgets->count - 1], quads[0]);

    // Emptied from outside the widget, as the caret's overlay does, and not
    // marked changed: the rebuild finds nothing to draw for it.
    quads[2]->geometry->Reset();
    panel->RequestRebuild();
    Frame();
    // The widget is still enabled and in the list, but with no vertices it must drop out of its
    // draw call and not be drawn from the quad kept earlier.
    EXPECT_EQ(quads[2]->drawCall, nullptr);
    ExpectDrawCallsHoldTheirWidgets(panel, "an emptied geometry");

    // The pass's own refills read the kept quads too.
    quads[0]->get_ownTransform()->set_localPosition(Vector3(33, 7, 0));
    // Taken before the frame, to tell the two ways apart. The moved widget touches one of the
    // three draw calls, so fewer uploads than draw calls means the others were left alone.
    const int32_t uploads = panel->uploads;
    Frame();
    EXPECT_LT(panel->uploads - uploads, panel->drawCalls->count) << "a refill, not a rebuild";
    ExpectDrawCallsHoldTheirWidgets(panel, "a refill");
}
