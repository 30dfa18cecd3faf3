/*
 * Keeps the notifications that wait for their fire date, hands them over once the clock reaches
 * it, and mirrors the waiting set in a JSON file under the data root. The set is read on first use
 * through Scheduled() and written back after a schedule, cancel, delivery or open. Dates are
 * seconds since 1 January 2001 on a clock that moves with the run loop's virtual time. What
 * arrives goes to the registered handler or, without one, to the received list. One JSON reader
 * and writer serves both payloads and the file, where user info carries its kinds as tags.
 */
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/JsonText.h"
#include "Platform/OS/PlayerClock.h"

#include "Platform/OS/DataRoot.h"
#include "Platform/OS/OSReport.h"
#include "Platform/OS/RunLoop.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// 1 January 2001 00:00:00 UTC in Unix seconds.
constexpr double kReferenceDateUnixSeconds = 978307200.0;

struct State
{
    // Reach this through Scheduled() first: until the file has been read, the vector is empty
    // whatever the file holds.
    std::vector<OSLocalNotification> scheduled;
    std::vector<OSLocalNotification> received;
    std::vector<std::string> journal;
    bool clockStartSet = false;
    // What the clock reads at virtual time 0, in seconds since 2001; it means nothing until
    // clockStartSet is true.
    double clockStart = 0;
    // Set on the first read attempt, whether or not it succeeds, so the file is read at most once
    // until a reset.
    bool scheduledRead = false;
    OSLocalNotificationArrivalHandler arrival = nullptr;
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

// Declared early because the public functions come before the file code that defines them. The
// order for a change is Scheduled(), then the edit, then SaveScheduled().
std::vector<OSLocalNotification>& Scheduled();
void SaveScheduled();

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
    // With 0 the callers treat the notification as a one-off and remove it from the set once it
    // has been delivered or opened.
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

// A dictionary is a flat list of keys and values in turn, so the two pushes must stay together and
// in this order: {"a":1,"b":2} is held as "a", 1, "b", 2.
void OSNotificationValue::AddEntry(OSNotificationValue key, OSNotificationValue value)
{
    elements.push_back(std::move(key));
    elements.push_back(std::move(value));
}

void OSScheduleLocalNotification(const OSLocalNotification& notification)
{
    // Scheduled() loads the saved set before the new one is added; otherwise the save below would
    // replace the file with this single notification.
    Scheduled().push_back(notification);
    SaveScheduled();
    Journal("schedule " + (notification.hasFireDate ? Seconds(notification.fireDate) : std::string("now")));
}

void OSCancelAllLocalNotifications()
{
    Scheduled().clear();
    SaveScheduled();
    Journal("cancel all");
}

int OSScheduledLocalNotificationCount()
{
    return int(Scheduled().size());
}

int OSReceivedLocalNotificationCount()
{
    return int(GetState().received.size());
}

// The pointer leads into the received vector, so it holds only until that list is added to,
// cleared or reset. An index out of range gives null.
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
    // The start is fixed on first use, unless it was set by hand. From then on only virtual time
    // moves the clock, so later changes of the player's clock have no effect on fire dates.
    if (!state.clockStartSet)
    {
        // The player's clock now stands for the virtual time now.
        state.clockStart = OSClockUnixSeconds() - kReferenceDateUnixSeconds - RunLoop::GetVirtualTime();
        state.clockStartSet = true;
    }
    return state.clockStart + RunLoop::GetVirtualTime();
}

namespace
{
// After the scheduled set is settled: the handler may schedule or cancel.
void Arrive(const std::vector<OSLocalNotification>& arrived)
{
    for (const OSLocalNotification& notification : arrived)
    {
        // The handler is looked up for each notification, so one that replaces or removes itself
        // affects the rest of the batch. With a handler set, nothing is put in the received list
        // here.
        if (OSLocalNotificationArrivalHandler handler = GetState().arrival)
            handler(notification);
        else
            OSAddReceivedLocalNotification(notification);
    }
}
} // namespace

