// The eight-direction sprite rig: directions from vectors through the arcs
// (with the wrap of direction 0 and the fallback), sorting orders from the
// base and the drawing order, mirroring per direction, a missing skin and
// the copy of a skin's part data.
#include "Game/Settings/Characters/DirectionalSpriteRig.h"

#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Sprite.h"
#include "Tests/Game/Settings/SettingsWorld.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace
{

using OrvexEngine::SpriteRenderer;
using OrvexEngine::Vector2;
using Quenmoor::DirectionalSpriteRig;
using Quenmoor::SpriteDirection;
using Quenmoor::SpritePart;

// Ids count up from 0 in list order, so an entry's id equals its index. Arcs({90, 90, 90, 90})
// names directions 0 to 3 and no others.
DirectionalSpriteRig::DirectionList* Arcs(std::initializer_list<float> widths)
{
    auto* arcs = DirectionalSpriteRig::DirectionList::New();
    int32_t id = 0;
    for (float width : widths)
    {
        auto* entry = zelkor::New<SpriteDirection>();
        entry->id = id++;
        entry->arcWidth = width;
        arcs->Add(entry);
    }
    return arcs;
}

class DirectionalSpriteRigTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        settingsworld::Reset();
        root = fakehierarchy::Make("Character");
        rig = root->AddComponent<DirectionalSpriteRig>();
    }
    // Makes a child of the root with its renderer and its part. The part's own spriteRenderer
    // reference is not filled in here, which the copy test relies on when it expects null. Tests
    // that drive the part through the rig call ApplySkins after making it.
    SpritePart* Part(const char* name)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make(name, root);
        object->AddComponent<SpriteRenderer>();
        auto* part = object->AddComponent<SpritePart>();
        part->partName = System::String::New(name);
        return part;
    }
    // Reads the order recorded for the renderer by the fake world, so a test sees what reached the
    // engine and not what the rig believes.
    int32_t Order(SpritePart* part) { return settingsworld::Get().sortingOrders[part->GetComponent<SpriteRenderer>()]; }

    OrvexEngine::GameObject* root = nullptr;
    DirectionalSpriteRig* rig = nullptr;
};

