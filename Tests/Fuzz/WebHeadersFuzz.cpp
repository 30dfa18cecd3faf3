// Response heads and bodies come from the network: any bytes split into
// header lines, become the header text scripts parse, and decode as text
// under every encoding without crashing; decoded text is never longer than
// the bytes allow.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/Encoding.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Platform/Net/UrlConnection.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/Core/WWW.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace
{
int Silent(int, const char*, va_list)
{
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("WebHeadersFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    NetResponseHead head;
    head.status = 200;
    head.reason = "OK";
    head.headers = {{"Content-Type", "text/plain; charset=\"iso-8859-1\"; format=flowed"}, {"Content-Length", "5"}};
    const std::string text = head.Text();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
    head.headers = {{"content-type", "text/html; charset=utf-16"}, {"Set-Cookie", "a=b"}};
    const std::string second = "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n" + head.Text() + "h\0i\0";
    OrvexFuzzAddSeed(corpus, second.data(), second.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The URL layer's view: raw header pieces at an input-chosen cut.
    NetResponseHead head;
    const size_t cut = size ? data[0] % (size + 1) : 0;
    head.AddLine(reinterpret_cast<const char*>(data), cut);
    head.AddLine(reinterpret_cast<const char*>(data) + cut, size - cut);
    const std::string text = head.Text();

    // The script side's: the header text, then the bytes under each encoding.
    using System::String;
    auto* parsed = OrvexEngine::WWW::ParseResponseHeaders(String::New(text));
    auto* raw = OrvexEngine::WWW::ParseResponseHeaders(
        String::New(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (parsed == nullptr || raw == nullptr)
        std::abort();
    for (auto kind : {System::Text::Encoding::kUtf8, System::Text::Encoding::kAscii, System::Text::Encoding::kLatin1,
                      System::Text::Encoding::kUtf16})
    {
        String* decoded = System::Text::Encoding::Decode(kind, data, size);
        if (decoded == nullptr || static_cast<size_t>(decoded->get_Length()) > size + 1)
            std::abort();
    }
    return 0;
}
