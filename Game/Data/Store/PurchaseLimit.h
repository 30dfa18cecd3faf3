#pragma once
// PurchaseLimit: at most maxPurchases purchases, then a lock of
// cooldownSeconds; the first check after the reset time clears the count.
// Times come from the local or the universal clock as localClock says.
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace Quenmoor
{

// A date of the store's records in seconds since the epoch (universal,
// converted to local time unless keepAsIs): false, the date unchanged, when
// the key is absent or the seconds fall outside the date range, so a damaged
// download never raises out of a reader.
bool ReadStoreDate(Dravik::JsonObject* dictionary, System::String* key, System::DateTime& date, bool keepAsIs);

class PurchaseLimit final : public System::Object, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(PurchaseLimit, System::Object)

    void Ctor();
    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    System::DateTime Now();
    bool IsAvailable();
    bool RegisterPurchase();
    void StartCooldown();
    System::TimeSpan GetRemaining();
    // Mode 1: the remaining time alone; else the message, its marker (if
    // any) replaced by the remaining time.
    System::String* GetText(int32_t mode);

    System::String* get_message() { return message; }
    void set_message(System::String* value) { message = value; }
    int32_t get_count() { return count; }
    void set_count(int32_t value) { count = value; }
    System::DateTime get_resetTime() { return resetTime; }
    void set_resetTime(int64_t ticks, System::DateTimeKind kind)
    {
        resetTime = System::DateTime::FromTicks(ticks, kind);
    }

    static System::String* Marker() { return ZSTR("{0}"); }
    static System::String* MaxPurchasesKey() { return ZSTR("maxPurchases"); }
    static System::String* CooldownKey() { return ZSTR("cooldownSeconds"); }
    static System::String* LocalClockKey() { return ZSTR("localClock"); }
    static System::String* MessageKey() { return ZSTR("message"); }
    static System::String* CountKey() { return ZSTR("count"); }
    static System::String* ResetTimeKey() { return ZSTR("resetTime"); }

    bool localClock;
    int32_t cooldownSeconds;
    int32_t maxPurchases;
    System::String* message;
    int32_t count;
    System::DateTime resetTime;
};

} // namespace Quenmoor
