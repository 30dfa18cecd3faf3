// The save records: a new save and profile, the seen-piece set, the save
// dictionary written and read back, the version gate, the older layouts,
// and a read that fails part way leaving the live save whole.
#include "Game/Content/Catalogue/PriceInfo.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include <climits>
#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using Quenmoor::SeenPieceSet;
using System::String;

// Gives each test a data manager with an empty save, set as the global instance that Load needs.
// The helpers turn JSON text into dictionaries and the out-string of Load into a plain string.
class SaveDataTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
    }
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    // Keeps the order in which the dictionary lists its members, so a comparison also catches a
    // key that has moved.
    static std::vector<std::string> Keys(JsonObject* dictionary)
    {
        std::vector<std::string> keys;
        for (const auto& member : *dictionary)
            keys.push_back(member.Key->ToUtf8());
        return keys;
    }
    // The save written by ToDictionary, through its text and back.
    static JsonObject* RoundTripped(SaveData* save)
    {
        // Going through the text matters: the reader then meets the types the JSON parser makes,
        // as it would with a file, and not the objects the writer put in.
        return Parsed(Json::Serialize(save->ToDictionary(), false)->ToUtf8());
    }
    static bool Load(SaveData* target, JsonObject* dictionary, std::string& message)
    {
        String* text = nullptr;
        const bool loaded = SaveData::Load(target, dictionary, nullptr, text);
        // A load that sets no text gives an empty message. When Load raises, this line is not
        // reached and the caller's message keeps its old value.
        message = text ? text->ToUtf8() : std::string();
        return loaded;
    }
    static std::vector<int32_t> Pieces(SaveData* save, int32_t group)
    {
        std::vector<int32_t> pieces;
        // Looks at the pieces 0 to 7 alone; a higher id, such as piece 9 of group 4 in the round
        // trip, needs its own Contains check.
        for (int32_t piece = 0; piece < 8; ++piece)
            if (save->seenPieces->Contains(group, piece))
                pieces.push_back(piece);
        return pieces;
    }

    GameDataManager* manager = nullptr;
};

TEST_F(SaveDataTest, ANewSaveAndProfileStartFromTheirDefaults)
{
    auto* save = zelkor::New<SaveData>();
    EXPECT_EQ(save->profiles->Count(), 0);
    EXPECT_TRUE(save->pieceHintsEnabled);
    // Other tests lean on these defaults: the cloud merge test tells an untouched music volume by
    // its 0.5.
    EXPECT_EQ(save->effectsVolume, 0.75f);
    EXPECT_EQ(save->musicVolume, 0.5f);
    EXPECT_EQ(save->qualityLevel, -1);
    EXPECT_EQ(save->stateMarker, 1);
    // The value pools start as null, not as empty lists, so code that fills one has to create the
    // list first.
    EXPECT_EQ(save->valuePoolA, nullptr);
    EXPECT_EQ(save->valuePoolB, nullptr);
    // Load accepts saves of this version alone, which is why the saves written out in these tests
    // carry 7.
    EXPECT_EQ(SaveData::currentVersion, 7);
    EXPECT_EQ(PlayerProfile::FormatVersion, 2);
    EXPECT_EQ(PlayerProfile::baseStat8, 2500);
    EXPECT_EQ(PlayerProfile::baseStat9, 10000);

    auto* profile = zelkor::New<PlayerProfile>(5);
    EXPECT_EQ(profile->profileId, 5);
    EXPECT_EQ(profile->currency0, 0);
    EXPECT_EQ(profile->currency1, 0);
    EXPECT_EQ(profile->selectedItemId, 0);
    // A new profile is not quite empty: it already has one owned set entry.
    EXPECT_EQ(profile->ownedSetEntries->Count(), 1);
    EXPECT_EQ(profile->progressArg, -1);
    // Zero ticks is the DateTime minimum and stands here for no streak yet.
    EXPECT_EQ(profile->lastStreakDate.get_Ticks(), 0);
}

