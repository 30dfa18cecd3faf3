#pragma once
// NumberBanner: a number with the game's suffix that plays in, holds for two
// seconds and plays out; showing it again restarts the hold.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class PlaySound;
class UILabel;
class UITweenBase;

class NumberBanner : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(NumberBanner, OrvexEngine::ZelkorBehaviour)

    static constexpr float kHoldSeconds = 2.0f;
    static System::String* suffix() { return ZSTR(" m"); }

    void Show(int32_t number);
    void HideAnimated();
    void Hide();
    // Also forgets the tween's finish and the pending hold.
    void HideAndCancel();

    zelkor::EngineRef<UILabel> textLabel;
    zelkor::EngineRef<UITweenBase> showTween;
    zelkor::EngineRef<PlaySound> sound;
};

} // namespace Quenmoor
