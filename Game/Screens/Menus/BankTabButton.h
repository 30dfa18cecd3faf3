#pragma once
// Stand-in for the bank's tab button and the busy indicator: the button's
// three looks and its parts, the indicator's shown flag and a count of its
// calls. No screen issue builds either yet.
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

struct BusyIndicator
{
    static void Show(System::String* /*title*/, System::String* /*message*/, bool /*modal*/, bool /*cancellable*/)
    {
        shown = true;
        ++shows;
    }
    static void Hide(bool /*immediate*/) { shown = false; }
    static void ResetForTests()
    {
        shown = false;
        shows = 0;
    }

    static inline bool shown = false;
    static inline int32_t shows = 0;
};

} // namespace Quenmoor