TEST_F(SaveDataTest, TheSeenPieceSetKeepsOneGroupPerRegionAndEachPieceOnce)
{
    auto* set = zelkor::New<SeenPieceSet>();
    EXPECT_TRUE(set->Add(2, 7));
    // Adding a known piece again returns true as well, so the result says that the ids are valid,
    // not that the piece is new. The list still holds it once.
    EXPECT_TRUE(set->Add(2, 7));
    ASSERT_EQ(set->groups->Count(), 1);
    EXPECT_EQ((*set->groups)[0]->groupId, 2);
    EXPECT_EQ((*set->groups)[0]->pieceIds->Count(), 1);
    // A negative group or piece id is refused before anything is created, so the number of groups
    // stays 1.
    EXPECT_FALSE(set->Add(-1, 7));
    EXPECT_FALSE(set->Add(2, -1));
    EXPECT_EQ(set->groups->Count(), 1);
    // Removing from a group that does not exist gives false and does not add the group.
    EXPECT_FALSE(set->Remove(3, 7));
    EXPECT_FALSE(set->Contains(-1, 7));
    EXPECT_TRUE(set->Remove(2, 7));
    EXPECT_FALSE(set->Contains(2, 7));
}

TEST_F(SaveDataTest, TheSaveDictionaryHoldsItsKeysInOrder)
{
    auto* save = manager->saveData;
    // One profile is needed so that its own keys can be read from the written list further down.
    save->profiles->Add(zelkor::New<PlayerProfile>(1));
    save->storeStateA = JsonObject::New();
    save->storeStateB = JsonObject::New();
    // The order is part of the format: another test compares the save text byte for byte with the
    // text made from this dictionary. A new key has to be added here at its place.
    const std::vector<std::string> saveKeys = {
        "saveVersion",      "savedAt",           "ios",           "deviceType",     "deviceModel",
        "systemMemorySize", "engineVersionKey",  "dataVersion",   "sharedValue",    "profiles",
        "challenges",       "pieceHintsEnabled", "seenPieces",    "flagA",          "flagB",
        "offerFlag1",       "offerFlag2",        "effectsVolume", "musicVolume",    "eventFlagA",
        "eventFlagB",       "lastOfferSequence", "configTextA",   "configTextB",    "configTextC",
        "configFlag",       "promptFlagA",       "promptFlagB",   "promptFlagC",    "promptFlagD",
        "promptFlagG",      "promptFlagE",       "promptFlagF",   "promptFlagH",    "promptFlagI",
        "valuePoolA",       "valuePoolB",        "qualityLevel",  "gameCenterFlag", "eventWindowStamp",
        "stateMarker",      "priceLists",        "storeStateA",   "storeStateB",    "playDates"};
    JsonObject* written = save->ToDictionary();
    EXPECT_EQ(Keys(written), saveKeys);

    // The keys of a profile with empty lists. Pack parts, active missions and challenges are
    // missing because they are written only when there is something in them.
    const std::vector<std::string> profileKeys = {
        "formatVersion",  "profileId",       "firstCurrency",      "secondCurrency",      "selectedItemId",
        "profileFlag",    "ownedUpgradeIds", "unlockedUpgradeIds", "completedMissionIds", "ownedPerkIds",
        "userId",         "tallyCount",      "tallyTotal",         "tallyStatsByKey",     "textKey",
        "statTotals",     "bestDailyStreak", "dailyStreak",        "lastStreakDate",      "counterA",
        "counterB",       "packPartsFlag",   "bonusCounters",      "characters",          "ownedSetEntries",
        "contentEntries", "itemRecords"};
    auto* profiles = zelkor::As<JsonList>(written->Get(ZSTR("profiles")));
    // The cast gives null for another type, so the test stops here before it reads the first
    // element.
    ASSERT_NE(profiles, nullptr);
    EXPECT_EQ(Keys(zelkor::As<JsonObject>((*profiles)[0])), profileKeys);
}

