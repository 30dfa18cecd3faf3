/*
 * Gives the ladder tests a small game state and assembles their prefabs in code instead of loading
 * them. SetUp places a new data manager and a local profile in static slots, and TearDown empties
 * those slots before the base suite tears down. MakeChallenge turns a list of shapes into parallel
 * tier and bundle lists, so one index names the same tier in both. MakePanel first stores a shared
 * badge prefab, which the row prefab it then builds picks up; a row prefab built without a panel
 * gets a badge prefab of its own.
 */
#pragma once
// What the ladder's row, badge and panel tests build: a challenge with its
// tiers, dot counts and one reward per tier, the local profile, the badge,
// row, dot and marker prefabs (parked active objects, as loaded prefabs
// are) and a panel over a clipping scroll view whose grid stacks its
// children 100 apart, highest tier first.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Screens/Challenges/ChallengeTierRow.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Challenges/ProgressMarker.h"
#include "Game/Screens/Challenges/TierRewardBadge.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Settings/Screens/GradientSprite.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderEngineSuite.h"

#include <string>
#include <vector>

namespace ladderengine
{

// An aggregate, so trailing values can be left out: {10} is a tier at 10 with no dots and a reward
// of kind 0, amount 100 and no secondary text, while {20, 0, 1, 5, "bonus"} sets them all.
struct TierShape
{
    int32_t threshold;
    int32_t dots = 0;
    int32_t kind = 0;
    int32_t amount = 100;
    const char* secondary = "";
};

class World : public Suite
{
protected:
    // The base suite goes first, so the game objects below are made on top of whatever it
    // prepares.
    void SetUp() override
    {
        Suite::SetUp();
        auto* manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::localProfile = profile;
        // The same profile object is in the save data and in localProfile, so a change made
        // through one is seen through the other.
        manager->saveData->profiles->Add(profile);
        // Comes last, so the test body begins with the journals cleared even after the set-up
        // above.
        Quenmoor::ClearSeamJournals();
    }
    // The statics outlive the fixture; left set, they would carry this test's manager and profile
    // into the next one.
    void TearDown() override
    {
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        Suite::TearDown();
    }

    // What the icon was last set up with: "kind id size sprite" ("-" for no
    // sprite name), or "none".
    static std::string IconState(Quenmoor::ItemIcon* icon)
    {
        // Checked before the record is read below. A record that is not there is also how the
        // tests see that a badge never set its icon up.
        if (!icon->record)
            return "none";
        System::String* sprite = icon->record->spriteName;
        // A null and an empty sprite name both print "-". Kind 1, id 250 and size 128 without a
        // sprite give "1 250 128 -".
        return std::to_string(icon->kind) + " " + std::to_string(icon->itemId) + " " + std::to_string(icon->size) +
               " " + (sprite && sprite->get_Length() > 0 ? sprite->ToUtf8() : std::string("-"));
    }

    Quenmoor::EventDefinition* MakeChallenge(const std::vector<TierShape>& shapes, int64_t id = 77)
    {
        auto* challenge = zelkor::New<Quenmoor::EventDefinition>();
        challenge->id = id;
        challenge->displayName = ZSTR("Climb");
        challenge->caption = ZSTR("Run far");
        // Two different colours, so a test can tell which of them a widget took.
        challenge->theme->colour7 = OrvexEngine::Color(0, 1, 0, 1);
        challenge->theme->colour8 = OrvexEngine::Color(1, 1, 0, 1);
        for (const TierShape& shape : shapes)
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->threshold = shape.threshold;
            // Made from the same number as the threshold, so a tier at 10 has the text "10" and
            // the two cannot disagree.
            tier->thresholdText = System::String::Concat(shape.threshold);
            tier->extra = shape.dots;
            // Tier and bundle are added in the same pass, which keeps both lists equally long and
            // in the same order. A test that wants them to differ removes an entry afterwards.
            challenge->activeTiers->Add(tier);
            auto* bundle = zelkor::New<Quenmoor::RewardBundle>();
            auto* reward =
                zelkor::New<Quenmoor::RewardDefinition>(static_cast<Quenmoor::RewardKind>(shape.kind), shape.amount);
            reward->text2 = System::String::New(shape.secondary);
            bundle->rewards->Add(reward);
            challenge->rewardBundles->Add(bundle);
        }
        return challenge;
    }
    // Gives the challenge's own record, not a copy, and takes the first reward, the one
    // MakeChallenge adds. There is no range check: the tier must still have its bundle.
    Quenmoor::RewardDefinition* RewardOf(Quenmoor::EventDefinition* challenge, int32_t tier)
    {
        return (*(*challenge->rewardBundles)[tier]->rewards)[0];
    }

