/*
 * Moves cards with position tweens and lets each tween's finish drive the next step. SlideOut
 * stores its direction and destroy flag because OnSlidOut needs them only when the tween ends.
 * OnSlidOut then hides the card and starts its successor, whose own slide in ends in NotifyDone,
 * so the done callback is tied to arriving, not to leaving.
 */
#include "Game/Screens/Cards/SlideCard.h"

#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SlideCard, "", "SlideCard", "Game")
{
    using Quenmoor::SlideCard;
    ZELKOR_FIELD(nextCard, Public);
    ZELKOR_FIELD(destroyOnHide, Public);
    ZELKOR_FIELD(slideDirection, Public);
    // Not serialized, so a loaded card has no callback until SetCallback gives it one.
    ZELKOR_FIELD(onDone, Private).NotSerialized();
    ZELKOR_METHOD(SetCallback);
    ZELKOR_METHOD(SlideIn);
    ZELKOR_METHOD(SlideOut);
    ZELKOR_METHOD(IsRemovedWhenDismissed);
    ZELKOR_METHOD(SetNext);
    ZELKOR_METHOD(NotifyDone);
    ZELKOR_METHOD(OnSlidOut);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DataSlideCard, "", "DataSlideCard", "Game")
{
    using Quenmoor::DataSlideCard;
    ZELKOR_FIELD(cardData, Private).NotSerialized();
    ZELKOR_METHOD(SetData);
}

namespace Quenmoor
{

using OrvexEngine::Vector3;

// Seconds per slide, shared by all cards; a new value applies to slides started afterwards.
float SlideCard::slideDuration = 0.333f;

void SlideCard::Ctor()
{
    ZelkorBehaviour::Ctor();
    destroyOnHide = false;
    slideDirection = kFromEntry;
    onDone = nullptr;
}

void SlideCard::SetCallback(Callback* callback)
{
    onDone = callback;
}

TweenPosition* SlideCard::StartSlide(Vector3 target, Vector3 from, bool keepFrom)
{
    TweenPosition* tween = TweenPosition::Begin(get_gameObject(), slideDuration, target);
    if (tween && !keepFrom)
        tween->from = from;
    return tween;
}

void SlideCard::SlideIn(int32_t direction)
{
    // OnSlidOut leaves a card inactive, so it must be switched on again before its tween can run.
    UITools::SetActive(get_gameObject(), true);
    slideDirection = direction;
    Vector3 from = get_transform()->get_localPosition();
    bool keep = true;
    if (direction == kFromEntry)
    {
        from = CardSequenceScreen::get_cardEntryPosition();
        keep = false;
    }
    else if (direction == kTowardsExit)
    {
        from = CardSequenceScreen::get_cardExitPosition();
        keep = false;
    }
    TweenPosition* tween = StartSlide(CardSequenceScreen::get_cardRestPosition(), from, keep);
    if (tween)
        tween->SetOnFinished(EventDelegate::Callback::Bind<&SlideCard::NotifyDone>(this));
}

void SlideCard::SlideOut(int32_t direction, bool destroy)
{
    slideDirection = direction;
    destroyOnHide = destroy;
    Vector3 target;
    if (direction == kTowardsExit)
        target = CardSequenceScreen::get_cardExitPosition();
    else if (direction == kFromEntry)
        target = CardSequenceScreen::get_cardEntryPosition();
    // The start is the rest position wherever the card is now, so one still sliding in jumps there
    // first.
    TweenPosition* tween = StartSlide(target, CardSequenceScreen::get_cardRestPosition(), false);
    if (tween)
        tween->SetOnFinished(EventDelegate::Callback::Bind<&SlideCard::OnSlidOut>(this));
}

void SlideCard::NotifyDone()
{
    if (onDone)
        onDone->Invoke();
}

void SlideCard::OnSlidOut()
{
    get_gameObject()->SetActive(false);
    // The successor enters from the opposite side: direction 0 left through the exit, so it gets 1
    // and starts at the entry; direction 1 gives it 0. The destroy comes last because nextCard and
    // slideDirection belong to this card.
    if (nextCard)
        nextCard->SlideIn(slideDirection == kTowardsExit ? kFromEntry : kTowardsExit);
    if (destroyOnHide)
        OrvexEngine::Object::DestroyNow(get_gameObject());
}

} // namespace Quenmoor
