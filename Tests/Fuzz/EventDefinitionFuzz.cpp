// Event definitions come from the content server and from files on the
// device: any JSON text is read as a definition with its time tiers, its
// current tiers are built, and it is written; what is written reads back to
// the same text. No crash, no failure out of the reader.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventTierSchedule.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ColorParsingBindings.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>

using Quenmoor::EventDefinition;
using System::String;

namespace
{

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

std::string Written(EventDefinition* definition)
{
    return Dravik::Json::SerializeObject(definition)->ToUtf8();
}

// Read as in the game: playing, so a missing minimum version is filled.
bool IsPlaying()
{
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("EventDefinitionFuzz");
        zelkor_add_internal_call("OrvexEngine.Application::get_isPlaying", reinterpret_cast<const void*>(&IsPlaying));
        RegisterColorParsingBindings();
    }
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* definition = zelkor::New<EventDefinition>(int64_t{1} << 40);
    definition->version = 3;
    definition->displayName = String::New("Spring Dash");
    definition->timeKind = Quenmoor::TimeKind::Local;
    definition->endTime = System::DateTime::Make(2026, 3, 4);
    for (int32_t seconds : {0, 86400})
    {
        auto* timeTier = zelkor::New<Quenmoor::EventTimeTier>();
        timeTier->seconds = seconds;
        for (int32_t threshold : {1000 + seconds / 40, 250})
        {
            auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
            tier->SetThreshold(threshold);
            timeTier->rewardTiers->Add(tier);
        }
        definition->timeTiers->Add(timeTier);
    }
    (*definition->noticeTexts)[1] = String::New("Only {0} left in {1}");
    definition->endingSoonSeconds = 3600;
    Seed(corpus, Written(definition));
    Seed(corpus, Written(zelkor::New<EventDefinition>()));
    for (const char* text :
         {"{}", R"({"id":-1,"timeKind":"Nope","start":1e300,"end":-1e300,"timeTiers":[7,null,{"tiers":[{}]}]})",
          R"({"theme":{"colour1":"#GG","colour":"#11223344"},"runParameters":{"a":[1,{"b":null}]},"rewards":[1,{}]})",
          R"({"requirement":{"av":"2.0:1.0","mn":"x"},"goalMode":"x","noticeDelay":99999999999})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    auto* definition = zelkor::New<EventDefinition>();
    if (!definition->LoadFromJson(text))
        return 0;
    auto* tiers = System::Collections::Generic::List<Quenmoor::EventRewardTier*>::New();
    Quenmoor::EventTierSchedule::BuildCurrentTiers(definition->startTime, definition, tiers);
    Quenmoor::EventTierSchedule::BuildCurrentTiers(definition->endTime, definition, tiers);
    definition->GetNoticeText2(String::New("1 day"));
    // The first pass may fill defaults (the minimum version); from then on a
    // write reads back to the same text.
    auto* again = zelkor::New<EventDefinition>(Dravik::Json::SerializeObject(definition));
    const std::string first = Written(again);
    auto* third = zelkor::New<EventDefinition>(String::New(first));
    if (Written(third) != first)
        std::abort();
    return 0;
}
