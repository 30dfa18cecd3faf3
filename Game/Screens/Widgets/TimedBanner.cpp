/*
 * Plays a banner in, keeps it up and plays it out again, using one tween on its own object and, if
 * asked, the tweens on its direct children. Initialise gathers the tweens, Show starts them
 * forward and schedules HideAnimated by name, and HideAnimated reverses them and leaves the final
 * Hide to the main tween's finished callback.
 */
#include "Game/Screens/Widgets/TimedBanner.h"

#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TimedBanner, "", "TimedBanner", "Game")
{
    using Quenmoor::TimedBanner;
    ZELKOR_FIELD(textLabel, Public);
    ZELKOR_FIELD(holdTime, Public);
    ZELKOR_FIELD(mainTween, Public).NotSerialized();
    ZELKOR_FIELD(animateChildren, Public);
    ZELKOR_FIELD(childTweens, Public).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(HideAnimated);
}

namespace Quenmoor
{

using System::String;

void TimedBanner::Ctor()
{
    KeyedBanner::Ctor();
    holdTime = 1.0f;
    animateChildren = false;
    // An empty array, not null, lets Show and HideAnimated loop over it even when Initialise
    // returns before collecting children.
    childTweens = System::Array<UITweenBase*>::New(0);
}

void TimedBanner::Initialise()
{
    mainTween = GetComponent<UITweenBase>();
    if (!animateChildren)
        return;
    auto* found = zelkor::New<System::Collections::Generic::List<UITweenBase*>>();
    OrvexEngine::Transform* self = get_transform();
    const int32_t count = self->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (auto* each = self->GetChild(i)->GetComponents<UITweenBase>())
            for (UITweenBase* tween : *each)
                found->Add(tween);
    childTweens = found->ToArray();
}

void TimedBanner::Show(String* text)
{
    get_gameObject()->SetActive(true);
    // HideAnimated adds a callback that calls Hide; if it stayed, the end of this play-in would
    // hide the banner.
    if (mainTween)
        mainTween->finishedCallbacks->Clear();
    if (!String::IsNullOrEmpty(text) && textLabel)
        textLabel->set_text(text);
    if (mainTween)
        mainTween->PlayForward();
    for (UITweenBase* tween : *childTweens)
    {
        tween->Rewind();
        tween->PlayForward();
    }
    // The delay counts from the start of the play-in: with holdTime 1 and a 0.3 second tween, the
    // banner stands still for about 0.7 seconds.
    Invoke(ZSTR("HideAnimated"), holdTime);
}

void TimedBanner::HideAnimated()
{
    if (mainTween)
    {
        mainTween->PlayReverse();
        TimedBanner* self = this;
        mainTween->AddFinishedCallback(EventDelegate::Callback::Create([self] { self->Hide(); }));
    }
    for (UITweenBase* tween : *childTweens)
        tween->PlayReverse();
}

} // namespace Quenmoor
