/*
 * Turns the JSON launch options of a headless run into received notifications, and options back
 * into JSON. AddLaunchNotifications picks the source, a file through LoadLaunchOptions or a replay
 * line, and both end in ParseLaunchOptions, which checks the text and fills a LaunchOptions.
 * Refusals travel as lines in a shared messages vector and are printed before delivery. The local
 * and remote notifications are checked separately, so one can be refused while the other is
 * delivered.
 */
#include "Classes/LaunchNotifications.h"

#include "Platform/OS/ReplayFile.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
// What the script conversion says of a payload it cannot take.
constexpr const char* kInvalidPayload = "Invalid key/value type.";

// Looks a key up in a dictionary, whose elements lie flat as key, value, key, value. The result
// points into the object, so it lasts only while the object is left unchanged; null means a
// missing key or an object that is no dictionary.
const OSNotificationValue* Field(const OSNotificationValue& object, const char* key)
{
    if (object.kind != OSNotificationValue::kDictionary)
        return nullptr;
    const OSNotificationValue* found = nullptr;
    // Stepping by two visits the keys, and the i + 1 bound leaves out a last key without a value.
    // With elements a, 1, a, 2 the match at index 0 is replaced by the one at index 2, and the
    // value 2 is returned.
    for (size_t i = 0; i + 1 < object.elements.size(); i += 2)
        if (object.elements[i].kind == OSNotificationValue::kString && object.elements[i].text == key)
            found = &object.elements[i + 1]; // the last of a repeated key, as the conversion keeps
    return found;
}

// The depth the script conversion counts (the dictionary itself is 1), so
// what passes here converts there.
bool WithinUserInfoDepth(const OSNotificationValue& value, int depth)
{
    // Keys and plain values count as a level too: {"a": 1} reaches depth 2, {"a": {"b": 1}} depth
    // 3. Testing before descending also bounds the recursion, however deep the value nests.
    if (depth > kUserInfoMaxDepth)
        return false;
    for (const OSNotificationValue& element : value.elements)
        if (!WithinUserInfoDepth(element, depth + 1))
            return false;
    return true;
}

bool IsNumber(const OSNotificationValue& value)
{
    return value.kind == OSNotificationValue::kInt32 || value.kind == OSNotificationValue::kInt64 ||
           value.kind == OSNotificationValue::kDouble;
}

// The reason a local notification is refused, empty when it is read.
std::string ReadLocalNotification(const OSNotificationValue& entry, OSLocalNotification& out)
{
    // Fields go into out as they are read, so a refusal can leave it half filled and the caller
    // has to reset it. Absent optional fields keep the values out came with.
    if (entry.kind != OSNotificationValue::kDictionary)
        return "the local notification is not an object";
    const OSNotificationValue* body = Field(entry, "alertBody");
    if (body == nullptr || body->kind != OSNotificationValue::kString)
        return "the local notification has no alert body";
    out.hasAlertBody = true;
    out.alertBody = body->text;
    if (const OSNotificationValue* badge = Field(entry, "badge"))
    {
        // A number held as kInt64 or kDouble is refused, not narrowed, so the cast below has a
        // 32-bit value to work on.
        if (badge->kind != OSNotificationValue::kInt32)
            return "the local notification's badge is no 32-bit integer";
        out.badgeNumber = int32_t(badge->integer);
    }
    if (const OSNotificationValue* fireDate = Field(entry, "fireDate"))
    {
        if (!IsNumber(*fireDate))
            return "the local notification's fire date is no number";
        out.hasFireDate = true;
        // The kind decides which member holds the value: a date held as the integer 5 is read from
        // integer and becomes 5.0, a kDouble is read from real.
        out.fireDate = fireDate->kind == OSNotificationValue::kDouble ? fireDate->real : double(fireDate->integer);
    }
    if (const OSNotificationValue* repeat = Field(entry, "repeatInterval"))
    {
        if (repeat->kind != OSNotificationValue::kInt32)
            return "the local notification's repeat interval is no 32-bit integer";
        out.repeatInterval = int32_t(repeat->integer);
    }
    if (const OSNotificationValue* userInfo = Field(entry, "userInfo"))
    {
        if (userInfo->kind != OSNotificationValue::kDictionary || !WithinUserInfoDepth(*userInfo, 1))
            return kInvalidPayload;
        out.hasUserInfo = true;
        out.userInfo = *userInfo;
    }
    return std::string();
}

void AddEntry(OSNotificationValue& dictionary, const char* key, OSNotificationValue value)
{
    dictionary.AddEntry(OSNotificationValue::String(key), std::move(value));
}
} // namespace

