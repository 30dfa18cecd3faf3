/*
 * Moves a marker up the ladder by running tweens and a coroutine side by side. MoveTo starts the
 * slide, a scale punch and FollowRoutine; the punch's finish callback starts Pulse, which then
 * restarts itself. The slide tween and the routine share the same delay and duration, and the
 * routine reads the marker's height each frame to drive dots, rows and the linked marker. A move
 * without animation sets the position and punches, with no routine.
 */
#include "Game/Screens/Challenges/ProgressMarker.h"

#include "Game/Screens/Challenges/ChallengeTierRow.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::ProgressMarker, "", "ProgressMarker", "Game")
{
    using Quenmoor::ProgressMarker;
    ZELKOR_FIELD(iconSprite, Public);
    ZELKOR_FIELD(iconShadowSprite, Public);
    ZELKOR_FIELD(animate, Public);
    ZELKOR_FIELD(speed, Public);
    ZELKOR_FIELD(delay, Public);
    ZELKOR_FIELD(moveCurve, Public);
    ZELKOR_FIELD(pulseCurve, Public);
    ZELKOR_FIELD(linkedMarker, Public).NotSerialized();
    ZELKOR_FIELD(onArrived, Public).NotSerialized();
    ZELKOR_FIELD(pulseTween, Private).NotSerialized();
    ZELKOR_FIELD(moveDuration, Private).NotSerialized();
    ZELKOR_FIELD(pulseScale, Private).NotSerialized();
    ZELKOR_FIELD(decorations, Public);
    // Tween callbacks below also name Pulse and DestroySelf as strings, so a rename has to change
    // those strings too.
    ZELKOR_METHOD(MoveTo);
    ZELKOR_METHOD(SetIcon);
    ZELKOR_METHOD(PopAndRemove);
    ZELKOR_METHOD(ShowDecorations);
    ZELKOR_METHOD(HideDecorations);
    ZELKOR_METHOD(Pulse);
    ZELKOR_METHOD(DestroySelf);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Vector3;

namespace
{

bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

Vector3 Uniform(float s)
{
    return Vector3(s, s, s);
}

// A scale tween on the object from one uniform scale to another.
TweenScale* ScaleBetween(GameObject* target, float duration, float from, float to)
{
    TweenScale* tween = TweenScale::Begin(target, duration, Uniform(to));
    if (!tween)
        return nullptr;
    tween->from = Uniform(from);
    tween->to = Uniform(to);
    tween->useUnscaledTime = false;
    tween->startDelay = 0.0f;
    return tween;
}

} // namespace

void ProgressMarker::Ctor()
{
    ZelkorBehaviour::Ctor();
    animate = false;
    speed = 6.0f;
    delay = 1.0f;
    moveCurve = nullptr;
    pulseCurve = nullptr;
    moveDuration = 0.0f;
    pulseScale = 1.0f;
    decorations = nullptr;
}

// The speed is a multiplier on the distance, so a larger value gives a longer move. With speed 6,
// going from 0.2 to 0.3 takes 0.6 seconds and 0 to 0.5 is capped at 1.2. A downward move gives a
// negative product and takes the minimum of 0.2.
float ProgressMarker::MoveDuration(float from, float to, float moveSpeed)
{
    return std::clamp((to - from) * moveSpeed, kMinMoveSeconds, kMaxMoveSeconds);
}

// Longer moves pulse harder: 0.2 seconds gives a peak of 1.1, 0.6 gives 1.3 and 1.2 gives 1.6.
float ProgressMarker::PulseScaleFor(float duration)
{
    return OrvexEngine::Mathf::Lerp(kSmallPulse, kLargePulse, OrvexEngine::Mathf::Clamp01(duration - kMinMoveSeconds));
}

float ProgressMarker::MoveTo(float from, float to, float bottom, float top, DotList* trackItems, RowList* passedItems)
{
    ShowDecorations();
    OrvexEngine::Transform* t = get_transform();
    const Vector3 p = t->get_localPosition();
    // The fractions map linearly onto local heights: bottom -100, top 300 and a fraction of 0.25
    // give y = 0.
    const Vector3 target(p.x, bottom + (top - bottom) * to, p.z);
    GameObject* self = get_gameObject();
    // A jump does not touch the dots, run row callbacks or raise onArrived; a caller that needs
    // those effects has to provide them itself.
    if (!animate)
    {
        t->set_localPosition(target);
        ScaleBetween(self, kPunchSeconds, kPunchScale, 1.0f);
        return 0.0f;
    }
    const float duration = MoveDuration(from, to, speed);
    const Vector3 start(p.x, bottom + (top - bottom) * from, p.z);
    // The marker is put at the start at once, because the slide only begins after the delay.
    t->set_localPosition(start);
    if (TweenPosition* move = TweenPosition::Begin(self, duration, target))
    {
        move->from = start;
        move->to = target;
        move->useUnscaledTime = false;
        move->startDelay = delay;
        if (moveCurve)
            move->curve = moveCurve;
    }
    if (TweenScale* punch = ScaleBetween(self, kPunchSeconds, kPunchScale, 1.0f))
        punch->AddFinishedCallback(zelkor::New<EventDelegate>(this, ZSTR("Pulse")));
    // Pulse reads both fields when the punch ends, so they must be set by then.
    moveDuration = duration;
    pulseScale = PulseScaleFor(duration);
    // FollowRoutine dereferences both lists without a test, so empty ones stand in for null.
    if (!trackItems)
        trackItems = zelkor::New<DotList>();
    if (!passedItems)
        passedItems = zelkor::New<RowList>();
    StartCoroutine(FollowRoutine(this, delay, trackItems, passedItems, duration));
    return delay + duration;
}

// Runs when the punch finishes and again after each of its own runs, growing from 1 to pulseScale
// over moveDuration.
void ProgressMarker::Pulse()
{
    TweenScale* tween = ScaleBetween(get_gameObject(), moveDuration, 1.0f, pulseScale);
    pulseTween = tween;
    if (!tween)
        return;
    // The punch has already used 0.4 seconds of the delay. With a delay of 1 the first pulse waits
    // 0.6 more and starts along with the slide; each repeat waits 0.6 again.
    tween->startDelay = delay - kPunchSeconds;
    if (pulseCurve)
        tween->curve = pulseCurve;
    EventDelegate* again = zelkor::New<EventDelegate>(this, ZSTR("Pulse"));
    // The punch left the same entry on this tween: one is enough.
    tween->RemoveOnFinished(again);
    tween->AddFinishedCallback(again);
}

// Static, with the marker passed in, so it can find after each yield that the marker is gone.
System::Collections::IEnumerator* ProgressMarker::FollowRoutine(ProgressMarker* self, float wait, DotList* trackItems,
                                                                RowList* passedItems, float duration)
{
    co_yield zelkor::New<OrvexEngine::WaitForSeconds>(wait);
    float elapsed = 0.0f;
    int32_t nextPassed = 0;
    for (ConnectorDot* dot : *trackItems)
        if (Live(dot))
            if (UIAnchoredRect* rect = dot->GetAnchoredRect(); Live(rect) && rect->get_hasAnchors())
                rect->SetAnchor(static_cast<OrvexEngine::Transform*>(nullptr));
    while (elapsed < duration)
    {
        elapsed += OrvexEngine::Time::get_deltaTime();
        // The marker may have been destroyed since the last frame. Leaving here also skips the
        // dots' settling and onArrived.
        if (!Live(self))
            co_return;
        // The row index lives in the coroutine and is advanced by reference, so each move counts
        // its rows from 0.
        self->FollowStep(trackItems, passedItems, nextPassed);
        co_yield nullptr;
    }
    for (ConnectorDot* dot : *trackItems)
        if (Live(dot))
            TweenScale::Begin(dot->get_gameObject(), kSettleSeconds, Uniform(1.0f));
    if (Live(self) && self->onArrived)
        self->onArrived.Raise();
}

void ProgressMarker::FollowStep(DotList* trackItems, RowList* passedItems, int32_t& nextPassed)
{
    // Dots take the marker's local height, while rows and the linked marker are compared by world
    // height.
    const float localY = get_transform()->get_localPosition().y;
    for (ConnectorDot* dot : *trackItems)
        if (Live(dot))
            dot->UpdateScale(localY);
    TakeOverLinkedMarker();
    if (nextPassed >= passedItems->get_Count())
        return;
    ChallengeTierRow* row = (*passedItems)[nextPassed];
    // A row gone from the ladder must not hold back the rows above it.
    if (!Live(row))
    {
        ++nextPassed;
        return;
    }
    // Only the next row is tested, so passedItems must run from the lowest row up; a higher row
    // placed first would hold back those below it.
    if (get_transform()->get_position().y >= row->get_transform()->get_position().y)
    {
        row->RunFinished();
        ++nextPassed;
    }
}

void ProgressMarker::TakeOverLinkedMarker()
{
    ProgressMarker* linked = linkedMarker.Get();
    // The linked marker is left alone until this one is level with it or above.
    if (!Live(linked) || get_transform()->get_position().y < linked->get_transform()->get_position().y)
        return;
    System::String* own = GetIcon();
    SetIcon(linked->GetIcon());
    linked->SetIcon(own);
    linked->PopAndRemove();
    // The linked marker stays alive while it pops, so without this reset the icons would swap back
    // on the next frame.
    linkedMarker = nullptr;
}

void ProgressMarker::SetIcon(System::String* spriteName)
{
    if (iconSprite)
    {
        iconSprite->set_spriteName(spriteName);
        iconSprite->AlignToPixels();
    }
    if (iconShadowSprite)
    {
        iconShadowSprite->set_spriteName(spriteName);
        iconShadowSprite->AlignToPixels();
    }
}

System::String* ProgressMarker::GetIcon()
{
    return iconSprite ? iconSprite->get_spriteName() : nullptr;
}

void ProgressMarker::PopAndRemove()
{
    GameObject* self = get_gameObject();
    if (TweenScale* grow = ScaleBetween(self, kPunchSeconds, 1.0f, kPunchScale))
        grow->AddFinishedCallback(zelkor::New<EventDelegate>(this, ZSTR("DestroySelf")));
    if (TweenAlpha* fade = TweenAlpha::Begin(self, kPunchSeconds, 0.0f))
    {
        fade->from = 1.0f;
        fade->to = 0.0f;
        fade->useUnscaledTime = false;
    }
}

void ProgressMarker::ShowDecorations()
{
    for (int32_t i = 0; decorations && i < decorations->Length(); ++i)
        if (UIElement* widget = (*decorations)[i]; Live(widget))
        {
            widget->get_gameObject()->SetActive(true);
            // Resets the opacity as well, in case an earlier fade left the widget transparent.
            widget->set_alpha(1.0f);
        }
}

void ProgressMarker::HideDecorations()
{
    for (int32_t i = 0; decorations && i < decorations->Length(); ++i)
        if (UIElement* widget = (*decorations)[i]; Live(widget))
            widget->get_gameObject()->SetActive(false);
}

// Reached by name from the callback that PopAndRemove adds.
void ProgressMarker::DestroySelf()
{
    UITools::Destroy(get_gameObject());
}

} // namespace Quenmoor
