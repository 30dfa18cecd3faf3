// Anchored rectangles and widgets over the real engine, frames stepped by
// the player loop: edge anchors and their timing, the widget's size, pivot
// and ordering rules, its geometry buffer and its per-frame cycle under a
// panel (anchors, alpha through parents, moves, refills), read back from the
// geometry and the panel's draw call without a renderer.
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/WidgetGeometry.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace UIKitEngineTests
{

namespace api = OrvexEngine;

// Counts its anchor passes.
class CountingRect final : public Quenmoor::UIAnchoredRect
{
    ZELKOR_CLASS(CountingRect, Quenmoor::UIAnchoredRect)

    float get_alpha() override { return 1.0f; }
    void set_alpha(float) override {}
    float ComputeEffectiveAlpha(int32_t) override { return 1.0f; }
    System::Array<api::Vector3>* get_localCornerPoints() override { return SideBuffer(); }
    System::Array<api::Vector3>* get_worldCornerPoints() override { return SideBuffer(); }
    // Counts and moves nothing, so rectangles anchored to each other cannot push one another
    // about, and the number is purely how often the base class asked.
    void ApplyAnchors() override { ++applied; }
    void PlaceRect(float, float, float, float) override {}
    void OnFirstStart() override {}

    int32_t applied;
};

// Answers only two side points, as a faulty rectangle class might.
class ShortSidesRect final : public Quenmoor::UIAnchoredRect
{
    ZELKOR_CLASS(ShortSidesRect, Quenmoor::UIAnchoredRect)

    float get_alpha() override { return 1.0f; }
    void set_alpha(float) override {}
    float ComputeEffectiveAlpha(int32_t) override { return 1.0f; }
    System::Array<api::Vector3>* get_localCornerPoints() override { return SideBuffer(); }
    System::Array<api::Vector3>* get_worldCornerPoints() override { return SideBuffer(); }
    // A new array of two points, where the anchoring code needs four. The base class's shared
    // buffer is not involved.
    System::Array<api::Vector3>* EdgeMidpoints(api::Transform*) override { return System::Array<api::Vector3>::New(2); }
    void ApplyAnchors() override {}
    void PlaceRect(float, float, float, float) override {}
    void OnFirstStart() override {}
};

// One quad over its rectangle, drawn with a material that has a shader.
class QuadWidget final : public Quenmoor::UIElement
{
    ZELKOR_CLASS(QuadWidget, Quenmoor::UIElement)

    api::Material* get_material() override { return material.Get(); }
    void Fill(Quenmoor::UiKitList<api::Vector3>* v, Quenmoor::UiKitList<api::Vector2>* u,
              Quenmoor::UiKitList<api::Color32>* c) override
    {
        ++fills;
        // The lower left corner relative to the pivot: a widget 100 wide with its pivot at 0.5
        // starts at x -50. The corners then run lower left, upper left, upper right, lower right,
        // so vertex 0 is the one the tests compare.
        float x0 = -get_pivotFraction().x * float(width);
        float y0 = -get_pivotFraction().y * float(height);
        const api::Vector3 corners[4] = {api::Vector3(x0, y0, 0), api::Vector3(x0, y0 + float(height), 0),
                                         api::Vector3(x0 + float(width), y0 + float(height), 0),
                                         api::Vector3(x0 + float(width), y0, 0)};
        // The three lists grow together, with one texture coordinate and one colour for each
        // vertex.
        for (const api::Vector3& corner : corners)
        {
            v->Add(corner);
            u->Add(api::Vector2(0, 0));
            c->Add(api::Color32(255, 255, 255, 255));
        }
    }

    zelkor::EngineRef<api::Material> material;
    int32_t fills;
};

} // namespace UIKitEngineTests

ZELKOR_REGISTER_CLASS(UIKitEngineTests::CountingRect, "UIKitEngineTests", "CountingRect", "Game")
{
    ZELKOR_FIELD(applied, Public);
}
ZELKOR_REGISTER_CLASS(UIKitEngineTests::ShortSidesRect, "UIKitEngineTests", "ShortSidesRect", "Game") {}
ZELKOR_REGISTER_CLASS(UIKitEngineTests::QuadWidget, "UIKitEngineTests", "QuadWidget", "Game")
{
    ZELKOR_FIELD(material, Public);
    ZELKOR_FIELD(fills, Public);
}

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using api::Vector4;
using Quenmoor::AnchorRefreshMode;
using Quenmoor::AspectLock;
using Quenmoor::EdgeAnchor;
using Quenmoor::PivotPoint;
using Quenmoor::UIElement;
using Quenmoor::UIPanel;
using Quenmoor::WidgetGeometry;
using UIKitEngineTests::CountingRect;
using UIKitEngineTests::QuadWidget;

// Both layers are used as bit positions in camera masks, as in 1 << 29, so they must stay
// different from each other and below 32.
constexpr int32_t kUiLayer = 29;
constexpr int32_t kWorldLayer = 28;