TEST_F(SaveDataTest, ASaveReadBackIntoAFreshOneRestoresWhatWasWritten)
{
    auto* save = manager->saveData;
    auto* profile = zelkor::New<PlayerProfile>(1);
    profile->currency0 = 120;
    profile->currency1 = 7;
    profile->selectedItemId = 3;
    profile->profileFlag = false;
    profile->completedMissionIds->Add(4);
    profile->ownedUpgradeIds->Add(9);
    profile->userId = ZSTR("player-1");
    profile->dailyStreak = 3;
    // Kept on reading: the streak was extended today.
    profile->lastStreakDate = System::DateTime::get_Today();
    profile->bestDailyStreak = 5;
    profile->counterA = 11;
    profile->selectedRegionName = ZSTR("coast");
    gameworld::OwnItem(profile, 2, 1);
    // The progress of 120 stays below the target of 500, and both key and progress are looked for
    // after the read.
    auto* challenge = zelkor::New<Quenmoor::ChallengeInfo>(ZSTR("far"));
    challenge->key = 6;
    challenge->target = 500;
    challenge->progress = 120;
    profile->challenges->Add(challenge);
    save->profiles->Add(profile);
    save->profiles->Add(zelkor::New<PlayerProfile>(2));
    save->pieceHintsEnabled = false;
    // Group 0 has piece 0 seen while the hints are switched off. A save in the current layout must
    // come back with just that piece, without the additions made for older saves.
    save->seenPieces->Add(0, 0);
    save->seenPieces->Add(4, 9);
    save->storedFlagA = true;
    save->storedFlagB = false;
    save->offerFlag2 = true;
    // Both volumes are exact binary fractions, so they can be compared for equality after the trip
    // through text.
    save->effectsVolume = 0.25f;
    save->musicVolume = 0.125f;
    save->lastOfferSequence = 42;
    save->configTextB = ZSTR("b");
    save->promptFlagG = true;
    save->promptFlagI = true;
    save->valuePoolA = System::Collections::Generic::List<int32_t>::New();
    save->valuePoolA->Add(10);
    // The same value twice on purpose: the pool is a list, and the count of 2 after reading shows
    // that duplicates stay.
    save->valuePoolA->Add(10);
    save->qualityLevel = 2;
    save->eventWindowStamp = ZSTR("w3");
    save->stateMarker = 0;
    save->launchDates->Add(System::DateTime::Make(2026, 3, 4));

    JsonObject* dictionary = RoundTripped(save);
    // The manager gets the empty save before the load, so nothing of the written one can be
    // reached through it and pass for a restored value.
    manager->saveData = zelkor::New<SaveData>();
    auto* fresh = manager->saveData;
    std::string message;
    ASSERT_TRUE(Load(fresh, dictionary, message)) << message;

    ASSERT_EQ(fresh->profiles->Count(), 2);
    PlayerProfile* read = (*fresh->profiles)[0];
    EXPECT_EQ(read->profileId, 1);
    EXPECT_EQ(read->currency0, 120);
    EXPECT_EQ(read->currency1, 7);
    EXPECT_EQ(read->selectedItemId, 3);
    EXPECT_FALSE(read->profileFlag);
    EXPECT_TRUE(read->completedMissionIds->Contains(4));
    EXPECT_TRUE(read->ownedUpgradeIds->Contains(9));
    EXPECT_EQ(read->userId->ToUtf8(), "player-1");
    EXPECT_EQ(read->dailyStreak, 3);
    EXPECT_EQ(read->bestDailyStreak, 5);
    EXPECT_EQ(read->counterA, 11);
    EXPECT_EQ(read->selectedRegionName->ToUtf8(), "coast");
    EXPECT_TRUE(read->OwnsItem(2));
    ASSERT_EQ(read->challenges->Count(), 1);
    EXPECT_EQ((*read->challenges)[0]->key, 6);
    EXPECT_EQ((*read->challenges)[0]->progress, 120);
    EXPECT_EQ((*fresh->profiles)[1]->profileId, 2);
    EXPECT_FALSE(fresh->pieceHintsEnabled);
    EXPECT_EQ(Pieces(fresh, 0), (std::vector<int32_t>{0}));
    EXPECT_TRUE(fresh->seenPieces->Contains(4, 9));
    EXPECT_TRUE(fresh->storedFlagA);
    EXPECT_FALSE(fresh->storedFlagB);
    // Only the second offer flag was set. Checking both shows that the two keys are not swapped;
    // the stored flags A and B above serve the same way.
    EXPECT_FALSE(fresh->offerFlag1);
    EXPECT_TRUE(fresh->offerFlag2);
    EXPECT_EQ(fresh->effectsVolume, 0.25f);
    EXPECT_EQ(fresh->musicVolume, 0.125f);
    EXPECT_EQ(fresh->lastOfferSequence, 42);
    EXPECT_EQ(fresh->configTextB->ToUtf8(), "b");
    EXPECT_TRUE(fresh->promptFlagG);
    EXPECT_TRUE(fresh->promptFlagI);
    ASSERT_NE(fresh->valuePoolA, nullptr);
    EXPECT_EQ(fresh->valuePoolA->Count(), 2);
    EXPECT_EQ(fresh->qualityLevel, 2);
    EXPECT_EQ(fresh->eventWindowStamp->ToUtf8(), "w3");
    EXPECT_EQ(fresh->stateMarker, 0);
    ASSERT_EQ(fresh->launchDates->Count(), 1);
    EXPECT_EQ((*fresh->launchDates)[0], System::DateTime::Make(2026, 3, 4));
    EXPECT_EQ(fresh->legacyOwnedItems, nullptr);
}

