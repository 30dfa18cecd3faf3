// Launch options are outside input: any bytes give options whose written
// form reads back as itself, with every refusal a message naming the file
// and nothing received from a refused notification.
#include "Classes/LaunchNotifications.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

// Checks the launch option parser and its formatter against each other. The seeds are written by
// that same formatter from one options value, whose two flags are switched to give both
// notifications, then the local one alone, then the remote one alone. The test parses the input,
// formats the result, then parses and formats that text once more. The second parse must give no
// messages and the second text must equal the first. Any broken rule ends in abort, which the
// fuzzer sees as a crash.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    LaunchOptions options;
    options.hasLocalNotification = true;
    options.localNotification.hasAlertBody = true;
    options.localNotification.alertBody = "Run again";
    options.localNotification.badgeNumber = 2;
    options.localNotification.hasFireDate = true;
    options.localNotification.fireDate = 60.5;
    options.localNotification.hasUserInfo = true;
    options.localNotification.userInfo = OSNotificationValue::Dictionary();
    options.localNotification.userInfo.AddEntry(OSNotificationValue::String("level"), OSNotificationValue::Int32(3));
    options.hasRemoteNotification = true;
    std::string error;
    ParseNotificationPayload("{\"aps\": {\"alert\": {\"body\": \"Hi\", \"show-view\": false}, \"badge\": 1}, "
                             "\"gift\": [\"coins\", 2.5, true]}",
                             options.remoteNotification, error);
    add(FormatLaunchOptions(options));
    options.hasRemoteNotification = false;
    add(FormatLaunchOptions(options));
    options.hasLocalNotification = false;
    options.hasRemoteNotification = true;
    add(FormatLaunchOptions(options));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> messages;
    const LaunchOptions options = ParseLaunchOptions(text, "launch.json", messages);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const std::string& message : messages)
        if (message.rfind("launch.json: ", 0) != 0)
            std::abort();
    if (messages.size() > 2 || (options.hasLocalNotification && !options.localNotification.hasAlertBody))
        std::abort();
    const std::string written = FormatLaunchOptions(options);
    std::vector<std::string> again;
    const LaunchOptions reread = ParseLaunchOptions(written, "launch.json", again);
    // The input itself is not compared with the written text, since it may be spelled differently;
    // only the formatter's own output has to be stable.
    if (!again.empty() || reread.hasLocalNotification != options.hasLocalNotification ||
        reread.hasRemoteNotification != options.hasRemoteNotification || FormatLaunchOptions(reread) != written)
        std::abort();
    return 0;
}