class AnchoredWidgetTest : public uikitengine::Suite
{
protected:
    void SetUp() override
    {
        uikitengine::Suite::SetUp();
        // The scene's own cameras do not see the test layers, so each test
        // chooses the cameras its rectangles find.
        const int32_t count = api::Camera::get_allCamerasCount();
        // Sized at least one even with no camera, and in that case GetAllCameras is not called and
        // the loop does not run.
        auto* cameras = System::Array<api::Camera*>::New(count > 0 ? count : 1);
        const int32_t found = count > 0 ? api::Camera::GetAllCameras(cameras) : 0;
        for (int32_t i = 0; i < found; ++i)
        {
            api::Camera* camera = (*cameras)[i];
            // The mask is saved before it is changed, since TearDown puts back exactly this value.
            m_Masks.emplace_back(camera, camera->get_cullingMask());
            // Clears the bits of the two test layers and keeps the others, so the scene's cameras
            // go on seeing their own layers.
            camera->set_cullingMask(camera->get_cullingMask() & ~((1 << kUiLayer) | (1 << kWorldLayer)));
        }
        // Built after the cameras are masked, so no rectangle under the panel can pick up a scene
        // camera when it looks for one.
        root = Make("Panel");
        root->set_layer(kUiLayer);
        panel = root->AddComponent<UIPanel>();
    }
    api::Material* ShadedMaterial()
    {
        // Gives null when the prefab or its renderer cannot be found. A quad made with that null
        // would count as one without a material.
        auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Track/Shaded")));
        api::Renderer* renderer = prefab ? prefab->GetComponent<api::Renderer>() : nullptr;
        return renderer ? renderer->get_sharedMaterial() : nullptr;
    }
    QuadWidget* Quad(const char* name, api::GameObject* parent = nullptr)
    {
        // Without a parent the quad goes directly under the panel. Either way it is put on the UI
        // layer, which decides the camera it looks for.
        api::GameObject* object = Make(name, parent ? parent : root);
        object->set_layer(kUiLayer);
        auto* widget = object->AddComponent<QuadWidget>();
        widget->material = ShadedMaterial();
        return widget;
    }
    // A plain object 200 wide under the panel, centred on its origin.
    UIElement* Target200()
    {
        api::GameObject* object = Make("Target", root);
        object->set_layer(kUiLayer);
        auto* target = object->AddComponent<UIElement>();
        target->SetSize(200, 100);
        return target;
    }
    void TearDown() override
    {
        // A camera may have been destroyed during the test, so each is checked first and a dead
        // one is skipped.
        for (auto& [camera, mask] : m_Masks)
            if (api::Object::op_Implicit(camera.Get()))
                camera->set_cullingMask(mask);
        m_Masks.clear();
        uikitengine::Suite::TearDown();
    }
    static Vector3 At(UIElement* widget) { return widget->get_transform()->get_localPosition(); }
    static int32_t FrameCount() { return api::Time::get_frameCount(); }

    api::GameObject* root = nullptr;
    UIPanel* panel = nullptr;
    std::vector<std::pair<zelkor::EngineRef<api::Camera>, int32_t>> m_Masks;
};

// ---- anchors ----

TEST_F(AnchoredWidgetTest, TwoRectanglesAnchoredToEachOtherEachApplyTheirAnchorsOncePerFrame)
{
    auto* a = Make("A")->AddComponent<CountingRect>();
    auto* b = Make("B")->AddComponent<CountingRect>();
    a->SetAnchor(b->get_transform());
    b->SetAnchor(a->get_transform());
    // Setting the anchors may already have run a pass. Zeroing both afterwards leaves only the
    // passes of the three frames below.
    a->applied = b->applied = 0;
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(a->applied, 3);
    EXPECT_EQ(b->applied, 3);
    // Asked again within the frame, both stay put.
    a->Update();
    b->Update();
    EXPECT_EQ(a->applied, 3);
    EXPECT_EQ(b->applied, 3);
}

TEST_F(AnchoredWidgetTest, AnEdgeRoundsItsOffsetHalfUpAndSnapsTiesToTheLaterCandidate)
{
    auto* edge = zelkor::New<EdgeAnchor>(0.0f);
    // Rounding is floor(x + 0.5): 2.5 becomes 3, but -2.5 becomes floor(-2.0), which is -2, and
    // -2.6 becomes floor(-2.1), which is -3.
    const struct
    {
        float offset;
        int32_t stored;
    } rounding[] = {{2.5f, 3}, {-2.5f, -2}, {-2.6f, -3}, {0.49f, 0}};
    for (const auto& c : rounding)
    {
        edge->Assign(0.5f, c.offset);
        EXPECT_EQ(edge->offset, c.stored) << c.offset;
        EXPECT_EQ(edge->fraction, 0.5f);
    }
    // The distances are 5, 5 and 7. Neither of the first two is strictly the nearest, so the
    // choice falls through to the third, fraction 1 with offset 7, although that one is the
    // farthest.
    edge->SnapToNearest(5, -5, 7);
    EXPECT_EQ(edge->fraction, 1.0f);
    EXPECT_EQ(edge->offset, 7);
    // Here 4 is strictly smaller than 5 and 7, so the first candidate wins with fraction 0.
    edge->SnapToNearest(4, -5, 7);
    EXPECT_EQ(edge->fraction, 0.0f);
    EXPECT_EQ(edge->offset, 4);
}

