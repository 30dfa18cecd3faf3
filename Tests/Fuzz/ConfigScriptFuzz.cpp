// The configuration script comes from the server: mutated scripts made of
// every command's lines run through the runner with all fifteen commands.
// No crash, no failure raised out of the run; the applied id only grows and
// the run always reaches its closing refresh.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/GameRegistration.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/GameRuntimeFuzzing.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

using System::String;

namespace
{

// Runs one script twice against a fresh manager and player profile, and aborts if the closing
// refresh is not journalled, the stored sequence turns negative, or the second run changes the
// player's balances. The runner reaches the manager and profile through statics, so both are set
// up before the script runs. The lines below serve only as seeds, alone and joined; each holds a
// rising number, a command name and its arguments, separated by semicolons.
const char* const kLines[] = {
    "1;AdsIntervalA;;3",
    "2;AdsIntervalB;{\"mn\": -1};4",
    "3;AdsMediation0;{\"number\": 3, \"networks\": {\"2\": [5,5,5,5,5,5,5,5]}}",
    "4;AdsMediation1;{\"flag\": true}",
    "5;AnalyticsSampling;{\"enabled\": true, \"max\": 50}",
    "6;AnalyticsEventSampling;{\"id\": 3, \"groups\": [{\"id\": 1, \"ranges\": [\"1-9\", \"12\"]}]}",
    "7;AnalyticsEvents;{\"on\": [\"a\"], \"off\": [\"b\"]}",
    "8;PrefabSetRow;a;b",
    "9;setPlacements;{};x;{\"target\": 9, \"placements\": []}",
    "10;ChallengeStreakRewards;ProfileBonus;10;a;20;b",
    "11;ChallengeTags;{\"minVersion\": \"0.1\", \"tags\": [{\"threshold\": 3, \"text\": \"t\"}]}",
    "12;ChallengeDaily;Accumulate;Kind3;10;Any;Type0;5;2024-05-01 00:00;daily;label",
    "13;ChallengeWeekly;BestOfRun;Kind4;500;Any;ProfileBonus;5;2024-05-01 00:00;weekly",
    "14;ChallengeReminder1;4;text",
    "15;ChallengeReminder2;5",
    "16;GameDataRow;a;b",
    "17;GameDataLimit;12",
    "18;ContentPackRow;1;2",
    "19;ConfigRowA;1",
    "20;Message;{};{};{\"title\": \"t\", \"body\": \"b\"}",
    "21;RefreshInterval;6.5",
    "22;GiftCoins;fuzz-player;10",
    "23;GiftBundle;fuzz-player;10;2;3",
    "24;GiftChallenge;fuzz-player;9",
    "25;GiftStreak;FUZZ-PLAYER;4",
    "26;RewardIds;1;2;3",
    "27;RewardFactors;{\"factorA\": 2}",
    "28;RewardWeighted;2;coins;1.5;150;first;Gems;0;50;second",
    "29;RewardSelection;a;b;c",
    "30;EventReward;Type0;5000",
    "31;EventDefinition;spring;2024-05-01 00:00;2024-05-08 00:00;extra",
    "32;InboxItem;{\"id\": 60, \"title\": \"new\"}",
    "33;ConfigRowB;1",
    "34;CatalogEntry;{}",
    "35;Support;{};{};{\"supportMail\": \"[1]\"}",
    "36;GiftGems;fuzz-player;1",
};

void Run(const uint8_t* data, size_t size)
{
    // The resets come first because everything after them is stored in statics that must not carry
    // over from the previous input.
    gameworld::Reset();
    Quenmoor::ResetGameStatics();
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    // The gift lines in kLines name this same user id, one of them in capitals. With another id
    // here, the seeds would no longer address this profile.
    profile->userId = ZSTR("fuzz-player");
    Quenmoor::GameDataManager::localProfile = profile;
    Quenmoor::SupportTools::GetInstance();
    Quenmoor::SamplingHolder::SetConfig(zelkor::New<Quenmoor::SamplingConfig>());
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Quenmoor::ConfigScriptRunner* runner = Quenmoor::ConfigScriptRunner::GetInstance();
    // The flag follows the input's length, so both settings are reached without spending a byte of
    // the script: 10 bytes clear it, 11 bytes set it.
    runner->scheduledFlag = (size & 1) != 0;
    // Nothing the commands raise may leave the run: a raise here is a finding.
    runner->RunScript(text);
    // This holds for every input, even a script with no usable line, so a run that stops early is
    // caught although nothing was raised.
    if (!Quenmoor::ConfigJournal().Contains("SetPlacementTable.ReloadWithOverrides"))
        std::abort();
    Quenmoor::SaveData* save = Quenmoor::GameDataManager::GetSaveData();
    // A script may carry a negative number, as the seed starting with -5 does, but it must never
    // become the stored sequence.
    if (save->lastOfferSequence < 0)
        std::abort();
    // A second run of the same script delivers no gift twice.
    const int32_t coins = profile->currency0;
    // The balances are taken after the first run, so whatever that run paid is part of the
    // baseline. With "22;GiftCoins;fuzz-player;10" the first run may add 10, and the second must
    // add nothing. Only these two balances are compared, not other rewards.
    const int32_t gems = profile->currency1;
    runner->RunScript(text);
    if (profile->currency0 != coins || profile->currency1 != gems)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzgame::StartGameRuntime("ConfigScriptFuzz");
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    std::string all;
    for (const char* line : kLines)
    {
        // A line on its own lets mutations work on one command without the rest of the script
        // around it.
        OrvexFuzzAddSeed(corpus, line, std::char_traits<char>::length(line));
        all += line;
        all += "\n";
    }
    // The joined script keeps the table's order, so its numbers rise from 1 to 36 within a single
    // run.
    OrvexFuzzAddSeed(corpus, all.data(), all.size());
    // Besides blank and unknown lines, these cover a negative number with a carriage return, and
    // the largest 32-bit number followed by a smaller one. The two gifts in that last script would
    // together exceed a 32-bit balance.
    for (const char* text : {"", "\n\n;;;\n", "x;y", "-5;GiftCoins;fuzz-player;3\r\n",
                             "2147483647;GiftCoins;fuzz-player;2147483647\n1;GiftCoins;fuzz-player;2147483647"})
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    // Both runs of the script happen in here; the log entries taken afterwards are dropped
    // unchecked.
    Run(data, size);
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
