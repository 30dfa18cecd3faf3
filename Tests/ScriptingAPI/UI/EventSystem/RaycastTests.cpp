// Event records, the raycaster list, the physics raycaster over engine
// colliders and the event system's hit order.
#include "Tests/ScriptingAPI/UI/EventSystem/UIEventTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/UI/EventSystem/EventSystem.h"

#include <gtest/gtest.h>

#include <limits>

namespace UIEventTests
{
// A raycaster with settable priorities and no camera; adds no hits.
class FixedRaycaster : public OrvexEngine::RaycasterBase
{
    ZELKOR_CLASS(FixedRaycaster, OrvexEngine::RaycasterBase)
    void RaycastPass(OrvexEngine::PointerEventRecord*, OrvexEngine::UIRaycastHitList*) override { ++passes; }
    // With no camera, the results depend only on the priorities below and on the values a test
    // puts into the hits.
    OrvexEngine::Camera* get_eventCamera() override { return nullptr; }
    int32_t get_sortOrderPriority() override { return sortPriority; }
    int32_t get_renderOrderPriority() override { return renderPriority; }

    // These have no initialisers: script objects start zeroed, which is why a test can expect
    // passes to be 1 after a single pass.
    int32_t sortPriority;
    int32_t renderPriority;
    int32_t passes;
};
} // namespace UIEventTests

// Registers the class and its three fields with the script runtime, which the tests rely on when
// they add it to an object with AddScript.
ZELKOR_REGISTER_CLASS(UIEventTests::FixedRaycaster, "UIEventTests", "FixedRaycaster", "UIEventTests")
{
    ZELKOR_FIELD(sortPriority, Public);
    ZELKOR_FIELD(renderPriority, Public);
    ZELKOR_FIELD(passes, Public);
}