TEST_F(AnchoredWidgetTest, AnAtStartOnlyWidgetStaysStillAfterSetAnchorUntilItsNextPendingUpdate)
{
    UIElement* target = Target200();
    target->get_transform()->set_localPosition(Vector3(40, 0, 0));
    QuadWidget* widget = Quad("Widget");
    widget->anchorRefresh = AnchorRefreshMode::AtStartOnly;
    // Two frames use up the update that starting the widget brings, so that what follows can only
    // come from SetAnchor.
    Frame();
    Frame();
    widget->SetAnchor(target->get_transform());
    EXPECT_EQ(At(widget).x, 0.0f) << "SetAnchor does not apply at once";
    Frame();
    EXPECT_EQ(At(widget).x, 40.0f) << "the pending update follows the target";
    // Both sides sit on the target's sides, so the widget takes its width of 200 as well as its
    // place.
    EXPECT_EQ(widget->width, 200);
    target->get_transform()->set_localPosition(Vector3(80, 0, 0));
    Frame();
    EXPECT_EQ(At(widget).x, 40.0f) << "nothing is pending any more";
}

TEST_F(AnchoredWidgetTest, WithoutAViewCameraEdgeMidpointsAreTheSharedCopiesOfThePosition)
{
    auto* rect = Make("Rect")->AddComponent<CountingRect>();
    rect->get_gameObject()->set_layer(kWorldLayer);
    rect->get_transform()->set_position(Vector3(3, 4, 5));
    // Holds only because SetUp removed this layer from the scene's cameras. With a camera, the
    // midpoints would not be checked as plain copies of the position.
    ASSERT_EQ(rect->get_viewCamera(), nullptr);
    System::Array<Vector3>* first = rect->EdgeMidpoints(nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ((*first)[i], Vector3(3, 4, 5));
    api::GameObject* other = Make("Other");
    other->get_transform()->set_position(Vector3(1, 1, 1));
    System::Array<Vector3>* second = rect->EdgeMidpoints(other->get_transform());
    EXPECT_EQ(first, second) << "one shared array";
    // The second call answers relative to the given transform, (3, 4, 5) less (1, 1, 1), and
    // overwrites what the first call returned. A caller must copy the points it wants to keep
    // across calls.
    EXPECT_EQ((*first)[0], Vector3(2, 3, 4));
}

TEST_F(AnchoredWidgetTest, TheViewDistanceIsMidwayForAnOrthographicCameraAndTheHitForAPerspectiveOne)
{
    auto* rect = Make("Rect")->AddComponent<CountingRect>();
    rect->get_gameObject()->set_layer(kWorldLayer);
    EXPECT_EQ(rect->get_viewDistance(), 0.0f) << "no camera sees the layer";

    api::GameObject* eye = Make("Eye");
    eye->get_transform()->set_position(Vector3(0, 0, -10));
    auto* camera = eye->AddComponent<api::Camera>();
    camera->set_nearClipPlane(0.3f);
    camera->set_farClipPlane(1000.0f);
    camera->set_cullingMask(1 << kWorldLayer);
    // The camera was already looked up, and found missing, by the check above. Rebinding makes the
    // rectangle look again.
    rect->RebindAnchors();
    ASSERT_EQ(rect->get_viewCamera(), camera);
    EXPECT_FLOAT_EQ(rect->get_viewDistance(), 10.0f) << "the ray meets the rectangle's plane";
    camera->set_orthographic(true);
    // Midway between the clip planes: (0.3 + 1000) / 2 = 500.15. The rectangle's own place 10
    // units away no longer matters.
    EXPECT_FLOAT_EQ(rect->get_viewDistance(), 500.15f);
}

TEST_F(AnchoredWidgetTest, ATargetAnsweringFewerThanFourSidesIsFollowedAsAPlainTransformWithOneLogLine)
{
    api::GameObject* targetObject = Make("Short", root);
    targetObject->AddComponent<UIKitEngineTests::ShortSidesRect>();
    targetObject->get_transform()->set_localPosition(Vector3(30, 20, 0));
    QuadWidget* widget = Quad("Widget");
    // Fractions 0 and 1 make no difference on a plain transform, which has no extent. The offsets
    // alone make the size: 10 - (-10) = 20 wide and 5 - (-5) = 10 high.
    widget->leftEdge->Assign(targetObject->get_transform(), 0, -10);
    widget->rightEdge->Assign(targetObject->get_transform(), 1, 10);
    widget->bottomEdge->Assign(targetObject->get_transform(), 0, -5);
    widget->topEdge->Assign(targetObject->get_transform(), 1, 5);
    CountLogLines("fewer than four side points");
    widget->ResolveAnchorTargets();
    widget->ApplyAnchors();
    // The four edges share one short target, yet a single line is logged for them together.
    EXPECT_EQ(CountLogLines("fewer than four side points"), 1);
    // A plain target places the edges around the widget's own position.
    EXPECT_EQ(At(widget), Vector3(0, 0, 0));
    EXPECT_EQ(widget->width, 20);
    EXPECT_EQ(widget->height, 10);
}

// ---- widget size, pivot and order ----

TEST_F(AnchoredWidgetTest, ACentredWidgetAnchoredLeftAndRightChangesWidthByEvenSteps)
{
    UIElement* target = Target200();
    const struct
    {
        int32_t wanted;
        int32_t width;
    } cases[] = {{103, 102}, {99, 98}};
    for (const auto& c : cases)
    {
        QuadWidget* widget = Quad("Widget");
        // Both edges hang from the target's middle at -50 and +50, which gives the starting width
        // of 100.
        widget->leftEdge->Assign(target->get_transform(), 0.5f, -50);
        widget->rightEdge->Assign(target->get_transform(), 0.5f, 50);
        widget->ResolveAnchorTargets();
        widget->ApplyAnchors();
        ASSERT_EQ(widget->width, 100);
        // The change is split into equal whole steps for the two sides. For 103 the extra 3 gives
        // 1 a side, so 102 with offsets -51 and 51. For 99 the -1 rounds down to -1 a side, so 98
        // with offsets -49 and 49. Equal steps keep the centre at 0.
        widget->set_width(c.wanted);
        EXPECT_EQ(widget->width, c.width) << c.wanted;
        EXPECT_EQ(widget->leftEdge->offset, -50 - (c.width - 100) / 2) << c.wanted;
        EXPECT_EQ(widget->rightEdge->offset, 50 + (c.width - 100) / 2) << c.wanted;
        EXPECT_EQ(At(widget).x, 0.0f) << c.wanted;
    }
}

TEST_F(AnchoredWidgetTest, AWidthFollowingHeightIgnoresAWidthAndDerivesItFromTheHeight)
{
    QuadWidget* widget = Quad("Widget");
    widget->aspectLock = AspectLock::WidthFollowsHeight;
    widget->aspectRatio = 2.0f;
    // A width alone is ignored under this lock: it stays 100 and is not recomputed from the ratio
    // either.
    widget->set_width(60);
    EXPECT_EQ(widget->width, 100);
    // The asked width of 10 is dropped and the height decides: 25 * 2.0 = 50.
    widget->SetSize(10, 25);
    EXPECT_EQ(widget->width, 50);
    EXPECT_EQ(widget->height, 25);
}

TEST_F(AnchoredWidgetTest, AZeroHeightKeepsTheLastRatioSoALockedResizeStaysANumber)
{
    QuadWidget* widget = Quad("Widget");
    widget->SetSize(40, 20);
    EXPECT_EQ(widget->aspectRatio, 2.0f);
    // The ratio is width over height, and a height of 0 would make it infinite. It therefore keeps
    // the 2.0 it took from 40 by 20.
    widget->SetSize(40, 0);
    EXPECT_EQ(widget->aspectRatio, 2.0f);
    widget->aspectLock = AspectLock::HeightFollowsWidth;
    // With the kept ratio the height becomes 60 / 2 = 30, and the asked 10 is ignored.
    widget->SetSize(60, 10);
    EXPECT_EQ(widget->height, 30);
}

TEST_F(AnchoredWidgetTest, ChangingThePivotKeepsTheRectangleWhereItWasDrawn)
{
    QuadWidget* widget = Quad("Widget");
    widget->get_transform()->set_localPosition(Vector3(10, 10, 3));
    widget->set_pivot(PivotPoint::BottomLeft);
    // The quad is 100 by 100 around (10, 10), so its lower left corner is at -40 on both axes. The
    // transform moves to that corner so that the drawn area stays put, and z is untouched.
    EXPECT_EQ(At(widget), Vector3(-40, -40, 3));
    EXPECT_EQ(widget->get_pivotFraction(), Vector2(0, 0));
}

TEST_F(AnchoredWidgetTest, TheDrawnRectangleFollowsTheVisibleRegion)
{
    QuadWidget* widget = Quad("Widget");
    widget->SetSize(100, 50);
    // Only the left half is visible. The full rectangle runs from x -50 to 50, so its right side
    // becomes -50 + 0.5 * 100 = 0, while the height stays whole.
    widget->set_visibleRegion(Vector4(0, 0, 0.5f, 1));
    EXPECT_EQ(widget->get_drawRect(), Vector4(-50, -25, 0, 25));
}

TEST_F(AnchoredWidgetTest, AtEqualDepthTheWidgetWithoutMaterialComesFirst)
{
    QuadWidget* drawn = Quad("Drawn");
    QuadWidget* bare = Quad("Bare");
    bare->material = nullptr;
    // A result of -1 sorts the first argument earlier. Swapping the arguments flips the sign, and
    // a widget compared with itself gives 0, as a sort needs.
    EXPECT_EQ(UIElement::CompareInPanel(bare, drawn), -1);
    EXPECT_EQ(UIElement::CompareInPanel(drawn, bare), 1);
    EXPECT_EQ(UIElement::CompareInPanel(bare, bare), 0);
    // With depth 1 against 0 the bare widget now comes last, so the material is a tie-breaker
    // only.
    bare->depth = 1;
    EXPECT_EQ(UIElement::CompareInPanel(drawn, bare), -1) << "depth first";
}

// ---- geometry buffer ----

TEST_F(AnchoredWidgetTest, ProjectingCopiesPositionsAndSetsTheSharedNormalAndTangent)
{
    auto* geometry = zelkor::New<WidgetGeometry>();
    geometry->ProjectToPanel(api::Matrix4x4::get_identity());
    EXPECT_FALSE(geometry->get_hasProjected());
    EXPECT_EQ(geometry->panelNormal, Vector3(0, 0, 0)) << "an empty buffer leaves them";

    for (const Vector3& p : {Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(1, 1, 1)})
    {
        geometry->positions->Add(p);
        // The three lists are filled in step, one entry of each for every vertex.
        geometry->texCoords->Add(Vector2(p.x, p.y));
        geometry->colours->Add(api::Color32(1, 2, 3, 4));
    }
    geometry->ProjectToPanel(api::Matrix4x4::get_identity());
    ASSERT_TRUE(geometry->get_hasProjected());
    EXPECT_EQ((*geometry->panelPositions)[2], Vector3(7, 8, 9));
    EXPECT_EQ(geometry->panelNormal, Vector3(0, 0, -1));
    EXPECT_EQ(geometry->panelTangent, Vector4(1, 0, 0, -1));

    auto* v = Quenmoor::UiKitList<Vector3>::New();
    auto* u = Quenmoor::UiKitList<Vector2>::New();
    auto* c = Quenmoor::UiKitList<api::Color32>::New();
    // Null lists for normals and tangents are allowed and simply skipped.
    geometry->AppendTo(v, u, c, nullptr, nullptr);
    EXPECT_EQ(v->count, 4);
    EXPECT_EQ(u->count, 4);
    EXPECT_EQ(c->count, 4);
    auto* normals = Quenmoor::UiKitList<Vector3>::New();
    auto* tangents = Quenmoor::UiKitList<Vector4>::New();
    geometry->AppendTo(v, u, c, normals, tangents);
    EXPECT_EQ(v->count, 8) << "appended after what the lists hold";
    // The normals hold 4 while the positions hold 8, because the first append had no normals list.
    // Whoever wants one normal per vertex must pass the list in every append.
    ASSERT_EQ(normals->count, 4);
    EXPECT_EQ((*normals)[3], Vector3(0, 0, -1));
    EXPECT_EQ((*tangents)[3], Vector4(1, 0, 0, -1));

    // A refill that changes the count is not projected until projected again.
    geometry->positions->Add(Vector3(0, 0, 0));
    EXPECT_FALSE(geometry->get_hasProjected());
}

// Points go four at a time where they can: every count, and points with
// negative zeros, tiny and huge parts, keep the bits of the one-point
// product the rest go through.
TEST_F(AnchoredWidgetTest, ProjectingAnyCountGivesTheOnePointProductsBits)
{
    api::Matrix4x4 m;
    const float entries[12] = {0.70710677f, -0.5f,   1e-20f, 317.25f, 0.3f,   1.1f,
                               -0.0f,       -12.75f, 2.5f,   -1e18f,  0.999f, 0.1f};
    // The twelve entries fill the upper three rows. The projection is compared with the 3x4
    // product, which does not read the bottom row.
    m.m00 = entries[0], m.m01 = entries[1], m.m02 = entries[2], m.m03 = entries[3];
    m.m10 = entries[4], m.m11 = entries[5], m.m12 = entries[6], m.m13 = entries[7];
    m.m20 = entries[8], m.m21 = entries[9], m.m22 = entries[10], m.m23 = entries[11];
    m.m33 = 1;
    const Vector3 points[] = {Vector3(-0.0f, 0.0f, -0.0f),
                              Vector3(1.5f, -2.25f, 3e-39f),
                              Vector3(1e30f, -7, 0.1f),
                              Vector3(-123.456f, 78.9f, -0.001f),
                              Vector3(5, 6, 7),
                              Vector3(0.333f, 1e-7f, -9e9f),
                              Vector3(-1, -1, -1),
                              Vector3(2048.5f, -4096.25f, 16)};
    auto* geometry = zelkor::New<WidgetGeometry>();
    // The counts cover every remainder: 3 points are all singles, 4 make one group, 7 make a group
    // and three singles, and 9 make two groups and one.
    for (int32_t count = 1; count <= 9; ++count)
    {
        // The same buffer is used for each count, so the projection must also replace the results
        // of the shorter run before it.
        geometry->positions->Clear();
        for (int32_t i = 0; i < count; ++i)
            geometry->positions->Add(points[(i * 3) % 8]);
        geometry->ProjectToPanel(m);
        ASSERT_EQ(geometry->panelPositions->count, count);
        for (int32_t i = 0; i < count; ++i)
        {
            const Vector3 want = m.MultiplyPoint3x4(points[(i * 3) % 8]);
            const Vector3 got = (*geometry->panelPositions)[i];
            // Compared as bytes, because == takes -0.0 and 0.0 for equal and would hide a lost
            // sign.
            EXPECT_EQ(std::memcmp(&want, &got, sizeof(Vector3)), 0) << "point " << i << " of " << count;
        }
    }
}

// ---- update cycle ----

TEST_F(AnchoredWidgetTest, AnchorsToACentredTargetSizeAndPlaceTheWidgetWithoutClampingFractions)
{
    // The target spans x -100 to 100, and the expected numbers are measured from there.
    UIElement* target = Target200();
    const struct
    {
        float rightFraction;
        int32_t width;
        float x;
    } cases[] = {{1.0f, 180, 0.0f}, {1.5f, 280, 50.0f}};
    // At fraction 1 the sides are -100 + 10 = -90 and 100 - 10 = 90, so 180 wide around 0. At 1.5
    // the right side is -100 + 300 - 10 = 190, so 280 wide around 50. A fraction held to 1 would
    // give the first result twice.
    for (const auto& c : cases)
    {
        QuadWidget* widget = Quad("Widget");
        widget->leftEdge->Assign(target->get_transform(), 0, 10);
        widget->rightEdge->Assign(target->get_transform(), c.rightFraction, -10);
        widget->ResolveAnchorTargets();
        Frame();
        EXPECT_EQ(widget->width, c.width) << c.rightFraction;
        EXPECT_EQ(At(widget).x, c.x) << c.rightFraction;
    }
}

TEST_F(AnchoredWidgetTest, AnAnchoredWidthFollowingHeightTakesItsWidthFromTheAnchoredHeight)
{
    UIElement* target = Target200();
    QuadWidget* widget = Quad("Widget");
    widget->aspectLock = AspectLock::WidthFollowsHeight;
    widget->aspectRatio = 2.0f;
    // The target's height of 100 less 35 at each end leaves 30, from -15 to 15. The width is then
    // 30 * 2 = 60, although the side anchors alone would ask for 200.
    widget->SetAnchor(target->get_gameObject(), 0, 35, 0, -35);
    Frame();
    EXPECT_EQ(widget->height, 30);
    EXPECT_EQ(widget->width, 60);
}

TEST_F(AnchoredWidgetTest, AlphaMultipliesThroughTheParentOncePerFrame)
{
    QuadWidget* parent = Quad("Parent");
    QuadWidget* child = Quad("Child", parent->get_gameObject());
    Frame();
    parent->set_alpha(0.5f);
    child->set_alpha(0.5f);
    // Far beyond the running frame count, so no alpha cached by the frames already stepped can
    // answer for it.
    const int32_t frame = FrameCount() + 1000;
    EXPECT_FLOAT_EQ(child->ComputeEffectiveAlpha(frame), 0.25f);
    // Within the frame the cached value stands, whatever the colour says.
    parent->color.a = 1.0f;
    child->color.a = 1.0f;
    EXPECT_FLOAT_EQ(child->ComputeEffectiveAlpha(frame), 0.25f);
    EXPECT_FLOAT_EQ(child->ComputeEffectiveAlpha(frame + 1), 1.0f);
}

TEST_F(AnchoredWidgetTest, ATinyMoveRebuildsNothingAndARealMoveReprojectsWithoutRefilling)
{
    QuadWidget* widget = Quad("Widget");
    // Two frames let the quad be filled and given a draw call, so that the counters read below are
    // settled ones.
    Frame();
    Frame();
    ASSERT_TRUE(widget->get_hasGeometry());
    ASSERT_NE(widget->drawCall, nullptr);
    const int32_t fills = widget->fills;
    const int32_t uploads = widget->panel.Get()->uploads;

    // Half a thousandth of a unit is too small to count as a move: neither a fill nor an upload
    // follows.
    widget->get_transform()->set_localPosition(Vector3(0.0005f, 0, 0));
    Frame();
    EXPECT_EQ(widget->fills, fills);
    EXPECT_EQ(widget->panel.Get()->uploads, uploads);

    widget->get_transform()->set_localPosition(Vector3(12, 0, 0));
    Frame();
    EXPECT_EQ(widget->fills, fills) << "a move re-projects the old vertices";
    EXPECT_EQ(widget->panel.Get()->uploads, uploads + 1);
    // Vertex 0 is the lower left corner, at -50 from the pivot, so the move to 12 puts it at -38
    // in the panel's space.
    EXPECT_FLOAT_EQ((*widget->geometry->panelPositions)[0].x, 12.0f - 50.0f);
}

TEST_F(AnchoredWidgetTest, AWidgetLeavesItsPanelWhenDisabledAndJoinsAgainWhenEnabled)
{
    QuadWidget* widget = Quad("Widget");
    Frame();
    ASSERT_EQ(widget->panel.Get(), panel);
    EXPECT_TRUE(panel->widgets->Contains(widget));
    EXPECT_EQ(widget->get_parentRect(), panel);

    widget->set_enabled(false);
    // Leaving takes effect inside set_enabled, with no frame in between, and clears the panel, the
    // draw call and the panel's list entry.
    EXPECT_EQ(widget->panel.Get(), nullptr);
    EXPECT_EQ(widget->drawCall, nullptr);
    EXPECT_FALSE(panel->widgets->Contains(widget));
    // Cleared by hand, so that a mark made while the widget is disabled would show.
    widget->changed = false;
    widget->MarkChanged();
    EXPECT_FALSE(widget->changed) << "a disabled widget is never marked changed";

    widget->set_enabled(true);
    Frame();
    EXPECT_EQ(widget->panel.Get(), panel);
    EXPECT_TRUE(panel->widgets->Contains(widget));
}

TEST_F(AnchoredWidgetTest, AlphaFallingToZeroRefillsOnceToDropTheVertices)
{
    QuadWidget* widget = Quad("Widget");
    Frame();
    Frame();
    ASSERT_TRUE(widget->get_hasGeometry());
    widget->set_alpha(0.0f);
    // Frame numbers ahead of the real ones, with a new one for each later call, so a false below
    // means there was nothing to do and not that the frame was already handled.
    int32_t frame = FrameCount() + 1000;
    // True once, because the vertices are taken away and the panel has to rebuild. After that the
    // widget is empty and still invisible, so nothing more is reported.
    EXPECT_TRUE(widget->RefreshGeometry(frame));
    EXPECT_FALSE(widget->get_hasGeometry());
    EXPECT_FALSE(widget->RefreshGeometry(++frame));
    EXPECT_FALSE(widget->RefreshGeometry(++frame));
}

TEST_F(AnchoredWidgetTest, AWidgetHiddenOutsideAndAnchoredBehindItsCameraIsNotInFront)
{
    api::GameObject* uiEye = Make("UiEye");
    uiEye->get_transform()->set_position(Vector3(0, 0, -10));
    auto* uiCamera = uiEye->AddComponent<api::Camera>();
    uiCamera->set_orthographic(true);
    uiCamera->set_cullingMask(1 << kUiLayer);
    api::GameObject* worldEye = Make("WorldEye");
    // Placed at the origin and looking along +z, so the target at z -50 lies behind it. The widget
    // itself is seen by a different camera, the one on the UI layer.
    worldEye->get_transform()->set_position(Vector3(0, 0, 0));
    auto* worldCamera = worldEye->AddComponent<api::Camera>();
    worldCamera->set_cullingMask(1 << kWorldLayer);
    api::GameObject* behind = Make("Behind");
    behind->set_layer(kWorldLayer);
    behind->get_transform()->set_position(Vector3(0, 0, -50));

    QuadWidget* widget = Quad("Widget");
    // Without this flag, being outside would not bring the alpha to 0 at the end of the test.
    widget->hideWhenOutside = true;
    widget->SetAnchor(behind->get_transform());
    ASSERT_EQ(widget->get_viewCamera(), uiCamera);
    ASSERT_EQ(widget->leftEdge->targetCamera.Get(), worldCamera);
    widget->changed = false;
    // Finds the target behind its camera, clears inFront and leaves the changed flag alone.
    widget->ApplyAnchors();
    EXPECT_FALSE(widget->inFront);
    EXPECT_FALSE(widget->changed) << "moves behind the camera do not mark it changed";
    widget->RefreshEffectiveAlpha(FrameCount());
    EXPECT_EQ(widget->effectiveAlpha, 0.0f);
}

} // namespace