    // The badge: its own widget 100 high, the amount label, the currency
    // sprite 30 wide, the icon, the caption and the two frames.
    OrvexEngine::GameObject* MakeBadgePrefab()
    {
        OrvexEngine::GameObject* object = Make("BadgePrefab");
        object->AddComponent<Quenmoor::UIAtlasSprite>()->set_height(100);
        auto* badge = object->AddComponent<Quenmoor::TierRewardBadge>();
        badge->amountLabel = Make("Amount", object)->AddComponent<Quenmoor::UILabel>();
        auto* currency = Make("Currency", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        // The badge's centring uses this width, and the row tests have the 30 written into their
        // expected position.
        currency->set_width(30);
        badge->currencySprite = currency;
        badge->rewardIcon = Make("Icon", object)->AddComponent<Quenmoor::ItemIcon>();
        OrvexEngine::GameObject* caption = Make("Caption", object);
        // Off from the start, so a caption found active after Setup was switched on by the badge.
        caption->SetActive(false);
        badge->subtitle = caption->AddComponent<Quenmoor::CaptionWidget>();
        badge->subtitleObject = caption;
        // Both frames are left active here; the badge tests expect Setup to hide them.
        badge->highlightFrame = Make("Highlight", object);
        badge->normalFrame = Make("Normal", object);
        return object;
    }
    // One row test counts this prefab's seven children, so adding or removing one changes its
    // expected number.
    OrvexEngine::GameObject* MakeRowPrefab()
    {
        OrvexEngine::GameObject* object = Make("RowPrefab");
        object->AddComponent<Quenmoor::UIAtlasSprite>()->set_height(100);
        auto* row = object->AddComponent<Quenmoor::ChallengeTierRow>();
        row->lineWidget = Make("Line", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        row->titleLabel = Make("Title", object)->AddComponent<Quenmoor::UILabel>();
        row->detailLabel = Make("Detail", object)->AddComponent<Quenmoor::UILabel>();
        row->firstSlot = Make("FirstSlot", object);
        // The slots mirror each other about the row's centre, which makes the side a badge stands
        // on visible in its x.
        row->firstSlot->get_transform()->set_localPosition(OrvexEngine::Vector3(-150, 0, 0));
        row->secondSlot = Make("SecondSlot", object);
        row->secondSlot->get_transform()->set_localPosition(OrvexEngine::Vector3(150, 0, 0));
        row->bottomCap = Make("BottomCap", object);
        row->topCap = Make("TopCap", object);
        // After MakePanel has begun this is the shared prefab; otherwise each row prefab gets a
        // new one.
        row->badgePrefab = badgePrefab ? badgePrefab : MakeBadgePrefab();
        return object;
    }
    // The dot and its sprite sit on the same object, unlike the marker, whose sprite is on a
    // child.
    OrvexEngine::GameObject* MakeDotPrefab()
    {
        OrvexEngine::GameObject* object = Make("DotPrefab");
        auto* dot = object->AddComponent<Quenmoor::ConnectorDot>();
        dot->dotWidget = object->AddComponent<Quenmoor::UIAtlasSprite>();
        return object;
    }
    // The two markers of a panel differ only in the name given here, which lets a test tell their
    // objects apart.
    OrvexEngine::GameObject* MakeMarkerPrefab(const char* name)
    {
        OrvexEngine::GameObject* object = Make(name);
        auto* marker = object->AddComponent<Quenmoor::ProgressMarker>();
        marker->iconSprite = Make("Icon", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        return object;
    }

    Quenmoor::ChallengeTierPanel* MakePanel()
    {
        // Has to come before MakeRowPrefab below, which would otherwise make a separate badge
        // prefab and leave this one unused by the rows.
        badgePrefab = MakeBadgePrefab();
        auto* made = zelkor::New<Quenmoor::ChallengeTierPanel>();
        OrvexEngine::GameObject* view = Make("ScrollView");
        auto* clip = view->AddComponent<Quenmoor::UIPanel>();
        clip->clipping = Quenmoor::UIDrawCall::ClipMode::SoftEdge;
        // The region is 400 high and the grid's cells are 100, so four rows fit at a time and a
        // longer ladder has to scroll.
        clip->set_baseClipRegion(OrvexEngine::Vector4(0, 0, 640, 400));
        made->scrollView = view->AddComponent<Quenmoor::UIScroller>();
        OrvexEngine::GameObject* gridObject = Make("Grid", view);
        auto* grid = gridObject->AddComponent<Quenmoor::UIGridLayout>();
        grid->itemsPerLine = 1;
        grid->cellSizeY = 100;
        made->rowGrid = grid;
        made->rowPrefab = MakeRowPrefab();
        made->dotPrefab = MakeDotPrefab();
        made->markerPrefab = MakeMarkerPrefab("MarkerPrefab");
        made->startMarkerPrefab = MakeMarkerPrefab("StartMarkerPrefab");
        made->scrollFocus = Make("Focus", view)->AddComponent<Quenmoor::ConnectorDot>();
        OrvexEngine::GameObject* backdrop = Make("Backdrop", view);
        // Inactive while its two components are added, so that when it is switched on again both
        // are already there to find each other.
        backdrop->SetActive(false);
        backdrop->AddComponent<Quenmoor::GradientSprite>();
        made->backdrop = backdrop->AddComponent<Quenmoor::ClipPositionTint>();
        backdrop->SetActive(true);
        made->rewardIcon = Make("Preview", view)->AddComponent<Quenmoor::ItemIcon>();
        // Runs last because it works on the references wired above. The panel is returned
        // prepared, but with no challenge given to it.
        made->Prepare();
        return made;
    }

    Quenmoor::PlayerProfile* profile = nullptr;
    // Null until MakePanel sets it; MakeRowPrefab reads null as a request for a new prefab.
    OrvexEngine::GameObject* badgePrefab = nullptr;
};

} // namespace ladderengine