LaunchOptions ParseLaunchOptions(const std::string& text, const std::string& path, std::vector<std::string>& messages)
{
    LaunchOptions options;
    OSNotificationValue object;
    std::string error;
    if (!ParseNotificationPayload(text, object, error))
    {
        messages.push_back(path + ": launch options are no JSON object (" + error + ")");
        return options;
    }
    if (const OSNotificationValue* local = Field(object, kLaunchOptionsLocalNotificationKey))
    {
        const std::string reason = ReadLocalNotification(*local, options.localNotification);
        if (reason.empty())
            options.hasLocalNotification = true;
        else
        {
            messages.push_back(path + ": " + reason);
            // A good alert body followed by a bad badge has already set hasAlertBody and the text,
            // so the half-read notification is replaced by a fresh one.
            options.localNotification = OSLocalNotification();
        }
    }
    if (const OSNotificationValue* remote = Field(object, kLaunchOptionsRemoteNotificationKey))
    {
        if (remote->kind != OSNotificationValue::kDictionary || !WithinUserInfoDepth(*remote, 1))
            messages.push_back(path + ": " + kInvalidPayload);
        else
        {
            options.hasRemoteNotification = true;
            options.remoteNotification = *remote;
        }
    }
    return options;
}

LaunchOptions LoadLaunchOptions(const std::string& path, std::vector<std::string>& messages)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        messages.push_back(path + ": cannot be opened");
        return LaunchOptions();
    }
    std::ostringstream text;
    // An empty file makes the insertion fail without an error on the file itself, so file.bad() is
    // asked too; the empty text then goes on to the parser.
    if (!(text << file.rdbuf()) && file.bad())
    {
        messages.push_back(path + ": cannot be read");
        return LaunchOptions();
    }
    // A text of exactly 1048576 bytes still passes.
    if (text.str().size() > kLaunchOptionsSizeLimit)
    {
        messages.push_back(path + ": larger than " + std::to_string(kLaunchOptionsSizeLimit) + " bytes");
        return LaunchOptions();
    }
    return ParseLaunchOptions(text.str(), path, messages);
}

std::string FormatLaunchOptions(const LaunchOptions& options)
{
    OSNotificationValue object = OSNotificationValue::Dictionary();
    if (options.hasLocalNotification)
    {
        const OSLocalNotification& local = options.localNotification;
        OSNotificationValue entry = OSNotificationValue::Dictionary();
        // Written whether or not hasAlertBody is set, because ReadLocalNotification refuses an
        // entry without it. The fire date and user info are written only when their flags are set,
        // so that their absence survives the round trip.
        AddEntry(entry, "alertBody", OSNotificationValue::String(local.alertBody));
        AddEntry(entry, "badge", OSNotificationValue::Int32(local.badgeNumber));
        if (local.hasFireDate)
        {
            OSNotificationValue date;
            date.kind = OSNotificationValue::kDouble;
            date.real = local.fireDate;
            AddEntry(entry, "fireDate", date);
        }
        AddEntry(entry, "repeatInterval", OSNotificationValue::Int32(local.repeatInterval));
        if (local.hasUserInfo)
            AddEntry(entry, "userInfo", local.userInfo);
        AddEntry(object, kLaunchOptionsLocalNotificationKey, std::move(entry));
    }
    if (options.hasRemoteNotification)
        AddEntry(object, kLaunchOptionsRemoteNotificationKey, options.remoteNotification);
    return FormatNotificationPayload(object);
}

void AddLaunchNotifications(const std::string& launchOptionsPath, const std::string& replayPath)
{
    std::vector<std::string> messages;
    LaunchOptions options;
    // A given launch-options path wins outright: if that file is refused, the replay file is not
    // tried.
    if (!launchOptionsPath.empty())
        options = LoadLaunchOptions(launchOptionsPath, messages);
    else if (!replayPath.empty())
    {
        // The application reports a refused replay file itself.
        ReplayFile replay;
        std::string error;
        if (LoadReplayFile(replayPath, replay, error) && !replay.launchOptions.empty())
            options = ParseLaunchOptions(replay.launchOptions, replayPath, messages);
    }
    for (const std::string& message : messages)
        std::fprintf(stderr, "Launch options refused: %s\n", message.c_str());
    if (options.hasLocalNotification)
        OSAddReceivedLocalNotification(options.localNotification);
    if (options.hasRemoteNotification)
        AddReceivedRemoteNotification(options.remoteNotification);
}