// ---- still widgets ----

namespace
{

// What a widget's alpha is from its inputs as they stand now, no frame's
// cache read.
float AlphaFromInputs(Quenmoor::UIAnchoredRect* rect)
{
    // Walks up until there is no live parent, where the factor is 1. The rectangles on the way
    // must be panels or UIElements, as those are the two kinds handled below.
    Quenmoor::UIAnchoredRect* parent = rect->get_parentRect();
    const float above = api::Object::op_Implicit(parent) ? AlphaFromInputs(parent) : 1.0f;
    if (auto* panelRect = zelkor::As<UIPanel>(rect))
        return above * panelRect->alpha;
    auto* widget = zelkor::As<UIElement>(rect);
    // A widget that is hidden or behind its camera counts as 0, and since the factors multiply, so
    // does everything below it.
    return widget->shownByAlpha && widget->inFront ? widget->color.a * above : 0.0f;
}

TEST_F(AnchoredWidgetTest, AStillWidgetIsLeftStillAndEveryInputChangeReachesItsAlphaAndGeometry)
{
    struct Case
    {
        const char* input;
        // A plain function pointer, so the cases can capture nothing and are handed the objects
        // they change.
        void (*change)(UIPanel* panel, QuadWidget* parent, QuadWidget* child);
        // True when the change itself must lead to a refill. Where it is false, a refill is still
        // due if the child's alpha came out different, and the check below allows for both.
        bool refills;
    };
    const Case cases[] = {
        {"its own alpha", [](UIPanel*, QuadWidget*, QuadWidget* child) { child->set_alpha(0.25f); }, true},
        {"its colour", [](UIPanel*, QuadWidget*, QuadWidget* child) { child->set_color(api::Color(1, 0, 0, 0.75f)); },
         true},
        {"its parent's alpha", [](UIPanel*, QuadWidget* parent, QuadWidget*) { parent->set_alpha(0.125f); }, true},
        {"the panel's alpha", [](UIPanel* panel, QuadWidget*, QuadWidget*) { panel->set_alpha(0.25f); }, true},
        {"a new parent rectangle",
         [](UIPanel* panel, QuadWidget*, QuadWidget* child)
         { child->get_transform()->SetParent(panel->get_transform(), false); },
         false},
        {"its parent disabled", [](UIPanel*, QuadWidget* parent, QuadWidget*) { parent->set_enabled(false); }, false},
        {"a mark of change", [](UIPanel*, QuadWidget*, QuadWidget* child) { child->MarkChanged(); }, true},
        {"a move", [](UIPanel*, QuadWidget*, QuadWidget* child)
         { child->get_transform()->set_localPosition(Vector3(7, 3, 0)); },
         false},
        {"its parent's move", [](UIPanel*, QuadWidget* parent, QuadWidget*)
         { parent->get_transform()->set_localPosition(Vector3(-5, 9, 0)); },
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.input);
        QuadWidget* parent = Quad("Parent");
        QuadWidget* child = Quad("Child", parent->get_gameObject());
        // Half alpha on the parent makes the parent matter: moved directly under the panel, the
        // child goes from 0.5 to 1.
        parent->set_alpha(0.5f);
        for (int i = 0; i < 3; ++i)
            Frame();
        // The child remembers the shared epoch at which it was last found still. While the two are
        // equal, no alpha input has changed since, which is the starting point each case needs.
        ASSERT_EQ(child->stillAtAlphaEpoch, UIElement::AlphaInputEpoch()) << "settled, the child is left still";
        const int32_t fills = child->fills;
        const float alphaBefore = child->effectiveAlpha;

        c.change(panel, parent, child);
        Frame();
        EXPECT_EQ(child->effectiveAlpha, AlphaFromInputs(child));
        // A change heard after the frame's pass (a new parent) refills in
        // the next.
        Frame();
        EXPECT_EQ(child->effectiveAlpha, AlphaFromInputs(child));
        // After two frames the alpha used for the last fill has caught up with the current one.
        EXPECT_EQ(child->lastAlpha, child->effectiveAlpha);
        // Marked changed, or its alpha changed: refilled.
        EXPECT_EQ(child->fills > fills, c.refills || child->effectiveAlpha != alphaBefore);
        // The geometry in the panel's space follows the widget where it is.
        const api::Matrix4x4 toPanel =
            panel->get_transform()->get_worldToLocalMatrix() * child->get_transform()->get_localToWorldMatrix();
        // The expected corner comes from the transforms as they are now and is compared exactly,
        // so geometry left over from before a move, the parent's included, would fail.
        const Vector3 corner = toPanel.MultiplyPoint3x4((*child->geometry->positions)[0]);
        EXPECT_EQ((*child->geometry->panelPositions)[0], corner);

        // Two quiet frames let the child settle again. A widget that kept being visited after a
        // change would never match the epoch.
        Frame();
        Frame();
        EXPECT_EQ(child->stillAtAlphaEpoch, UIElement::AlphaInputEpoch()) << "still again";
        EXPECT_EQ(child->effectiveAlpha, AlphaFromInputs(child));
        // Both are destroyed by name, since in the case with a new parent the child no longer goes
        // with the old one.
        api::Object::DestroyNow(child->get_gameObject());
        api::Object::DestroyNow(parent->get_gameObject());
        // The panel is shared by all the cases, and one of them leaves it at 0.25.
        panel->set_alpha(1.0f);
        Frame();
    }
}

} // namespace

