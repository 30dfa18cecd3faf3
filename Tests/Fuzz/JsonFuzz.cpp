// JSON comes from saves, downloads, plug-ins and servers: any bytes either
// read (then write, read and write again to the same text, and stand every
// typed getter), or end in the reader's own failures (the end of the text,
// a bad \u escape). No crash, no hang, no stack run out by nesting.
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::Object;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, Object* value)
{
    const std::string text = Json::Serialize(value, false)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// Every getter over every member: only the reader's own failures may come out.
void ReadTyped(JsonObject* object)
{
    namespace Generic = System::Collections::Generic;
    for (const JsonObject::Member member : *object)
    {
        String* key = member.Key;
        bool found = false;
        JsonDict::GetInt(object, key, 0);
        JsonDict::GetUInt(object, key, 0);
        JsonDict::GetLong(object, key, 0);
        JsonDict::GetULong(object, key, 0);
        JsonDict::GetDouble(object, key, 0);
        JsonDict::TryGetFloat(object, key, found, 0);
        JsonDict::GetBool(object, key, false);
        JsonDict::GetString(object, key, nullptr);
        JsonDict::GetVector3(object, key, OrvexEngine::Vector3(0, 0, 0));
        JsonDict::ToVector3(member.Value);
        JsonDict::ToStringListList(member.Value);
        JsonDict::ToFloatList(member.Value);
        try
        {
            System::DateTime date;
            JsonDict::TryGetDateTime(object, key, date, true);
            auto* dates = Generic::List<System::DateTime>::New();
            JsonDict::GetDateTimeList(object, key, dates, true);
        }
        catch (const zelkor::Thrown<System::ArgumentException>&)
        {
            // seconds beyond the date range
        }
        catch (const zelkor::Thrown<System::NullReferenceException>&)
        {
            // a date list that is no list
        }
        try
        {
            JsonDict::ToIntIntDictionary(object, key);
        }
        catch (const zelkor::Thrown<System::FormatException>&)
        {
        }
        catch (const zelkor::Thrown<System::OverflowException>&)
        {
        }
        catch (const zelkor::Thrown<System::ArgumentException>&)
        {
            // two names of one number
        }
        catch (const zelkor::Thrown<System::InvalidCastException>&)
        {
            // a member that is no scalar
        }
    }
    JsonDict::AreEqual(object, object);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("JsonFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    JsonObject* save = JsonObject::New();
    save->Set(String::New("name"), String::New("Ada \"\\/\t\u00e9"));
    save->Set(String::New("coins"), zelkor::Box(int64_t{9223372036854775807}));
    save->Set(String::New("big"), zelkor::Box(uint64_t{18446744073709551615ull}));
    save->Set(String::New("ratio"), zelkor::Box(1e-05));
    save->Set(String::New("speed"), zelkor::Box(0.1f));
    save->Set(String::New("on"), zelkor::Box(true));
    save->Set(String::New("none"), nullptr);
    JsonList* list = JsonList::New();
    list->Add(zelkor::Box(int64_t{10}));
    list->Add(nullptr);
    list->Add(zelkor::Box(20.5));
    list->Add(JsonObject::New());
    save->Set(String::New("dates"), list);
    JsonObject* map = JsonObject::New();
    map->Set(String::New("1"), zelkor::Box(int64_t{2}));
    save->Set(String::New("map"), map);
    Seed(corpus, save);
    Seed(corpus, list);
    for (const char* text : {"[1 2,,3,]", "{\"a\" 1}", "\"\\u00e9\\x\"", "[[[[[]]]]]", "-0.5e-3", "{\"a\":[1:2]}"})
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
        value = Json::Parse(text);
    }
    catch (const zelkor::Thrown<System::FormatException>&)
    {
        return 0; // a bad \u escape
    }
    catch (const zelkor::Thrown<System::Exception>& failure)
    {
        // The end-of-text failure is a plain System.Exception.
        if (failure.Exception()->GetClass() != zelkor::ClassOf<System::Exception>())
            std::abort();
        return 0;
    }
    String* first = Json::Serialize(value, false);
    String* second = Json::Serialize(Json::Parse(first), false);
    if (!String::Equals(first, second))
        std::abort();
    if (auto* object = zelkor::As<JsonObject>(value))
        ReadTyped(object);
    return 0;
}