namespace
{
using namespace uieventtest;
namespace api = OrvexEngine;

TEST_F(UIEventTest, PointerRecordsStartClearAndKeepTheirLastPressTarget)
{
    GameObject* a = objecttest::NewGameObject("a");
    GameObject* b = objecttest::NewGameObject("b");
    // A record can be made without an event system; its defaults, a key of -1, the drag threshold
    // on and an empty hover chain, do not depend on one.
    auto* record = zelkor::New<api::PointerEventRecord>(nullptr);
    EXPECT_EQ(record->pointerKey, -1);
    EXPECT_TRUE(record->applyDragThreshold);
    ASSERT_NE(record->hoverChain, nullptr);
    EXPECT_EQ(record->hoverChain->get_Count(), 0);
    EXPECT_FALSE(record->get_used());
    record->Use();
    EXPECT_TRUE(record->get_used());

    // Each change moves the old target into lastPressTarget. Going from a to b leaves a there,
    // setting b again must not overwrite a with b, and clearing to null leaves b.
    record->set_pressTarget(ScriptGameObject(a));
    record->set_pressTarget(ScriptGameObject(b));
    EXPECT_EQ(record->lastPressTarget.Get(), ScriptGameObject(a));
    record->set_pressTarget(ScriptGameObject(b));
    EXPECT_EQ(record->lastPressTarget.Get(), ScriptGameObject(a)) << "the same target again changes nothing";
    record->set_pressTarget(nullptr);
    EXPECT_EQ(record->lastPressTarget.Get(), ScriptGameObject(b));

    auto* axis = zelkor::New<api::AxisEventRecord>(nullptr);
    EXPECT_EQ(axis->moveDirection, api::MoveDirection::None);
}

TEST_F(UIEventTest, HitsAreValidOnlyWithLiveRaycasterAndObject)
{
    GameObject* holder = objecttest::NewGameObject("holder");
    auto* raycaster = AddScript<UIEventTests::FixedRaycaster>(*holder);
    // The braces zero the hit, so only the three values set below differ from the default.
    api::UIRaycastHit hit{};
    hit.hitObject = ScriptGameObject(holder);
    hit.raycaster = raycaster;
    hit.distance = 3;
    EXPECT_TRUE(hit.IsValidHit());
    EXPECT_NE(hit.DescribeState()->ToUtf8(), "");

    // Only the raycaster component is destroyed. The hit object is still alive, but one dead
    // reference is enough to make the hit invalid.
    api::Object::DestroyImmediateKeepAssets(raycaster);
    EXPECT_FALSE(hit.IsValidHit());
    EXPECT_EQ(hit.DescribeState()->ToUtf8(), "");

    hit.ClearHit();
    EXPECT_EQ(hit.hitObject.Get(), nullptr);
    EXPECT_EQ(hit.raycaster.Get(), nullptr);
    EXPECT_EQ(hit.distance, 0.0f);
    // A cleared hit has its normal pointing up, unlike a hit made with empty braces, where y is 0
    // too.
    EXPECT_EQ(hit.worldNormal.y, 1.0f);
    EXPECT_EQ(hit.worldNormal.x + hit.worldNormal.z + hit.worldPosition.x + hit.worldPosition.y, 0.0f);
}

TEST_F(UIEventTest, EnabledRaycastersAreListedOnceAndOnlyActiveOnesAreAsked)
{
    auto* list = api::RaycasterList::GetRaycasters();
    // The list is shared by the whole program, so it is emptied before the counts below are taken.
    list->Clear();
    GameObject* holder = objecttest::NewGameObject("holder");
    auto* raycaster = AddScript<UIEventTests::FixedRaycaster>(*holder);
    // Adding the script has already enabled it and put it on the list. Enabling it again must not
    // add a second entry, or the raycaster would be asked twice in each pass.
    raycaster->OnEnable(); // a second enable
    EXPECT_EQ(list->get_Count(), 1);

    GameObject* systemObject = objecttest::NewGameObject("events");
    auto* system = AddScript<api::EventSystem>(*systemObject);
    auto* record = zelkor::New<api::PointerEventRecord>(system);
    auto* hits = zelkor::New<api::UIRaycastHitList>();
    system->RaycastAll(record, hits);
    // One call of RaycastAll asks the listed raycaster exactly once, which the counter shows.
    EXPECT_EQ(raycaster->passes, 1);

    raycaster->set_enabled(false);
    // Disabling takes the raycaster off the list, so the next pass does not reach it and the
    // counter stays at 1.
    EXPECT_EQ(list->get_Count(), 0);
    system->RaycastAll(record, hits);
    EXPECT_EQ(raycaster->passes, 1) << "a disabled raycaster is not asked";
}

TEST_F(UIEventTest, HitsSortByRaycasterThenLayerOrderDepthDistanceAndIndex)
{
    GameObject* holder = objecttest::NewGameObject("holder");
    auto* one = AddScript<UIEventTests::FixedRaycaster>(*holder);
    auto* two = AddScript<UIEventTests::FixedRaycaster>(*holder);
    // The smallest int32 value, used for priorities that should lose to any other value or tie
    // with each other.
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
    // One comparison of hit a, which belongs to raycaster one, with hit b, which belongs to
    // raycaster two unless sameRaycaster is set. A negative result puts a first, a positive one
    // puts b first.
    struct Case
    {
        const char* name;
        int32_t sortTwo, renderTwo; // raycaster one keeps the lowest priorities
        bool sameRaycaster;
        int32_t orderA, orderB, depthA, depthB;
        float distanceA, distanceB, indexA, indexB;
        int32_t expected;
    };
    // Most rows set a later key against the one under test. In the first row the indices 0 and 1
    // alone would put a first, yet b wins through priority 5. In the depth row a has depth 3
    // against 1 but the later index, and still comes first.
    const Case cases[] = {
        {"higher sort priority first", 5, kLowest, false, 0, 0, 0, 0, 1, 1, 0, 1, 1},
        {"higher render priority first", kLowest, 5, false, 0, 0, 0, 0, 1, 1, 0, 1, 1},
        {"the same raycaster never compares priorities", 5, 5, true, 0, 0, 0, 0, 1, 1, 0, 1, -1},
        {"default priorities tie: order decides", kLowest, kLowest, false, 1, 2, 0, 0, 1, 1, 0, 1, 1},
        {"greater depth first", 5, 5, true, 0, 0, 3, 1, 1, 1, 1, 0, -1},
        {"nearer first", 5, 5, true, 0, 0, 0, 0, 2, 1, 0, 1, 1},
        {"then the index", 5, 5, true, 0, 0, 0, 0, 1, 1, 1, 0, 1},
        {"all equal", 5, 5, true, 0, 0, 0, 0, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both raycasters are shared by all rows, so their priorities are set again each time.
        one->sortPriority = one->renderPriority = kLowest;
        two->sortPriority = c.sortTwo;
        two->renderPriority = c.renderTwo;
        api::UIRaycastHit a{};
        api::UIRaycastHit b{};
        a.raycaster = one;
        b.raycaster = c.sameRaycaster ? one : two;
        a.sortingOrder = c.orderA;
        b.sortingOrder = c.orderB;
        a.depth = c.depthA;
        b.depth = c.depthB;
        a.distance = c.distanceA;
        b.distance = c.distanceB;
        a.index = c.indexA;
        b.index = c.indexB;
        EXPECT_EQ(api::EventSystem::CompareHits(a, b), c.expected);
        // Swapping the arguments must flip the sign exactly; a sort needs this symmetry to give
        // one consistent order.
        EXPECT_EQ(api::EventSystem::CompareHits(b, a), -c.expected);
    }
}

TEST_F(UIWorldTest, ThePhysicsRaycasterAddsHitsNearestFirst)
{
    // Removes raycasters left on the shared list, since only the one made here matters.
    api::RaycasterList::GetRaycasters()->Clear();
    GameObject* viewer = NewCamera();
    // The far box is made first, so the expected order can only come from distance, not from
    // creation order.
    NewBox("far", 9);
    NewBox("near", 4);
    auto* raycaster = AddScript<api::PhysicsRaycaster>(*viewer);
    ASSERT_NE(raycaster, nullptr);
    EXPECT_EQ(raycaster->get_eventMask(), -1);
    auto* record = zelkor::New<api::PointerEventRecord>(nullptr);
    // The middle of the 800 x 600 view, so the ray runs straight ahead through both boxes.
    record->screenPosition = api::Vector2(400, 300);
    auto* hits = zelkor::New<api::UIRaycastHitList>();
    hits->Add(api::UIRaycastHit{}); // an earlier raycaster's hit
    raycaster->RaycastPass(record, hits);
    // The pass appends to the list and keeps what is there: one earlier hit plus two boxes make
    // three.
    ASSERT_EQ(hits->get_Count(), 3);
    EXPECT_EQ((*hits)[1].hitObject->get_name()->ToUtf8(), "near");
    // The index continues from the number of hits already in the list, so the first new hit gets 1
    // rather than 0. This keeps indices distinct across raycasters that share a list.
    EXPECT_EQ((*hits)[1].index, 1.0f);
    EXPECT_EQ((*hits)[2].hitObject->get_name()->ToUtf8(), "far");
    EXPECT_EQ((*hits)[2].index, 2.0f);
    EXPECT_NEAR((*hits)[1].distance, 3.2f, 1e-3f); // from the near plane (0.3) to the face at 3.5
    EXPECT_EQ((*hits)[1].raycaster.Get(), raycaster);
    EXPECT_EQ((*hits)[1].hitScreenPosition.x, 400.0f);

    // No camera on its object and no main camera: nothing.
    GameObject* bare = objecttest::NewGameObject("bare");
    auto* blind = AddScript<api::PhysicsRaycaster>(*bare);
    hits->Clear();
    blind->RaycastPass(record, hits);
    EXPECT_EQ(hits->get_Count(), 0);
    // With no camera to narrow it, the mask stays -1, which has all bits set.
    EXPECT_EQ(blind->EffectiveMask(), -1);
    // The depth reported when there is no camera to read one from.
    EXPECT_EQ(blind->get_cameraDepth(), 0xFFFFFF);
}

} // namespace
