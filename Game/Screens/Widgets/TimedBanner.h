#pragma once
// TimedBanner: a keyed banner that plays in with a text, holds it for
// holdTime seconds and plays out (its children's tweens with it when
// animateChildren is set). An empty text keeps the label's text.
#include "Game/Screens/Widgets/KeyedBanner.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"

namespace Quenmoor
{

class UILabel;
class UITweenBase;

class TimedBanner : public KeyedBanner
{
    ZELKOR_CLASS(TimedBanner, KeyedBanner)

    void Ctor();
    void Initialise() override;
    void Show(System::String* text);
    void HideAnimated();

    zelkor::EngineRef<UILabel> textLabel;
    float holdTime;
    zelkor::EngineRef<UITweenBase> mainTween;
    bool animateChildren;
    System::Array<UITweenBase*>* childTweens;
};

} // namespace Quenmoor