void OSSetLocalNotificationArrivalHandler(OSLocalNotificationArrivalHandler handler)
{
    GetState().arrival = handler;
}

void OSAddReceivedLocalNotification(const OSLocalNotification& notification)
{
    GetState().received.push_back(notification);
}

// Works in two stages: it first takes what is due out of the set, or moves it to its next date,
// and saves; only then does it hand over the copies. Returns how many arrived.
int OSDeliverDueLocalNotifications()
{
    State& state = GetState();
    if (Scheduled().empty())
        return 0;
    // Read once, so that all entries are measured against the same instant.
    const double now = OSLocalNotificationClock();
    int delivered = 0;
    std::vector<OSLocalNotification> arrived;
    // Earliest first, each pass taking one, so repeats that fall due again
    // within the same turn come in their order too.
    for (;;)
    {
        auto due = state.scheduled.end();
        for (auto it = state.scheduled.begin(); it != state.scheduled.end(); ++it)
        {
            // An entry without a fire date counts as due right now. With the clock at 40 and
            // entries dated 50, undated and 30, the one at 30 comes first, then the undated one,
            // and 50 stays. The strict comparison below keeps list order between equal dates.
            const double fire = it->hasFireDate ? it->fireDate : now;
            if (fire <= now && (due == state.scheduled.end() || fire < (due->hasFireDate ? due->fireDate : now)))
                due = it;
        }
        if (due == state.scheduled.end())
            break;
        // Copied before the entry is moved on or erased, so the receiver sees the date that fired
        // and not the next one.
        OSLocalNotification notification = *due;
        arrived.push_back(notification);
        ++delivered;
        Journal("receive " + (notification.hasFireDate ? Seconds(notification.fireDate) : std::string("now")));
        const double repeat = RepeatSeconds(notification.repeatInterval);
        if (repeat > 0 && notification.hasFireDate)
        {
            // A date far behind the clock comes once, not once per missed interval.
            double next = due->fireDate + repeat;
            // Skips the missed intervals but keeps the rhythm of the original date. For a date of
            // 100 repeating every 60 with the clock at 250, 160 is past, so next is 250 + 60 -
            // fmod(150, 60) = 280, which is 100 + 3 * 60. The result lies after now, so the entry
            // is not picked again in this call and the loop ends.
            if (next <= now)
                next = now + repeat - std::fmod(now - due->fireDate, repeat);
            due->fireDate = next;
        }
        else
            state.scheduled.erase(due);
    }
    // Nothing is written in a turn where nothing was due, so this can be called often without
    // touching the disk.
    if (delivered > 0)
        SaveScheduled();
    Arrive(arrived);
    return delivered;
}

// Takes one notification as if the user had opened it, without asking whether its date has come.
// The earliest dated entry is chosen; an undated one only when no entry has a date. False means
// the set was empty.
bool OSOpenScheduledLocalNotification()
{
    State& state = GetState();
    if (Scheduled().empty())
        return false;
    auto first = state.scheduled.begin();
    for (auto it = state.scheduled.begin(); it != state.scheduled.end(); ++it)
        if (it->hasFireDate && (!first->hasFireDate || it->fireDate < first->fireDate))
            first = it;
    // The copy is made before the date moves on, and it outlives the erase below.
    const std::vector<OSLocalNotification> arrived{*first};
    Journal("open " + (first->hasFireDate ? Seconds(first->fireDate) : std::string("now")));
    const double repeat = RepeatSeconds(first->repeatInterval);
    // Moves on by exactly one interval and does not look at the clock: a date of 100 repeating
    // every 60 becomes 160.
    if (repeat > 0 && first->hasFireDate)
        first->fireDate += repeat;
    else
        state.scheduled.erase(first);
    SaveScheduled();
    Arrive(arrived);
    return true;
}

namespace
{
// A recursive-descent reader over the whole text. The position is the next unread byte, and a
// method that succeeds leaves it just past what it read. After a false the parse is given up, so
// outputs may be half filled and must be dropped. It keeps a reference, so the text has to outlive
// the parser.
struct PayloadParser
{
    const std::string& text;
    size_t at = 0;
    std::string error;

