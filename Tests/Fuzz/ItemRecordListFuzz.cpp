// A profile's event records come from the save file: any JSON text is read
// as a record list, merged with itself and into an empty list, and written.
// A merge loses no record and a self-merge changes nothing; what is written
// reads back to the same text. No crash, no failure out of the reader.
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::ItemRecord;
using Quenmoor::ItemRecordList;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

std::string Written(ItemRecordList* list)
{
    return Dravik::Json::SerializeObject(list)->ToUtf8();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("ItemRecordListFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* list = zelkor::New<ItemRecordList>();
    for (int64_t id : {int64_t{5}, (int64_t{1} << 32) + 5, int64_t{-1}})
    {
        ItemRecord* record = list->GetOrAdd(id, System::DateTime::Make(2026, 3, 1), nullptr);
        record->value = static_cast<int32_t>(id % 1000);
        record->flags = id < 0 ? 32 : 10;
    }
    Seed(corpus, Written(list));
    Seed(corpus, Written(zelkor::New<ItemRecordList>()));
    for (const char* text : {"{}", R"({"records":7})", R"({"records":[1,null,{},{"id":5},{"id":5,"value":9}]})",
                             R"({"records":[{"id":1,"endTime":1e300,"distance":"x","requirement":{"version":"1:"}}]})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Dravik::JsonObject* dictionary = nullptr;
    try
    {
        dictionary = Dravik::Json::DeserializeDictionary(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0;
    }
    if (!dictionary)
        return 0;
    auto* list = zelkor::New<ItemRecordList>();
    list->FromDictionary(dictionary);
    const std::string before = Written(list);
    if (!ItemRecordList::Merge(list, list) || Written(list) != before)
        std::abort();
    auto* empty = zelkor::New<ItemRecordList>();
    ItemRecordList::Merge(empty, list);
    for (ItemRecord* record : *list->records)
        if (!record->IsClaimed() && !empty->Contains(record->id))
            std::abort(); // an unclaimed record was lost
    auto* again = zelkor::New<ItemRecordList>();
    again->FromDictionary(Dravik::Json::DeserializeDictionary(String::New(before)));
    if (Written(again) != before)
        std::abort();
    return 0;
}
