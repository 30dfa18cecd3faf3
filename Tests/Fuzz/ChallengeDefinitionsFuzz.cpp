// The challenge definitions are a text resource: any text is loaded as the
// definitions, each definition written back and read again to the same
// text, and a run's progress reported against them. No crash, no failure
// out of the loader.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <cstdlib>
#include <string>

using namespace Quenmoor;
using Dravik::Json;
using System::String;

namespace
{

// Loads a text as the challenge catalogue, checks that each definition survives a write and a
// read, then runs progress updates over the copies. The profile and manager are made once and live
// as long as the process, so the catalogue's definitions and the profile's challenge list have to
// be cleared between inputs. The seeds are one definition written by the game's own code, a few
// odd shapes and the compiled tables.
void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (zelkor_domain_get() == nullptr)
    {
        RegisterAllInternalCalls();
        zelkor_init("ChallengeDefinitionsFuzz");
    }
    // The static handle keeps the profile alive between inputs. Later calls make no new one and
    // only point localProfile at it again.
    static zelkor::Handle<PlayerProfile> s_Profile(zelkor::New<PlayerProfile>());
    if (!s_Profile.Get()->stats)
        s_Profile.Get()->stats = zelkor::New<StatTotals>();
    GameDataManager::localProfile = s_Profile.Get();
    static zelkor::Handle<GameDataManager> s_Manager(zelkor::New<GameDataManager>());
    GameDataManager::instance = s_Manager.Get();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto* challenge = zelkor::New<ChallengeInfo>(ZSTR("coins"));
    challenge->kind = ChallengeKind::Kind0;
    challenge->mode = ChallengeMode::Accumulate;
    challenge->target = 500;
    challenge->counterFilter = 3;
    // Written through ToDictionary, so the seed uses the same keys and value forms as the round
    // trip below.
    Seed(corpus, "{\"challenges\":[" + Json::Serialize(challenge->ToDictionary(), false)->ToUtf8() + "]}");
    for (const char* text :
         {"{}", R"({"challenges":[]})", R"({"format":1,"challenges":[7,{"kind":"Kind48","mode":"FromStats"}]})",
          R"({"challenges":[{"number3":1e30,"target":"x","kind":99}]})", R"({"format":2})", "[{}]"})
        Seed(corpus, text);
    // The table the compiled content ships.
    for (const std::string& text : fuzzcontent::TextAssetsNamed("challenges"))
        OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Cleared first, so that definitions from an earlier input can't be taken for this one's.
    ChallengeCatalog::definitions = nullptr;
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!ChallengeCatalog::LoadFromText(text))
        return 0;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    auto* challenges = profile->challenges;
    // The profile is shared by all inputs, so copies left by an earlier one must go before new
    // ones are added.
    challenges->Clear();
    for (ChallengeInfo* definition : *ChallengeCatalog::definitions)
    {
        String* written = Json::Serialize(definition->ToDictionary(), false);
        auto* copy = zelkor::New<ChallengeInfo>(Json::DeserializeDictionary(written));
        if (!String::Equals(written, Json::Serialize(copy->ToDictionary(), false)))
            std::abort();
        // Refreshed only after the comparison, so the refresh can't affect the text being
        // compared. The profile gets the copy, and the catalogue keeps its own definition.
        ChallengeCatalog::RefreshDefinition(copy);
        challenges->Add(copy);
    }
    // Three modes, each provisional and then final, make six updates over the same challenges, so
    // later ones start from the progress of earlier ones.
    for (int32_t mode = 0; mode <= 2; ++mode)
        for (bool provisional : {true, false})
            ChallengeCatalog::UpdateProgress(ChallengeKind::Kind0, static_cast<ChallengeMode>(mode),
                                             ChallengeSubject::Any, 40, 0, 3, provisional);
    // Receives each result in turn and is not checked; the call only has to return.
    float fraction = 0;
    for (ChallengeInfo* challenge : *challenges)
    {
        ChallengeCatalog::GetProgressFraction(challenge, true, fraction);
        challenge->GetTextIfReferencing(500);
    }
    ChallengeCatalog::SumCompletedBonus(profile);
    challenges->Clear();
    return 0;
}
