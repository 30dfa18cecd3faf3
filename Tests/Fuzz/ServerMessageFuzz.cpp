// Server messages and the popup settings come from downloads, the queued
// messages from the save data: any text is read as a message, which then
// writes a text that reads back to the same text; a mutated saved queue (an
// array of message texts) is read element by element the same way, and
// loaded into a queue; an object is also applied as the queue's settings,
// whose written form a fresh queue reads back to the same form. No crash,
// no failure out of the readers.
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::CategorizedItemStore;
using Quenmoor::ServerMessageItem;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

std::string Written(ServerMessageItem* message)
{
    return message->ToJsonText()->ToUtf8();
}

void RoundTrip(String* text)
{
    auto* message = zelkor::New<ServerMessageItem>(text);
    const std::string written = Written(message);
    auto* again = zelkor::New<ServerMessageItem>(String::New(written));
    if (Written(again) != written)
        std::abort();
    message->IsExpired();
    message->IsObsolete();
    message->MatchesConditions();
    message->VersionRuleHolds();
    message->BuildMessageLink();
}

// On the stand-in scene, emptied for each input.
CategorizedItemStore* FreshQueue()
{
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<CategorizedItemStore>();
    queue->Init();
    return queue;
}

std::string SettingsOf(CategorizedItemStore* queue)
{
    return Dravik::Json::Serialize(queue->ToDictionary(), false)->ToUtf8();
}

void Settings(Dravik::JsonObject* settings)
{
    CategorizedItemStore* queue = FreshQueue();
    queue->FromDictionary(settings);
    const std::string written = SettingsOf(queue);
    CategorizedItemStore* again = FreshQueue();
    again->FromDictionary(Dravik::JsonDict::ParseObject(String::New(written)));
    if (SettingsOf(again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("ServerMessageFuzz");
    fixedclock::Ticks() = System::DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
    fixedclock::Install();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* message = zelkor::New<ServerMessageItem>();
    Seed(corpus, Written(message));
    message = zelkor::New<ServerMessageItem>(
        String::New(R"({"id":12,"active":true,"title":"T","acceptText":"A","declineText":"D","messageText":"M",)"
                    R"("linkBase":"https://x.test","linkParameters":["a"],"rewardCurrency0":3,"rewardCurrency1":9,)"
                    R"("versionText":"1.2.0.0","versionRule":4,"action":"openLink","popupStyle":1,"imageName":"p",)"
                    R"("startTime":1700000000,"endTime":1900000000,"checkObsolete":true,"conditions":)"
                    R"({"attribute":"selectedItem","operator":"in","values":[1,2],"ownedItem":4},)"
                    R"("rewardItems":[{"kind":1,"amount":2}],"rewardTitle":"R","datesAsLocalClock":true})"));
    Seed(corpus, Written(message));
    auto* saved = zelkor::New<Dravik::JsonList>();
    saved->Add(message->ToJsonText());
    saved->Add(ZSTR("{}"));
    Seed(corpus, Dravik::Json::SerializeList(saved, false)->ToUtf8());
    for (const char* text : {R"({"id":"x","active":1,"startTime":1e300,"endTime":-99999999999999999})",
                             R"({"rewardCurrency0":1000001,"linkParameters":[1,null,{}],"category":99})"})
        Seed(corpus, text);
    // Settings as a queue writes them, and with wrong types.
    gameworld::Reset();
    CategorizedItemStore* queue = FreshQueue();
    queue->FromDictionary(Dravik::JsonDict::ParseObject(
        ZSTR(R"({"restartAllCooldowns":false,"firstLaunchHoldSeconds":60,"cooldowns":{"global":)"
             R"({"kind":"Timed","duration":30,"start":1700000000},"Normal":{"kind":"Timed","duration":5}}})")));
    Seed(corpus, SettingsOf(queue));
    Seed(corpus, R"({"chainImmediate":"no","firstLaunchHoldSeconds":1e40,"cooldowns":{"Priority":[],"global":7}})");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    RoundTrip(text);
    gameworld::Reset();
    if (Dravik::JsonObject* settings = Dravik::JsonDict::ParseObject(text))
        Settings(settings);
    // The saved queue's form: an array whose text elements are messages.
    if (Dravik::JsonList* list = Dravik::JsonDict::ParseList(text))
    {
        for (System::Object* element : *list)
            if (auto* elementText = zelkor::As<String>(element))
                RoundTrip(elementText);
        FreshQueue()->LoadItems(text);
    }
    return 0;
}
