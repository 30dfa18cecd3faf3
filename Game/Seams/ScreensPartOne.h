#pragma once
// Stand-ins for screens of subsystem 18 that later issues build: a button's icon, the two
// reward reveal screens the UI manager keeps hidden and the currency header
// of the menu screens, each journaled (ScreensOneJournal()). The UI
// manager's own trace (every call it is asked, also logged with tag "UI")
// is kept in the same journal.
#include "Game/Seams/SeamJournal.h"
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensOneJournal();

// A button's icon: the sprite it shows, or hidden.
class ButtonIcon final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ButtonIcon, OrvexEngine::ZelkorBehaviour)

    void SetIcon(System::String* name)
    {
        spriteName = name;
        shown = true;
    }
    void HideIcon() { shown = false; }

    System::String* spriteName;
    bool shown;
};

// The reward reveal screen: "RewardRevealScreen.Show <title> <key>",
// "RewardRevealScreen.ResetView", "RewardRevealScreen.OnBack".
class RewardRevealScreen : public ScreenBase
{
    ZELKOR_CLASS(RewardRevealScreen, ScreenBase)

    virtual void Show(System::String* title, System::String* rewardSetKey, Callback* onClosed);
    virtual void ResetView();
    virtual void OnBack();

    Callback* onClosed;
};

// The reward list reveal screen: "RewardListRevealScreen.Show <title> <count>
// <primaryBox>", "RewardListRevealScreen.ResetView", "RewardListRevealScreen.OnBack".
class RewardListRevealScreen : public ScreenBase
{
    ZELKOR_CLASS(RewardListRevealScreen, ScreenBase)

    using Rewards = System::Collections::Generic::List<System::Object*>;

    virtual void Show(System::String* title, Rewards* rewards, Callback* onClosed, bool primaryBox);
    virtual void ResetView();
    virtual void OnBack();

    Callback* onClosed;
};

// The menu screens' shared header: "CurrencyHeaderScreen.RefreshCurrencyLabels <name>".
class CurrencyHeaderScreen : public ManagedScreen
{
    ZELKOR_CLASS(CurrencyHeaderScreen, ManagedScreen)

    virtual void RefreshCurrencyLabels();
};

} // namespace Quenmoor
