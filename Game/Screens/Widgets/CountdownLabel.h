#pragma once
// CountdownLabel: writes the time left until a date into the label on its
// object once per second of unscaled time (also at time scale 0); at the
// date it writes the end text, raises finished once and disables itself.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UILabel;

class CountdownLabel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CountdownLabel, OrvexEngine::ZelkorBehaviour)

    using FinishedHandler = System::Delegate<void()>;

    static System::String* DefaultPrefix() { return ZSTR(""); }
    static System::String* EndText() { return ZSTR("Ended"); }
    // The unit after a count of whole days (two or more left).
    static System::String* DayText() { return ZSTR("days"); }
    // Clock kinds: this one compares with local time, any other with universal time.
    static constexpr int32_t kLocalClock = 2;
    static constexpr int32_t kUniversalClock = 1;

    void Ctor();
    void Awake();
    // A target already reached writes the end text at once and keeps no handler.
    void StartCountdown(System::DateTime target, int32_t kind, FinishedHandler* handler);
    void Update();
    void add_finished(FinishedHandler* handler) { finished += handler; }
    void remove_finished(FinishedHandler* handler) { finished -= handler; }
    System::DateTime GetNow();

    System::String* prefixText;
    zelkor::EngineRef<UILabel> label;
    float secondAccumulator;
    System::DateTime targetDate;
    int32_t clockKind;
    System::Event<void()> finished;
};

} // namespace Quenmoor
