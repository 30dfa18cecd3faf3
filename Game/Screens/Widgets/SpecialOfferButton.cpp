#include "Game/Screens/Widgets/SpecialOfferButton.h"

#include "Game/Data/Events/OfferRules.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SpecialOfferButton, "", "SpecialOfferButton", "Game")
{
    using Quenmoor::SpecialOfferButton;
    ZELKOR_FIELD(countdown, Public);
    ZELKOR_FIELD(newMarker, Public);
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(requirePlayedProfile, Public);
    ZELKOR_FIELD(allowFallback, Public);
    ZELKOR_METHOD(SetPressedCallback);
    ZELKOR_METHOD(Configure);
    ZELKOR_METHOD(OnCountdownExpired);
}

namespace Quenmoor
{

using System::String;

void SpecialOfferButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    requirePlayedProfile = true;
    allowFallback = false;
}

void SpecialOfferButton::SetPressedCallback(Callback* callback)
{
    if (button)
        EventDelegate::Set(button->onClick, callback);
}

void SpecialOfferButton::Configure(String* key)
{
    OfferRecord* offer = nullptr;
    bool isRunning = false;
    bool newDue = false;
    const bool found = OfferRules::FindCurrentOffer(requirePlayedProfile, allowFallback, offer, isRunning, newDue);
    OrvexEngine::GameObject* buttonObject = button ? button->get_gameObject() : nullptr;
    if (!found)
    {
        UITools::SetActive(buttonObject, false);
        return;
    }
    UITools::SetActive(buttonObject, String::IsNullOrEmpty(key) || String::Equals(key, offer->key));
    if (newMarker)
        newMarker->set_enabled(newDue);
    if (!isRunning || !countdown)
        return;
    UITools::SetActive(countdown->get_gameObject(), true);
    countdown->StartCountdown(offer->endTime, offer->displayValue,
                              CountdownLabel::FinishedHandler::Create([] { OnCountdownExpired(); }));
}

void SpecialOfferButton::OnCountdownExpired()
{
    OfferRules::RefreshOffers();
}

} // namespace Quenmoor
