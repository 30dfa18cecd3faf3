// Texts from outside reach the platform fronts: the alert plug-in's
// "DismissAlert" reply, the locale plug-in's JSON text (its parts come from
// a setting) and values read back from the cloud store's local copy. Any
// bytes: no crash, no hang; an alert reply calls at most one button list;
// a cloud value comes back from disk exactly as it was stored.
#include "Game/Services/Platform/LocaleInfo.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Services/Platform/PluginMessage.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Cloud/CloudStore.h"
#include "Platform/OS/DataRoot.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::LocaleInfo;
using Dravik::OSAlertService;
using Dravik::PluginMessage;
using System::String;

namespace
{

int s_Dismissed = 0;
int s_Buttons = 0;

void OnDismissed(int32_t, String*)
{
    ++s_Dismissed;
}
void OnButton(String*)
{
    ++s_Buttons;
}

OSAlertService* s_Alert = nullptr;

void Add(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() != nullptr)
        return 0;
    zelkor_init("PlatformServiceMessageFuzz");
    DravikPlugins::SetSystemLogEcho(false); // thousands of reader lines
    char pattern[] = "/tmp/orvex-fuzz-XXXXXX";
    if (const char* folder = mkdtemp(pattern))
        PlatformSetDataRoot(std::string(folder) + "/root");
    // The handler touches no engine object: a script object of the front will do.
    static zelkor::Handle<OSAlertService> s_Keep(zelkor::New<OSAlertService>());
    s_Alert = s_Keep.Get();
    OSAlertService::add_AlertDismissed(OSAlertService::DismissedCallback::Bind(&OnDismissed));
    OSAlertService::add_FirstButtonChosen(OSAlertService::ButtonCallback::Bind(&OnButton));
    OSAlertService::add_SecondButtonChosen(OSAlertService::ButtonCallback::Bind(&OnButton));
    OSAlertService::add_ThirdButtonChosen(OSAlertService::ButtonCallback::Bind(&OnButton));
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string separator = PluginMessage::Separator()->ToUtf8();
    Add(corpus, "1" + separator + "OK");
    Add(corpus, "0" + separator + separator + "x");
    Add(corpus, "3");
    LocaleInfo* locale = zelkor::New<LocaleInfo>();
    locale->code1 = String::New("GB");
    locale->code2 = String::New("en");
    locale->code3 = String::New("en_GB");
    Add(corpus, Dravik::Json::Serialize(locale->ToDictionary(), false)->ToUtf8());
    Add(corpus, "{\"coins\":5}\t\\n\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    String* text = String::New(std::string_view(bytes));

    s_Dismissed = s_Buttons = 0;
    s_Alert->DismissAlert(text);
    if (s_Dismissed > 1 || s_Buttons > s_Dismissed)
        std::abort();
    PluginMessage::Split(text);

    LocaleInfo* locale = zelkor::New<LocaleInfo>(text);
    locale->Matches(zelkor::New<LocaleInfo>(), false);
    locale->Matches(locale, true);
    locale->ToDictionary();

    cloudstore::control::Reset();
    if (!cloudstore::SetString("save", bytes) || !cloudstore::Synchronize())
        std::abort();
    cloudstore::control::Restart();
    if (cloudstore::GetString("save") != std::optional<std::string>(bytes))
        std::abort();
    return 0;
}
