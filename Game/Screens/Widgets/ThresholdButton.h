#pragma once
// ThresholdButton: a button showing a price taken from the balance (boosted
// stat 8, or 9 with useSecondStat) that stays hidden while the amount the
// host has is below it. The run HUD's two head-start options are two.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIAtlasSprite;
class UILabel;
class UIPressButton;

class ThresholdButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ThresholdButton, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Setup(EventDelegate* onClick, int32_t threshold, System::String* spriteName);
    void RefreshValue();
    void UpdateVisibility(int32_t amount);
    // Shown whatever the amount, its label the count held ("x2").
    void ShowHeld(int32_t count);
    void SetVisible(bool visible);
    bool IsVisible();
    bool get_useSecondStat() { return useSecondStat; }
    void set_useSecondStat(bool on) { useSecondStat = on; }

    zelkor::EngineRef<UILabel> valueLabel;
    zelkor::EngineRef<UIAtlasSprite> icon;
    zelkor::EngineRef<UIPressButton> button;
    int32_t value;
    bool useSecondStat;

private:
    void ShowValue();
};

} // namespace Quenmoor
