/*
 * Runs a countdown from a stored target: StartCountdown sets target and clock and enables the
 * behaviour, Update rewrites the label about once a second, and the first check at or past the
 * target ends it. Awake must have found the label before either writes, since both insist on a
 * non-null one.
 */
#include "Game/Screens/Widgets/CountdownLabel.h"

#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CountdownLabel, "", "CountdownLabel", "Game")
{
    using Quenmoor::CountdownLabel;
    ZELKOR_FIELD(prefixText, Public);
    ZELKOR_FIELD(label, Private).NotSerialized();
    ZELKOR_FIELD(secondAccumulator, Private).NotSerialized();
    ZELKOR_FIELD(targetDate, Private).NotSerialized();
    ZELKOR_FIELD(clockKind, Private).NotSerialized();
    ZELKOR_FIELD(finished, Private).NotSerialized();
    ZELKOR_METHOD(StartCountdown);
    ZELKOR_METHOD(add_finished);
    ZELKOR_METHOD(remove_finished);
    ZELKOR_METHOD(GetNow);
}

namespace Quenmoor
{

using System::DateTime;
using System::TimeSpan;

void CountdownLabel::Ctor()
{
    ZelkorBehaviour::Ctor();
    prefixText = DefaultPrefix();
    secondAccumulator = 0.0f;
    targetDate = DateTime::MinValue();
    clockKind = kUniversalClock;
}

void CountdownLabel::Awake()
{
    label = GetComponent<UILabel>();
}

DateTime CountdownLabel::GetNow()
{
    // The target must be in the clock that the kind selects, or the time left is wrong by the zone
    // offset.
    return clockKind == kLocalClock ? DateTime::get_Now() : DateTime::get_UtcNow();
}

void CountdownLabel::StartCountdown(DateTime target, int32_t kind, FinishedHandler* handler)
{
    // Starts full, so the next Update with time passed writes the label instead of one a second
    // later.
    secondAccumulator = 1.0f;
    targetDate = target;
    clockKind = kind;
    if (target - GetNow() <= TimeSpan())
    {
        zelkor::NotNull(label.Get())->set_text(EndText());
        finished.Set(nullptr);
        return;
    }
    set_enabled(true);
    // Set replaces the earlier handlers, so further ones are to be added after this call.
    finished.Set(handler);
}

void CountdownLabel::Update()
{
    secondAccumulator += OrvexEngine::Time::get_unscaledDeltaTime();
    if (!(secondAccumulator > 1.0f))
        return;
    TimeSpan remaining = targetDate - GetNow();
    if (remaining > TimeSpan())
    {
        // Taking off one second keeps the fraction: 1.0 + 0.016 passes the test and leaves 0.016.
        secondAccumulator -= 1.0f;
        zelkor::NotNull(label.Get())
            ->set_text(Dravik::DateTimeUtil::FormatWithDuration(remaining, prefixText, System::String::Empty(),
                                                                DayText()));
        return;
    }
    zelkor::NotNull(label.Get())->set_text(EndText());
    if (finished)
        finished.Raise();
    set_enabled(false);
}

} // namespace Quenmoor
