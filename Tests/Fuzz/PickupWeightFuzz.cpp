// Pick-up weights come with zone bundles and the run tuning's JSON: any JSON
// text is read as a list of weight records (a kind by name, a weight), set
// on a pick-up spawner the way a run's overrides are, and 1,000 kinds are
// drawn. Every kind drawn is -1 or one with a positive weight, the total
// counts only positive weights, and nothing crashes or fails out of the
// reader.
#include "Game/Content/Run/RunTuning.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Services/Core/Json.h"
#include "Game/Track/PropSpawners.h"
#include "Game/Track/RegionManager.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using Quenmoor::PickupPropSpawner;
using Quenmoor::PickupWeight;

namespace
{

constexpr int32_t kDraws = 1000;

void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("PickupWeightFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* written = Dravik::JsonList::New();
    written->Add(zelkor::New<PickupWeight>(6, 2)->ToDictionary());
    written->Add(zelkor::New<PickupWeight>(3, 0)->ToDictionary());
    written->Add(zelkor::New<PickupWeight>(4, 1)->ToDictionary());
    Seed(corpus, Dravik::Json::Serialize(written, false)->ToUtf8());
    for (const char* text :
         {"[]", R"([{"kind":"Shield","weight":3},{"kind":"NoSuchKind","weight":5}])",
          R"([{"kind":"Gems","weight":-7},{"kind":"Coins","weight":2147483647},{"kind":"Score","weight":2147483647}])",
          R"([{"kind":9},7,null,"x",{"weight":"many"}])", R"({"kind":"Coins","weight":1})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(static_cast<int32_t>(size));
    System::String* text = System::String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    System::Object* value = nullptr;
    try
    {
        value = Dravik::Json::Parse(text);
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0; // not JSON: the reader's own failures
    }
    auto* list = zelkor::As<Dravik::JsonList>(value);
    if (!list)
        return 0;
    auto* overrides = Quenmoor::PickupWeightList::New();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* weight = zelkor::New<PickupWeight>();
        weight->FromDictionary(zelkor::As<Dravik::JsonObject>((*list)[i]));
        overrides->Add(weight);
    }
    auto* spawner = zelkor::New<PickupPropSpawner>();
    spawner->PickupChance = 1.0f;
    for (int32_t i = 0; i < overrides->get_Count(); ++i)
        spawner->SetWeight((*overrides)[i]->Kind, (*overrides)[i]->Weight, true);
    spawner->RecomputeTotal();
    int64_t total = 0;
    for (int32_t i = 0; i < spawner->Weights->get_Count(); ++i)
        total += (*spawner->Weights)[i]->Weight > 0 ? (*spawner->Weights)[i]->Weight : 0;
    if (spawner->TotalWeight != (total > INT32_MAX ? INT32_MAX : total))
        std::abort();
    for (int32_t draw = 0; draw < kDraws; ++draw)
    {
        const int32_t kind = spawner->PickKind();
        if (kind == -1)
            continue;
        bool weighted = false;
        for (int32_t i = 0; i < spawner->Weights->get_Count() && !weighted; ++i)
            weighted = (*spawner->Weights)[i]->Kind == kind && (*spawner->Weights)[i]->Weight > 0;
        if (!weighted)
            std::abort();
    }
    return 0;
}
