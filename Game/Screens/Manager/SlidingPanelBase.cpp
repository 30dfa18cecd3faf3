/*
 * Times a panel's slide with a delayed call: Show and Hide set the state flags and invoke
 * FinishSlide 0.333 s later. That runs the stored callback, then destroys the object, deactivates
 * it or leaves it shown, as the flags say.
 */
#include "Game/Screens/Manager/SlidingPanelBase.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SlidingPanelBase, "", "SlidingPanelBase", "Game")
{
    using Quenmoor::SlidingPanelBase;
    ZELKOR_FIELD(closedCallback, Public).NotSerialized();
    ZELKOR_FIELD(sliding, Public).NotSerialized();
    ZELKOR_FIELD(slidingOut, Public).NotSerialized();
    ZELKOR_FIELD(destroyPending, Public).NotSerialized();
    // Invoke finds the method by name, so this entry must match the string used in Show and Hide.
    ZELKOR_METHOD(FinishSlide);
}

namespace Quenmoor
{

void SlidingPanelBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    closedCallback = nullptr;
    sliding = false;
    slidingOut = false;
    destroyPending = false;
}

void SlidingPanelBase::SetClosedCallback(Callback* callback)
{
    closedCallback = callback;
}

void SlidingPanelBase::Show(int32_t /*direction*/)
{
    get_gameObject()->SetActive(true);
    sliding = true;
    slidingOut = false;
    destroyPending = false;
    Invoke(ZSTR("FinishSlide"), kSlideSeconds);
}

void SlidingPanelBase::Hide(int32_t /*direction*/, bool destroyAfter)
{
    sliding = true;
    slidingOut = true;
    destroyPending = destroyAfter;
    Invoke(ZSTR("FinishSlide"), kSlideSeconds);
}

void SlidingPanelBase::FinishSlide()
{
    // A delayed call that comes after the slide has finished does nothing.
    if (!sliding)
        return;
    sliding = false;
    // Copied before the flags are cleared, so a callback that starts another slide keeps the flags
    // it sets.
    const bool out = slidingOut;
    const bool destroy = destroyPending;
    slidingOut = false;
    destroyPending = false;
    // The callback may still use this panel: it runs first, and once.
    OnSlideFinished();
    if (destroy)
        OrvexEngine::Object::DestroyNow(get_gameObject());
    else if (out && get_gameObject())
        get_gameObject()->SetActive(false);
}

void SlidingPanelBase::OnSlideFinished()
{
    Callback* callback = closedCallback;
    if (callback)
        callback->Invoke();
}

} // namespace Quenmoor
