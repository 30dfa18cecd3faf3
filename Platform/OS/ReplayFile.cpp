/*
 * Turns a line-based text script of app events into a ReplayFile and prints single input events
 * back in the same syntax. LoadReplayFile reads the bytes, ParseReplayFile resets the result, and
 * ParseInto tries each line as view, lifecycle, launch options, pin and input line in that order.
 * The line parsers give a reason for a failure, ParseInto adds path and line number, and the first
 * bad line ends the parse. The phase and key tables serve both directions, so parsing and printing
 * stay in step.
 */
#include "Platform/OS/ReplayFile.h"

#include "Platform/OS/Device.h"
#include "Platform/OS/GameControllers.h"
#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/PlayerClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{
// The parser recognises just the events in this list, by their LifecycleEventName; one left out
// would be refused as an unknown event.
constexpr LifecycleEvent kLifecycleEvents[] = {
    LifecycleEvent::kWillResignActive,    LifecycleEvent::kDidBecomeActive,         LifecycleEvent::kDidEnterBackground,
    LifecycleEvent::kWillEnterForeground, LifecycleEvent::kDidReceiveMemoryWarning, LifecycleEvent::kWillTerminate,
};

// Each name's position is the phase number stored in the event. The empty entry at 2 holds a
// number without a name, so "ended" stays 3; reordering would change both parsing and printing.
const char* const kTouchPhases[] = {"began", "moved", "", "ended", "cancelled"};
const char* const kMousePhases[] = {"down", "move", "", "up"};
const char* const kWindowKeys[] = {"left", "right", "up", "down", "escape"};

// Digits only, and at most 18 of them, so stoull cannot overflow or throw. Zero is refused because
// frames count from 1; "007" gives 7.
bool ParseFrame(const std::string& text, uint64_t& value)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoull(text);
    return value > 0;
}

bool ParseFloat(const std::string& text, float& value)
{
    if (text.empty() || text.size() > 32)
        return false;
    char* end = nullptr;
    // Underflow is fine (a tiny value); overflow shows as infinity.
    const double parsed = std::strtod(text.c_str(), &end);
    // The end check refuses trailing text such as "1.5x". strtod also accepts "nan" and "inf", and
    // 1e39 fits a double but not a float, so both range tests are needed before the narrowing.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > double(std::numeric_limits<float>::max()))
        return false;
    value = float(parsed);
    return true;
}

// limit is exclusive: with 128, "127" passes and "128" fails. Nine digits at most keep atoi within
// int. value is overwritten even when the limit refuses it.
bool ParseSmallInt(const std::string& text, int limit, int& value)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return value < limit;
}

