#include "Game/Screens/Widgets/NumberBanner.h"

#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::NumberBanner, "", "NumberBanner", "Game")
{
    using Quenmoor::NumberBanner;
    ZELKOR_FIELD(textLabel, Public);
    ZELKOR_FIELD(showTween, Public);
    ZELKOR_FIELD(sound, Public);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(HideAnimated);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(HideAndCancel);
}

namespace Quenmoor
{

using System::String;

void NumberBanner::Show(int32_t number)
{
    get_gameObject()->SetActive(true);
    if (textLabel)
        textLabel->set_text(String::Concat(System::Int32::ToString(number), suffix()));
    if (showTween)
    {
        showTween->finishedCallbacks->Clear();
        showTween->set_progress(0.0f);
        showTween->PlayForward();
    }
    if (sound)
        sound->PlayNow();
    CancelInvoke();
    Invoke(ZSTR("HideAnimated"), kHoldSeconds);
}

void NumberBanner::HideAnimated()
{
    if (!showTween)
    {
        Hide();
        return;
    }
    showTween->finishedCallbacks->Clear();
    NumberBanner* self = this;
    showTween->AddFinishedCallback(EventDelegate::Callback::Create([self] { self->Hide(); }));
    showTween->PlayReverse();
}

void NumberBanner::Hide()
{
    get_gameObject()->SetActive(false);
}

void NumberBanner::HideAndCancel()
{
    Hide();
    if (showTween)
        showTween->finishedCallbacks->Clear();
    CancelInvoke();
}

} // namespace Quenmoor
