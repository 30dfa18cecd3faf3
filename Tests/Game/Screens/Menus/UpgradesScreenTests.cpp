// The upgrades screen over the stand-in scene: the row painter's pips, the
// details panel at and below the end of a power's track, the upgrade with
// too little currency and with a cost below zero, the two back paths, and
// an ability chain whose steps are all owned.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/UpgradesScreen.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Screens/Characters/CharacterWorld.h"

#include <gtest/gtest.h>

namespace upgradetests
{
// The manager's back steps, counted.
class CountingUi : public Quenmoor::GameUIManager
{
    ZELKOR_CLASS(CountingUi, Quenmoor::GameUIManager)

    void CloseTopScreen(Dravik::JsonObject*) override { ++closes; }

    // Has no initializer: the back test counts on a newly added component starting at zero, and
    // sets it back itself between its two halves.
    int32_t closes;
};
} // namespace upgradetests

ZELKOR_REGISTER_CLASS(upgradetests::CountingUi, "UpgradeTests", "CountingUi", "Game")
{
    using upgradetests::CountingUi;
    ZELKOR_FIELD(closes, Public);
}

namespace
{

using namespace characterworld;
using Quenmoor::PowerDefinition;
using Quenmoor::PowerTable;
using Quenmoor::UpgradeRowTag;
using Quenmoor::UpgradesScreen;

class UpgradesScreenTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        ui = fakehierarchy::Make("UI")->AddComponent<upgradetests::CountingUi>();
        Quenmoor::GameRegistry::uiManager = ui;
        // The sound checks read the journal, but the screen still needs a manager to play through,
        // so a bare one is put in the static slot.
        Quenmoor::GameSoundManager::instance =
            fakehierarchy::Make("Sounds")->AddComponent<Quenmoor::GameSoundManager>();
        // Both tables start empty, so the abilities present are those a test adds through Ability.
        Quenmoor::UpgradeTable::upgrades = Quenmoor::UpgradeTable::DefinitionList::New();
        Quenmoor::UpgradeTable::groups = Quenmoor::UpgradeTable::GroupMap::New();
        GameObject* object = fakehierarchy::Make("Upgrades");
        screen = object->AddComponent<UpgradesScreen>();
        // Run before the parts are assigned, so nothing it initializes can replace them.
        screen->Ctor();
        screen->detailNameLabel = popuptests::MakeLabel("DetailName", object);
        screen->detailCostLabel = popuptests::MakeLabel("DetailCost", object);
        screen->detailEffectLabel = popuptests::MakeLabel("DetailEffect", object);
        screen->upgradeButton = popuptests::MakeButton("Upgrade", object);
        screen->abilityList = fakehierarchy::Make("Abilities", object)->AddComponent<Quenmoor::UITableLayout>();
        // Cleared last, so no entry left by the setup can satisfy a later Contains.
        Quenmoor::SoundJournal().Clear();
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // These statics outlive the test, so they are emptied before the base tears down the scene
        // that owns the objects they point to.
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::GameSoundManager::instance = nullptr;
        Quenmoor::UpgradeTable::ResetForTests();
        CharacterTest::TearDown();
    }
    // A power with a track of steps each costing cost; taken steps done.
    PowerDefinition* Power(int32_t steps, int32_t taken, int32_t cost)
    {
        // Replaces the whole power table with this one power at index 0, so a second call in the
        // same test starts over instead of adding a second power. The progress read back is taken
        // over steps: Power(4, 1, 30) gives 0.25.
        auto* power = zelkor::New<PowerDefinition>();
        power->name = ZSTR("Dash");
        power->iconName = ZSTR("power_dash");
        // With steps of 0 the track stays empty, which the unlock tests use; they set the power's
        // own cost instead.
        power->upgradeTrack = PowerDefinition::Track::New();
        for (int32_t i = 0; i < steps; ++i)
            power->upgradeTrack->Add(cost);
        PowerTable::powers = PowerTable::Powers::New();
        PowerTable::powers->Add(power);
        PowerTable::steps = PowerTable::Steps::New();
        PowerTable::steps->set_Item(0, taken);
        return power;
    }
    // Call Power first, because the details are refreshed for index 0 of its table. Mode 1 means
    // powers; the tests for abilities pass 0.
    void ShowPowers()
    {
        Dravik::JsonObject* context = Dravik::JsonObject::New();
        context->Add(UpgradesScreen::ModeKey(), zelkor::Box(1));
        screen->Open(context);
        // Selected by hand after Open, so the refresh that follows describes a known power
        // whatever Open chose.
        screen->selectedPowerIndex = 0;
        screen->RefreshDetails(nullptr);
    }
    // A row with the painter's children: five pips.
    GameObject* Row(GameObject* parent)
    {
        GameObject* row = fakehierarchy::Make("Row", parent);
        // The tag's itemIndex tells a pressed or refreshed row which item it stands for; tests
        // that need it set it themselves.
        row->AddComponent<UpgradeRowTag>();
        popuptests::MakeLabel("Name", row);
        GameObject* pips = fakehierarchy::Make("Pips", row);
        GameObject* holder = fakehierarchy::Make("PipHolder", pips);
        for (int32_t i = 0; i < 5; ++i)
            fakehierarchy::Make("Pip", holder)->AddComponent<Quenmoor::UIAtlasSprite>();
        return row;
    }
    // Counts by the enabled flag, with sprites on inactive objects included. It takes in all atlas
    // sprites below the row, so giving Row another one besides the pips would shift the result.
    static int32_t LitPips(GameObject* row)
    {
        int32_t lit = 0;
        for (auto* pip : *row->GetComponentsInChildren<Quenmoor::UIAtlasSprite>(true))
            lit += pip->get_enabled() ? 1 : 0;
        return lit;
    }
    // Enters the ability both in the flat list and in its group's chain. The order of the calls is
    // the order of the steps, so ids have to be added from first to last.
    Quenmoor::UpgradeDefinition* Ability(int32_t id, int32_t group)
    {
        auto* definition = zelkor::New<Quenmoor::UpgradeDefinition>();
        definition->id = id;
        definition->group = group;
        definition->requiredItem = -1;
        definition->name = System::String::New("Ability" + std::to_string(id));
        Quenmoor::UpgradeTable::upgrades->Add(definition);
        Quenmoor::UpgradeTable::IdList* chain = nullptr;
        // The first ability of a group creates its chain; later ones with the same group are
        // appended to it.
        if (!Quenmoor::UpgradeTable::groups->TryGetValue(group, chain))
        {
            chain = Quenmoor::UpgradeTable::IdList::New();
            Quenmoor::UpgradeTable::groups->set_Item(group, chain);
        }
        chain->Add(id);
        return definition;
    }

    UpgradesScreen* screen = nullptr;
    upgradetests::CountingUi* ui = nullptr;
};

