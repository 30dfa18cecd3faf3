#pragma once
// The application's local notifications. A scheduled notification waits for
// its fire date (seconds since 1 January 2001 UTC); once the clock passes it
// the notification is received: it joins the received list, in arrival
// order, until the application clears the list. The clock is the run loop's
// virtual one counted from a start instant (the real time of first use
// unless a test sets it), and the application's run loop delivers what is
// due once per turn. Every call is written to a journal tests read. Main
// thread only.
#include <cstdint>
#include <string>
#include <vector>

// A property-list value of a notification's user information. The kind is
// a plain code so that values from outside can carry one nobody knows.
struct OSNotificationValue
{
    enum Kind : int32_t
    {
        kString = 0,
        kBoolean = 1,
        kInt32 = 2,
        kInt64 = 3,
        kFloat = 4,
        kDouble = 5,
        kDate = 6, // seconds since 1 January 2001 UTC in `real`
        kData = 7, // bytes in `text`
        kArray = 8,
        kDictionary = 9, // key, value, key, value ... in `elements`
    };

    int32_t kind = kString;
    std::string text;
    int64_t integer = 0; // booleans are 0 or 1
    double real = 0;
    std::vector<OSNotificationValue> elements;

    static OSNotificationValue String(std::string value);
    static OSNotificationValue Int32(int32_t value);
    static OSNotificationValue Dictionary();
    // A dictionary's entry (any key kind: platform data may hold any).
    void AddEntry(OSNotificationValue key, OSNotificationValue value);
    int EntryCount() const { return kind == kDictionary ? int(elements.size() / 2) : 0; }
};

struct OSLocalNotification
{
    bool hasFireDate = false;
    double fireDate = 0;        // seconds since 1 January 2001 UTC
    int32_t repeatInterval = 0; // calendar-unit code; 0 fires once
    bool hasAlertBody = false;
    std::string alertBody;
    int32_t badgeNumber = 0;
    bool hasUserInfo = false;
    OSNotificationValue userInfo; // a dictionary when set
};

// Calendar units the repeat interval names (the ones of a fixed length
// repeat; any other code fires once).
constexpr int32_t kOSCalendarUnitDay = 16;
constexpr int32_t kOSCalendarUnitHour = 32;
constexpr int32_t kOSCalendarUnitMinute = 64;
constexpr int32_t kOSCalendarUnitSecond = 128;
constexpr int32_t kOSCalendarUnitWeek = 256;

// Copies the notification into the scheduled set; one without a fire date
// is due at once.
void OSScheduleLocalNotification(const OSLocalNotification& notification);
void OSCancelAllLocalNotifications();
int OSScheduledLocalNotificationCount();

int OSReceivedLocalNotificationCount();
// Null outside the list.
const OSLocalNotification* OSReceivedLocalNotification(int index);
void OSClearReceivedLocalNotifications();

// Where arrivals go (the due, the opened and those from outside): the
// handler takes each once the scheduled set is settled and adds it to the
// received list itself (OSAddReceivedLocalNotification); null, the default,
// adds them at once. The application sets it while it runs.
using OSLocalNotificationArrivalHandler = void (*)(const OSLocalNotification& notification);
void OSSetLocalNotificationArrivalHandler(OSLocalNotificationArrivalHandler handler);
void OSAddReceivedLocalNotification(const OSLocalNotification& notification);

// Seconds since 1 January 2001 UTC on the virtual clock.
double OSLocalNotificationClock();
// Moves every scheduled notification whose fire date the clock reached into
// the received list, earliest first; a repeating one is scheduled again one
// interval later. The number received.
int OSDeliverDueLocalNotifications();

// The user opened the notification that fires first (the replay's
// "notification open"): it is received now, ahead of its date; a repeating
// one stays scheduled for its next date. False when nothing is scheduled.
bool OSOpenScheduledLocalNotification();

// Remote-notification payloads as they travel: a JSON object. Objects
// become dictionaries, arrays arrays, strings strings, true and false
// booleans, whole numbers 32-bit integers (64-bit past that range) and the
// rest doubles. Null, nesting deeper than kNotificationPayloadMaxDepth, bad
// escapes or text after the object are refused with the reason.
constexpr int kNotificationPayloadMaxDepth = 64;
bool ParseNotificationPayload(const std::string& text, OSNotificationValue& out, std::string& error);
// The JSON text of a value (dates as seconds, data as a string of its
// bytes); parses back to the same tree for strings, numbers, arrays and
// dictionaries with string keys.
std::string FormatNotificationPayload(const OSNotificationValue& value);

// The scheduled notifications are kept in "LocalNotifications/scheduled.json"
// under the data root (written whole and renamed over the old file) and
// read again at the first use after start-up or a reset. Its reader: an
// entry it cannot read is left out; false, with the reason, for a file
// that is no such list.
bool OSParseScheduledLocalNotifications(const std::string& text, std::vector<OSLocalNotification>& out,
                                        std::string& error);

// Tests (a reset forgets the memory, not the file): the instant virtual time 0 stands for (unset, the real time at the
// first reading of the clock stands for the virtual time then); the arrival of a
// notification from outside (as the system hands one over); the journal;
// forget everything.
void OSSetLocalNotificationClockStart(double secondsSince2001);
void OSReceiveLocalNotification(const OSLocalNotification& notification);
std::vector<std::string> OSLocalNotificationJournal();
void OSResetLocalNotifications();
