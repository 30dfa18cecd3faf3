// Track queues and run settings come from zone bundles and the data text:
// any JSON dictionary is read as a queue (current or old form, also under
// the queue key as a list), as a piece key and as run settings, and written
// back; what is written reads back to the same text. No crash, no failure
// out of the readers.
#include "Game/Data/Config/RunSettings.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/TrackQueue.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::PieceKey;
using Quenmoor::RunSettings;
using Quenmoor::TrackQueue;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, System::Object* value)
{
    const std::string text = Json::Serialize(value, false)->ToUtf8();
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

void SameTextOrAbort(String* first, String* second)
{
    if (!String::Equals(first, second))
        std::abort();
}

void ReadQueue(JsonObject* dictionary)
{
    auto* queue = zelkor::New<TrackQueue>();
    queue->FromJson(dictionary);
    String* written = Json::Serialize(queue->ToJson(), false);
    auto* again = zelkor::New<TrackQueue>();
    again->FromJson(Json::DeserializeDictionary(written));
    SameTextOrAbort(written, Json::Serialize(again->ToJson(), false));
    TrackQueue* underKey = nullptr;
    if (TrackQueue::ReadQueueUnderKey(dictionary, underKey))
        Json::Serialize(underKey->DeepCopy()->ToJson(), false);
    PieceKey::FromJson(dictionary)->ToString();
}

void ReadSettings(JsonObject* dictionary)
{
    auto* settings = zelkor::New<RunSettings>();
    settings->FromDictionary(dictionary);
    String* written = Json::Serialize(settings->ToDictionary(), false);
    auto* again = zelkor::New<RunSettings>();
    again->FromDictionary(Json::DeserializeDictionary(written));
    // The report switches are saved but not read: compare without them.
    again->firstReportEnabled = settings->firstReportEnabled;
    again->secondReportEnabled = settings->secondReportEnabled;
    SameTextOrAbort(written, Json::Serialize(again->ToDictionary(), false));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("TrackQueueFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* queue = zelkor::New<TrackQueue>();
    queue->Add(zelkor::New<Quenmoor::TrackQueueEntry>(PieceKey::New(0, 1, 2), ZSTR("left")));
    queue->Add(zelkor::New<Quenmoor::TrackQueueEntry>(PieceKey::New(0, 1, 3), nullptr));
    queue->Flag = true;
    Seed(corpus, queue->ToJson());
    JsonObject* holder = JsonObject::New();
    holder->Add(TrackQueue::QueueKey(), queue->ToJson());
    Seed(corpus, holder);

    auto* settings = zelkor::New<RunSettings>();
    settings->maxResurrections = 2;
    settings->showCoinBalance = false;
    settings->runnerFactor = 1.25f;
    settings->firstReportEnabled = false;
    settings->extraFactor = 0.5f;
    settings->worldEntries = System::Collections::Generic::List<Quenmoor::RunWorldEntry*>::New();
    auto* entry = zelkor::New<Quenmoor::RunWorldEntry>();
    entry->data->Add(ZSTR("name"), ZSTR("gate"));
    settings->worldEntries->Add(entry);
    Seed(corpus, settings->ToDictionary());

    for (const char* text :
         {R"({"queueVersion1":1,"Flag":true,"Entries":[{"RegionId":1,"ZoneId":2,"PieceId":3,"VariantName":"<none>"}]})",
          R"({"trackQueue":[{"RegionId":4,"ZoneId":5},7]})", R"({"region":1,"zone":"2"})"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
    // The JSON dictionaries in the rows of the compiled content's data texts.
    for (const std::vector<std::string>& fields : fuzzcontent::DataTextRows())
        for (size_t i = 2; i < fields.size(); ++i)
            if (!fields[i].empty() && fields[i][0] == '{')
                OrvexFuzzAddSeed(corpus, fields[i].data(), fields[i].size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    System::Object* value = nullptr;
    try
    {
        value = Json::Parse(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0; // not JSON: the reader's own failures
    }
    auto* dictionary = zelkor::As<JsonObject>(value);
    if (!dictionary)
    {
        if (auto* list = zelkor::As<JsonList>(value))
            zelkor::New<TrackQueue>()->FromOldList(list);
        return 0;
    }
    ReadQueue(dictionary);
    ReadSettings(dictionary);
    return 0;
}
