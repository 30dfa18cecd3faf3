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
    ZELKOR_METHOD(OnClicked);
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