// Well-formed UTF-8 without overlong forms, surrogates or controls below
// space (tabs excepted).
bool IsValidText(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80)
        {
            if ((c < 0x20 && c != '\t') || c == 0x7f)
                return false;
            ++i;
            continue;
        }
        // The lead byte gives the length and the top bits. For C3 A9 the length is 2 and code
        // starts as 3; the next byte adds 0x29, giving (3 << 6) | 0x29 = 0xE9.
        int length = 0;
        uint32_t code = 0;
        if ((c & 0xe0) == 0xc0)
            length = 2, code = c & 0x1f;
        else if ((c & 0xf0) == 0xe0)
            length = 3, code = c & 0x0f;
        else if ((c & 0xf8) == 0xf0)
            length = 4, code = c & 0x07;
        else
            return false;
        if (i + size_t(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            if ((next & 0xc0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Indexed by length: the smallest code that needs that many bytes. C0 AF decodes to 0x2F,
        // below 0x80, and is refused as an overlong form.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        i += size_t(length);
    }
    return true;
}

// What a line is printed as in a message: control bytes and overlong text
// do not reach the terminal.
std::string Shown(const std::string& text)
{
    std::string shown;
    for (const char c : text.substr(0, 64))
        shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return shown;
}

// Eight words suffice: the longest form with a fixed count has 6, so a line with too many still
// shows a wrong count. Typed text and payloads are cut from the raw line instead, because
// splitting here loses their spacing.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word && words.size() < 8)
        words.push_back(word);
    return words;
}

// Nine significant digits bring a float back exactly when ParseFloat reads it: 0.1f prints as
// 0.100000001.
std::string FormatFloat(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", double(value));
    return buffer;
}

// An input line; false with the reason when it cannot be used.
bool ParseInputLine(const std::string& line, const std::vector<std::string>& words, ReplayInputEvent& event,
                    std::string& reason)
{
    // Needs at least two words, which ParseInto has checked. The branches test the word count
    // before they index further, then fill index, phase, values or text as the kind requires. The
    // event is complete only when the result is true.
    const std::string& kind = words[1];
    const size_t count = words.size();
    if (kind == "touch")
    {
        event.kind = ReplayInputKind::kTouch;
        if (count != 6)
        {
            reason = "expected \"<frame> touch <finger> <phase> <x> <y>\"";
            return false;
        }
        if (!ParseSmallInt(words[2], 128, event.index))
        {
            reason = "finger \"" + Shown(words[2]) + "\" is not 0 to 127";
            return false;
        }
        event.phase = -1;
        for (int phase = 0; phase < 5; ++phase)
            if (kTouchPhases[phase][0] != '\0' && words[3] == kTouchPhases[phase])
                event.phase = phase;
        if (event.phase < 0)
        {
            reason = "unknown touch phase \"" + Shown(words[3]) + "\"";
            return false;
        }
        if (!ParseFloat(words[4], event.values[0]) || !ParseFloat(words[5], event.values[1]))
        {
            reason = "coordinates are not finite numbers";
            return false;
        }
        return true;
    }
    if (kind == "type")
    {
        event.kind = ReplayInputKind::kType;
        // The first "type" in the line is the keyword, since just a frame number precedes it. One
        // separator is skipped and the rest is kept, so further spaces before the text belong to
        // it.
        const size_t start = line.find("type") + 4;
        event.text = start < line.size() ? line.substr(start + 1) : std::string();
        if (event.text.empty() || event.text.size() > kReplayTextLimit || !IsValidText(event.text))
        {
            reason =
                "typed text is empty, longer than " + std::to_string(kReplayTextLimit) + " bytes or not UTF-8 text";
            return false;
        }
        return true;
    }
    if (kind == "done" || kind == "cancel")
    {
        event.kind = kind == "done" ? ReplayInputKind::kDone : ReplayInputKind::kCancel;
        if (count != 2)
        {
            reason = "expected \"<frame> " + kind + "\"";
            return false;
        }
        return true;
    }
    if (kind == "accel" || kind == "gyro")
    {
        const bool accel = kind == "accel";
        event.kind = accel ? ReplayInputKind::kAcceleration : ReplayInputKind::kGyro;
        const size_t expected = accel ? 6 : 5;
        // A wrong count clears good, so the loop does not index past the words. For accel,
        // values[0] is t and x, y, z follow in 1 to 3; for gyro x, y, z start at 0.
        bool good = count == expected;
        for (size_t i = 2; good && i < expected; ++i)
            good = ParseFloat(words[i], event.values[i - 2]);
        if (!good || (accel && event.values[0] < 0.0f))
        {
            reason = accel ? "expected \"<frame> accel <t> <x> <y> <z>\", finite, t not negative"
                           : "expected \"<frame> gyro <x> <y> <z>\", finite";
            return false;
        }
        return true;
    }
    if (kind == "controller")
    {
        if (count < 4 || !ParseSmallInt(words[2], kMaxControllers, event.index))
        {
            reason = "expected \"<frame> controller <0..3> ...\"";
            return false;
        }
        // phase is 1 for extended and 0 for basic. A connect or disconnect line of another shape
        // falls through to the element lookup below.
        if (words[3] == "connect" && count == 5 && (words[4] == "extended" || words[4] == "basic"))
        {
            event.kind = ReplayInputKind::kControllerConnect;
            event.phase = words[4] == "extended" ? 1 : 0;
            return true;
        }
        if (words[3] == "disconnect" && count == 4)
        {
            event.kind = ReplayInputKind::kControllerDisconnect;
            return true;
        }
        event.kind = ReplayInputKind::kControllerElement;
        // Here phase holds the element number, negative when the name is unknown. The count is
        // tested before words[4] is read.
        event.phase = ControllerElementFromName(words[3]);
        if (event.phase < 0 || count != 5 || !ParseFloat(words[4], event.values[0]) || event.values[0] < -1.0f ||
            event.values[0] > 1.0f)
        {
            reason = "unknown controller element or value outside -1..1";
            return false;
        }
        return true;
    }
    if (kind == "orientation" || kind == "audioroute")
    {
        const bool orientation = kind == "orientation";
        event.kind = orientation ? ReplayInputKind::kDeviceOrientation : ReplayInputKind::kAudioRouteChange;
        // Exclusive limits: 5 admits orientations up to 4 and 9 admits routes up to 8.
        // ParseSmallInt takes 0, so orientation needs its own lower bound.
        if (count != 3 || !ParseSmallInt(words[2], orientation ? 5 : 9, event.index) ||
            (orientation && event.index < 1))
        {
            reason = orientation ? "expected \"<frame> orientation <1..4>\"" : "expected \"<frame> audioroute <0..8>\"";
            return false;
        }
        return true;
    }
    if (kind == "notification")
    {
        if (count == 3 && words[2] == "open")
        {
            event.kind = ReplayInputKind::kNotificationOpen;
            return true;
        }
        const size_t start = line.find("remote");
        if (count < 4 || words[2] != "remote" || start == std::string::npos)
        {
            reason = "expected \"<frame> notification open\" or \"<frame> notification remote <payload>\"";
            return false;
        }
        event.kind = ReplayInputKind::kRemoteNotification;
        // A fourth word exists, so the search finds the start of the payload, which runs to the
        // end of the line with its inner spacing. The parse below is a check; the event keeps the
        // text.
        event.text = line.substr(line.find_first_not_of(" \t", start + 6));
        OSNotificationValue payload;
        std::string why;
        if (event.text.size() > kReplayTextLimit || !ParseNotificationPayload(event.text, payload, why))
        {
            reason = "remote payload longer than " + std::to_string(kReplayTextLimit) + " bytes or no JSON object (" +
                     why + ")";
            return false;
        }
        return true;
    }
    if (kind == "window")
    {
        if (count == 6 && words[2] == "mouse")
        {
            event.kind = ReplayInputKind::kWindowMouse;
            event.phase = -1;
            for (int phase = 0; phase < 4; ++phase)
                if (kMousePhases[phase][0] != '\0' && words[3] == kMousePhases[phase])
                    event.phase = phase;
            // Window pixels: SDL carries them as integers.
            if (event.phase >= 0 && ParseFloat(words[4], event.values[0]) && ParseFloat(words[5], event.values[1]) &&
                event.values[0] >= 0.0f && event.values[0] <= 65535.0f && event.values[1] >= 0.0f &&
                event.values[1] <= 65535.0f)
                return true;
        }
        else if (count == 4 && words[2] == "key")
        {
            event.kind = ReplayInputKind::kWindowKey;
            for (int key = 0; key < 5; ++key)
                if (words[3] == kWindowKeys[key])
                {
                    event.index = key;
                    return true;
                }
        }
        reason = "expected \"<frame> window mouse down|move|up <x> <y>\" (0 to 65535) or "
                 "\"<frame> window key left|right|up|down|escape\"";
        return false;
    }
    // An empty reason tells ParseInto that the kind itself is unknown, and it words the message.
    reason.clear();
    return false;
}
} // namespace

