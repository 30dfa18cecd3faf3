#pragma once
// Stand-in for the bank's tab button: its three looks and its parts. The
// busy indicator the bank raises is the one of Game/Screens/Manager/BusyIndicator.h.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIAtlasSprite;
class UILabel;
class UIPressButton;

class BankTabButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(BankTabButton, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kUnselected = 0;
    static constexpr int32_t kSelected = 1;
    static constexpr int32_t kDisabled = 2;

    void Ctor()
    {
        tab = 0;
        look = kUnselected;
    }
    void ShowSelected() { look = kSelected; }
    void ShowUnselected() { look = kUnselected; }
    void ShowDisabled() { look = kDisabled; }

    zelkor::EngineRef<UILabel> label;
    zelkor::EngineRef<UIAtlasSprite> icon;
    zelkor::EngineRef<UIPressButton> button;
    int32_t tab;
    int32_t look;
};

} // namespace Quenmoor
