// The challenge slots are read back from the save file: any JSON text is
// read as a saved slot list, the schedule's operations run over it and it
// is written again; what is written reads back to the same text. No crash,
// no failure out of the reader or the operations.
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/GameRegistration.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using Quenmoor::ChallengeSchedule;
using Quenmoor::ChallengeSlotType;
using System::String;

namespace
{

// Loads JSON as saved challenge slots, requires that saving, loading and saving again give the
// same text, then runs the schedule's queries, claims and removals. ChallengeSchedule is reached
// through static calls and keeps its slots between them, so Run resets the game statics first and
// the order of loads and saves matters. SavedText works the other way, defining slots from lines
// of text to make seeds in the real saved form.
std::string SavedText(const char* const* lines, size_t count)
{
    auto* fields = String::New("");
    (void)fields;
    ChallengeSchedule::ResetForTests();
    // Even positions pass true and odd ones false, so three lines give true, false, true and both
    // values reach the seeds.
    for (size_t i = 0; i < count; ++i)
        ChallengeSchedule::DefineSlot(String::New(lines[i])->Split(u';'), i % 2 == 0);
    auto* save = Dravik::JsonObject::New();
    ChallengeSchedule::SaveSlots(save);
    return Dravik::Json::Serialize(save, false)->ToUtf8();
}

void Run(const uint8_t* data, size_t size)
{
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    // The statics have just been reset, so a new manager and profile are put in place before any
    // slot is loaded.
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Dravik::JsonObject* save = nullptr;
    try
    {
        // Only the parsing is guarded; an exception from the schedule itself is not caught. Valid
        // JSON that is not an object, such as a list, gives null and ends the input below.
        save = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return; // not JSON: the harness's own reading
    }
    if (!save)
        return;
    ChallengeSchedule::LoadSlots(save);
    auto* written = Dravik::JsonObject::New();
    ChallengeSchedule::SaveSlots(written);
    // This is what the schedule kept of the input and not the input itself, so anything dropped by
    // the first load is no mismatch.
    String* first = Dravik::Json::Serialize(written, false);
    // The second load runs while the slots of the first are still there. The texts can only match
    // if loading doesn't add to them.
    ChallengeSchedule::LoadSlots(Dravik::Json::DeserializeDictionary(first));
    auto* again = Dravik::JsonObject::New();
    ChallengeSchedule::SaveSlots(again);
    if (!String::Equals(first, Dravik::Json::Serialize(again, false)))
    {
        // Prints both texts before aborting, so the difference can be seen without running the
        // input again.
        std::fprintf(stderr, "%s\n%s\n", first->ToUtf8().c_str(),
                     Dravik::Json::Serialize(again, false)->ToUtf8().c_str());
        std::abort();
    }

    auto* list = zelkor::New<ChallengeSchedule::SlotList>();
    // Queries come first, then the stat event and the claims, then the removals, so the earlier
    // calls still meet all the loaded slots.
    ChallengeSchedule::CollectClaimable(list);
    ChallengeSchedule::CollectActive(list);
    ChallengeSchedule::CountUnclaimedActive();
    ChallengeSchedule::AnyWeeklyComplete();
    ChallengeSchedule::AllWeeklyComplete();
    ChallengeSchedule::HasClaimableOfType(ChallengeSlotType::Daily);
    ChallengeSchedule::OnStatEvent(Quenmoor::ChallengeKind::Kind3, Quenmoor::ChallengeMode::Accumulate,
                                   Quenmoor::ChallengeSubject::Any, 5, System::DateTime::get_Now(), false);
    ChallengeSchedule::ClaimAll();
    // Runs after ClaimAll, so slots claimed just now can be among those collected.
    ChallengeSchedule::CollectClaimed(list);
    ChallengeSchedule::RemoveFinished(ChallengeSlotType::Weekly);
    ChallengeSchedule::RemoveExpired();
    ChallengeSchedule::RemoveExternalSlots();
    ChallengeSchedule::ScheduleReminders();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("ChallengeScheduleFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    // Fields are split at semicolons. The first line has eleven and the others ten, so both
    // lengths are covered, as are three different modes.
    const char* const lines[] = {
        "12;ChallengeDaily;Accumulate;Kind3;10;Any;Type0;5;2024-05-01 00:00;daily;label",
        "13;ChallengeWeekly;BestOfRun;Kind4;500;Any;ProfileBonus;5;2030-05-01 00:00;weekly",
        "14;ChallengeDaily;FromStats;Kind3;1;Any;Type0;5;2030-01-01 00:00;d",
    };
    // The last seed runs from -1 to 9223372036854775807, the largest signed 64-bit value, and has
    // a progress of 9 against a target of -5.
    for (const std::string& seed : {SavedText(lines, 3), SavedText(lines, 1), std::string(R"({"challenges": []})"),
                                    std::string(R"({"challenges": [null, 3, {"kind": "External"}]})"),
                                    std::string(R"({"challenges": [{"start": "-1", "end": "9223372036854775807",)"
                                                R"( "challenge": {"target": -5, "progress": 9}}]})")})
        OrvexFuzzAddSeed(corpus, seed.data(), seed.size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
