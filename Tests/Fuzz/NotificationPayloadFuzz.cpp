// Remote-notification payloads and the kept list of scheduled local
// notifications come from outside as JSON text: any bytes must parse or be
// refused, never crash or run the stack out. What parses becomes a received
// record, formats back to text that parses to the same text again, and its
// user info converts into script objects (or is refused with "Invalid
// key/value type.") and back.
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/LocalNotifications.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
// Tries each text both as the kept list of scheduled notifications and as a remote payload. A
// payload that parses is formatted and parsed again, then passes through the received list into
// script objects and back. The script runtime is started once in LLVMFuzzerInitialize and, like
// the received list, is shared by all inputs, so the target clears the list before using it.
int Silent(int, const char*, va_list)
{
    return 0;
}

void AddText(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// Deep(1) is an empty dictionary and Deep(3) is {"d":{"d":{}}}, so the argument equals the number
// of nested dictionaries.
OSNotificationValue Deep(int depth)
{
    OSNotificationValue value = OSNotificationValue::Dictionary();
    if (depth > 1)
        value.AddEntry(OSNotificationValue::String("d"), Deep(depth - 1));
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    static const char* const argv[] = {"fuzz_NotificationPayload"};
    InitializeScriptRuntime("", "", 1, argv);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    OSNotificationValue alert = OSNotificationValue::Dictionary();
    alert.AddEntry(OSNotificationValue::String("body"), OSNotificationValue::String("Your turn"));
    OSNotificationValue hidden;
    hidden.kind = OSNotificationValue::kBoolean;
    alert.AddEntry(OSNotificationValue::String("show-view"), hidden);
    OSNotificationValue aps = OSNotificationValue::Dictionary();
    aps.AddEntry(OSNotificationValue::String("alert"), alert);
    aps.AddEntry(OSNotificationValue::String("badge"), OSNotificationValue::Int32(3));
    aps.AddEntry(OSNotificationValue::String("sound"), OSNotificationValue::String("default"));
    OSNotificationValue list;
    list.kind = OSNotificationValue::kArray;
    // The line break and the quotes make the formatter escape and the parser undo it.
    list.elements.push_back(OSNotificationValue::String("a\n\"b\""));
    OSNotificationValue real;
    real.kind = OSNotificationValue::kDouble;
    real.real = -2.5e-3;
    list.elements.push_back(real);
    OSNotificationValue payload = OSNotificationValue::Dictionary();
    payload.AddEntry(OSNotificationValue::String("aps"), aps);
    payload.AddEntry(OSNotificationValue::String("game"), list);
    AddText(corpus, FormatNotificationPayload(payload));
    // One level more than kUserInfoMaxDepth, so the seed starts just past the limit.
    AddText(corpus, FormatNotificationPayload(Deep(kUserInfoMaxDepth + 1)));
    // Written by hand because this badge is larger than a 32-bit integer can hold (2147483647),
    // which the Int32 helper could not express.
    AddText(corpus, R"({"aps":{"alert":"Hi","badge":99999999999}})");

    // The kept list, written by the layer itself into a scratch data root.
    const std::string root = "/tmp/orvex-fuzz-payload-" + std::to_string(::getpid());
    // Set before anything is scheduled, so the layer puts its file under the scratch directory.
    PlatformSetDataRoot(root);
    OSResetLocalNotifications();
    OSLocalNotification notification;
    notification.hasFireDate = true;
    notification.fireDate = 1000.5;
    notification.repeatInterval = kOSCalendarUnitDay;
    notification.hasAlertBody = true;
    notification.alertBody = "Come back";
    notification.hasUserInfo = true;
    notification.userInfo = payload;
    OSScheduleLocalNotification(notification);
    std::ifstream file(root + "/LocalNotifications/scheduled.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    AddText(corpus, text.str());
    // The reset has to come while the scratch root is still set, and the directory goes only after
    // it.
    OSResetLocalNotifications();
    std::error_code ignored;
    // With an error code passed in, a file system failure is reported there instead of being
    // thrown.
    std::filesystem::remove_all(root, ignored);
    PlatformSetDataRoot("");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<OSLocalNotification> scheduled;
    std::string error;
    // The outcome is not checked: a list may be refused, it just must not crash. The same error
    // string is used again by the payload parser.
    OSParseScheduledLocalNotifications(text, scheduled, error);

    OSNotificationValue payload;
    if (!ParseNotificationPayload(text, payload, error))
        return 0;
    const std::string formatted = FormatNotificationPayload(payload);
    OSNotificationValue again;
    // Compared with the first formatted text, not with the input, whose spacing and escapes may
    // differ. Formatting must reach a fixed point after one pass.
    if (!ParseNotificationPayload(formatted, again, error) || FormatNotificationPayload(again) != formatted)
        std::abort();

    // Without this, index 0 below could be the payload of an earlier input.
    ClearReceivedRemoteNotifications();
    AddReceivedRemoteNotification(payload);
    const RemoteNotificationRecord* record = GetReceivedRemoteNotification(0);
    // A payload may be received without yielding a record or user info; there is nothing to
    // convert then.
    if (record == nullptr || !record->hasUserInfo)
        return 0;
    try
    {
        ScriptingObjectPtr script = PlatformDictionaryToScript(record->userInfo);
        OSNotificationValue back = ScriptDictionaryToPlatform(script);
        // Only the outer kind is checked here, not that the contents came back equal.
        if (back.kind != OSNotificationValue::kDictionary)
            std::abort();
    }
    catch (const zelkor::Thrown<System::Exception>& refused)
    {
        // A refusal is accepted with this one message only; any other script exception counts as a
        // failure.
        System::String* message = refused.Exception()->get_Message();
        if (message == nullptr || message->ToUtf8() != "Invalid key/value type.")
            std::abort();
    }
    return 0;
}
