#include "Game/Screens/Widgets/SupportHoldGesture.h"

#include "Game/Settings/Support/SupportTools.h"

#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Widgets/InfoPopupButton.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/EventTrigger.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SupportHoldGesture, "", "SupportHoldGesture", "Game")
{
    using Quenmoor::SupportHoldGesture;
    ZELKOR_FIELD(pressTime, Private);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnPressed);
    ZELKOR_METHOD(OnReleased);
    ZELKOR_METHOD(OnCodeEntered);
    ZELKOR_METHOD(OnCodeCancelled);
}

namespace Quenmoor
{

using System::String;
using TextCallback = GameUIManager::TextCallback;

void SupportHoldGesture::Ctor()
{
    ZelkorBehaviour::Ctor();
    pressTime = 0.0f;
}

void SupportHoldGesture::Start()
{
    EventTrigger* trigger = GetComponent<EventTrigger>();
    if (!trigger)
        return;
    EventDelegate::Add(trigger->onPressBegin, EventDelegate::Callback::Bind<&SupportHoldGesture::OnPressed>(this));
    EventDelegate::Add(trigger->onPressEnd, EventDelegate::Callback::Bind<&SupportHoldGesture::OnReleased>(this));
}

void SupportHoldGesture::OnPressed()
{
    pressTime = OrvexEngine::Time::get_realtimeSinceStartup();
}

void SupportHoldGesture::OnReleased()
{
    float held = OrvexEngine::Time::get_realtimeSinceStartup() - pressTime;
    if (held < kUserIdHold)
        return;
    if (GameDataManager::GetInstance() && GameDataManager::IsOptionalFeatureEnabled())
        return;
    if (held >= kCodeEntryHold)
    {
        if (!Dravik::ReachabilityMonitor::IsInternetReachable())
        {
            ErrorPopup::ShowForCode(kNoInternet);
            return;
        }
        GameUIManager::Current()->ShowTextInputPopup(
            ZSTR("Support"), ZSTR("Enter your support code"), String::Empty(),
            String::New(InfoPopupButton::kDefaultButtonLabel),
            TextCallback::Bind<&SupportHoldGesture::OnCodeEntered>(this), ZSTR("Cancel"),
            TextCallback::Bind<&SupportHoldGesture::OnCodeCancelled>(this), 1, 0);
        return;
    }
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (profile)
        GameRegistry::uiManager->ShowMessagePopup(ZSTR("Your user id"), profile->GetUserId(), ZSTR("OK"), nullptr,
                                                  true);
}

// The code is the player's text: trimmed, bounded, and never logged.
void SupportHoldGesture::OnCodeEntered(String* text)
{
    String* code = text ? text->Trim() : String::Empty();
    if (code->get_Length() == 0 || code->get_Length() > kMaxCodeLength || !SupportTools::TryCode(code))
        ErrorPopup::ShowForCode(kUnknownCode);
}

void SupportHoldGesture::OnCodeCancelled(String*) {}

} // namespace Quenmoor
