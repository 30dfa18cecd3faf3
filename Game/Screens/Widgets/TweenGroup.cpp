/*
 * Gathers the tweens on an object's direct children once, in Awake, and restarts them together on
 * each Play. Awake also makes the tween with the latest end switch the whole object off, and Play
 * itself does not switch it back on.
 */
#include "Game/Screens/Widgets/TweenGroup.h"

#include "Game/UIKit/Tween/UITweenBase.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TweenGroup, "", "TweenGroup", "Game")
{
    using Quenmoor::TweenGroup;
    ZELKOR_FIELD(tweens, Public).NotSerialized();
    ZELKOR_METHOD(Play);
}

namespace Quenmoor
{

namespace
{
// Every tween of each direct child, in child order.
System::Array<UITweenBase*>* ChildTweens(OrvexEngine::Transform* parent)
{
    auto* found = zelkor::New<System::Collections::Generic::List<UITweenBase*>>();
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (auto* each = parent->GetChild(i)->GetComponents<UITweenBase>())
            for (UITweenBase* tween : *each)
                found->Add(tween);
    return found->ToArray();
}
} // namespace

void TweenGroup::Awake()
{
    tweens = ChildTweens(get_transform());
    UITweenBase* last = nullptr;
    for (UITweenBase* tween : *tweens)
        if (!last || tween->startDelay + tween->duration > last->startDelay + last->duration)
            last = tween;
    if (!last)
        return;
    TweenGroup* self = this;
    // Added here and not in Play, so repeated plays do not pile up callbacks.
    last->AddFinishedCallback(EventDelegate::Callback::Create([self] { self->get_gameObject()->SetActive(false); }));
}

void TweenGroup::Play()
{
    for (UITweenBase* tween : *tweens)
    {
        tween->Rewind();
        tween->PlayForward();
    }
}

} // namespace Quenmoor