TEST_F(SaveDataTest, EmptyPackPartsAndMissionsAreLeftOutWhileCountersAndItemsAlwaysStand)
{
    // A fresh profile has nothing in these lists, so this shows which keys vanish when empty and
    // which are written anyway.
    JsonObject* written = zelkor::New<PlayerProfile>(1)->ToDictionary();
    EXPECT_FALSE(written->ContainsKey(ZSTR("packParts")));
    EXPECT_FALSE(written->ContainsKey(ZSTR("pendingPackParts")));
    EXPECT_FALSE(written->ContainsKey(ZSTR("activeMissions")));
    EXPECT_FALSE(written->ContainsKey(ZSTR("challenges")));
    EXPECT_TRUE(written->ContainsKey(ZSTR("bonusCounters")));
    EXPECT_TRUE(written->ContainsKey(ZSTR("characters")));
}

TEST_F(SaveDataTest, TheVersionGateRefusesOtherVersionsAndMissingOnes)
{
    auto* target = manager->saveData;
    // Serves as a witness: the refused saves carry an empty profiles list, which would remove this
    // profile if it were applied.
    target->profiles->Add(zelkor::New<PlayerProfile>(1));
    std::string message;
    EXPECT_FALSE(Load(target, Parsed(R"({"saveVersion":6,"profiles":[]})"), message));
    // The message ends with the version found, here 6, while a save without the key gets a message
    // of its own.
    EXPECT_EQ(message, SaveData::versionMismatchPrefix()->ToUtf8() + "6");
    EXPECT_FALSE(Load(target, Parsed(R"({"profiles":[]})"), message));
    EXPECT_EQ(message, SaveData::missingVersionMessage()->ToUtf8());
    EXPECT_EQ(target->profiles->Count(), 1);
    // 7.0 is parsed as a floating-point number, and the version is cast strictly to an integer
    // type. Such a save therefore raises instead of returning false, and the target is still left
    // alone.
    EXPECT_THROW(Load(target, Parsed(R"({"saveVersion":7.0,"profiles":[]})"), message),
                 zelkor::Thrown<System::InvalidCastException>);
    EXPECT_EQ(target->profiles->Count(), 1);
}

