// The graphic raycaster over an overlay canvas on the 800 x 600 test screen.
#include "Tests/ScriptingAPI/UI/Controls/UIGraphicsTestSupport.h"

#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"
#include "ScriptingAPI/UI/EventSystem/EventRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace uigraphicstest;
using api::Graphic;
using api::GraphicRaycaster;

// Works in plain screen coordinates on an overlay canvas. SetUp leaves the panel without a draw
// depth; a test calls Render when its graphics should become hittable, then Cast for each pointer
// position.
class GraphicRaycasterTest : public UIGraphicsTest
{
protected:
    void SetUp() override
    {
        UIGraphicsTest::SetUp();
        canvas = NewCanvas();
        // Centres the canvas on the screen. The 1000 x 800 panel then spans -100 to 900 in x and
        // -100 to 700 in y.
        canvas->GetTransform()->SetPosition(Vector3f(400, 300, 0));
        raycaster = AddScript<GraphicRaycaster>(*canvas);
        // Larger than the screen, so the screen's edges lie inside it.
        panel = NewGraphic<Graphic>("panel", canvas, 1000, 800);
        record = zelkor::New<api::PointerEventRecord>(nullptr);
        hits = api::UIRaycastHitList::New();
    }
    // The canvas numbers its renderers' depths when it updates.
    void Render()
    {
        RunRebuilds();
        static_cast<Canvas*>(canvas->FindComponent(Canvas::kClassID))->UpdateCanvas();
    }
    int32_t Cast(float x, float y)
    {
        // RaycastPass appends, so the list is emptied first and the count covers this cast alone.
        hits->Clear();
        record->screenPosition = api::Vector2(x, y);
        raycaster->RaycastPass(record, hits);
        return hits->Count();
    }
    static GameObject& ObjectOf(Graphic* graphic)
    {
        // Goes from the script object to the engine object behind it. The pointer is dereferenced
        // unchecked, so the graphic must still be alive.
        return *static_cast<::GameObject*>(ScriptingObjectGetCachedPtr(ToScripting(graphic->get_gameObject())));
    }

    GameObject* canvas = nullptr;
    GraphicRaycaster* raycaster = nullptr;
    Graphic* panel = nullptr;
    api::PointerEventRecord* record = nullptr;
    api::UIRaycastHitList* hits = nullptr;
};

TEST_F(GraphicRaycasterTest, TheScreensEdgesAreInsideAndHalfAPixelBeyondIsOutside)
{
    Render();
    // Without a depth the panel could not be hit anywhere, and the rows that expect 0 would pass
    // for the wrong reason.
    ASSERT_NE(panel->get_drawDepth(), -1);
    struct Case
    {
        float x, y;
        int32_t hits;
    };
    // The points half a pixel outside still lie within the panel's rect, so the misses come from
    // the screen bounds and not from the graphic.
    const Case cases[] = {{0, 0, 1}, {800, 600, 1}, {400, 300, 1}, {-0.5f, 300, 0}, {800.5f, 300, 0}, {400, 600.5f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Cast(c.x, c.y), c.hits) << c.x << ", " << c.y;
}

TEST_F(GraphicRaycasterTest, OverlayHitsHaveDistanceZeroAndIgnoreBlockers)
{
    // The camera and the box exist to be ignored: even with AllColliders set, the overlay canvas
    // must report its hit.
    NewCamera();
    NewBox("blocker", 5);
    raycaster->set_blockingObjects(api::BlockingObjectsMode::AllColliders);
    Render();
    ASSERT_EQ(Cast(400, 300), 1);
    const api::UIRaycastHit& hit = (*hits)[0];
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.get_gameObject(), panel->get_gameObject());
    EXPECT_EQ(hit.raycaster.Get(), raycaster);
    EXPECT_EQ(hit.depth, panel->get_drawDepth());
    EXPECT_EQ(hit.hitScreenPosition.x, 400.0f);
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
}

TEST_F(GraphicRaycasterTest, FrontGraphicsComeFirstAndUndrawnOnesAreNeverHit)
{
    // Covers 300 to 500 by 200 to 400, so the pointer at (400, 300) is over both this graphic and
    // the panel.
    Graphic* front = NewGraphic<Graphic>("front", canvas, 200, 200);
    Render();
    Graphic* late = NewGraphic<Graphic>("late", canvas, 200, 200); // no depth yet
    ASSERT_EQ(late->get_drawDepth(), -1);
    // Two hits, not three: "late" was added after Render and has no depth, although it covers the
    // pointer as well.
    ASSERT_EQ(Cast(400, 300), 2);
    EXPECT_EQ((*hits)[0].get_gameObject(), front->get_gameObject());
    EXPECT_EQ((*hits)[1].get_gameObject(), panel->get_gameObject());
    front->set_acceptsRaycasts(false);
    EXPECT_EQ(Cast(400, 300), 1);
}

TEST_F(GraphicRaycasterTest, GraphicsFacingAwayAreSkippedWhenAsked)
{
    Render();
    struct Case
    {
        Quaternionf rotation;
        bool ignoreReversed;
        int32_t hits;
    };
    // sqrt(0.5) is the sine and cosine of 45 degrees, half the turn, so (0, half, 0, half) is a
    // rotation of 90 degrees about y. That row is the boundary: an edge-on graphic counts as
    // reversed. The third row shows that a half turn alone does not prevent a hit.
    const float half = std::sqrt(0.5f);
    const Case cases[] = {
        {Quaternionf(0, 1, 0, 0), true, 0},         // 180 degrees about y
        {Quaternionf(0, half, 0, half), true, 0},   // 90 degrees: facing sideways
        {Quaternionf(0, 1, 0, 0), false, 1},
        {Quaternionf(0, 0, 0, 1), true, 1},
    };
    for (const Case& c : cases)
    {
        ObjectOf(panel).GetTransform()->SetLocalRotation(c.rotation);
        raycaster->set_ignoreReversedGraphics(c.ignoreReversed);
        EXPECT_EQ(Cast(400, 300), c.hits) << c.rotation.y << (c.ignoreReversed ? " ignoring" : "");
    }
}

TEST_F(GraphicRaycasterTest, TheFirstIndexCountsTheHitsAlreadyListed)
{
    Render();
    record->screenPosition = api::Vector2(400, 300);
    // Two blank entries stand for another raycaster's results. The pass is called directly because
    // Cast would clear them; the new hit lands third and takes index 2, the count before it was
    // added.
    hits->Add(api::UIRaycastHit{});
    hits->Add(api::UIRaycastHit{});
    raycaster->RaycastPass(record, hits);
    ASSERT_EQ(hits->Count(), 3);
    EXPECT_EQ((*hits)[2].index, 2.0f);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 0);
}

TEST_F(GraphicRaycasterTest, ACanvasWithoutGraphicsGivesNoHits)
{
    // Nothing is registered under this canvas, so the pass has to cope with an empty set of
    // graphics and leave the list as it was.
    GameObject* other = NewCanvas("other");
    auto* empty = AddScript<GraphicRaycaster>(*other);
    record->screenPosition = api::Vector2(400, 300);
    empty->RaycastPass(record, hits);
    EXPECT_EQ(hits->Count(), 0);
}

} // namespace
