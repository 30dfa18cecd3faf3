// The menu walk through the character screens headless: the UI manager
// opens the character store from its prefab, two cards are scrolled to, one
// is bought with currency through the confirmation popup, and the upgrades
// screen opens in both modes and is backed out of; the trace is pinned.
#include "Game/Content/Tables/UpgradeTable.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Characters/CharacterStoreScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/UpgradesScreen.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/UIKit/Interaction/CenterScrollViewOnChild.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Screens/Characters/CharacterWorld.h"

#include <gtest/gtest.h>

namespace
{

using namespace characterworld;
using Quenmoor::CharacterStoreScreen;
using Quenmoor::GameUIManager;
using Lines = std::vector<std::string>;

// Screen and card clones wired as their prefabs are.
void WireClones(GameObject* original, GameObject* clone)
{
    // One hook serves cards and both screens: each clone gets its component kinds first, and then
    // only the branch for the component it carries.
    popuptests::CopyComponentKinds(original, clone);
    if (auto* card = clone->GetComponent<CharacterCard>())
    {
        Quenmoor::UIPressButton* buy = popuptests::MakeButton("Buy", clone);
        buy->get_gameObject()->AddComponent<Quenmoor::ButtonMessage>();
        card->buyButton = buy;
        card->previewParent = fakehierarchy::Make("PreviewParent", clone)->get_transform();
    }
    // No intro panel is wired here, and the walk marks the intro as already seen before it opens
    // the store.
    if (auto* store = clone->GetComponent<CharacterStoreScreen>())
    {
        store->itemGrid = fakehierarchy::Make("Grid", clone)->AddComponent<Quenmoor::UIGridLayout>();
        store->childCenterer =
            fakehierarchy::Make("Centerer", clone)->AddComponent<Quenmoor::CenterScrollViewOnChild>();
        store->playButton = popuptests::MakeButton("Play", clone);
    }
    // The ability list is the only field this walk wires on the upgrades screen, for both of its
    // modes.
    if (auto* upgrades = clone->GetComponent<Quenmoor::UpgradesScreen>())
        upgrades->abilityList = fakehierarchy::Make("Abilities", clone)->AddComponent<Quenmoor::UITableLayout>();
}

// Fixture with a real UI manager that finds screens by name and clones them from registered
// prefabs, so opening, stacking and going back run as in the game.
class CharacterWalkTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        fakehierarchy::SetCloneHook(&WireClones);
        // The registry entry is static and is cleared at both ends of the test, so a manager from
        // another test is not picked up.
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::UpgradeTable::ResetForTests();
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        // These names and the prefabs below are matched by index, so the two arrays must keep the
        // same order.
        const char* names[] = {"CharacterStore", "Upgrades"};
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
        GameObject* store = fakehierarchy::Make("CharacterStore");
        store->AddComponent<CharacterStoreScreen>();
        GameObject* upgrades = fakehierarchy::Make("Upgrades");
        upgrades->AddComponent<Quenmoor::UpgradesScreen>();
        GameObject* prefabs[] = {store, upgrades};
        for (int32_t i = 0; i < 2; ++i)
        {
            // The same path registers the prefab and goes into the definition. For index 0 it is
            // "Screens/CharacterStore", and a difference between the two would leave the screen
            // without a prefab.
            std::string path = std::string("Screens/") + names[i];
            fakehierarchy::AddResource(path.c_str(), prefabs[i]);
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(path);
        }
        ui->screenDefinitions = definitions;
        ui->Awake();
        ui->messagePopup = MessageBox();
        GameObject* card = fakehierarchy::Make("CardPrefab");
        card->AddComponent<CharacterCard>();
        fakehierarchy::AddResource("UI/CharacterCard", card);
        // The trace is compared as a whole, so lines from the setup have to go.
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::uiManager = nullptr;
        CharacterStoreScreen::ResetForTests();
        Quenmoor::UpgradeTable::ResetForTests();
        CharacterTest::TearDown();
    }
    // The popup is placed directly in the scene and not cloned, so the hook does not wire it and
    // its labels and buttons are set here. It stays inactive until the manager shows it.
    Quenmoor::MessagePopup* MessageBox()
    {
        GameObject* object = fakehierarchy::Make("Message");
        auto* popup = object->AddComponent<Quenmoor::MessagePopup>();
        popup->titleLabel = popuptests::MakeLabel("Title", object);
        popup->messageLabel = popuptests::MakeLabel("Message", object);
        popup->singleButton = popuptests::MakeButton("Single", object);
        popup->leftButton = popuptests::MakeButton("Left", object);
        popup->rightButton = popuptests::MakeButton("Right", object);
        popup->ResetButtons();
        object->SetActive(false);
        return popup;
    }
    CharacterStoreScreen* Store()
    {
        // Looked up anew on each call, since the screen is a clone that exists only while it is
        // open. Callers use the result unchecked, so the store must be on the stack.
        return zelkor::As<CharacterStoreScreen>(ui->FindOpenScreen(ZSTR("CharacterStore")));
    }
    void ScrollOnto(int32_t id)
    {
        Store()->childCenterer->focusedObject = Store()->FindWidget(id)->get_gameObject();
        // One Update is enough to apply the selection rule to the newly focused card before the
        // state is recorded.
        Store()->Update();
        Look(("centred " + std::to_string(id)).c_str());
    }
    void Look(const char* step)
    {
        // The state goes into the same journal as the manager's own calls, so the trace shows what
        // happened between two steps. A line reads "opened: stack [CharacterStore] selected 1,
        // coins 200".
        Quenmoor::ScreensOneJournal().Record(std::string(step) + ": stack [" + ui->DescribeScreenStack()->ToUtf8() +
                                             "] selected " + std::to_string(profile->selectedItemId) + ", coins " +
                                             std::to_string(profile->currency0));
    }
    static Dravik::JsonObject* Mode(int32_t mode)
    {
        Dravik::JsonObject* context = Dravik::JsonObject::New();
        // The mode travels as a boxed integer under the screen's own key; the walk uses 1 for
        // powers and 0 for abilities.
        context->Add(Quenmoor::UpgradesScreen::ModeKey(), zelkor::Box(mode));
        return context;
    }

    GameUIManager* ui = nullptr;
};

