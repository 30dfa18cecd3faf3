// The older codec reads the same outside texts: any bytes decode (and what
// decodes encodes, and reads back to the same text), or end in its format
// failure for a bad number or \u escape. No crash, no hang, no stack run
// out by nesting.
#include "Game/Services/Core/HashtableJson.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::HashtableJson;
using System::Object;
using System::String;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("HashtableJsonFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Hashtable* table = Hashtable::New();
    table->set_Item(String::New("name"), String::New("Ada \"\\/\t\u00e9"));
    table->set_Item(String::New("score"), zelkor::Box(12.5));
    table->set_Item(String::New("on"), zelkor::Box(false));
    table->set_Item(String::New("none"), nullptr);
    auto* list = zelkor::New<ArrayList>();
    list->Add(zelkor::Box(1.0));
    list->Add(Hashtable::New());
    list->Add(zelkor::New<ArrayList>());
    table->set_Item(String::New("list"), list);
    for (Object* value : {static_cast<Object*>(table), static_cast<Object*>(list)})
    {
        const std::string text = HashtableJson::Encode(value)->ToUtf8();
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
    }
    for (const char* text : {"[1 2 3]", "[,1,,2,3,]", "{\"a\" 1}", "}", "\"\\u00e9\\q\"", "[1e5, -2.5E-3]"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Object* value = nullptr;
    try
    {
        value = HashtableJson::Decode(text);
    }
    catch (const zelkor::Thrown<System::FormatException>&)
    {
        return 0;
    }
    catch (const zelkor::Thrown<System::OverflowException>&)
    {
        return 0; // a number beyond the double range
    }
    HashtableJson::LastErrorExcerpt();
    String* first = HashtableJson::Encode(value);
    if (!first)
        std::abort();
    String* second = HashtableJson::Encode(HashtableJson::Decode(first));
    if (!String::Equals(first, second))
        std::abort();
    return 0;
}