    void SkipSpace()
    {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
            ++at;
    }
    bool Fail(const std::string& reason)
    {
        // The first reason is kept, as it is nearest to the cause.
        if (error.empty())
            error = reason + " at byte " + std::to_string(at);
        return false;
    }
    // Must be called with the position on the opening quote, which it skips unchecked. Decoded
    // text is appended to out, so out should start empty.
    bool String(std::string& out)
    {
        ++at; // the opening quote
        while (at < text.size())
        {
            const char c = text[at++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a string");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            // The decoder works on pointers and moves the cursor past what it used, so the
            // position is worked out again from it before the result is looked at. A truncated
            // escape leaves the loop and is reported as an unterminated string.
            const char* cursor = text.data() + at;
            const jsontext::EscapeResult escape = jsontext::DecodeEscape(cursor, text.data() + text.size(), out);
            at = size_t(cursor - text.data());
            if (escape == jsontext::EscapeResult::kTruncated)
                break;
            if (escape == jsontext::EscapeResult::kBadHex)
                return Fail("bad \\u escape");
            if (escape == jsontext::EscapeResult::kUnpairedSurrogate)
                return Fail("unpaired surrogate");
            if (escape == jsontext::EscapeResult::kBadEscape)
                return Fail("bad escape");
        }
        return Fail("unterminated string");
    }
    // Gathers every character that could belong to a number and lets the C conversions judge the
    // whole. "1-2" is gathered in full, but strtod stops at the second sign, so it is refused.
    bool Number(OSNotificationValue& out)
    {
        const size_t start = at;
        bool real = false;
        if (at < text.size() && text[at] == '-')
            ++at;
        while (at < text.size())
        {
            const char c = text[at];
            if (c >= '0' && c <= '9')
                ++at;
            else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')
            {
                real = true;
                ++at;
            }
            else
                break;
        }
        const std::string digits = text.substr(start, at - start);
        if (digits.empty() || digits == "-")
            return Fail("bad number");
        char* end = nullptr;
        errno = 0;
        // Picks the narrowest kind that fits: 2147483647 becomes kInt32 and 2147483648 becomes
        // kInt64. 9223372036854775808 overflows strtoll, which sets errno, and falls through to be
        // read as a double.
        if (!real)
        {
            const long long value = std::strtoll(digits.c_str(), &end, 10);
            if (errno == 0 && end != nullptr && *end == '\0')
            {
                if (value >= INT32_MIN && value <= INT32_MAX)
                    out = OSNotificationValue::Int32(int32_t(value));
                else
                {
                    out.kind = OSNotificationValue::kInt64;
                    out.integer = value;
                }
                return true;
            }
            errno = 0;
        }
        const double value = std::strtod(digits.c_str(), &end);
        // An exponent too large, as in 1e999, gives infinity and is refused here.
        if (end == nullptr || *end != '\0' || !std::isfinite(value))
            return Fail("bad number");
        out.kind = OSNotificationValue::kDouble;
        out.real = value;
        return true;
    }
    bool Value(OSNotificationValue& out, int depth)
    {
        SkipSpace();
        if (at >= text.size())
            return Fail("missing value");
        const char c = text[at];
        if (c == '{' || c == '[')
        {
            // The outermost container has depth 0, so at most kNotificationPayloadMaxDepth
            // containers can be nested. The limit also bounds the recursion of this method and of
            // those that later walk the value.
            if (depth >= kNotificationPayloadMaxDepth)
                return Fail("nested deeper than " + std::to_string(kNotificationPayloadMaxDepth));
            const bool object = c == '{';
            out = object ? OSNotificationValue::Dictionary() : OSNotificationValue();
            if (!object)
                out.kind = OSNotificationValue::kArray;
            ++at;
            SkipSpace();
            // The empty container is handled before the loop, because the loop expects an element
            // or a key first. For the same reason a trailing comma is refused: after the comma in
            // [1,] a value must follow.
            if (at < text.size() && text[at] == (object ? '}' : ']'))
            {
                ++at;
                return true;
            }
            for (;;)
            {
                if (object)
                {
                    SkipSpace();
                    if (at >= text.size() || text[at] != '"')
                        return Fail("expected a key");
                    OSNotificationValue key;
                    if (!String(key.text))
                        return false;
                    SkipSpace();
                    if (at >= text.size() || text[at] != ':')
                        return Fail("expected ':'");
                    ++at;
                    OSNotificationValue value;
                    if (!Value(value, depth + 1))
                        return false;
                    out.AddEntry(std::move(key), std::move(value));
                }
                else
                {
                    OSNotificationValue element;
                    if (!Value(element, depth + 1))
                        return false;
                    out.elements.push_back(std::move(element));
                }
                SkipSpace();
                if (at < text.size() && text[at] == ',')
                {
                    ++at;
                    continue;
                }
                if (at < text.size() && text[at] == (object ? '}' : ']'))
                {
                    ++at;
                    return true;
                }
                return Fail(object ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
        if (c == '"')
        {
            // Only the text is filled in, so the kind is the one a new value starts with.
            out = OSNotificationValue();
            return String(out.text);
        }
        // compare() cuts its range at the end of the text, so a short tail such as "tr" simply
        // does not match.
        if (text.compare(at, 4, "true") == 0 || text.compare(at, 5, "false") == 0)
        {
            out = OSNotificationValue();
            out.kind = OSNotificationValue::kBoolean;
            out.integer = text[at] == 't' ? 1 : 0;
            at += text[at] == 't' ? 4 : 5;
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return Number(out);
        return Fail(text.compare(at, 4, "null") == 0 ? "null has no notification kind" : "unexpected character");
    }
};

void FormatString(const std::string& text, std::string& out)
{
    out += '"';
    for (const char c : text)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
        {
            out += '\\';
            out += c;
        }
        else if (byte < 0x20)
        {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", unsigned(byte));
            out += escape;
        }
        else
            out += c;
    }
    out += '"';
}

void Format(const OSNotificationValue& value, std::string& out, int depth)
{
    // What no parser would read back is cut off where it would nest too deep.
    if (depth > kNotificationPayloadMaxDepth)
    {
        out += "0";
        return;
    }
    char number[64];
    switch (value.kind)
    {
    case OSNotificationValue::kString:
    case OSNotificationValue::kData:
        FormatString(value.text, out);
        return;
    case OSNotificationValue::kBoolean:
        out += value.integer != 0 ? "true" : "false";
        return;
    case OSNotificationValue::kInt32:
    case OSNotificationValue::kInt64:
        out += std::to_string(value.integer);
        return;
    case OSNotificationValue::kFloat:
    case OSNotificationValue::kDouble:
    case OSNotificationValue::kDate:
        // JSON has no way to write infinity or NaN, so they become 0, which reads back as an
        // integer.
        if (!std::isfinite(value.real))
        {
            out += "0";
            return;
        }
        // 17 significant digits are enough for any double to read back as the same value. A whole
        // value such as 5 prints as "5" and gets ".0", or Number() would take it for an integer.
        std::snprintf(number, sizeof(number), "%.17g", value.real);
        out += number;
        // A whole double stays a double when read back.
        if (std::strpbrk(number, ".eE") == nullptr)
            out += ".0";
        return;
    case OSNotificationValue::kArray:
        out += '[';
        for (size_t i = 0; i < value.elements.size(); ++i)
        {
            if (i > 0)
                out += ',';
            Format(value.elements[i], out, depth + 1);
        }
        out += ']';
        return;
    case OSNotificationValue::kDictionary:
        out += '{';
        // Steps by key and value; the bound leaves out a last key that has no value.
        for (size_t i = 0; i + 1 < value.elements.size(); i += 2)
        {
            if (i > 0)
                out += ',';
            const OSNotificationValue& key = value.elements[i];
            FormatString(key.kind == OSNotificationValue::kString ? key.text : std::string(), out);
            out += ':';
            Format(value.elements[i + 1], out, depth + 1);
        }
        out += '}';
        return;
    default:
        out += "0";
        return;
    }
}
} // namespace

bool ParseNotificationPayload(const std::string& text, OSNotificationValue& out, std::string& error)
{
    PayloadParser parser{text, 0, std::string()};
    OSNotificationValue value;
    parser.SkipSpace();
    // Checked here because Value() would accept any kind at the top level, while a payload has to
    // be an object.
    if (parser.at >= text.size() || text[parser.at] != '{')
    {
        error = "a payload is a JSON object";
        return false;
    }
    if (!parser.Value(value, 0))
    {
        error = parser.error;
        return false;
    }
    parser.SkipSpace();
    // Trailing white space is allowed, which the saved file needs, as it ends in a newline.
    if (parser.at != text.size())
    {
        error = "text after the payload at byte " + std::to_string(parser.at);
        return false;
    }
    // The caller's value is touched only on success.
    out = std::move(value);
    return true;
}

std::string FormatNotificationPayload(const OSNotificationValue& value)
{
    std::string out;
    Format(value, out, 0);
    return out;
}

void OSSetLocalNotificationClockStart(double secondsSince2001)
{
    State& state = GetState();
    // The given time stands for virtual time 0, not for the moment of the call: set to 1000 when
    // virtual time is already 5, the clock reads 1005.
    state.clockStart = secondsSince2001;
    state.clockStartSet = true;
}

void OSReceiveLocalNotification(const OSLocalNotification& notification)
{
    // Goes straight to the handler or the received list; the waiting set and its file are not
    // involved.
    Journal("receive from outside");
    Arrive({notification});
}

std::vector<std::string> OSLocalNotificationJournal()
{
    return GetState().journal;
}

void OSResetLocalNotifications()
{
    // Forgets the handler, the clock start and the journal as well. The file is left alone, and
    // since scheduledRead is false again, the next use reads it back in.
    GetState() = State{};
}

namespace
{
std::string ScheduledPath()
{
    return PlatformGetDataRoot() + "/LocalNotifications/scheduled.json";
}

// The file keeps every kind: each value is [kind, payload], a dictionary's
// payload its keys and values in turn.
OSNotificationValue Typed(const OSNotificationValue& value, int depth)
{
    // JSON alone would lose kinds: a date looks like any double, and data like any string. {"a":1}
    // is kept as [kDictionary, [[kString, "a"], [kInt32, 1]]].
    OSNotificationValue pair;
    pair.kind = OSNotificationValue::kArray;
    pair.elements.push_back(OSNotificationValue::Int32(value.kind));
    OSNotificationValue payload = value;
    if (value.kind == OSNotificationValue::kArray || value.kind == OSNotificationValue::kDictionary)
    {
        payload = OSNotificationValue();
        payload.kind = OSNotificationValue::kArray;
        // Each level of the value takes two levels of arrays in the file, the pair and its
        // payload, so only half the parser's depth is available. A container at the limit is
        // written without its elements.
        if (depth < kNotificationPayloadMaxDepth / 2)
            for (const OSNotificationValue& element : value.elements)
                payload.elements.push_back(Typed(element, depth + 1));
    }
    else if (value.kind == OSNotificationValue::kDate)
        payload.kind = OSNotificationValue::kDouble;
    else if (value.kind == OSNotificationValue::kData)
        payload.kind = OSNotificationValue::kString;
    pair.elements.push_back(std::move(payload));
    return pair;
}

// The reverse of Typed(). The tag decides the kind and the payload has to suit it; one bad element
// anywhere makes the whole value false. What out holds after a false is unfinished and must not be
// used.
bool Untyped(const OSNotificationValue& pair, OSNotificationValue& out)
{
    if (pair.kind != OSNotificationValue::kArray || pair.elements.size() != 2 ||
        pair.elements[0].kind != OSNotificationValue::kInt32)
        return false;
    const int64_t kind = pair.elements[0].integer;
    const OSNotificationValue& payload = pair.elements[1];
    out = OSNotificationValue();
    out.kind = int32_t(kind);
    switch (kind)
    {
    case OSNotificationValue::kString:
    case OSNotificationValue::kData:
        if (payload.kind != OSNotificationValue::kString)
            return false;
        out.text = payload.text;
        return true;
    case OSNotificationValue::kBoolean:
    case OSNotificationValue::kInt32:
    case OSNotificationValue::kInt64:
        // The parser picks integer kinds by size, so a kInt64 of 5 comes back with a kInt32
        // payload. That is why the payload's own kind may differ from the tag.
        if (payload.kind != OSNotificationValue::kInt32 && payload.kind != OSNotificationValue::kInt64 &&
            payload.kind != OSNotificationValue::kBoolean)
            return false;
        out.integer = kind == OSNotificationValue::kInt32     ? int64_t(int32_t(payload.integer))
                      : kind == OSNotificationValue::kBoolean ? int64_t(payload.integer != 0)
                                                              : payload.integer;
        return true;
    case OSNotificationValue::kFloat:
    case OSNotificationValue::kDouble:
    case OSNotificationValue::kDate:
        if (payload.kind == OSNotificationValue::kDouble)
            out.real = payload.real;
        else if (payload.kind == OSNotificationValue::kInt32 || payload.kind == OSNotificationValue::kInt64)
            out.real = double(payload.integer);
        else
            return false;
        return true;
    case OSNotificationValue::kArray:
    case OSNotificationValue::kDictionary:
        // Keys and values alternate in the payload, so a dictionary with an odd count is refused.
        if (payload.kind != OSNotificationValue::kArray ||
            (kind == OSNotificationValue::kDictionary && payload.elements.size() % 2 != 0))
            return false;
        for (const OSNotificationValue& element : payload.elements)
        {
            OSNotificationValue converted;
            if (!Untyped(element, converted))
                return false;
            out.elements.push_back(std::move(converted));
        }
        return true;
    default:
        return false;
    }
}

const OSNotificationValue* Field(const OSNotificationValue& object, const char* key)
{
    // With duplicate keys the first one wins. The bound also makes this usable on a value that is
    // no dictionary, so the caller may look fields up first and check the kind afterwards.
    for (size_t i = 0; i + 1 < object.elements.size(); i += 2)
        if (object.elements[i].text == key)
            return &object.elements[i + 1];
    return nullptr;
}

std::string FormatScheduled(const std::vector<OSLocalNotification>& scheduled)
{
    OSNotificationValue list;
    list.kind = OSNotificationValue::kArray;
    for (const OSLocalNotification& notification : scheduled)
    {
        OSNotificationValue entry = OSNotificationValue::Dictionary();
        // Optional fields are left out rather than written empty; on reading, their absence is
        // what leaves the matching has-flag unset. The field names must match those in
        // OSParseScheduledLocalNotifications.
        if (notification.hasFireDate)
        {
            OSNotificationValue date;
            date.kind = OSNotificationValue::kDouble;
            date.real = notification.fireDate;
            entry.AddEntry(OSNotificationValue::String("fireDate"), date);
        }
        entry.AddEntry(OSNotificationValue::String("repeatInterval"),
                       OSNotificationValue::Int32(notification.repeatInterval));
        if (notification.hasAlertBody)
            entry.AddEntry(OSNotificationValue::String("alertBody"),
                           OSNotificationValue::String(notification.alertBody));
        entry.AddEntry(OSNotificationValue::String("badge"), OSNotificationValue::Int32(notification.badgeNumber));
        if (notification.hasUserInfo)
            entry.AddEntry(OSNotificationValue::String("userInfo"), Typed(notification.userInfo, 0));
        list.elements.push_back(std::move(entry));
    }
    OSNotificationValue file = OSNotificationValue::Dictionary();
    file.AddEntry(OSNotificationValue::String("scheduled"), std::move(list));
    return FormatNotificationPayload(file) + "\n";
}

std::vector<OSLocalNotification>& Scheduled()
{
    State& state = GetState();
    if (state.scheduledRead)
        return state.scheduled;
    // Set before the attempt, so a missing or unreadable file is not tried again on each call. A
    // missing file is normal and gives an empty set without a warning.
    state.scheduledRead = true;
    FILE* file = std::fopen(ScheduledPath().c_str(), "rb");
    if (file == nullptr)
        return state.scheduled;
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    std::string error;
    // A refused file leaves the set empty, and the next save then replaces that file.
    if (!OSParseScheduledLocalNotifications(text, state.scheduled, error))
        ReportFromOS(OSReportKind::kWarning, "Local notifications: " + ScheduledPath() + " skipped: " + error);
    return state.scheduled;
}

// Written whole and renamed over the old file.
void SaveScheduled()
{
    // Without a data root nothing is saved, and the set lives on in memory only.
    if (!PlatformEnsureDataRoot())
        return;
    // The folder may exist already, so the result of mkdir is not checked; a real failure shows
    // when the file is opened.
    const std::string folder = PlatformGetDataRoot() + "/LocalNotifications";
    ::mkdir(folder.c_str(), 0700);
    const std::string path = ScheduledPath();
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
    {
        ReportFromOS(OSReportKind::kWarning, "Local notifications: cannot write " + temporary);
        return;
    }
    const std::string text = FormatScheduled(GetState().scheduled);
    // The flush brings write errors out before the rename. If either step fails, the rename is
    // skipped and the old file stays as it was.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
    std::fclose(file);
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0)
        ReportFromOS(OSReportKind::kWarning, "Local notifications: cannot replace " + path);
}
} // namespace

bool OSParseScheduledLocalNotifications(const std::string& text, std::vector<OSLocalNotification>& out,
                                        std::string& error)
{
    // Emptied first, so a refused text leaves an empty list and not the caller's old entries.
    out.clear();
    OSNotificationValue file;
    if (!ParseNotificationPayload(text, file, error))
        return false;
    const OSNotificationValue* list = Field(file, "scheduled");
    if (list == nullptr || list->kind != OSNotificationValue::kArray)
    {
        error = "no \"scheduled\" list";
        return false;
    }
    for (const OSNotificationValue& entry : list->elements)
    {
        OSLocalNotification notification;
        const OSNotificationValue* fireDate = Field(entry, "fireDate");
        const OSNotificationValue* repeat = Field(entry, "repeatInterval");
        const OSNotificationValue* body = Field(entry, "alertBody");
        const OSNotificationValue* badge = Field(entry, "badge");
        const OSNotificationValue* userInfo = Field(entry, "userInfo");
        // Once one field has the wrong kind, the remaining checks are skipped and the entry is
        // dropped. A field that is missing is no error and keeps its default.
        bool good = entry.kind == OSNotificationValue::kDictionary;
        if (good && fireDate != nullptr)
        {
            // A whole number is accepted as well, so a date written as 100 works like 100.0.
            good = fireDate->kind == OSNotificationValue::kDouble || fireDate->kind == OSNotificationValue::kInt32 ||
                   fireDate->kind == OSNotificationValue::kInt64;
            notification.hasFireDate = true;
            notification.fireDate =
                fireDate->kind == OSNotificationValue::kDouble ? fireDate->real : double(fireDate->integer);
        }
        if (good && repeat != nullptr)
        {
            good = repeat->kind == OSNotificationValue::kInt32;
            notification.repeatInterval = int32_t(repeat->integer);
        }
        if (good && body != nullptr)
        {
            good = body->kind == OSNotificationValue::kString;
            notification.hasAlertBody = true;
            notification.alertBody = body->text;
        }
        if (good && badge != nullptr)
        {
            good = badge->kind == OSNotificationValue::kInt32;
            notification.badgeNumber = int32_t(badge->integer);
        }
        if (good && userInfo != nullptr)
        {
            // User info must be a dictionary at the top, even though Untyped() can restore any
            // kind.
            good = Untyped(*userInfo, notification.userInfo) &&
                   notification.userInfo.kind == OSNotificationValue::kDictionary;
            notification.hasUserInfo = true;
        }
        // One entry that cannot be read is left out; the others stay.
        if (good)
            out.push_back(std::move(notification));
    }
    return true;
}
