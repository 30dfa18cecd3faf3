// Colour sets are read from JSON texts: any text is read as a colour set,
// which always keeps six colours; a set that read in full is written back,
// and what is written reads in full to the same text. No crash, no failure
// out of the reader.
#include "Game/Settings/Utilities/ColorSet.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>

using Quenmoor::ColorSet;
using System::String;

namespace
{
void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The colour texts are parsed through the engine's colour call.
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ColorSetFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // The writer's own texts: the defaults and a changed set.
    Seed(corpus, zelkor::New<ColorSet>()->ToJson()->ToUtf8());
    auto* changed = zelkor::New<ColorSet>();
    changed->name = ZSTR("Dusk");
    changed->version = -7;
    (*changed->colors)[2] = OrvexEngine::Color(0.25f, 1.0f, 0.5f, 1.0f);
    Seed(corpus, changed->ToJson()->ToUtf8());
    for (const char* text : {"{}", R"({"color0":"#zz","color1":4,"color2":null,"version":"2"})",
                             R"({"name":7,"color5":"#FFFFFFFFFF","color3":"red"})", "[]"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* set = zelkor::New<ColorSet>();
    bool read = set->FromJson(text);
    if (set->colors->Count() != ColorSet::kColorCount)
        std::abort();
    if (!read)
        return 0;
    String* written = set->ToJson();
    auto* again = zelkor::New<ColorSet>();
    if (!again->FromJson(written) || !String::Equals(written, again->ToJson()))
        std::abort();
    return 0;
}