TEST_F(SaveDataTest, ASaveWithoutProfilesKeepsTheProfilesAndReadsTheRest)
{
    auto* target = manager->saveData;
    target->profiles->Add(zelkor::New<PlayerProfile>(1));
    std::string message;
    // False does not mean that nothing was read. Without a profiles key the old profiles stay, but
    // the quality level and the price lists are taken over, with the key "5" turned into the
    // number 5.
    EXPECT_FALSE(Load(target, Parsed(R"({"saveVersion":7,"qualityLevel":3,"priceLists":{"5":[{"p":1}]}})"), message));
    EXPECT_EQ(message, SaveData::missingProfilesMessage()->ToUtf8());
    EXPECT_EQ(target->profiles->Count(), 1);
    EXPECT_EQ(target->qualityLevel, 3);
    EXPECT_TRUE(target->priceLists->ContainsKey(5));

    // Profiles that are present but not a list get a different message, and the old ones stay here
    // too.
    EXPECT_FALSE(Load(target, Parsed(R"({"saveVersion":7,"profiles":{}})"), message));
    EXPECT_EQ(message, SaveData::profilesNotListMessage()->ToUtf8());
    EXPECT_EQ(target->profiles->Count(), 1);
}

TEST_F(SaveDataTest, OlderSavesRecordTheHintsTheirFlagsSayWereSeen)
{
    struct Case
    {
        const char* save;
        std::vector<int32_t> pieces;
    };
    // The old flags count when false. With hintFlag3 false, piece 3 is seen; hints off and
    // hintFlag1 false give 0 and 1. Where an old flag meets a stored piece 0, piece 1 comes along:
    // stored 0 and hintFlag3 false make 0, 1 and 3. Stored 3 stays 3 alone, and no flags add
    // nothing.
    const Case cases[] = {
        {R"({"saveVersion":7,"profiles":[],"pieceHintsEnabled":false,"hintFlag1":false})", {0, 1}},
        {R"({"saveVersion":7,"profiles":[],"hintFlag3":false})", {3}},
        {R"({"saveVersion":7,"profiles":[]})", {}},
        {R"({"saveVersion":7,"profiles":[],"hintFlag3":false,"seenPieces":{"pieceGroups":[{"groupId":0,"pieceIds":[0]}]}})",
         {0, 1, 3}},
        {R"({"saveVersion":7,"profiles":[],"hintFlag3":false,"seenPieces":{"pieceGroups":[{"groupId":0,"pieceIds":[3]}]}})",
         {3}},
    };
    for (const Case& c : cases)
    {
        // Every case needs its own save; pieces recorded by the case before would otherwise show
        // up in this one.
        manager->saveData = zelkor::New<SaveData>();
        std::string message;
        EXPECT_TRUE(Load(manager->saveData, Parsed(c.save), message)) << c.save << ": " << message;
        EXPECT_EQ(Pieces(manager->saveData, 0), c.pieces) << c.save;
    }
}

TEST_F(SaveDataTest, ASeenPieceFormThatDoesNotReadFailsTheLoadButReadsOn)
{
    std::string message;
    // Group 2 has no piece ids and the bare 3 is no group. The load reports failure with the
    // seen-piece message, yet the quality level after it is still applied.
    EXPECT_FALSE(Load(
        manager->saveData,
        Parsed(R"({"saveVersion":7,"profiles":[],"seenPieces":{"pieceGroups":[{"groupId":2},3]},"qualityLevel":4})"),
        message));
    EXPECT_EQ(message, SaveData::seenPiecesErrorMessage()->ToUtf8());
    EXPECT_EQ(manager->saveData->qualityLevel, 4);

    // Piece ids that are no list: the group reads as damaged, the other
    // groups and keys are kept.
    for (const char* ids : {R"("x")", "7", R"({"a":1})", "null"})
    {
        manager->saveData = zelkor::New<SaveData>();
        // Emptied so that the message checked below comes from this round.
        message.clear();
        // The damaged group stands first and a good one behind it, with further keys after both,
        // so a reader that stopped at the damage would miss all of them.
        const std::string save = std::string(R"({"saveVersion":7,"profiles":[],"seenPieces":{"pieceGroups":[)") +
                                 R"({"groupId":1,"pieceIds":)" + ids + R"(},{"groupId":2,"pieceIds":[5]}]},)" +
                                 R"("pieceHintsEnabled":true,"qualityLevel":4,"lastOfferSequence":9})";
        EXPECT_FALSE(Load(manager->saveData, Parsed(save.c_str()), message)) << ids;
        EXPECT_EQ(message, SaveData::seenPiecesErrorMessage()->ToUtf8()) << ids;
        EXPECT_TRUE(manager->saveData->seenPieces->Contains(2, 5)) << ids;
        EXPECT_EQ(manager->saveData->qualityLevel, 4) << ids;
        EXPECT_EQ(manager->saveData->lastOfferSequence, 9) << ids;
    }
}

