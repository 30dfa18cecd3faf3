#include "Game/Screens/Widgets/InfoPopupButton.h"

#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::InfoPopupButton, "", "InfoPopupButton", "Game")
{
    using Quenmoor::InfoPopupButton;
    ZELKOR_FIELD(title, Public);
    ZELKOR_FIELD(message, Public);
    ZELKOR_FIELD(buttonLabel, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(SetTexts);
    // OnClicked is not callable by name: the tap's click message reaches
    // every behaviour of the button's object, and the button's click list
    // already runs it, so one tap would open the popup twice.
}

namespace Quenmoor
{

using System::String;

void InfoPopupButton::Ctor()
{
    ZelkorBehaviour::Ctor();
    title = String::Empty();
    message = String::Empty();
    buttonLabel = String::New(kDefaultButtonLabel);
    enabled = true;
}

void InfoPopupButton::Start()
{
    UIPressButton* button = GetComponent<UIPressButton>();
    if (button)
        EventDelegate::Add(button->onClick, EventDelegate::Callback::Bind<&InfoPopupButton::OnClicked>(this));
}

void InfoPopupButton::SetTexts(String* newTitle, String* newMessage, String* newButtonLabel)
{
    title = newTitle;
    message = newMessage;
    buttonLabel = newButtonLabel;
}

void InfoPopupButton::OnClicked()
{
    if (enabled)
        GameRegistry::uiManager->ShowMessagePopup(title, message, buttonLabel, nullptr, true);
}

} // namespace Quenmoor
