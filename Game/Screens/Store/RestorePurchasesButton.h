#pragma once
// RestorePurchasesButton: the store's button that asks the platform store
// for the purchases the player made before (on another device, or before
// the game was installed again), through the store controller's restore.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIPressButton;

class RestorePurchasesButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RestorePurchasesButton, OrvexEngine::ZelkorBehaviour)

    void Awake();
    // Nothing while a restore runs or without the store.
    void OnClick();

    zelkor::EngineRef<UIPressButton> button;
};

} // namespace Quenmoor
