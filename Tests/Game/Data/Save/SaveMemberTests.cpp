// Saves with members left out, sealed as the game seals them: a save of an
// earlier version (before a member was added) or one the cloud merge wrote
// (no price lists, as the start save) loads at start-up, a left-out member
// takes the value a fresh profile or save has, the others keep theirs, and
// the start-up still has its local player.
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Support/FixedClock.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace
{

namespace fs = std::filesystem;
using Dravik::Json;
using Dravik::JsonList;
using Dravik::JsonObject;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::SaveData;
using System::String;

// Members the save writes for others and never reads back: the device and
// engine descriptions, the time of writing, the challenge slots (handed to
// the schedule) and the profiles (compared member by member).
const std::set<std::string> kNotReadBack = {
    "savedAt",          "ios",         "deviceType",  "deviceModel", "systemMemorySize",
    "engineVersionKey", "dataVersion", "sharedValue", "challenges",  "profiles"};

// Values apart from a fresh profile's and save's, set over the start save's.
const char* const kProfileValues =
    R"({"firstCurrency":120,"secondCurrency":7,"profileFlag":false,"ownedUpgradeIds":[9],)"
    R"("unlockedUpgradeIds":[3],"completedMissionIds":[4],"ownedPerkIds":[0,1,2,5],"userId":"player-1",)"
    R"("tallyCount":2,"tallyTotal":5,"textKey":"region.coast","bestDailyStreak":5,"counterA":11,"counterB":3})";
const char* const kSaveValues =
    R"({"configFlag":true,"configTextA":"a","effectsVolume":0.25,"musicVolume":0.125,"flagA":true,)"
    R"("flagB":false,"eventFlagA":true,"eventFlagB":true,"lastOfferSequence":42,"promptFlagC":true,)"
    R"("promptFlagI":true,"gameCenterFlag":true,"eventWindowStamp":"w3","stateMarker":0,"offerFlag1":true})";

class SaveMemberTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        char pattern[] = "/tmp/orvex-members-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        Quenmoor::DeviceSettings::persistentDataPath = String::New(root);
        std::ifstream in(std::string(ORVEX_GAME_GOLDEN) + "/Saves/tutorial_done.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        startSave = text.str();
        ASSERT_NE(Data(), nullptr);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Quenmoor::DeviceSettings::persistentDataPath = nullptr;
        Quenmoor::GameRegistry::contentCatalog = nullptr;
        GameTest::TearDown();
    }
    // A new copy of the start save's data, its members set apart from a
    // fresh profile's and save's values where the save allows.
    JsonObject* Data()
    {
        JsonObject* data = Json::DeserializeDictionary(String::New(startSave));
        if (!data)
            return nullptr;
        for (const auto& [target, values] : {std::pair{Profile(data), kProfileValues}, std::pair{data, kSaveValues}})
            for (const auto& member : *Json::DeserializeDictionary(String::New(values)))
                target->Set(member.Key, member.Value);
        return data;
    }
    static JsonObject* Profile(JsonObject* data)
    {
        return zelkor::As<JsonObject>((*zelkor::As<JsonList>(data->get_Item(ZSTR("profiles"))))[0]);
    }
    // A new manager (and content catalogue) that loads the data from its save
    // file, sealed as the game seals it, as the start-up does.
    GameDataManager* NewManager()
    {
        auto* manager = zelkor::New<GameDataManager>();
        GameDataManager::instance = manager;
        manager->saveFileName = ZSTR("members_test.json");
        manager->tempSaveFileName = ZSTR("members_test.tmp");
        Quenmoor::GameRegistry::contentCatalog = zelkor::New<Quenmoor::ContentCatalog>();
        return manager;
    }
    void WriteSealed(GameDataManager* manager, System::String* document)
    {
        std::ofstream(manager->GetSaveFilePath()->ToUtf8(), std::ios::binary) << document->ToUtf8();
    }
    // The value with its dictionaries' keys sorted (the start save's file
    // sorts them, the game writes its own order).
    static System::Object* Sorted(System::Object* value)
    {
        if (auto* list = zelkor::As<JsonList>(value))
        {
            auto* sorted = JsonList::New();
            for (System::Object* element : *list)
                sorted->Add(Sorted(element));
            return sorted;
        }
        auto* dictionary = zelkor::As<JsonObject>(value);
        if (!dictionary)
            return value;
        // Only the keys sort outside the collected heap: the values stay
        // reachable from the dictionaries.
        std::vector<std::string> keys;
        for (const auto& member : *dictionary)
            keys.push_back(member.Key->ToUtf8());
        std::sort(keys.begin(), keys.end());
        auto* sorted = JsonObject::New();
        for (const std::string& key : keys)
            sorted->Set(String::New(key), Sorted(dictionary->get_Item(String::New(key))));
        return sorted;
    }
    static std::string Text(System::Object* value) { return Json::Serialize(Sorted(value), false)->ToUtf8(); }
    static std::string Member(JsonObject* dictionary, const std::string& key)
    {
        System::Object* value = nullptr;
        return dictionary->TryGetValue(String::New(key), value) ? Text(value) : "<absent>";
    }

    std::string root;
    std::string startSave;
};

} // namespace