TEST_F(UpgradesScreenTest, PipsShowTheProgressInFifthsRoundingHalvesToEven)
{
    // The same row serves all the cases, so a paint also has to put out pips the one before had
    // lit, as when 4 drops to 2.
    GameObject* row = Row(fakehierarchy::Make("List"));
    struct Case
    {
        float progress;
        bool shown;
        int32_t lit;
    };
    // Five pips times the progress: 0.5 gives 2.5 and lights 2, 0.7 gives 3.5 and lights 4, 0.3
    // gives 1.5 and lights 2. Rounding halves up would light 3 in the first case, and cutting them
    // off 3 in the second. A negative progress hides the pips altogether, so its count is not
    // compared.
    for (const Case& c :
         {Case{0.5f, true, 2}, Case{0.7f, true, 4}, Case{0.3f, true, 2}, Case{1.0f, true, 5}, Case{-1.0f, false, -1}})
    {
        SCOPED_TRACE(c.progress);
        Quenmoor::UpgradeRowPaint paint{};
        paint.name = ZSTR("Row");
        paint.progress = c.progress;
        screen->PaintRow(row, paint);
        GameObject* pips = row->get_transform()->Find(ZSTR("Pips"))->get_gameObject();
        EXPECT_EQ(pips->get_activeSelf(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ(LitPips(row), c.lit);
        }
    }
}

TEST_F(UpgradesScreenTest, TheEndOfTheTrackShowsTheMaxedTextAndADisabledButton)
{
    Power(4, 4, 30);
    ShowPowers();
    EXPECT_EQ(Text(screen->detailCostLabel.Get()), "MAX");
    EXPECT_FALSE(screen->upgradeButton->get_enabled());

    // One step short of a long track: progress is 0.99, which must not pass for finished, so the
    // price and the button are still there.
    Power(100, 99, 30);
    // Power swapped the table beneath the open screen, so the details have to be refreshed before
    // they are read.
    screen->RefreshDetails(nullptr);
    EXPECT_EQ(Text(screen->detailCostLabel.Get()), "30");
    EXPECT_TRUE(screen->upgradeButton->get_enabled());
}

TEST_F(UpgradesScreenTest, TooLittleCurrencyShowsTheShortagePopupWithSoundFiveAndSpendsNothing)
{
    Power(4, 1, 30);
    // One short of the price, the nearest balance that must still be refused.
    profile->currency1 = 29;
    ShowPowers();
    // Opening the screen may write entries too; clearing here ties the popup to the press.
    Quenmoor::ScreensOneJournal().Clear();
    screen->OnUpgradePressed();
    EXPECT_EQ(profile->currency1, 29);
    EXPECT_EQ(PowerTable::GetUpgradeProgress(0, PowerTable::Get(0)), 0.25f);
    EXPECT_TRUE(Quenmoor::SoundJournal().Contains("GameSoundManager.PlaySound 5 1 1"));
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains(
        "GameUIManager.ShowChoicePopup Need more gems?: Get more gems in the bank."));

    // One more and the step is taken, with the success sound.
    profile->currency1 = 30;
    // The balance equals the price exactly, which is enough: 30 - 30 leaves 0, and progress moves
    // from 1 of 4 to 2 of 4.
    screen->OnUpgradePressed();
    EXPECT_EQ(profile->currency1, 0);
    EXPECT_EQ(PowerTable::GetUpgradeProgress(0, PowerTable::Get(0)), 0.5f);
    EXPECT_TRUE(Quenmoor::SoundJournal().Contains("GameSoundManager.PlaySound 6 1 1"));
}