TEST_F(DirectionalSpriteRigTest, DirectionsFollowTheArcsClockwiseFromUpWithDirectionZeroWrapping)
{
    // Direction 0 is centred on up, so with eight arcs of 45 degrees it covers 337.5 to 22.5 and
    // direction 1 starts at 22.5. The vectors with x of -0.2 and 0.2 lie at about 348.7 and 11.3
    // degrees, one on each side of the wrap. The zero vector is expected to give 2, the same as
    // right.
    auto* eight = Arcs({45, 45, 45, 45, 45, 45, 45, 45});
    struct Case
    {
        Vector2 v;
        int32_t direction;
    };
    const Case cases[] = {{{0.0f, 1.0f}, 0},  {{1.0f, 1.0f}, 1},   {{1.0f, 0.0f}, 2},  {{1.0f, -1.0f}, 3},
                          {{0.0f, -1.0f}, 4}, {{-1.0f, -1.0f}, 5}, {{-1.0f, 0.0f}, 6}, {{-1.0f, 1.0f}, 7},
                          {{-0.2f, 1.0f}, 0}, {{0.2f, 1.0f}, 0},   {{0.0f, 0.0f}, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(DirectionalSpriteRig::DirectionForAngle(DirectionalSpriteRig::ClockwiseAngle(c.v), eight),
                  c.direction)
            << c.v.x << " " << c.v.y;
    // Arcs that leave part of the circle uncovered: beyond the last is 4.
    auto* narrow = Arcs({30, 30, 30, 30, 30, 30, 30, 30});
    // With arcs of 30 degrees direction 0 covers 345 to 15 and direction 7 covers 195 to 225. So
    // 300 lies in no arc, while 200 is still in the last one.
    EXPECT_EQ(DirectionalSpriteRig::DirectionForAngle(300.0f, narrow), 4);
    EXPECT_EQ(DirectionalSpriteRig::DirectionForAngle(200.0f, narrow), 7);
    // No width for direction 0: up is not its own.
    auto* noUp = Arcs({0, 90, 90, 90, 90, 0, 0, 0});
    // Half of a zero width leaves direction 0 no room on either side of up, so direction 1 begins
    // at exactly 0 degrees and runs to 90.
    EXPECT_EQ(DirectionalSpriteRig::DirectionForAngle(0.0f, noUp), 1);
}

TEST_F(DirectionalSpriteRigTest, ANumberNoEntryNamesFallsBackToFour)
{
    rig->directions = Arcs({90, 90, 90, 90});
    EXPECT_TRUE(rig->HasDirection(3));
    EXPECT_EQ(rig->ValidDirection(3), 3);
    // The fallback is not looked up in turn: the four entries name 0 to 3, so 4 is returned
    // although the list lacks it too.
    EXPECT_EQ(rig->ValidDirection(6), 4);
    rig->directions = nullptr;
    EXPECT_EQ(rig->ValidDirection(0), 4);
}

TEST_F(DirectionalSpriteRigTest, TheDrawingOrderGivesOrdersFromTheBaseAndTheSameDirectionTwiceChangesNothing)
{
    SpritePart* body = Part("body");
    SpritePart* head = Part("head");
    SpritePart* hat = Part("hat");
    rig->directions = Arcs({45, 45, 45, 45, 45, 45, 45, 45});
    // Each direction draws body, head, hat from back to front, except direction 2, which is
    // reversed below to hat, head, body. The change of direction then has a visible effect on the
    // orders.
    for (SpriteDirection* entry : *rig->directions)
        for (const char* name : {"body", "head", "hat"})
            entry->drawOrder->Add(System::String::New(name));
    (*rig->directions)[2]->drawOrder->Reverse();
    rig->ApplySkins(false);
    // An order is the base times 100 plus the place in the direction's drawing order: base 3 gives
    // body 300, head 301 and hat 302.
    rig->SetSortingLayer(3, false, 0);
    EXPECT_EQ(Order(body), 300);
    EXPECT_EQ(Order(head), 301);
    EXPECT_EQ(Order(hat), 302);

    rig->SetDirection(Vector2(1.0f, 0.0f));
    EXPECT_EQ(rig->currentDirection, 2);
    EXPECT_EQ(Order(hat), 300);
    EXPECT_EQ(Order(body), 302);
    // 77 is a marker that a new sort would overwrite with 300. The next vector lies at about 87
    // degrees, still inside direction 2 (67.5 to 112.5), so the marker has to stay.
    settingsworld::Get().sortingOrders[hat->GetComponent<SpriteRenderer>()] = 77;
    rig->SetDirection(Vector2(1.0f, 0.05f));
    EXPECT_EQ(Order(hat), 77);
    // The same base without force: nothing either.
    rig->SetSortingLayer(3, false, -1);
    EXPECT_EQ(Order(hat), 77);
}

TEST_F(DirectionalSpriteRigTest, WithoutDirectionsEachRendererKeepsItsOrderWithinTheHundred)
{
    SpritePart* body = Part("body");
    rig->ApplySkins(false);
    // With no drawing order to follow, the remainder within the hundred is kept: 512 leaves 12,
    // and base 2 makes it 212.
    settingsworld::Get().sortingOrders[body->GetComponent<SpriteRenderer>()] = 512;
    rig->SetSortingLayer(2, true, -1);
    EXPECT_EQ(Order(body), 212);
}

TEST_F(DirectionalSpriteRigTest, ABaseOutsideTheRangeUsesItsNearestEndAndIsLoggedOnce)
{
    SpritePart* body = Part("body");
    rig->ApplySkins(false);
    settingsworld::Get().sortingOrders[body->GetComponent<SpriteRenderer>()] = 5;
    rig->SetSortingLayer(-4, true, -1);
    EXPECT_EQ(Order(body), 5);
    // The 5 is recovered from the order the previous call wrote, so a clamped base must not
    // disturb the remainder. Both calls are out of range, yet a single error line is expected for
    // the two.
    rig->SetSortingLayer(1000000000, true, -1);
    EXPECT_EQ(Order(body), 327 * 100 + 5);
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_EQ(rig->sortingLayerBase, 1000000000); // the base is kept as given
}

TEST_F(DirectionalSpriteRigTest, EachDirectionShowsItsSpriteAndMirrorsThePartItFlips)
{
    SpritePart* arm = Part("arm");
    // Both lists are indexed by direction, so they need an entry for each of the eight. Directions
    // 5, 6 and 7, the ones facing left, are flipped.
    for (int32_t d = 0; d < 8; ++d)
    {
        arm->sprites->Add(zelkor::EngineRef<OrvexEngine::Sprite>(nullptr));
        arm->flipX->Add(d >= 5);
    }
    rig->skinsEnabled = true;
    rig->directions = Arcs({45, 45, 45, 45, 45, 45, 45, 45});
    rig->ApplySkins(false);
    OrvexEngine::Transform* place = arm->get_transform();
    rig->SetDirection(Vector2(-1.0f, 0.0f)); // 6: flipped
    EXPECT_LT(place->get_localScale().x, 0.0f);
    EXPECT_TRUE(arm->flipped);
    // Going from one flipped direction to another must not negate the scale again, or the part
    // would face the wrong way. The flipped field holds the current state to compare with.
    rig->SetDirection(Vector2(-1.0f, 1.0f)); // 7: still flipped, not back
    EXPECT_LT(place->get_localScale().x, 0.0f);
    EXPECT_TRUE(arm->flipped);
    rig->SetDirection(Vector2(1.0f, 0.0f)); // 2: not flipped
    EXPECT_GT(place->get_localScale().x, 0.0f);
    EXPECT_FALSE(arm->flipped);
    // An unskinned part is left as it is.
    arm->hasSkin = false;
    // Direction 6 would mirror a skinned part, so the scale staying positive shows that hasSkin
    // decides here.
    rig->SetDirection(Vector2(-1.0f, 0.0f));
    EXPECT_GT(place->get_localScale().x, 0.0f);
}

TEST_F(DirectionalSpriteRigTest, AMissingSkinClearsThePartsSpriteAndItsTargets)
{
    SpritePart* hair = Part("hair");
    hair->targetNames->Add(ZSTR("hat"));
    hair->targetSkins->Add(ZSTR("red"));
    hair->useDefaultSkin = 0;
    rig->skinRoot = ZSTR("Skins");
    rig->skinsEnabled = true;
    rig->ApplySkins(false);
    EXPECT_FALSE(hair->hasSkin);
    EXPECT_EQ(hair->targetNames->Count(), 0);
    EXPECT_EQ(hair->targetSkins->Count(), 0);
    auto* renderer = hair->GetComponent<SpriteRenderer>();
    // The count is checked before the lookup because indexing a missing key would create a null
    // entry. Together the two lines prove that null was really written to the renderer.
    ASSERT_EQ(settingsworld::Get().sprites.count(renderer), 1u);
    EXPECT_EQ(settingsworld::Get().sprites[renderer], nullptr);
    EXPECT_EQ(rig->SkinPath(ZSTR("hair"), ZSTR("red"))->ToUtf8(), "Skins/hair/red");
}

TEST_F(DirectionalSpriteRigTest, CopyingASkinsPartDataLeavesTheLivePartsOwnFields)
{
    SpritePart* live = Part("live");
    SpritePart* skin = Part("skin");
    // These values differ from what the live part must still have afterwards, so a flipped or
    // hasSkin copied along by mistake would show.
    skin->useDefaultSkin = 0;
    skin->flipped = true;
    skin->hasSkin = false;
    skin->targetNames->Add(ZSTR("cap"));
    rig->CopyPartData(live, skin);
    EXPECT_EQ(live->useDefaultSkin, 0);
    // The list itself is shared, not cloned: the pointers are equal, so a later change made
    // through one part is seen by the other.
    EXPECT_EQ(live->targetNames, skin->targetNames);
    EXPECT_EQ(live->partName->ToUtf8(), "live");
    EXPECT_FALSE(live->flipped);
    EXPECT_TRUE(live->hasSkin);
    EXPECT_EQ(live->spriteRenderer.Get(), nullptr);
}

} // namespace
