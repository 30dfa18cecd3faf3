#include "Game/Screens/Store/RestorePurchasesButton.h"

#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RestorePurchasesButton, "", "RestorePurchasesButton", "Game")
{
    using Quenmoor::RestorePurchasesButton;
    ZELKOR_FIELD(button, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnClick);
}

namespace Quenmoor
{

void RestorePurchasesButton::Awake()
{
    button = GetComponent<UIPressButton>();
    if (!button)
        return;
    button->onClick->Clear();
    button->onClick->Add(zelkor::New<EventDelegate>(this, ClickMethodName()));
}

void RestorePurchasesButton::OnClick()
{
    StoreController* store = GameRegistry::storeComponent.Get();
    if (!OrvexEngine::Object::op_Implicit(store) || store->restoring)
        return;
    store->StartRestore();
}

} // namespace Quenmoor