TEST_F(SaveDataTest, WhileACloudCopyIsMergedTheVolumesAreNotHandedOn)
{
    auto* sound = fakehierarchy::Make("Sound")->AddComponent<Quenmoor::GameSoundManager>();
    Quenmoor::GameSoundManager::instance = sound;
    // The sound manager starts at full volume, a value found neither in the save nor among its
    // defaults, so any hand-over shows.
    sound->musicVolume = 1.0f;
    sound->effectsVolume = 1.0f;
    manager->isCloudMerged = true;
    std::string message;
    ASSERT_TRUE(Load(manager->saveData,
                     Parsed(R"({"saveVersion":7,"profiles":[],"effectsVolume":0.25,"musicVolume":0.125})"), message));
    // During a merge the effects volume still enters the save, but the music volume keeps its
    // default of 0.5, and the sound manager hears of neither.
    EXPECT_EQ(manager->saveData->effectsVolume, 0.25f);
    EXPECT_EQ(manager->saveData->musicVolume, 0.5f);
    EXPECT_EQ(sound->effectsVolume, 1.0f);
    EXPECT_EQ(sound->musicVolume, 1.0f);

    manager->isCloudMerged = false;
    // The same document with the flag off: now both volumes reach the save and the sound manager.
    ASSERT_TRUE(Load(manager->saveData,
                     Parsed(R"({"saveVersion":7,"profiles":[],"effectsVolume":0.25,"musicVolume":0.125})"), message));
    EXPECT_EQ(manager->saveData->musicVolume, 0.125f);
    EXPECT_EQ(sound->effectsVolume, 0.25f);
    EXPECT_EQ(sound->musicVolume, 0.125f);
}

TEST_F(SaveDataTest, PriceListKeysAreReadAsDecimalIdsTheLaterWinning)
{
    std::string message;
    // "5" and "05" both read as the id 5 and "five" as none, so one list is left. The later key
    // wins with the prices 2 and 3; the bare 7 between them is skipped.
    ASSERT_TRUE(Load(
        manager->saveData,
        Parsed(
            R"({"saveVersion":7,"profiles":[],"priceLists":{"5":[{"number":1}],"05":[{"number":2},7,{"number":3}],"five":[{}]}})"),
        message));
    ASSERT_EQ(manager->saveData->priceLists->Count(), 1);
    Quenmoor::PriceInfo::PriceList* prices = nullptr;
    // Looked up by number: the text keys of the JSON are integers once read.
    ASSERT_TRUE(manager->saveData->priceLists->TryGetValue(5, prices));
    ASSERT_NE(prices, nullptr);
    ASSERT_EQ(prices->Count(), 2);
    EXPECT_EQ((*prices)[1]->price, 3);
}

