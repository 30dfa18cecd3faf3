// A received notification's payload comes from the platform. Any bytes, as
// the payload text of a delivered notification: it reaches the game as null
// or as a record that writes itself out and reads back the same.
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using namespace Dravik;
using System::String;

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Two records count as the same when this text is the same, which spares a comparison field by
// field.
std::string Text(ReceivedNotification* record)
{
    return Json::Serialize(record->ToDictionary(), false)->ToUtf8();
}

} // namespace

// The other entry points call this too, once per input, so the domain test makes the runtime start
// only the first time. The internal calls are registered before the runtime starts.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("LocalNotificationPayloadFuzz");
        DravikPlugins::SetSystemLogEcho(false);
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    auto* request = LocalNotificationRequest::CreateUtc(System::DateTime::Make(2030, 1, 1, 8, 0, 0), ZSTR("Come back"),
                                                        1, ZSTR("daily"));
    request->UserInfo->set_Item(ZSTR("offer"), ZSTR("gems"));
    request->Repeat = 3;
    const std::string text = Json::Serialize(request->ToDictionary(), false)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
    // The number is past the 32-bit limit of 2147483647, and one key holds text, so this seed
    // leads to values that do not fit a plain record.
    const std::string odd = "{\"n\": \"\", \"u\": \"text\", \"k\": 99999999999}";
    OrvexFuzzAddSeed(corpus, odd.data(), odd.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    auto* notification = zelkor::New<OrvexEngine::iOS::LocalNotification>();
    auto* info = zelkor::New<System::Collections::Hashtable>();
    // The string is made from a view with its length, so zero bytes inside the input do not cut it
    // short.
    info->set_Item(LocalNotifications::PayloadKey(), String::New(std::string_view(bytes)));
    notification->set_userInfo(info);
    ReceivedNotification* received = LocalNotificationsDevice::ReadPayload(notification);
    // The notification goes before the record is used, so the record must not depend on it.
    notification->Destroy();
    if (!received)
        return 0;
    Check(received->UserInfo != nullptr && received->Name->get_Length() > 0);
    const std::string written = Text(received);
    ReceivedNotification* again = nullptr;
    // The record's own text is the reference, not the input, which may be spelled differently.
    Check(ReceivedNotification::TryCreate(Json::DeserializeDictionary(String::New(written)), again));
    Check(Text(again) == written);

    // The same text is also read as a request. Nothing is compared here; reading and writing it
    // only have to finish.
    auto* request = zelkor::New<LocalNotificationRequest>();
    request->FromJson(Json::DeserializeDictionary(String::New(written)));
    request->ToJson();
    return 0;
}