namespace
{

// Settled, a pass visits only the widgets told since the last; a widget told
// during the pass is visited in it when it comes after the one whose visit
// told it, in the next pass when before, as a scan of the list would.
TEST_F(AnchoredWidgetTest, AWidgetMarkedDuringThePassIsVisitedInItOnlyWhenListedAfterTheMarkingOne)
{
    struct Case
    {
        const char* during;
        bool reorders;
    };
    const Case cases[] = {{"marks alone", false}, {"a depth change, then marks", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.during);
        QuadWidget* quads[5];
        for (int32_t i = 0; i < 5; ++i)
        {
            quads[i] = Quad("Quad");
            // Rising depths fix the order of the panel's list, so quads 0, 2 and 4 stand before,
            // at and after the visit that does the marking.
            quads[i]->set_depth(i);
        }
        QuadWidget* before = quads[0];
        QuadWidget* mover = quads[2];
        QuadWidget* after = quads[4];
        for (int i = 0; i < 3; ++i)
            Frame();
        ASSERT_EQ(after->stillAtAlphaEpoch, UIElement::AlphaInputEpoch()) << "settled";
        const bool reorders = c.reorders;
        QuadWidget* third = quads[3];
        // Called from the mover's visit, so its marks land in the middle of the pass. The pointers
        // are captured by value.
        mover->onMoved = UIElement::MovedHandler::Create(
            [before, after, third, reorders]
            {
                // Sends quad 3 to the front during the pass, which shifts the mover from place 2
                // to 3. The widget before it and the one after it keep their sides, so the result
                // must not depend on places remembered from the start.
                if (reorders)
                    third->set_depth(-1);
                before->MarkChanged();
                after->MarkChanged();
            });
        const int32_t beforeFills = before->fills;
        const int32_t afterFills = after->fills;
        mover->get_transform()->set_localPosition(Vector3(3, 0, 0));
        Frame();
        EXPECT_EQ(after->fills, afterFills + 1) << "listed after: in the same pass";
        EXPECT_EQ(before->fills, beforeFills) << "listed before: not yet";
        // Removed before the next frame, so that the single refill of the earlier widget can only
        // come from the mark already made.
        mover->onMoved = nullptr;
        Frame();
        EXPECT_EQ(before->fills, beforeFills + 1) << "in the next pass";
        EXPECT_EQ(after->fills, afterFills + 1);
        Frame();
        Frame();
        EXPECT_EQ(before->stillAtAlphaEpoch, UIElement::AlphaInputEpoch()) << "still again";
        // Cleared away so that the next case's list holds only its own five quads.
        for (QuadWidget* quad : quads)
            api::Object::DestroyNow(quad->get_gameObject());
        Frame();
    }
}

// A clip region moved by a widget's handler during the pass reaches every
// widget listed after it in that pass, though none of them was told.
TEST_F(AnchoredWidgetTest, AClipRegionMovedDuringThePassHidesTheLaterWidgetsLeftOutsideInThatPass)
{
    panel->set_clipping(UIPanel::ClipMode::SoftEdge);
    QuadWidget* mover = Quad("Mover");
    mover->set_depth(0);
    QuadWidget* later = Quad("Later");
    // Depth 1 places it behind the mover in the list, so its visit comes after the handler has
    // moved the region.
    later->set_depth(1);
    later->get_transform()->set_localPosition(Vector3(100, 0, 0));
    for (int i = 0; i < 3; ++i)
        Frame();
    // It has to be shown and settled first. The hiding below can then come only from the moved
    // region, since nothing marks this widget itself.
    ASSERT_TRUE(later->shownByPanel);
    ASSERT_EQ(later->stillAtAlphaEpoch, UIElement::AlphaInputEpoch()) << "settled";
    // A local copy of the pointer for the handler to capture, so that it does not need the
    // fixture.
    UIPanel* owner = panel;
    mover->onMoved = UIElement::MovedHandler::Create(
        [owner] { owner->set_baseClipRegion(Vector4(-100, 0, 50, 200)); });
    // The move makes the next pass visit the mover and run the handler, which is the only change
    // made to the scene here.
    mover->get_transform()->set_localPosition(Vector3(-100, 0, 0));
    Frame();
    EXPECT_FALSE(later->shownByPanel) << "outside the region moved before its visit";
    mover->onMoved = nullptr;
}

} // namespace