TEST_F(CharacterWalkTest, TheStoreScrollsBuysAndOpensTheUpgradesInBothModes)
{
    // Only character 1 is owned. Character 2 costs 500 of the other currency and character 3 costs
    // 120 coins, which the 200 coins cover.
    Character(1, 0, 0);
    Character(2, 500, 1);
    Character(3, 120, 0);
    gameworld::OwnItem(profile, 1);
    profile->selectedItemId = 1;
    profile->currency0 = 200;
    Quenmoor::CharacterStoreNeeds::storeIntroSeen = true;

    ui->OpenScreen(ZSTR("CharacterStore"));
    // The store scrolls one frame after its cards are built, so that frame has to pass before the
    // state is recorded.
    popuptests::NextFrame();
    Look("opened");
    // Neither 2 nor 3 is owned yet, so both scrolls leave the selection on 1.
    ScrollOnto(2);
    ScrollOnto(3);
    Store()->OnBuyPressed(Store()->FindWidget(3)->buyButton->get_gameObject());
    Look("asked");
    // The left button is the confirming one; the tap completes the purchase and 200 minus 120
    // leaves 80 coins.
    popuptests::Tap(ui->messagePopup->leftButton.Get());
    popuptests::NextFrame();
    // Card 3 is still focused and now owned, so the selection can move to it.
    Store()->Update();
    Look("bought");

    ui->OpenScreen(ZSTR("Upgrades"), Mode(1));
    Look("powers");
    // The current screen is the one on top, here the upgrades screen, and it handles the back step
    // itself.
    ui->current->OnBack();
    Look("back from powers");
    ui->OpenScreen(ZSTR("Upgrades"), Mode(0));
    Look("abilities");
    ui->current->OnBack();
    Look("back from abilities");

    // The two modes end differently: going back from powers returns to the store, while going back
    // from abilities leaves the stack empty.
    const Lines expected = {
        "GameUIManager.OpenScreen CharacterStore",
        "opened: stack [CharacterStore] selected 1, coins 200",
        "centred 2: stack [CharacterStore] selected 1, coins 200",
        "centred 3: stack [CharacterStore] selected 1, coins 200",
        "GameUIManager.ShowChoicePopup Buy character: Buy Character3?",
        "asked: stack [CharacterStore] selected 1, coins 200",
        "bought: stack [CharacterStore] selected 3, coins 80",
        "GameUIManager.OpenScreen Upgrades",
        "powers: stack [CharacterStore > Upgrades] selected 3, coins 80",
        "back from powers: stack [CharacterStore] selected 3, coins 80",
        "GameUIManager.OpenScreen Upgrades",
        "abilities: stack [CharacterStore > Upgrades] selected 3, coins 80",
        "back from abilities: stack [] selected 3, coins 80",
    };
    // Stack and currency refresh lines are dropped. The step lines already give the stack and the
    // coins, so the trace does not depend on how often the manager refreshes.
    Lines trace;
    for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
        if (line.rfind("GameUIManager.Stack", 0) != 0 && line.rfind("GameUIManager.RefreshCurrency", 0) != 0)
            trace.push_back(line);
    // The lists are compared in full, so a missing, extra or reordered line fails the walk.
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(profile->OwnsItem(3));
}

} // namespace
