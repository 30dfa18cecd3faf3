#pragma once
// SlideCard: one panel of a sequence shown one at a time. It rests at the
// sequence's rest position; sliding out it leaves to one side and hands
// over to its next card, which comes in from the other side. DataSlideCard
// adds the record a concrete card shows.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class TweenPosition;

class SlideCard : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SlideCard, OrvexEngine::ZelkorBehaviour)

    using Callback = System::Delegate<void()>;

    // Slide directions: 0 towards the exit side, 1 from or to the entry
    // side; any other value keeps the card where it is (in) or sends it to
    // the origin (out).
    static constexpr int32_t kTowardsExit = 0;
    static constexpr int32_t kFromEntry = 1;
    static constexpr int32_t kInPlace = 2;

    void Ctor();

    // Hands the card its done callback; concrete cards fill themselves here.
    virtual void SetCallback(Callback* callback);
    virtual void SlideIn(int32_t direction);
    virtual void SlideOut(int32_t direction, bool destroy);
    virtual bool IsRemovedWhenDismissed() { return false; }
    virtual void NotifyDone();
    virtual void OnSlidOut();
    void SetNext(SlideCard* card) { nextCard = card; }

    zelkor::EngineRef<SlideCard> nextCard;
    bool destroyOnHide;
    int32_t slideDirection;
    Callback* onDone;

    static float slideDuration;

protected:
    // The position tween started by the last slide.
    TweenPosition* StartSlide(OrvexEngine::Vector3 target, OrvexEngine::Vector3 from, bool keepFrom);
};

class DataSlideCard : public SlideCard
{
    ZELKOR_CLASS(DataSlideCard, SlideCard)

    virtual void SetData(System::Object* record) { cardData = record; }

    System::Object* cardData;
};

} // namespace Quenmoor