TEST_F(SaveMemberTest, AMemberLeftOutTakesItsFreshValueAndTheRestOfTheSaveReadsAsStored)
{
    struct Row
    {
        std::string key; // empty: nothing left out
        bool inProfile;
    };
    std::vector<Row> rows = {{"", false}};
    for (const auto& member : *Data())
        rows.push_back({member.Key->ToUtf8(), false});
    for (const auto& member : *Profile(Data()))
        rows.push_back({member.Key->ToUtf8(), true});

    // Each row in a call of its own, so a failed assertion ends only its row.
    auto check = [&](const Row& row)
    {
        SCOPED_TRACE((row.inProfile ? "profile member " : "save member ") + row.key);
        JsonObject* stored = Data();
        JsonObject* data = Data();
        if (!row.key.empty())
            (row.inProfile ? Profile(data) : data)->Remove(String::New(row.key));

        GameDataManager* manager = NewManager();
        WriteSealed(manager, Json::Serialize(Quenmoor::DocumentDigest::Wrap(data), false));
        bool loaded = false;
        ASSERT_NO_THROW(loaded = manager->LoadSaveFile());
        // The start-up reaches the local player's profile without a check.
        ASSERT_NE(GameDataManager::GetLocalProfile(), nullptr);
        // Without a version or profiles the save is no save: the defaults.
        if (!row.inProfile && (row.key == "saveVersion" || row.key == "profiles"))
        {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(manager->saveData->profiles->Count(), 1);
            return;
        }
        ASSERT_TRUE(loaded);
        // A profile without its format version is of the old layout, which
        // reads none of its members; one without its id is another player's:
        // both beside a new local profile.
        const bool oldLayout = row.inProfile && row.key == "formatVersion";
        const bool newLocal = oldLayout || (row.inProfile && row.key == "profileId");
        ASSERT_EQ(manager->saveData->profiles->Count(), newLocal ? 2 : 1);

        PlayerProfile* read = (*manager->saveData->profiles)[0];
        JsonObject* written = read->ToDictionary();
        JsonObject* fresh = zelkor::New<PlayerProfile>()->ToDictionary();
        for (const auto& member : *Profile(stored))
        {
            const std::string key = member.Key->ToUtf8();
            SCOPED_TRACE("profile member " + key);
            const bool leftOut = row.inProfile && (key == row.key || oldLayout);
            EXPECT_EQ(Member(written, key), leftOut ? Member(fresh, key) : Text(member.Value));
        }
        written = manager->saveData->ToDictionary();
        fresh = zelkor::New<SaveData>()->ToDictionary();
        for (const auto& member : *stored)
        {
            const std::string key = member.Key->ToUtf8();
            // A new local profile adds its default pool values.
            if (kNotReadBack.count(key) || (newLocal && key.rfind("valuePool", 0) == 0))
                continue;
            SCOPED_TRACE("save member " + key);
            EXPECT_EQ(Member(written, key), !row.inProfile && key == row.key ? Member(fresh, key) : Text(member.Value));
        }
    };
    for (const Row& row : rows)
        check(row);
}

TEST_F(SaveMemberTest, AMemberOfAnotherTypeNeverLeavesTheStartUpWithoutALocalPlayer)
{
    // Each member in turn holds a text (a number, flag or null member) or a
    // number (any other). Whether the load holds (a lenient member) or fails
    // to the defaults (a strict one), nothing raises and the start-up has
    // profile 1.
    std::vector<std::pair<std::string, bool>> rows;
    for (const auto& member : *Data())
        rows.push_back({member.Key->ToUtf8(), false});
    for (const auto& member : *Profile(Data()))
        rows.push_back({member.Key->ToUtf8(), true});
    for (const auto& [key, inProfile] : rows)
    {
        SCOPED_TRACE((inProfile ? "profile member " : "save member ") + key);
        JsonObject* data = Data();
        JsonObject* owner = inProfile ? Profile(data) : data;
        System::Object* value = owner->get_Item(String::New(key));
        const bool scalar =
            !zelkor::As<JsonList>(value) && !zelkor::As<JsonObject>(value) && !zelkor::As<String>(value);
        owner->Set(String::New(key), scalar ? static_cast<System::Object*>(ZSTR("x")) : zelkor::Box(int64_t{5}));
        GameDataManager* manager = NewManager();
        WriteSealed(manager, Json::Serialize(Quenmoor::DocumentDigest::Wrap(data), false));
        EXPECT_NO_THROW(manager->LoadSaveFile());
        EXPECT_NE(GameDataManager::GetLocalProfile(), nullptr);
    }
}

TEST_F(SaveMemberTest, ASaveTheGameWroteReadsAndWritesBackByteForByte)
{
    fixedclock::Install();
    fixedclock::Ticks() = System::DateTime::Make(2026, 12, 21, 9, 30, 0).get_Ticks();
    GameDataManager* manager = NewManager();
    WriteSealed(manager, Json::Serialize(Quenmoor::DocumentDigest::Wrap(Data()), false));
    ASSERT_TRUE(manager->LoadSaveFile());
    String* written = manager->BuildSaveJson();
    GameDataManager* again = NewManager();
    WriteSealed(again, written);
    ASSERT_TRUE(again->LoadSaveFile());
    EXPECT_EQ(again->BuildSaveJson()->ToUtf8(), written->ToUtf8());
    System::DateTime::SetClock(nullptr, nullptr);
}
