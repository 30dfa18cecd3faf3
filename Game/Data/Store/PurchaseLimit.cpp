/*
 * Counts purchases against a maximum and locks further ones until a reset time. RegisterPurchase
 * counts and, at the maximum, starts the cooldown; IsAvailable both answers and settles the state,
 * clearing the count once the lock has passed. No timer runs here, so an expired lock stays in the
 * fields until IsAvailable is called.
 */
#include "Game/Data/Store/PurchaseLimit.h"

#include "Game/Services/Core/DateTimeUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PurchaseLimit, "", "PurchaseLimit", "Game")
{
    using Quenmoor::PurchaseLimit;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(localClock, Public);
    ZELKOR_FIELD(cooldownSeconds, Public);
    ZELKOR_FIELD(maxPurchases, Public);
    ZELKOR_FIELD(message, Public);
    ZELKOR_FIELD(count, Public);
    ZELKOR_FIELD(resetTime, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonObject;
using System::DateTime;
using System::String;

// The function leaves date as it was when the key is missing or the number is out of range. The
// range test is negated so that NaN, which fails both comparisons, is refused too.
bool ReadStoreDate(JsonObject* dictionary, String* key, DateTime& date, bool keepAsIs)
{
    if (!dictionary->ContainsKey(key))
        return false;
    // Two days inside both ends: the local time conversion stays in range.
    constexpr double kFirst = -62135596800.0 + 2 * 86400.0;
    constexpr double kLast = 253402300799.0 - 2 * 86400.0;
    double seconds = JsonDict::GetDouble(dictionary, key, 0.0);
    if (!(seconds >= kFirst && seconds <= kLast))
        return false;
    return JsonDict::TryGetDateTime(dictionary, key, date, keepAsIs);
}

void PurchaseLimit::Ctor()
{
    Object::Ctor();
    localClock = false;
    cooldownSeconds = maxPurchases = count = 0;
    message = String::Empty();
    resetTime = DateTime::MinValue();
}

bool PurchaseLimit::FromDictionary(JsonObject* dictionary)
{
    maxPurchases = JsonDict::GetInt(dictionary, MaxPurchasesKey(), 0);
    cooldownSeconds = JsonDict::GetInt(dictionary, CooldownKey(), 0);
    localClock = JsonDict::GetBool(dictionary, LocalClockKey(), false);
    message = JsonDict::GetString(dictionary, MessageKey(), Marker());
    count = JsonDict::GetInt(dictionary, CountKey(), 0);
    ReadStoreDate(dictionary, ResetTimeKey(), resetTime, false);
    // Called for its effect, not its result: a lock that ran out while the record was stored is
    // cleared here. It must come last, as it uses the clock choice, cooldown and reset time just
    // read.
    IsAvailable();
    return true;
}

JsonObject* PurchaseLimit::ToDictionary()
{
    JsonObject* dictionary = zelkor::New<JsonObject>();
    dictionary->Add(MaxPurchasesKey(), zelkor::Box(maxPurchases));
    dictionary->Add(CooldownKey(), zelkor::Box(cooldownSeconds));
    dictionary->Add(LocalClockKey(), zelkor::Box(localClock));
    dictionary->Add(MessageKey(), message);
    dictionary->Add(CountKey(), zelkor::Box(count));
    JsonDict::PutDateTime(ResetTimeKey(), resetTime, dictionary, false);
    return dictionary;
}

DateTime PurchaseLimit::Now()
{
    return localClock ? DateTime::get_Now() : DateTime::get_UtcNow();
}

bool PurchaseLimit::IsAvailable()
{
    DateTime now = Now();
    // A clock set back would keep the lock for longer than its cooldown.
    DateTime latest = now.AddSeconds(cooldownSeconds);
    // With a cooldown of 3600 and a reset time of 15:00, a clock set back to 10:00 moves the reset
    // to 11:00.
    if (resetTime.get_Ticks() > latest.get_Ticks())
        resetTime = latest;
    // The window ends once the lock has passed; an unset reset time is no
    // lock, so the count of the open window stays.
    if (Dravik::DateTimeUtil::IsSet(resetTime) && now.get_Ticks() > resetTime.get_Ticks())
    {
        count = 0;
        resetTime = DateTime::MinValue();
    }
    return count < maxPurchases;
}

// The result tells whether another purchase is still open, not whether this one was counted. With
// a maximum of 3, the first two calls return true; the third is counted, starts the cooldown and
// returns false; a fourth during the lock returns false uncounted.
bool PurchaseLimit::RegisterPurchase()
{
    if (!IsAvailable())
        return false;
    ++count;
    if (count < maxPurchases)
        return true;
    StartCooldown();
    return false;
}

void PurchaseLimit::StartCooldown()
{
    resetTime = Now().AddSeconds(cooldownSeconds);
}

// Negative once the reset time has passed, and far below zero when none is set.
System::TimeSpan PurchaseLimit::GetRemaining()
{
    return System::TimeSpan::FromTicks(resetTime.get_Ticks() - Now().get_Ticks());
}

String* PurchaseLimit::GetText(int32_t mode)
{
    if (mode == 1)
        return Dravik::DateTimeUtil::FormatDuration(GetRemaining(), String::Empty());
    // A null message comes back as null, and one without the marker shows no time.
    if (!message || !message->Contains(Marker()))
        return message;
    // Downloaded text: only the marker is replaced, other braces stay.
    return message->Replace(Marker(), Dravik::DateTimeUtil::FormatDuration(GetRemaining(), ZSTR("d")));
}

} // namespace Quenmoor
