// Any text goes through the game's JSON reader: no crash, no endless loop,
// and nesting past the bound fails instead of running out of stack. What it
// reads is written again and that text read once more.
#include "Game/Data/Json/GameJson.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::GameJson;
using System::String;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("GameJsonFuzz");
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(false);
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    for (const std::string& text :
         {std::string(R"({"a":1,"a":2,"b":[1 2,,3],"c":"\u00e9\q\n","d":-1.5e3,"e":18446744073709551615,"f":1e5})"),
          std::string(R"([true,false,null,{"x":{"y":[]}},"cut)"), std::string("[1:2]"), std::string(R"({"k" 1})"),
          deep})
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    System::Object* read = nullptr;
    try
    {
        read = GameJson::Deserialize(text);
    }
    catch (const zelkor::Thrown<System::FormatException>&)
    {
        return 0; // a bad \u escape
    }
    String* written = GameJson::Serialize(read);
    if (!written || (read && written->get_Length() == 0))
        std::abort();
    GameJson::Deserialize(written);
    return 0;
}