// What the profile lets a power's row do: a bought power unlocks only when
// its cost is covered, is charged once, and is not offered again.
TEST_F(UpgradesScreenTest, ABoughtPowerUnlocksOnlyWhenAffordableAndIsChargedOnce)
{
    PowerDefinition* power = Power(0, 0, 0);
    power->unlockType = 3;
    power->currencyKind = 1;
    power->cost = 5;
    GameObject* row = Row(fakehierarchy::Make("Powers"));
    // The press handler is given just the row, so the tag has to name power 0 before the press.
    row->GetComponent<UpgradeRowTag>()->itemIndex = 0;
    profile->currency1 = 4;
    screen->OnPowerRowPressed(row);
    EXPECT_FALSE(profile->IsPowerUnlocked(0));
    EXPECT_EQ(profile->currency1, 4);
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains(
        "GameUIManager.ShowChoicePopup Need more gems?: Get more gems in the bank."));

    profile->currency1 = 5;
    EXPECT_TRUE(profile->CanUnlockPower(0));
    screen->OnPowerRowPressed(row);
    EXPECT_TRUE(profile->IsPowerUnlocked(0));
    EXPECT_EQ(profile->currency1, 0);
    // The balance is filled up again so that the refusal comes from the power being owned already
    // and not from missing currency.
    profile->currency1 = 5;
    EXPECT_FALSE(profile->CanUnlockPower(0));
    // Calling the unlock directly, without asking CanUnlockPower, must not charge again either.
    profile->UnlockPower(0);
    EXPECT_EQ(profile->currency1, 5);
    // An index below zero counts as not unlocked and does not reach into the data.
    EXPECT_FALSE(profile->IsPowerUnlocked(-1));
}