// These strings are keywords of the file format as well as names: ParseInto compares the second
// word with them, so changing one changes which files parse.
const char* LifecycleEventName(LifecycleEvent event)
{
    switch (event)
    {
    case LifecycleEvent::kWillResignActive:
        return "willResignActive";
    case LifecycleEvent::kDidBecomeActive:
        return "didBecomeActive";
    case LifecycleEvent::kDidEnterBackground:
        return "didEnterBackground";
    case LifecycleEvent::kWillEnterForeground:
        return "willEnterForeground";
    case LifecycleEvent::kDidReceiveMemoryWarning:
        return "didReceiveMemoryWarning";
    case LifecycleEvent::kWillTerminate:
        return "willTerminate";
    }
    return "";
}

namespace
{
bool ParseLaunchOptionsLine(const std::string& line, const std::vector<std::string>& words, uint64_t frame,
                            ReplayFile& out, std::string& reason)
{
    if (frame != 1 || words.size() < 3)
    {
        reason = "expected \"1 launchoptions <options>\"";
        return false;
    }
    // Accepted text has at least one word, so a non-empty string marks a line already seen.
    if (!out.launchOptions.empty())
    {
        reason = "a second launchoptions line";
        return false;
    }
    const size_t start = line.find("launchoptions") + 13;
    const std::string text = line.substr(line.find_first_not_of(" \t", start));
    OSNotificationValue options;
    std::string why;
    // The kind test demands a dictionary at the top level. options is then dropped, and the text
    // is what the result carries.
    if (text.size() > kReplayTextLimit || !ParseNotificationPayload(text, options, why) ||
        options.kind != OSNotificationValue::kDictionary)
    {
        reason =
            "launch options longer than " + std::to_string(kReplayTextLimit) + " bytes or no JSON object (" + why + ")";
        return false;
    }
    out.launchOptions = text;
    return true;
}

// "1 deviceprofile <json>" and "1 starttime <instant>"; false with the
// reason when the line is one of them and bad, `handled` when it is one.
bool ParsePinLine(const std::string& line, const std::vector<std::string>& words, uint64_t frame, ReplayFile& out,
                  bool& handled, std::string& reason)
{
    // Three outcomes: true with handled false passes the line on to ParseInputLine, true with
    // handled true means it was stored, and false is an error whatever handled says.
    handled = words[1] == "deviceprofile" || words[1] == "starttime";
    if (!handled)
        return true;
    if (frame != 1 || words.size() < 3 || (words[1] == "starttime" && words.size() != 3))
    {
        reason = "expected \"1 " + words[1] + (words[1] == "starttime" ? " <instant>\"" : " <profile>\"");
        return false;
    }
    if (words[1] == "starttime")
    {
        // hasStartTime is tested first, so a second line leaves the stored instant alone; the
        // reason below relies on the flag being set just after a success.
        if (out.hasStartTime || !OSClockParseInstant(words[2], out.startTime))
        {
            reason = out.hasStartTime ? "a second starttime line" : "not an instant like 2026-12-21T09:00:00Z";
            return false;
        }
        out.hasStartTime = true;
        return true;
    }
    if (!out.deviceProfile.empty())
    {
        reason = "a second deviceprofile line";
        return false;
    }
    const size_t start = line.find("deviceprofile") + 13;
    const std::string text = line.substr(line.find_first_not_of(" \t", start));
    OSDeviceProfile profile;
    std::string why;
    if (text.size() > kReplayTextLimit || !OSDeviceParseProfile(text, profile, why))
    {
        reason = "a device profile longer than " + std::to_string(kReplayTextLimit) + " bytes or refused (" + why + ")";
        return false;
    }
    out.deviceProfile = text;
    return true;
}

// The "view" line; `late` when another line came before it.
bool ParseViewLine(const std::vector<std::string>& words, bool late, ReplayFile& out, std::string& reason)
{
    // An accepted width is at least 1, so a positive width marks a view already read. This is
    // tested before late, so a repeated line is reported as such even after events.
    if (out.view.width > 0.0f)
    {
        reason = "a second view line";
        return false;
    }
    if (late)
    {
        reason = "the view line comes after other lines (it goes before them)";
        return false;
    }
    int width = 0;
    int height = 0;
    if (words.size() != 3 || !ParseSmallInt(words[1], 65536, width) || !ParseSmallInt(words[2], 65536, height) ||
        width < 1 || height < 1)
    {
        reason = "expected \"view <width> <height>\", whole points 1 to 65535";
        return false;
    }
    out.view = ReplayViewSize{float(width), float(height)};
    return true;
}

bool ParseInto(const std::string& text, const std::string& path, ReplayFile& out, std::string& error)
{
    if (text.find('\0') != std::string::npos)
    {
        error = path + ": not a text file";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    uint64_t lastInputFrame = 0;
    bool eventSeen = false;
    while (std::getline(lines, line))
    {
        ++number;
        // Files with CRLF line ends leave the CR here. Words would skip it, but typed text is cut
        // from the raw line and IsValidText refuses control bytes.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::string where = path + " line " + std::to_string(number) + ": ";
        const std::vector<std::string> words = Words(line);
        if (words[0] == "view")
        {
            if (!ParseViewLine(words, eventSeen, out, error))
            {
                error = where + error;
                return false;
            }
            continue;
        }
        // Set before the line is checked, by whatever is not blank, a comment or a view line; a
        // first view line after this is late.
        eventSeen = true;
        uint64_t frame = 0;
        if (words.size() < 2 || !ParseFrame(words[0], frame))
        {
            error = where + "malformed line \"" + Shown(line) + "\", expected \"<refresh> <event>\"";
            return false;
        }
        // The inner loop cannot skip to the next line by itself, so this flag carries the match
        // out.
        bool lifecycle = false;
        for (const LifecycleEvent event : kLifecycleEvents)
        {
            if (words[1] != LifecycleEventName(event))
                continue;
            if (words.size() != 2)
            {
                error = where + "malformed line \"" + Shown(line) + "\", expected \"<refresh> <event>\"";
                return false;
            }
            out.lifecycle.push_back(LifecycleReplayEntry{frame, event});
            lifecycle = true;
        }
        if (lifecycle)
            continue;
        if (words[1] == "launchoptions")
        {
            if (!ParseLaunchOptionsLine(line, words, frame, out, error))
            {
                error = where + error;
                return false;
            }
            continue;
        }
        bool pin = false;
        if (!ParsePinLine(line, words, frame, out, pin, error))
        {
            error = where + error;
            return false;
        }
        if (pin)
            continue;
        ReplayInputEvent event;
        event.frame = frame;
        std::string reason;
        if (!ParseInputLine(line, words, event, reason))
        {
            error = where + (reason.empty() ? "unknown event \"" + Shown(words[1]) + "\"" : reason);
            return false;
        }
        // Equal frames are fine, so several events can share one. Only input lines move
        // lastInputFrame: "9 didBecomeActive" followed by a first input line "5 done" passes.
        if (frame < lastInputFrame)
        {
            error = where + "frame " + std::to_string(frame) + " goes back from " + std::to_string(lastInputFrame);
            return false;
        }
        lastInputFrame = frame;
        out.input.push_back(std::move(event));
    }
    // Lifecycle lines may come in any order. The stable sort keeps file order within one refresh:
    // entries at 20, 5, 20 become 5, then the two 20s as written.
    std::stable_sort(out.lifecycle.begin(), out.lifecycle.end(),
                     [](const LifecycleReplayEntry& a, const LifecycleReplayEntry& b)
                     { return a.refresh < b.refresh; });
    return true;
}
} // namespace

// A refused file replays nothing: the result is all or empty.
bool ParseReplayFile(const std::string& text, const std::string& path, ReplayFile& out, std::string& error)
{
    // Needed before parsing too: ParseInto appends to the lists and takes filled fields for lines
    // already seen, so leftovers would be refused as repeats.
    out = ReplayFile{};
    if (ParseInto(text, path, out, error))
        return true;
    out = ReplayFile{};
    return false;
}

bool LoadReplayFile(const std::string& path, ReplayFile& out, std::string& error)
{
    // Binary mode passes the bytes on unchanged; ParseInto deals with CR itself. If the file
    // cannot be opened, out keeps its old contents, whereas a refused file leaves it empty.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        error = path + ": cannot be opened";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseReplayFile(text.str(), path, out, error);
}

// The inverse of ParseInputLine for an event it accepted. Frame 12, index 0, phase 1 and values
// 10.5 and 20 give "12 touch 0 moved 10.5 20".
std::string FormatReplayInputEvent(const ReplayInputEvent& event)
{
    std::string line = std::to_string(event.frame) + " ";
    switch (event.kind)
    {
    case ReplayInputKind::kTouch:
        return line + "touch " + std::to_string(event.index) + " " +
               kTouchPhases[event.phase >= 0 && event.phase < 5 ? event.phase : 0] + " " +
               FormatFloat(event.values[0]) + " " + FormatFloat(event.values[1]);
    case ReplayInputKind::kType:
        return line + "type " + event.text;
    case ReplayInputKind::kDone:
        return line + "done";
    case ReplayInputKind::kCancel:
        return line + "cancel";
    case ReplayInputKind::kAcceleration:
        return line + "accel " + FormatFloat(event.values[0]) + " " + FormatFloat(event.values[1]) + " " +
               FormatFloat(event.values[2]) + " " + FormatFloat(event.values[3]);
    case ReplayInputKind::kGyro:
        return line + "gyro " + FormatFloat(event.values[0]) + " " + FormatFloat(event.values[1]) + " " +
               FormatFloat(event.values[2]);
    case ReplayInputKind::kControllerConnect:
        return line + "controller " + std::to_string(event.index) + " connect " +
               (event.phase == 1 ? "extended" : "basic");
    case ReplayInputKind::kControllerDisconnect:
        return line + "controller " + std::to_string(event.index) + " disconnect";
    case ReplayInputKind::kControllerElement:
        return line + "controller " + std::to_string(event.index) + " " +
               ControllerElementName(ControllerElement(event.phase)) + " " + FormatFloat(event.values[0]);
    case ReplayInputKind::kDeviceOrientation:
        return line + "orientation " + std::to_string(event.index);
    case ReplayInputKind::kAudioRouteChange:
        return line + "audioroute " + std::to_string(event.index);
    case ReplayInputKind::kNotificationOpen:
        return line + "notification open";
    case ReplayInputKind::kRemoteNotification:
        return line + "notification remote " + event.text;
    case ReplayInputKind::kWindowMouse:
        // Phase 2 has no mouse name, so anything but 1 and 3 prints as "down".
        return line + "window mouse " + kMousePhases[event.phase == 1 || event.phase == 3 ? event.phase : 0] + " " +
               FormatFloat(event.values[0]) + " " + FormatFloat(event.values[1]);
    case ReplayInputKind::kWindowKey:
        return line + "window key " + kWindowKeys[event.index >= 0 && event.index < 5 ? event.index : 0];
    }
    return line;
}

// Scales each axis on its own, so a point keeps its relative place even if the aspect ratio
// differs: (100, 50) recorded at 320 x 480 becomes (200, 100) in a 640 x 960 view. If a size is
// zero or negative the point comes back unchanged, which also keeps the division away from zero.
ReplayPoint MapReplayPoint(const ReplayViewSize& recorded, float viewWidth, float viewHeight, ReplayPoint at)
{
    if (recorded.width <= 0.0f || recorded.height <= 0.0f || viewWidth <= 0.0f || viewHeight <= 0.0f)
        return at;
    return ReplayPoint{at.x * (viewWidth / recorded.width), at.y * (viewHeight / recorded.height)};
}
