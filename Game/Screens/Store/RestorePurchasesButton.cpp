/*
 * Finds the button on its own game object when it awakes and turns its presses into a restore
 * request to the store controller, which holds the flag that tells whether a restore is running.
 */
#include "Game/Screens/Store/RestorePurchasesButton.h"

#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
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
    ScreenBase::BindButtonCallback(button.Get(), ScreenBase::Callback::Bind<&RestorePurchasesButton::OnClick>(this),
                                   nullptr);
}

void RestorePurchasesButton::OnClick()
{
    StoreController* store = GameRegistry::storeComponent.Get();
    // The store is tested first, so the flag is never read from a missing controller; presses
    // during a restore are dropped, not queued.
    if (!OrvexEngine::Object::op_Implicit(store) || store->restoring)
        return;
    store->StartRestore();
}

} // namespace Quenmoor