TEST_F(UpgradesScreenTest, APowerCanBeUnlockedByItsCurrencyKind)
{
    const struct
    {
        int32_t kind;
        int32_t cost;
        // Balances are 3 and 2. Kind 0 is weighed against the first and kind 1 against the second,
        // with an equal cost accepted. Kind 4 passes at 100, above both balances, yet is refused
        // at -1. Kinds 2, 3 and 5 are refused even at cost 0.
        bool can;
    } cases[] = {{0, 3, true}, {0, 4, false}, {1, 2, true}, {1, 3, false}, {4, 100, true},
                 {2, 0, false}, {3, 0, false}, {5, 0, false}, {4, -1, false}};
    for (const auto& each : cases)
    {
        PowerDefinition* power = Power(0, 0, 0);
        power->unlockType = 3;
        power->currencyKind = each.kind;
        power->cost = each.cost;
        profile->currency0 = 3;
        profile->currency1 = 2;
        EXPECT_EQ(profile->CanUnlockPower(0), each.can) << each.kind << " " << each.cost;
    }
    // The table holds one power, so index 1 is past its end and is refused.
    EXPECT_FALSE(profile->CanUnlockPower(1));
}

TEST_F(UpgradesScreenTest, ACostBelowZeroCountsAsOne)
{
    // Taken literally, a price of -7 would be covered by an empty balance and would raise it by 7.
    // Counted as 1, it is refused at balance 0 and takes the balance from 1 to 0.
    Power(4, 0, -7);
    profile->currency1 = 0;
    ShowPowers();
    screen->OnUpgradePressed();
    EXPECT_EQ(PowerTable::GetUpgradeProgress(0, PowerTable::Get(0)), 0.0f);
    profile->currency1 = 1;
    screen->OnUpgradePressed();
    EXPECT_EQ(profile->currency1, 0);
    EXPECT_EQ(PowerTable::GetUpgradeProgress(0, PowerTable::Get(0)), 0.25f);
}

// The selected item's shortcut opens the screen without a context.
TEST_F(UpgradesScreenTest, WithoutAContextTheScreenIsTitledForItsAbilities)
{
    screen->Open(nullptr);
    EXPECT_FALSE(screen->isPowersMode);
    // Compared with the screen's own title function, so rewording the title does not break the
    // test.
    EXPECT_EQ(screen->screenTitle->ToUtf8(), UpgradesScreen::AbilitiesTitle()->ToUtf8());
}

TEST_F(UpgradesScreenTest, BackLeavesTwoScreensInAbilitiesModeAndOneInPowersMode)
{
    Dravik::JsonObject* abilities = Dravik::JsonObject::New();
    abilities->Add(UpgradesScreen::ModeKey(), zelkor::Box(0));
    screen->Open(abilities);
    screen->OnBack();
    EXPECT_EQ(ui->closes, 2);

    // Reset so that the second half counts its own closes; Power has to run before ShowPowers,
    // which reads it.
    ui->closes = 0;
    Power(4, 0, 10);
    ShowPowers();
    screen->OnBack();
    EXPECT_EQ(ui->closes, 1);
}

TEST_F(UpgradesScreenTest, AChainWhoseStepsAreAllOwnedShowsItsLastStep)
{
    // Group 1 is the steps 10, 11 and 12, all owned below. Group 2 is 20 and 21, with 20 alone
    // owned.
    for (int32_t id : {10, 11, 12})
        Ability(id, 1);
    Ability(20, 2);
    Ability(21, 2);
    for (int32_t id : {10, 11, 12, 20})
        profile->ownedUpgradeIds->Add(id);
    // Both rows are placed under the ability list before Open, which retags the rows it finds
    // there.
    GameObject* first = Row(screen->abilityList->get_gameObject());
    GameObject* second = Row(screen->abilityList->get_gameObject());
    // Each row starts on the first step of its chain, so the checks below show Open moving it on.
    first->GetComponent<UpgradeRowTag>()->itemIndex = 10;
    second->GetComponent<UpgradeRowTag>()->itemIndex = 20;
    Dravik::JsonObject* abilities = Dravik::JsonObject::New();
    abilities->Add(UpgradesScreen::ModeKey(), zelkor::Box(0));
    screen->Open(abilities);
    // The second row goes to its first step not yet owned, 21. The first chain has no such step,
    // so its row stops at the last one, 12, instead of running past the end.
    EXPECT_EQ(first->GetComponent<UpgradeRowTag>()->itemIndex, 12);
    EXPECT_EQ(second->GetComponent<UpgradeRowTag>()->itemIndex, 21);
    EXPECT_TRUE(Quenmoor::CharacterStoreNeeds::abilitiesScreenVisited);
}

} // namespace
