/*
 * Runs the challenges menu: it picks the starting tab from the context or the current game mode,
 * ties the play button to the selected tab, and starts runs. A run begins either from the play
 * button or from a challenge chosen in the social service's view, and both paths end in OnPlay.
 * The flags playStarting and forcePlay link these paths: the first turns away a second start, the
 * second skips the tab's own check. Open and Close bracket the subscription to the service's
 * choice event.
 */
#include "Game/Screens/Menus/ChallengesScreen.h"
#include "Game/Screens/Menus/SocialEntryPopups.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Flow/FlowHelpers.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/HomeMenuNeeds.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/SocialScore/SocialScoreBinding.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengesScreen, "", "ChallengesScreen", "Game")
{
    using Quenmoor::ChallengesScreen;
    ZELKOR_FIELD(serviceButton, Public);
    // Runtime state, left out of serialization; Open resets playStarting and Close clears it
    // together with listening.
    ZELKOR_FIELD(selectedTab, Public).NotSerialized();
    ZELKOR_FIELD(forcePlay, Public).NotSerialized();
    ZELKOR_FIELD(playStarting, Private).NotSerialized();
    ZELKOR_FIELD(listening, Private).NotSerialized();
    ZELKOR_METHOD(OnPlay);
    ZELKOR_METHOD(PlayNow);
    ZELKOR_METHOD(OnServiceButton);
    ZELKOR_METHOD(ShowChallengesView);
    ZELKOR_METHOD(GoToMainScreen);
    ZELKOR_METHOD(OnAuthenticated);
    ZELKOR_METHOD(OnAuthenticationFailed);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::SocialScoreBinding;
using Dravik::SocialScoreService;
using System::String;

namespace
{
// Does nothing when the item store is absent, so callers need no check of their own.
void RemoveNotices(int32_t kind)
{
    if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
        store->RemoveItem(static_cast<PopupItemKind>(kind));
}
} // namespace

void ChallengesScreen::Ctor()
{
    TabbedScreen::Ctor();
    screenTitle = Title();
}

void ChallengesScreen::Build()
{
    TabbedScreen::Build();
    if (serviceButton)
        EventDelegate::Add(serviceButton->onClick,
                           EventDelegate::Callback::Bind<&ChallengesScreen::OnServiceButton>(this));
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
}

// Settles the tab before the base screen reads the context. A tab already named there wins;
// otherwise an event screen kind selects the challenge tab, and failing that a flagged mode entry
// selects the events tab. Example: a context with the event screen kind and no tab gets
// ChallengeTabName, named becomes true, entry stays null, and the events step is skipped.
void ChallengesScreen::Enter(Dravik::JsonObject* context)
{
    bool named = false;
    if (context)
        JsonDict::TryGetString(context, TabKey(), named);
    if (!named && context &&
        String::Equals(JsonDict::GetString(context, EventRules::ScreenKindKey(), String::Empty()),
                       EventRules::EventScreenName()))
    {
        context->Set(TabKey(), ChallengeTabName());
        named = true;
    }
    GameModeEntry* entry = named ? nullptr : GameModeObject::CurrentEntry();
    if (!named && !entry)
        entry = HomeMenuNeeds::LookUpCurrentEntry();
    if (entry && entry->flagged)
    {
        // A caller may pass no context, yet the tab choice needs one to travel in to
        // TabbedScreen::Enter.
        if (!context)
            context = Dravik::JsonObject::New();
        context->Set(TabKey(), EventsTabName());
    }
    TabbedScreen::Enter(context);
    String* origin = context ? JsonDict::GetString(context, OriginKey(), String::Empty()) : String::Empty();
    // From the main menu, home is just the way back.
    SetupButton(headerButton2.Get(), HomeLabel(),
                String::Equals(origin, MainScreenName()) ? LeaveMethodName() : HomeMethodName(), kContentText);
}

void ChallengesScreen::Open(Dravik::JsonObject* context)
{
    RemoveNotices(kOpenNoticeKind);
    playStarting = false;
    // Guards against a second Open without a Close, which would otherwise add the same handler
    // twice.
    if (!listening)
    {
        SocialScoreBinding::LocalPlayerDidSelectChallengeEvent +=
            System::Delegate<void()>::Bind<&ChallengesScreen::PlayNow>(this);
        listening = true;
    }
    const bool enabled = SocialScoreService::IsEnabled();
    if (enabled)
    {
        zelkor::NotNull(serviceButton.Get())->get_transform()->SetAsLastSibling();
        // A context that names the service tab acts like a press of the service button while the
        // screen opens.
        if (context && String::Equals(JsonDict::GetString(context, TabKey(), String::Empty()), ServiceTabName()))
            OnServiceButton();
    }
    if (serviceButton)
        serviceButton->get_gameObject()->SetActive(enabled);
    if (UIGridLayout* grid = tabBar ? tabBar->GetComponent<UIGridLayout>() : nullptr)
        grid->LayOut();
    TabbedScreen::Open(context);
}

void ChallengesScreen::Close()
{
    MenuScreenBase::Close();
    RemoveAuthenticationHandlers();
    SocialScoreBinding::LocalPlayerDidSelectChallengeEvent -=
        System::Delegate<void()>::Bind<&ChallengesScreen::PlayNow>(this);
    // Must be cleared along with the removal above, or the next Open would skip subscribing and
    // miss choices.
    listening = false;
    playStarting = false;
}

void ChallengesScreen::OnTabSelected(TabButton* tab)
{
    TabbedScreen::OnTabSelected(tab);
    // Stored before the content check, so OnPlay sees the new tab even if it has no content; the
    // play button then keeps its previous state.
    selectedTab = tab;
    TabContent* content = tab ? tab->GetContent() : nullptr;
    if (!OrvexEngine::Object::op_Implicit(content))
        return;
    if (!content->HasAction())
        HideButton(playButton.Get());
    else
        SetupButton(playButton.Get(), content->GetActionLabel(), PlayMethodName(), kContentText);
}

void ChallengesScreen::OnPlay()
{
    RemoveNotices(kViewNoticeKind);
    RemoveNotices(kOpenNoticeKind);
    if (!selectedTab)
        return;
    // A forced start skips CanPlay, since the choice was already made in the service's view. The
    // flag is used up below, so the next button press is checked again.
    if (!forcePlay)
    {
        TabContent* content = selectedTab->GetContent();
        if (OrvexEngine::Object::op_Implicit(content) && !content->CanPlay())
            return;
    }
    forcePlay = false;
    // Set before BeginPlay, so a choice reported during the start is already dropped by PlayNow.
    playStarting = true;
    BeginPlay();
}

// Calls the base version by name; a plain OnPlay() here would come back to this class and recurse.
void ChallengesScreen::BeginPlay()
{
    MenuScreenBase::OnPlay();
}

void ChallengesScreen::PlayNow()
{
    // The system view may report a choice while a start is under way: one
    // run only.
    QMGameRunner* runner = QMGameRunner::Current().Get();
    // playStarting covers a start made from this screen, beginRunPending one already pending in
    // the runner.
    if (playStarting || (runner && runner->beginRunPending))
    {
        Dravik::DravikLog::LogWarning(LogTag(), ZSTR("A challenge was chosen while a run is starting; dropped"));
        return;
    }
    forcePlay = true;
    OnPlay();
}

void ChallengesScreen::OnServiceButton()
{
    // The status call decides: the view opens only when it returns true.
    if (ShowSocialStatusPopup(SocialStatus::GetStatusWithEnabled(), kOfflineCode, kSignedOutCode, kUnavailableCode))
        ShowChallengesView();
}

void ChallengesScreen::ShowChallengesView()
{
    RemoveNotices(kViewNoticeKind);
    SocialScoreBinding::ShowChallenges();
}

void ChallengesScreen::GoToMainScreen()
{
    GameAnalytics::LogEvent(NavigationEventName(), nullptr);
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    // Names this screen as the origin, the same key Enter reads to choose between leave and home.
    context->Set(OriginKey(), ScreenName());
    ui->OpenScreen(MainScreenName(), context);
}

// Drops both handlers together, so either outcome of a sign-in, or closing the screen, ends the
// wait for the other.
void ChallengesScreen::RemoveAuthenticationHandlers()
{
    SocialScoreService::AuthenticatedEvent -= TextHandler::Bind<&ChallengesScreen::OnAuthenticated>(this);
    SocialScoreService::AuthenticationFailedEvent -= TextHandler::Bind<&ChallengesScreen::OnAuthenticationFailed>(this);
}

void ChallengesScreen::OnAuthenticated(String*)
{
    // Removed first, so a later sign-in can't open the challenge view again through this handler.
    RemoveAuthenticationHandlers();
    ShowChallengesView();
}

void ChallengesScreen::OnAuthenticationFailed(String* error)
{
    RemoveAuthenticationHandlers();
    Dravik::DravikLog::LogError(LogTag(), ZSTR("Sign-in for the challenge view failed: {0}"), error);
}

} // namespace Quenmoor
