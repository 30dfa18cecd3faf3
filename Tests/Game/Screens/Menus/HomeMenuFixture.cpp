#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Menus/HomeMenuNeeds.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>

// Each class that the header declares with ZELKOR_CLASS has a line here; a new fake needs one too.
ZELKOR_REGISTER_CLASS(homemenutests::FakeScoreService, "HomeMenuTests", "FakeScoreService", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::FakeScoreBinding, "HomeMenuTests", "FakeScoreBinding", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::ActionPanel, "HomeMenuTests", "ActionPanel", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::QuietPanel, "HomeMenuTests", "QuietPanel", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::GonePanel, "HomeMenuTests", "GonePanel", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::RecordingUi, "HomeMenuTests", "RecordingUi", "Game") {}
ZELKOR_REGISTER_CLASS(homemenutests::FakeServiceHook, "HomeMenuTests", "FakeServiceHook", "Game") {}

namespace homemenutests
{

using OrvexEngine::GameObject;

// These flags are static and outlive a single test, so SetUp puts them back to false; a test sets
// what it needs after that.
bool FakeScoreService::supported = false;
bool FakeScoreService::authenticated = false;
bool FakeScoreService::enabled = false;
bool FakeScoreService::leaderboards = false;
bool ActionPanel::refusePlay = false;

Calls& Heard()
{
    // Created on first use and returned by reference, so the fakes append to the same list that
    // tests compare and clear. It lasts for the whole run, which is why SetUp empties it.
    static Calls s_Heard;
    return s_Heard;
}

void FakeScoreService::ShowLeaderboardImpl(System::String* leaderboardId, SocialScoreLeaderboardTimeScope timeScope)
{
    // The quotes keep an empty id visible in the line, and the time scope is written as its
    // number, as in "ShowLeaderboard '' 2".
    Heard().push_back("ShowLeaderboard '" + leaderboardId->ToUtf8() + "' " +
                      std::to_string(static_cast<int32_t>(timeScope)));
}

void FakeScoreService::ShowAchievementsImpl()
{
    Heard().push_back("ShowAchievements");
}

void FakeScoreBinding::ShowChallengesImpl()
{
    Heard().push_back("ShowChallenges");
}

void ActionPanel::Note(const char* what)
{
    // The line starts with the object's name, so a panel made from a prefab reports as its clone,
    // for example "EventsPanel(Clone) shown".
    Heard().push_back(fakehierarchy::NameOf(get_gameObject()) + " " + what);
}

Quenmoor::ManagedScreen* RecordingUi::OpenScreen(System::String* screenName, Dravik::JsonObject* context)
{
    std::string line = "open " + screenName->ToUtf8();
    bool found = false;
    // The found flag tells a missing tab from tab 0: a context with tab 0 adds " tab=0", while a
    // null context or one without the key adds nothing.
    const int32_t tab = context ? Dravik::JsonDict::TryGetInt(context, ZSTR("tab"), found, 0) : 0;
    if (found)
        line += " tab=" + std::to_string(tab);
    // Written before the base call, so the "open" line stands ahead of whatever the screen's
    // panels note while it opens.
    Heard().push_back(line);
    return GameUIManager::OpenScreen(screenName, context);
}

void FakeServiceHook::OnNotify(System::String* url, bool showControls)
{
    Heard().push_back("Notify " + url->ToUtf8() + (showControls ? " controls" : ""));
}

namespace
{
// Clones carry the kinds of every object of their tree; a tab button's
// clone is wired to its own parts and keeps its widget's width, as the
// loaded prefab would.
void CloneAsPrefab(GameObject* original, GameObject* clone)
{
    // The components are copied first, because every lookup on the clone below needs them to be
    // there.
    popuptests::CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Walks both trees in step by child index and stops at the shorter one. The children are
    // finished before the tab is wired, so the label search below finds a label that already
    // exists on the child's clone.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CloneAsPrefab(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
    if (auto* tab = clone->GetComponent<Quenmoor::TabButton>())
    {
        tab->button = clone->GetComponent<Quenmoor::UIPressButton>();
        tab->label = clone->GetComponentInChildren<Quenmoor::UILabel>();
    }
    if (auto* offer = clone->GetComponent<Quenmoor::SpecialOfferButton>())
        offer->button = clone->GetComponent<Quenmoor::UIPressButton>();
    // The width is copied only when both sides have a widget. That is how the 300 set on the tab
    // prefab in SetUp reaches each tab button.
    auto* widget = original->GetComponent<Quenmoor::UIElement>();
    if (auto* copy = clone->GetComponent<Quenmoor::UIElement>(); widget && copy)
        copy->set_width(widget->get_width());
}
} // namespace

void HomeMenuTest::SetUp()
{
    PopupTest::SetUp();
    fakehierarchy::SetCloneHook(&CloneAsPrefab);
    Heard().clear();
    zelkor_add_internal_call("OrvexEngine.Transform::SetAsLastSibling",
                             reinterpret_cast<const void*>(&MoveToLastSibling));
    Quenmoor::HomeMenuNeeds::ResetForTests();
    Quenmoor::OfferSchedule::ResetForTests();
    ActionPanel::refusePlay = false;
    FakeScoreService::supported = FakeScoreService::authenticated = FakeScoreService::enabled =
        FakeScoreService::leaderboards = false;
    // Both resets run before the instances are set below, so they cannot undo them.
    Dravik::SocialScoreService::ResetForTests();
    Dravik::SocialScoreBinding::ResetForTests();
    score = fakehierarchy::Make("Score")->AddComponent<FakeScoreService>();
    Dravik::SocialScoreService::instance = score;
    Dravik::SocialScoreBinding::instance = fakehierarchy::Make("Binding")->AddComponent<FakeScoreBinding>();
    // Tests start out connected; 1 is reachable and 0 is not.
    fakescene::Get().reachability = 1;
    gameworld::TheDevice() = gameworld::Device{};
    Dravik::ServiceHook::ResetForTests();
    Dravik::ServiceHook::instance = fakehierarchy::Make("Hook")->AddComponent<FakeServiceHook>();
    gameworld::InstallErrorUi();
    uiRoot = fakehierarchy::Make("UIRoot");
    uiRoot->AddComponent<Quenmoor::UIRootScaler>();
    tabPrefab = fakehierarchy::Make("TabButton");
    tabPrefab->AddComponent<Quenmoor::UIPressButton>();
    tabPrefab->AddComponent<Quenmoor::UIAtlasSprite>()->set_width(300);
    tabPrefab->AddComponent<Quenmoor::TabButton>();
    popuptests::MakeLabel("Label", tabPrefab);
    fakehierarchy::AddResource("UI/Menus/TabButton", tabPrefab);
}

RecordingUi* HomeMenuTest::RecordOpens()
{
    auto* ui = fakehierarchy::Make("RecordingUi")->AddComponent<RecordingUi>();
    ui->uiRoot = fakehierarchy::Make("Screens");
    // The registry now points at the recorder, so screens opened through it are journaled.
    // TearDown sets the pointer back to null.
    Quenmoor::GameRegistry::uiManager = ui;
    return ui;
}

Quenmoor::PlayerProfile* HomeMenuTest::GiveProfile(int32_t completedMissions)
{
    auto* data = fakehierarchy::Make("Data")->AddComponent<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = data;
    Quenmoor::PlayerProfile* profile = data->GetOrCreateProfile(1);
    // The list is always created, so a count of 0 gives an empty list and not null. A count of 3
    // gives the ids 0, 1 and 2.
    profile->completedMissionIds = System::Collections::Generic::List<int32_t>::New();
    for (int32_t i = 0; i < completedMissions; ++i)
        profile->completedMissionIds->Add(i);
    return profile;
}

// The tab bars made here: the only parents whose children move.
std::vector<GameObject*>& TabBars()
{
    static std::vector<GameObject*> s_Bars;
    return s_Bars;
}

void HomeMenuTest::MoveToLastSibling(OrvexEngine::Transform* self)
{
    GameObject* child = self->get_gameObject();
    // The parent is held as an instance id, not a pointer, so the bar is looked up by comparing
    // ids.
    const int32_t parent = fakehierarchy::NodeOf(child).parent;
    auto bar = std::find_if(TabBars().begin(), TabBars().end(),
                            [parent](GameObject* each) { return each->m_InstanceID == parent; });
    // A child of any parent other than a registered tab bar stays where it is, without an error.
    if (bar == TabBars().end())
        return;
    auto& siblings = fakehierarchy::NodeOf(*bar).children;
    // The child is taken out before it is appended, so it appears only once: moving 10 in 10, 11,
    // 12 gives 11, 12, 10.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), child->m_InstanceID), siblings.end());
    siblings.push_back(child->m_InstanceID);
}

void HomeMenuTest::TearDown()
{
    // The list is static and holds raw pointers to this test's objects, which must not be met by
    // the next test.
    TabBars().clear();
    Quenmoor::GameDataManager::instance = nullptr;
    Quenmoor::GameRegistry::uiManager = nullptr;
    Dravik::ServiceHook::ResetForTests();
    Dravik::SocialScoreService::ResetForTests();
    Dravik::SocialScoreBinding::ResetForTests();
    Quenmoor::HomeMenuNeeds::ResetForTests();
    Quenmoor::OfferSchedule::ResetForTests();
    PopupTest::TearDown();
}

void HomeMenuTest::FillTabs(Quenmoor::TabbedScreen* screen,
                            const std::vector<std::pair<const char*, GameObject*>>& tabs)
{
    // The UI root the layout asks for (the stand-in scene finds components
    // on the object and below it).
    if (!screen->GetComponent<Quenmoor::UIRootScaler>())
        screen->get_gameObject()->AddComponent<Quenmoor::UIRootScaler>();
    screen->tabBar = fakehierarchy::Make("TabBar", screen->get_gameObject());
    // Registering the bar is what lets its children be reordered later; MoveToLastSibling ignores
    // parents that are not in this list.
    TabBars().push_back(screen->tabBar.Get());
    screen->tabBar->AddComponent<Quenmoor::UIGridLayout>();
    // The array has a fixed size, so it is made with one slot per tab and filled in the given
    // order.
    screen->tabDefinitions = Quenmoor::TabbedScreen::Definitions::New(static_cast<int32_t>(tabs.size()));
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        auto* definition = zelkor::New<Quenmoor::TabDefinition>();
        definition->name = System::String::New(tabs[i].first);
        definition->contentPrefab = tabs[i].second;
        (*screen->tabDefinitions)[static_cast<int32_t>(i)] = definition;
    }
}

// "name*" for the selected tab, "(name)" for a hidden one, then the width.
std::string HomeMenuTest::TabState(Quenmoor::TabbedScreen* screen)
{
    std::string state;
    // The buttons must exist already, so the screen's OnLoaded has to run before this. The
    // brackets go on before the star, so a tab both hidden and selected reads "(Events)*".
    for (const auto& tab : *screen->tabButtons)
    {
        std::string one = tab->tabName->ToUtf8();
        if (!tab->get_gameObject()->get_activeSelf())
            one = "(" + one + ")";
        if (tab->selected)
            one += "*";
        one += " " + std::to_string(tab->GetComponent<Quenmoor::UIElement>()->get_width());
        state += (state.empty() ? "" : ", ") + one;
    }
    return state;
}

} // namespace homemenutests