TEST_F(SaveDataTest, OldProfilesTakeTheirItemsFromTheTopLevelList)
{
    std::string message;
    // Neither profile has the current format version 2, and their items stand beside the profiles
    // in a top-level list instead of inside each one.
    ASSERT_TRUE(Load(manager->saveData, Parsed(R"({"saveVersion":7,
        "characters":[{"oldItemId":4,"stackCount":true},{"oldItemId":6,"stackCount":false},{"oldItemId":-2,"stackCount":true}],
        "profiles":[{"profileId":9,"firstCurrency":50},{"formatVersion":1,"profileId":1,"firstCurrency":-5,"secondCurrency":8}]})"),
                     message))
        << message;
    // Without a format version the profile's own fields are not taken: id 9 and currency 50 are
    // dropped for the defaults. The shared items still arrive, item 4 with its true mark and not
    // item 6 with false.
    PlayerProfile* unversioned = (*manager->saveData->profiles)[0];
    EXPECT_EQ(unversioned->profileId, 0);
    EXPECT_EQ(unversioned->currency0, 0);
    EXPECT_TRUE(unversioned->OwnsItem(4));
    EXPECT_FALSE(unversioned->OwnsItem(6));
    // Format version 1 does have its fields read. The negative first currency becomes 0, and the
    // second comes over as 8.
    PlayerProfile* first = (*manager->saveData->profiles)[1];
    EXPECT_EQ(first->profileId, 1);
    EXPECT_EQ(first->currency0, 0);
    EXPECT_EQ(first->currency1, 8);
    EXPECT_TRUE(first->OwnsItem(4));
    // Reading the old layout asks for a save at start.
    EXPECT_TRUE(manager->saveRequestedAtStart);
}

TEST_F(SaveDataTest, AReadThatRaisesPartWayLeavesTheLiveSaveWhole)
{
    auto* target = manager->saveData;
    // Currency, quality level and the pointer itself are marks of the live save, checked again
    // after the failed read.
    auto* kept = zelkor::New<PlayerProfile>(1);
    kept->currency0 = 77;
    target->profiles->Add(kept);
    target->qualityLevel = 1;
    // The profiles read cleanly, then a strict bool holds a number.
    JsonObject* bad =
        Parsed(R"({"saveVersion":7,"profiles":[{"formatVersion":2,"profileId":3}],"promptFlagA":1,"qualityLevel":5})");
    std::string message;
    // Here the load raises instead of returning false, because the flag is cast strictly and 1 is
    // not a bool.
    EXPECT_THROW(Load(target, bad, message), zelkor::Thrown<System::InvalidCastException>);
    ASSERT_EQ(target->profiles->Count(), 1);
    // Still the same object: profile 3 had been read by then but was not put into the live save.
    // Values must first be read in full and only then applied, or a raise would leave half of
    // each.
    EXPECT_EQ((*target->profiles)[0], kept);
    EXPECT_EQ(target->qualityLevel, 1);
    EXPECT_FALSE(target->promptFlagA);
}

TEST_F(SaveDataTest, ANullPayloadOrAMissingManagerFailsWithAMessage)
{
    auto* target = manager->saveData;
    std::string message;
    EXPECT_FALSE(Load(target, nullptr, message));
    EXPECT_EQ(message, SaveData::nullDictionaryMessage()->ToUtf8());
    // Only the global pointer is cleared. The target stays usable through the local one, so the
    // failure comes from the missing manager and not from the save.
    GameDataManager::instance = nullptr;
    EXPECT_FALSE(Load(target, Parsed(R"({"saveVersion":7,"profiles":[]})"), message));
    EXPECT_EQ(message, SaveData::noManagerMessage()->ToUtf8());
}

} // namespace

