#pragma once
// SpecialOfferButton: a button that advertises the current special offer.
// It shows only while an offer runs (or a fallback exists, when allowed) and,
// given a key, only for an offer of that key; its new marker lights while the
// offer's item is not taken, and a running offer counts down to its end,
// after which the offers move on. The host decides what a press does.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class CountdownLabel;
class UIPressButton;

class SpecialOfferButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpecialOfferButton, OrvexEngine::ZelkorBehaviour)

    using Callback = System::Delegate<void()>;

    void Ctor();
    // The button's click list becomes this one callback.
    void SetPressedCallback(Callback* callback);
    // Visibility, marker and countdown for the offer of key (empty: any).
    void Configure(System::String* key);
    static void OnCountdownExpired();

    zelkor::EngineRef<CountdownLabel> countdown;
    zelkor::EngineRef<OrvexEngine::Behaviour> newMarker;
    zelkor::EngineRef<UIPressButton> button;
    bool requirePlayedProfile;
    bool allowFallback;
};

} // namespace Quenmoor
