#include "Platform/OS/LocalNotifications.h"

#include "Platform/OS/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <utility>

namespace
{
// 1 January 2001 00:00:00 UTC in Unix seconds.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct State
{
    std::vector<OSLocalNotification> scheduled;
    std::vector<OSLocalNotification> received;
    std::vector<std::string> journal;
    bool clockStartSet = false;
    double clockStart = 0;
};

State& GetState()
{
    static State state;
    return state;
}

void Journal(const std::string& line)
{
    GetState().journal.push_back(line);
}

std::string Seconds(double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// The seconds of a repeat interval; 0 for a unit of no fixed length.
double RepeatSeconds(int32_t unit)
{
    switch (unit)
    {
    case kOSCalendarUnitSecond:
        return 1;
    case kOSCalendarUnitMinute:
        return 60;
    case kOSCalendarUnitHour:
        return 3600;
    case kOSCalendarUnitDay:
        return 86400;
    case kOSCalendarUnitWeek:
        return 7 * 86400;
    default:
        return 0;
    }
}
} // namespace

OSNotificationValue OSNotificationValue::String(std::string value)
{
    OSNotificationValue result;
    result.kind = kString;
    result.text = std::move(value);
    return result;
}

OSNotificationValue OSNotificationValue::Int32(int32_t value)
{
    OSNotificationValue result;
    result.kind = kInt32;
    result.integer = value;
    return result;
}

OSNotificationValue OSNotificationValue::Dictionary()
{
    OSNotificationValue result;
    result.kind = kDictionary;
    return result;
}

void OSNotificationValue::AddEntry(OSNotificationValue key, OSNotificationValue value)
{
    elements.push_back(std::move(key));
    elements.push_back(std::move(value));
}

void OSScheduleLocalNotification(const OSLocalNotification& notification)
{
    GetState().scheduled.push_back(notification);
    Journal("schedule " + (notification.hasFireDate ? Seconds(notification.fireDate) : std::string("now")));
}

void OSCancelAllLocalNotifications()
{
    GetState().scheduled.clear();
    Journal("cancel all");
}

int OSScheduledLocalNotificationCount()
{
    return int(GetState().scheduled.size());
}

int OSReceivedLocalNotificationCount()
{
    return int(GetState().received.size());
}

const OSLocalNotification* OSReceivedLocalNotification(int index)
{
    State& state = GetState();
    return index >= 0 && size_t(index) < state.received.size() ? &state.received[size_t(index)] : nullptr;
}

void OSClearReceivedLocalNotifications()
{
    GetState().received.clear();
    Journal("clear received");
}

double OSLocalNotificationClock()
{
    State& state = GetState();
    if (!state.clockStartSet)
    {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        // The real time now stands for the virtual time now, however far the loop has run.
        state.clockStart =
            std::chrono::duration<double>(now).count() - kReferenceDateUnixSeconds - RunLoop::GetVirtualTime();
        state.clockStartSet = true;
    }
    return state.clockStart + RunLoop::GetVirtualTime();
}

int OSDeliverDueLocalNotifications()
{
    State& state = GetState();
    if (state.scheduled.empty())
        return 0;
    const double now = OSLocalNotificationClock();
    int delivered = 0;
    // Earliest first, each pass taking one, so repeats that fall due again
    // within the same turn come in their order too.
    for (;;)
    {
        auto due = state.scheduled.end();
        for (auto it = state.scheduled.begin(); it != state.scheduled.end(); ++it)
        {
            const double fire = it->hasFireDate ? it->fireDate : now;
            if (fire <= now && (due == state.scheduled.end() || fire < (due->hasFireDate ? due->fireDate : now)))
                due = it;
        }
        if (due == state.scheduled.end())
            break;
        OSLocalNotification notification = *due;
        state.received.push_back(notification);
        ++delivered;
        Journal("receive " + (notification.hasFireDate ? Seconds(notification.fireDate) : std::string("now")));
        const double repeat = RepeatSeconds(notification.repeatInterval);
        if (repeat > 0 && notification.hasFireDate)
        {
            // A date far behind the clock comes once, not once per missed interval.
            double next = due->fireDate + repeat;
            if (next <= now)
                next = now + repeat - std::fmod(now - due->fireDate, repeat);
            due->fireDate = next;
        }
        else
            state.scheduled.erase(due);
    }
    return delivered;
}

void OSSetLocalNotificationClockStart(double secondsSince2001)
{
    State& state = GetState();
    state.clockStart = secondsSince2001;
    state.clockStartSet = true;
}

void OSReceiveLocalNotification(const OSLocalNotification& notification)
{
    GetState().received.push_back(notification);
    Journal("receive from outside");
}

std::vector<std::string> OSLocalNotificationJournal()
{
    return GetState().journal;
}

void OSResetLocalNotifications()
{
    GetState() = State{};
}