namespace
{

// A save that uses every kind of member the writer writes: texts that need
// escapes, owned items (a null one left out), keyed tallies, price
// lists, store states, challenge slots, play dates and number lists.
SaveData* RichSave(GameDataManager* manager)
{
    SaveData* save = manager->saveData;
    for (int32_t p = 1; p <= 2; ++p)
    {
        auto* profile = zelkor::New<PlayerProfile>(p);
        // Gives -5 and -10. Reading would raise a negative currency to 0, but this save is only
        // written, and both writers must print the number as it is.
        profile->currency0 = -5 * p;
        // Quotes, a line break and a backslash need escapes, and the accented letter lies outside
        // ASCII; two writers could easily differ on any of them.
        profile->userId = String::FromUtf16(u"pl\u00e9yer \"one\"\n\\");
        profile->selectedRegionName = nullptr;
        profile->lastStreakDate = System::DateTime::Make(2026, 1, 2, 3, 4, 5);
        for (int32_t i = 0; i < 5; ++i)
        {
            profile->completedMissionIds->Add(1000000 * i);
            Quenmoor::OwnedItem* record = gameworld::OwnItem(profile, i, i + 1);
            record->level = -i;
            // Every second item has a level text, so records with and without one stand side by
            // side.
            if (i % 2 == 0)
                record->levelText = String::FromUtf16(u"lv\u20ac\t2");
        }
        profile->ownedItems->Add(nullptr); // left out of both
        auto* tally = zelkor::New<Quenmoor::ActivityLog>();
        tally->total = 3;
        tally->second->count = 2;
        profile->tallyStatsByKey->set_Item(ZSTR("k\u00e9y"), tally);
        // A key with a null value, as opposed to a key that is missing; both writers have to treat
        // it alike. The null profile, price and price list below do the same for their places.
        profile->tallyStatsByKey->set_Item(ZSTR("empty"), nullptr);
        save->profiles->Add(profile);
    }
    save->profiles->Add(nullptr);
    Quenmoor::ChallengeSchedule::AddOrUpdateExternalSlot(30, 77, ZSTR("run \u00e9"));
    save->seenPieces->Add(1, 2);
    // Neither 0.1 nor a third is exact in binary, so the written digits depend on how the float is
    // formatted.
    save->effectsVolume = 0.1f;
    save->musicVolume = 1.0f / 3.0f;
    // A control character, the delete character and a letter above ASCII: the edges of what an
    // escape rule may cover.
    save->configTextA = String::FromUtf16(u"\u0001\u007f\u00ff");
    save->valuePoolA = System::Collections::Generic::List<int32_t>::New();
    // The smallest and largest int, where a hand-written number printer would fail first.
    save->valuePoolA->Add(INT32_MIN);
    save->valuePoolA->Add(INT32_MAX);
    auto* prices = System::Collections::Generic::List<Quenmoor::PriceInfo*>::New();
    prices->Add(zelkor::New<Quenmoor::PriceInfo>());
    prices->Add(nullptr);
    save->priceLists->set_Item(5, prices);
    save->priceLists->set_Item(-2, nullptr);
    save->storeStateA = Json::DeserializeDictionary(ZSTR(R"({"a":[1,2.5,true,null,{"b":"c"}]})"));
    save->launchDates->Add(System::DateTime::Make(2026, 3, 4));
    save->launchDates->Add(System::DateTime::Make(2026, 3, 5));
    return save;
}

} // namespace

TEST_F(SaveDataTest, TheSaveTextWrittenFromTheRecordsIsTheDictionarysTextByteForByte)
{
    // The save carries its saving time, and it is written several times over. With a running clock
    // two texts could differ though both writers agree.
    fixedclock::Install();
    fixedclock::Ticks() = System::DateTime::Make(2026, 6, 7, 8, 9, 10).get_Ticks();
    SaveData* save = RichSave(manager);
    // The merge flag belongs to the manager and not to the save, so the writers are compared in
    // both states.
    for (const bool merged : {false, true})
    {
        manager->isCloudMerged = merged;
        // The dictionary's text is the reference here; ToJsonText builds no dictionary for the
        // test to look at, so only the finished texts can be compared.
        const std::string fromDictionary = Json::Serialize(save->ToDictionary(), false)->ToUtf8();
        EXPECT_EQ(save->ToJsonText()->ToUtf8(), fromDictionary) << "merged " << merged;
        // The save file's document: the envelope Wrap gives, written once.
        EXPECT_EQ(manager->BuildSaveJson()->ToUtf8(),
                  Json::Serialize(Quenmoor::DocumentDigest::Wrap(save->ToDictionary()), false)->ToUtf8())
            << "merged " << merged;
    }
    // An empty save too.
    manager->saveData = zelkor::New<SaveData>();
    EXPECT_EQ(manager->saveData->ToJsonText()->ToUtf8(),
              Json::Serialize(manager->saveData->ToDictionary(), false)->ToUtf8());
    // The clock is static and would stay fixed for the tests that run after this one.
    System::DateTime::SetClock(nullptr, nullptr);
}
