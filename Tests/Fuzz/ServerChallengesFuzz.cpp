// The server's challenge list arrives from outside the scripts: any text is
// received over a challenge schedule holding server challenges with progress. No crash; a text
// that is refused leaves every challenge as it was, and one that is taken
// keeps the progress of every challenge it still lists.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Config/ServerChallengeIntake.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <map>
#include <string>

using Quenmoor::ChallengeSchedule;
using Quenmoor::ChallengeSlot;

namespace
{

// Checks what ServerChallengeIntake::Receive does to the challenges already in the static
// ChallengeSchedule. Every input rebuilds the schedule with three external slots, gives each its
// own progress, takes a snapshot and passes the bytes on as a string. The snapshot is then
// compared with the schedule, and a broken rule ends in abort, which the fuzzer reports as a
// crash.
void Seed(OrvexFuzzCorpus* corpus, const std::string& text)
{
    OrvexFuzzAddSeed(corpus, text.data(), text.size());
}

// Collects into a new list on each call, so the count and progress taken from it show the schedule
// as it is at that moment.
ChallengeSchedule::SlotList* ServerSlots()
{
    auto* slots = ChallengeSchedule::SlotList::New();
    ChallengeSchedule::CollectByType(slots, Quenmoor::ChallengeSlotType::External);
    return slots;
}

// Keyed by number3. If two slots shared a number, emplace would keep the first and drop the
// second, which is why the refused case compares the slot count as well.
std::map<uint64_t, int32_t> Progress()
{
    std::map<uint64_t, int32_t> out;
    for (ChallengeSlot* slot : *ServerSlots())
        out.emplace(slot->challenge->number3, slot->challenge->progress);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("ServerChallengesFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // Starts the runtime only if no domain exists yet, so this works whether or not the
    // initializer has already run.
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    for (const char* text :
         {"{}", R"({"serverChallenges":[],"announce":false})",
          R"({"serverChallenges":[{"goalAmount":"10","hash":"1","text":"Run far"},{"goalAmount":"20","hash":"3"}]})",
          R"({"serverChallenges":[{"goalAmount":"8589934592","hash":"18446744073709551615"},{"goalAmount":7}]})",
          R"({"serverChallenges":[{"goalAmount":"x","hash":"2"},5],"announce":1})", "[1,2]", R"({"a":"\uZZ"})"})
        Seed(corpus, text);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // These are function statics so that they are built on the first input, after the runtime
    // check above. At namespace scope they would be built before the runtime is up.
    static zelkor::Handle<Quenmoor::GameDataManager> s_Manager(zelkor::New<Quenmoor::GameDataManager>());
    static zelkor::Handle<Quenmoor::SaveData> s_Save(zelkor::New<Quenmoor::SaveData>());
    Quenmoor::GameDataManager::instance = s_Manager.Get();
    s_Manager.Get()->saveData = s_Save.Get();
    // The input's length picks the setting, so both values get tried without using up a byte of
    // the text: size 4 turns it on, size 5 off.
    s_Save.Get()->pieceHintsEnabled = size % 2 == 0;

    ChallengeSchedule::ResetForTests();
    for (int32_t id = 1; id <= 3; ++id)
        ChallengeSchedule::AddOrUpdateExternalSlot(id * 10, static_cast<uint64_t>(id), nullptr);
    // The slots numbered 1, 2 and 3 get progress 100, 200 and 300. The values differ and none is
    // zero, so lost or swapped progress shows up.
    for (ChallengeSlot* slot : *ServerSlots())
        slot->challenge->progress = static_cast<int32_t>(slot->challenge->number3) * 100;
    const std::map<uint64_t, int32_t> before = Progress();
    const int32_t count = ServerSlots()->Count();

    const bool taken = Quenmoor::ServerChallengeIntake::Receive(
        System::String::New(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!taken)
    {
        if (ServerSlots()->Count() != count || Progress() != before)
            std::abort();
        return 0;
    }
    // Only challenges listed now are checked. Number 3 must still have 300, a new number 7 must
    // start at 0, and a dropped number 2 is not looked at.
    for (const auto& [id, progress] : Progress())
    {
        auto found = before.find(id);
        if (found != before.end() ? progress != found->second : progress != 0)
            std::abort();
    }
    return 0;
}
