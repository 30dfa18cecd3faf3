// The profile's three mission slots: picked by order (the first of equal
// order in definition order), started with their progress, completed once
// with their reward, replaced by a better pick, and their analytics.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Catalogue/ContentCatalogEntry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Dravik::JsonObject;
using Quenmoor::DataManagerJournal;
using Quenmoor::GameDataManager;
using Quenmoor::MissionDefinitions;
using Quenmoor::MissionRecord;
using Quenmoor::PlayerProfile;
using Ids = std::vector<int32_t>;
using Lines = std::vector<std::string>;

// Runs the mission rules against small made-up definition lists. A test describes missions in the
// compact form below, Make turns them into records, and Define installs those as the static
// definitions and hands them back, so that a test can put the same records into the profile's
// slots. UpdateMissions or AssignMission then does the work, and Slots and Events reduce the
// outcome to ids and short event lines. Definitions, the manager instance and the journal are
// shared between tests, so they are set or cleared before use.
struct Mission
{
    int32_t id;
    int32_t order;
    int32_t type;
    int32_t mode = 0;
    int32_t target = 10;
    int32_t progress = 0;
    bool replaceable = false;
    int32_t rewardType = -1;
    int32_t rewardAmount = 0;
};

class ProfileMissionTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // Without a manager instance LogMissionEvent logs an error and sends nothing, so Events
        // would stay empty.
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>(1);
        GameDataManager::localProfile = profile;
        keep = zelkor::Handle<PlayerProfile>(profile);
        DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        // The statics outlive the fixture, so they are dropped before the base tears the world
        // down.
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    static MissionRecord* Make(const Mission& m)
    {
        auto* record = zelkor::New<MissionRecord>();
        record->missionId = m.id;
        record->order = m.order;
        record->type = m.type;
        record->mode = m.mode;
        record->target = m.target;
        record->progress = m.progress;
        record->replaceable = m.replaceable;
        record->rewardType = m.rewardType;
        record->rewardAmount = m.rewardAmount;
        record->title = System::String::New("m" + std::to_string(m.id));
        return record;
    }
    // The definitions in their order; returns them for slotting.
    std::vector<MissionRecord*> Define(const std::vector<Mission>& missions)
    {
        MissionDefinitions::definitions = MissionDefinitions::MissionList::New();
        // The collector does not see this vector, so its pointers are good for as long as the
        // definitions list holds the same records. Installing another list ends that.
        std::vector<MissionRecord*> made;
        for (const Mission& m : missions)
        {
            // Added from a stack local: the vector's storage is not scanned,
            // and the list's first growth may collect.
            MissionRecord* record = Make(m);
            MissionDefinitions::definitions->Add(record);
            made.push_back(record);
        }
        return made;
    }
    // An empty slot shows as -1 and is not skipped, so the position in the result is the slot
    // number.
    Ids Slots()
    {
        Ids ids;
        for (MissionRecord* mission : *profile->activeMissions)
            ids.push_back(mission ? mission->missionId : -1);
        return ids;
    }
    // "kind id" of each mission event, with " other" for a replacement.
    static Lines Events()
    {
        Lines events;
        for (const std::string& line : DataManagerJournal().With("GameAnalytics.LogEvent missionEvent "))
        {
            // Returns the text after " key=" up to the next space, or an empty string when the
            // line has no such key. The leading space makes the whole key match, not the tail of a
            // longer one.
            auto value = [&](const std::string& key)
            {
                const size_t at = line.find(" " + key + "=");
                if (at == std::string::npos)
                    return std::string();
                const size_t from = at + key.size() + 2;
                // On the last key find returns npos; the count is then huge and substr stops at
                // the end of the line.
                return line.substr(from, line.find(' ', from) - from);
            };
            std::string event = value("missionEventKind") + " " + value("missionId");
            if (!value("otherMissionId").empty())
                event += " " + value("otherMissionId");
            events.push_back(event);
        }
        return events;
    }

    PlayerProfile* profile = nullptr;
    zelkor::Handle<PlayerProfile> keep;
};

TEST_F(ProfileMissionTest, WithoutDefinitionsNothingChangesAndNothingIsLogged)
{
    for (bool empty : {false, true})
    {
        MissionDefinitions::definitions = empty ? MissionDefinitions::MissionList::New() : nullptr;
        profile->UpdateMissions(false);
        EXPECT_EQ(profile->activeMissions->get_Count(), 0) << empty;
        EXPECT_TRUE(DataManagerJournal().With("GameAnalytics.").empty()) << empty;
    }
}

TEST_F(ProfileMissionTest, EqualOrdersArePickedInDefinitionOrderSoEveryDevicePicksTheSame)
{
    // Many equal orders: a sort that does not keep their order mixes them.
    std::vector<Mission> missions;
    // Every fourth id gets the lower order 1, ten in all, and each has its own type so that none
    // is passed over for its type. The three slots must go to 4, 8 and 12, the first of those ten
    // in the list.
    for (int32_t id = 1; id <= 40; ++id)
        missions.push_back({id, id % 4 == 0 ? 1 : 2, id});
    Define(missions);
    profile->UpdateMissions(false);
    EXPECT_EQ(Slots(), (Ids{4, 8, 12}));
    EXPECT_EQ(Events(), (Lines{"Assigned 4", "Assigned 8", "Assigned 12"}));
}

TEST_F(ProfileMissionTest, ATypeTakesOneSlotUnlessOnlyTheFallbackPassIsLeft)
{
    // Slot 0 takes mission 1, slot 1 passes over mission 2 because type 7 is in use and takes 3,
    // and for slot 2 mission 2 is all that is left, so the fallback pass accepts it.
    Define({{1, 0, 7}, {2, 0, 7}, {3, 0, 9}});
    profile->UpdateMissions(false);
    EXPECT_EQ(Slots(), (Ids{1, 3, 2}));
}

TEST_F(ProfileMissionTest, ACompletedMissionPaysOnceAndItsSlotIsRefilled)
{
    struct Case
    {
        const char* what;
        bool alreadyListed;
        int32_t rewardType;
        int32_t coins;
        int32_t gems;
        Lines events;
    };
    // Mission 1 stands at 10 of 10 in each case. Reward type 0 pays currency 0 and type 1 currency
    // 1; type 8 pays nothing here and is no error, while type 5 is logged as one. A mission
    // already in the completed list leaves its slot without pay or event.
    const Case cases[] = {
        {"coins", false, 0, 50, 0, {"Completed 1", "Assigned 2"}},
        {"gems", false, 1, 0, 50, {"Completed 1", "Assigned 2"}},
        {"paid elsewhere", false, 8, 0, 0, {"Completed 1", "Assigned 2"}},
        {"an unknown reward type", false, 5, 0, 0, {"Completed 1", "Assigned 2"}},
        {"completed already (a merge)", true, 0, 0, 0, {"Assigned 2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        profile->Reset();
        profile->currency0 = profile->currency1 = 0;
        auto made = Define({{1, 0, 3, 0, 10, 10, false, c.rewardType, 50}, {2, 1, 4}, {5, 0, 5}, {6, 0, 6}});
        profile->activeMissions->Add(made[0]);
        profile->activeMissions->Add(made[2]);
        profile->activeMissions->Add(made[3]);
        if (c.alreadyListed)
            profile->completedMissionIds->Add(1);
        DataManagerJournal().Clear();
        // Called for its side effect: it drops the error lines so far, so the count at the end
        // belongs to this case.
        ErrorLines();
        profile->UpdateMissions(false);
        // The second pass must neither pay again nor list the mission twice.
        profile->UpdateMissions(false);
        EXPECT_EQ(Slots(), (Ids{2, 5, 6}));
        EXPECT_EQ(profile->completedMissionIds->get_Count(), 1);
        EXPECT_EQ(profile->currency0, c.coins);
        EXPECT_EQ(profile->currency1, c.gems);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(DataManagerJournal().With("GameAnalytics.LogEvent missionCompleted").size(),
                  c.alreadyListed ? 0u : 1u);
        EXPECT_EQ(ErrorLines().size(), c.rewardType == 5 ? 1u : 0u);
    }
}

TEST_F(ProfileMissionTest, AReplaceableMissionGivesWayOnlyToALowerOrderAndOnlyWhileItMayBeReplaced)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        int32_t progress;
        int32_t betterOrder;
        bool replaced;
    };
    // Progress protects a mission in mode 1 but not in mode 0, and the candidate's order must be
    // strictly lower than 5.
    const Case cases[] = {
        {"mode 1 with progress", 1, 3, 1, false},
        {"mode 1 without progress, a lower order", 1, 0, 1, true},
        {"mode 1 without progress, an equal order", 1, 0, 5, false},
        {"mode 0 with progress", 0, 3, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        profile->Reset();
        // Mission 4 is the one candidate. Missions 2 and 3 are not replaceable, so the change, if
        // any, must be in slot 0.
        auto made = Define({{1, 5, 3, c.mode, 10, c.progress, true}, {2, 0, 4}, {3, 0, 5}, {4, c.betterOrder, 6}});
        for (int32_t i = 0; i < 3; ++i)
            profile->activeMissions->Add(made[i]);
        DataManagerJournal().Clear();
        profile->UpdateMissions(false);
        EXPECT_EQ(Slots(), c.replaced ? (Ids{4, 2, 3}) : (Ids{1, 2, 3}));
        // The newcomer of a replacement is not also reported as assigned.
        EXPECT_EQ(Events(), c.replaced ? Lines{"Replaced 1 4"} : Lines{});
    }
}

TEST_F(ProfileMissionTest, ASecondMissionAtAnUnavailableLocationWaitsForTheFallback)
{
    // Location 0 is not available, location 1 is (owned).
    auto* catalog = zelkor::New<Quenmoor::ContentCatalog>();
    for (const auto& [name, owned] : {std::pair{"north", false}, {"south", true}})
    {
        auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>();
        entry->name = System::String::New(name);
        entry->owned = owned;
        catalog->entries->Add(entry);
    }
    Quenmoor::GameRegistry::contentCatalog = catalog;
    struct Case
    {
        const char* what;
        std::vector<Mission> missions;
        Ids slots;
    };
    // Missions 1 and 2 are both at location 0. Mission 1 is picked first, then mission 2 with
    // order 1 is passed over for 4 and even for 3 with order 5, giving 1, 4, 3. With no others
    // left it gets slot 1 after all.
    const Case cases[] = {
        {"other candidates come first", {{1, 0, 1}, {2, 1, 2}, {3, 5, 3}, {4, 2, 4}}, {1, 4, 3}},
        {"the fallback when nothing else is left", {{1, 0, 1}, {2, 1, 2}}, {1, 2}},
    };
    for (const Case& c : cases)
    {
        profile->Reset();
        auto made = Define(c.missions);
        // Set after Define, which works because the definitions list holds these very records.
        made[0]->locationIndex = made[1]->locationIndex = 0;
        if (made.size() > 3)
            made[3]->locationIndex = 1;
        profile->UpdateMissions(false);
        EXPECT_EQ(Slots(), c.slots) << c.what;
    }
    Quenmoor::GameRegistry::contentCatalog = nullptr;
}

TEST_F(ProfileMissionTest, OnlyMode2SkipsTheOtherModes)
{
    // All three slotted missions are complete, but with the argument true just the one of mode 2
    // is settled and its slot refilled. The newcomer may have another mode: mission 4 has mode 0.
    auto made = Define({{1, 0, 3, 0, 10, 10}, {2, 0, 4, 2, 10, 10}, {3, 0, 5, 1, 10, 10}, {4, 1, 6}, {5, 1, 8}});
    for (int32_t i = 0; i < 3; ++i)
        profile->activeMissions->Add(made[i]);
    profile->UpdateMissions(true);
    EXPECT_EQ(Slots(), (Ids{1, 4, 3}));
    EXPECT_EQ(profile->completedMissionIds->get_Count(), 1);
}

TEST_F(ProfileMissionTest, AMissionStartsWithTheProgressItsTypeCounts)
{
    for (const auto& [partId, count] : {std::pair{10, 2}, {11, 3}, {12, 1}})
    {
        auto* part = zelkor::New<Quenmoor::PackPart>(partId);
        part->count = count;
        profile->packParts->Add(part);
    }
    // Cleared first so that the expected 2 counts just the perks added here.
    profile->ownedPerkIds->Clear();
    profile->ownedPerkIds->Add(3);
    profile->ownedPerkIds->Add(4);
    profile->counterB = 7;
    struct Case
    {
        const char* what;
        int32_t type;
        int32_t mode;
        int32_t expected;
    };
    const Case cases[] = {
        {"pack-part records", 19, 0, 3},
        {"summed pack-part counts", 18, 0, 6},
        {"owned perks", 8, 0, 2},
        {"the second counter in mode 2", 52, 2, 7},
        {"the second counter keeps its progress in mode 1", 52, 1, 4},
    };
    for (const Case& c : cases)
    {
        MissionRecord* mission = Make({1, 0, c.type, c.mode, 100, 4});
        // AssignMission writes the starting progress into the record it is given, so the check can
        // read it from there. Parts 10, 11 and 12 make 3 records and 2 + 3 + 1 = 6 in all; the 4
        // set by Make survives for type 52 in mode 1.
        profile->AssignMission(0, mission);
        EXPECT_EQ(mission->progress, c.expected) << c.what;
    }
}

TEST_F(ProfileMissionTest, NewsIsACompleteMissionOrUnshownProgressOfANotifyingCountedMission)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        bool notifies;
        int32_t progress;
        int32_t shown;
        bool news;
    };
    // A complete mission is news even when its progress has been shown and it does not notify.
    // Short of that, three things must hold: progress 4 differs from shown 3, the mission
    // notifies, and its mode is one that counts, which 0 is not.
    const Case cases[] = {
        {"complete", 0, false, 10, 10, true},
        {"unshown progress, notifying, mode 1", 1, true, 4, 3, true},
        {"unshown progress in mode 0", 0, true, 4, 3, false},
        {"unshown progress, silent", 2, false, 4, 3, false},
        {"progress shown", 1, true, 4, 4, false},
    };
    for (const Case& c : cases)
    {
        MissionRecord* mission = Make({1, 0, 3, c.mode, 10, c.progress});
        mission->notifies = c.notifies;
        mission->shownProgress = c.shown;
        profile->activeMissions->Clear();
        profile->activeMissions->Add(nullptr);
        profile->activeMissions->Add(mission);
        EXPECT_EQ(profile->HasMissionNews(), c.news) << c.what;
    }
}

TEST_F(ProfileMissionTest, AnEmptySlotBeforeAnAssignedOneStaysEmpty)
{
    MissionRecord* mission = Make({1, 0, 3});
    // Assigning to slot 2 of an empty list fills slots 0 and 1 with null. Assigning null empties a
    // slot but keeps it in the list, so the count stays at three.
    profile->AssignMission(2, mission);
    EXPECT_EQ(Slots(), (Ids{-1, -1, 1}));
    profile->AssignMission(2, nullptr);
    EXPECT_EQ(Slots(), (Ids{-1, -1, -1}));
}

TEST_F(ProfileMissionTest, AMissionEventWithoutTheGameDataManagerIsLoggedAndNotSent)
{
    GameDataManager::instance = nullptr;
    ErrorLines();
    profile->LogMissionEvent(Quenmoor::MissionEventKind::Assigned, Make({1, 0, 3}), nullptr);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(ProfileMissionTest, ARecordReadsTheKeysAnOlderSaveKeptAndRoundTrips)
{
    // Just two keys are given: those absent take their defaults, such as -1 for the location.
    JsonObject* old = JsonObject::New();
    old->Set(ZSTR("missionId"), zelkor::Box(4));
    old->Set(ZSTR("progress"), zelkor::Box(2));
    auto* read = zelkor::New<MissionRecord>();
    read->FromDictionary(old);
    EXPECT_EQ(read->missionId, 4);
    EXPECT_EQ(read->progress, 2);
    EXPECT_EQ(read->locationIndex, -1);
    EXPECT_EQ(MissionRecord::GetAchievementId(read, 4), nullptr);

    MissionRecord* full = Make({7, 3, 21, 2, 40, 9, true, 1, 25});
    full->achievementId = ZSTR("ach.seven");
    auto* copy = zelkor::New<MissionRecord>();
    copy->FromDictionary(full->ToDictionary());
    // Comparing the two serialized texts covers whatever keys ToDictionary writes, without naming
    // them here.
    EXPECT_EQ(Dravik::Json::Serialize(copy->ToDictionary(), false)->ToUtf8(),
              Dravik::Json::Serialize(full->ToDictionary(), false)->ToUtf8());
}

TEST_F(ProfileMissionTest, TheShippedDefinitionsVerifyAndFillAFreshProfilesThreeSlotsWithDifferentTypes)
{
    ASSERT_TRUE(MissionDefinitions::LoadFromText(tabledocs::Shipped("MissionDefinitions.json")));
    ASSERT_GE(MissionDefinitions::GetDefinitions()->get_Count(), 6);
    profile->UpdateMissions(false);
    ASSERT_EQ(profile->activeMissions->get_Count(), PlayerProfile::kMissionSlots);
    std::vector<int32_t> types;
    for (MissionRecord* mission : *profile->activeMissions)
    {
        ASSERT_NE(mission, nullptr);
        EXPECT_NE(mission, MissionDefinitions::FindById(mission->missionId)) << "a slot holds a copy";
        EXPECT_FALSE(System::String::IsNullOrEmpty(mission->title));
        EXPECT_EQ(std::count(types.begin(), types.end(), mission->type), 0);
        types.push_back(mission->type);
    }
    // Nothing is news before the first run.
    EXPECT_FALSE(profile->HasChallengeProgressToShow());
}

TEST_F(ProfileMissionTest, ARefusedDocumentKeepsTheDefinitionsAndABadElementIsSkipped)
{
    // Of the five elements two survive: 7 is not an object, the third has no id and the fourth
    // repeats id 1, where the first to come is kept. Each of the three skipped logs one error
    // line.
    ASSERT_TRUE(MissionDefinitions::LoadFromText(tabledocs::Signed(
        R"([{"missionId":1,"title":"a","target":3},7,{"title":"no id"},{"missionId":1,"title":"again"},)"
        R"({"missionId":2,"mode":2}])")));
    MissionDefinitions::MissionList* loaded = MissionDefinitions::GetDefinitions();
    ASSERT_EQ(loaded->get_Count(), 2);
    EXPECT_EQ(MissionDefinitions::FindById(1)->title->ToUtf8(), "a");
    EXPECT_EQ(MissionDefinitions::FindById(2)->mode, 2);
    EXPECT_EQ(MissionDefinitions::FindById(3), nullptr);
    EXPECT_EQ(ErrorLines().size(), 3u);
    // Three ways to be refused: text changed after signing, a signed object where a list is
    // expected, and text that is not JSON. Comparing list pointers shows the old list was not even
    // rebuilt.
    for (System::String* text : {tabledocs::Tampered(R"([{"missionId":5}])"), tabledocs::Signed(R"({"missionId":5})"),
                                 System::String::New("{")})
    {
        EXPECT_FALSE(MissionDefinitions::LoadFromText(text));
        EXPECT_EQ(MissionDefinitions::GetDefinitions(), loaded);
    }
}

TEST_F(ProfileMissionTest, ALoadedMissionTakesItsDefinitionsValuesAndKeepsItsProgress)
{
    ASSERT_TRUE(MissionDefinitions::LoadFromText(tabledocs::Signed(
        R"([{"missionId":4,"title":"Now","subtitle":"Run far","type":1,"mode":1,"target":50,"rewardType":0}])")));
    JsonObject* saved = profile->ToDictionary();
    auto* missions = Dravik::JsonList::New();
    JsonObject* old = JsonObject::New();
    old->Set(ZSTR("missionId"), zelkor::Box(4));
    old->Set(ZSTR("title"), ZSTR("Before"));
    old->Set(ZSTR("target"), zelkor::Box(20));
    old->Set(ZSTR("progress"), zelkor::Box(12));
    old->Set(ZSTR("shownProgress"), zelkor::Box(9));
    missions->Add(old);
    // A mission whose definition is gone keeps what the save held.
    JsonObject* gone = JsonObject::New();
    gone->Set(ZSTR("missionId"), zelkor::Box(8));
    gone->Set(ZSTR("target"), zelkor::Box(3));
    missions->Add(gone);
    saved->Set(ZSTR("activeMissions"), missions);
    PlayerProfile* read = PlayerProfile::FromDictionary(saved, nullptr);
    ASSERT_EQ(read->activeMissions->get_Count(), 2);
    MissionRecord* mission = (*read->activeMissions)[0];
    EXPECT_EQ(mission->title->ToUtf8(), "Now");
    EXPECT_EQ(mission->subtitle->ToUtf8(), "Run far");
    // The definition's 50 wins over the saved 20, so a changed definition reaches missions already
    // under way; 12 and 9 below come from the save.
    EXPECT_EQ(mission->target, 50);
    EXPECT_EQ(mission->mode, 1);
    EXPECT_EQ(mission->rewardType, 0);
    EXPECT_EQ(mission->progress, 12);
    EXPECT_EQ(mission->shownProgress, 9);
    EXPECT_EQ((*read->activeMissions)[1]->target, 3);
}

TEST_F(ProfileMissionTest, AnUnfinishedSetIsAPackMissionShortOfItsTargetWhosePackTheCatalogueHas)
{
    // Mission types 20 and 21 count packs; only kind 20 has a pack.
    profile->activeMissions->Add(Make({1, 0, 20, 0, 3, 1}));
    // Complete at 3 of 3, so not unfinished; of the others, type 21 has no pack in the catalogue
    // and type 8 counts no packs.
    profile->activeMissions->Add(Make({2, 0, 20, 0, 3, 3}));
    profile->activeMissions->Add(Make({3, 0, 21, 0, 3, 1}));
    profile->activeMissions->Add(nullptr);
    profile->activeMissions->Add(Make({4, 0, 8, 0, 3, 1}));
    EXPECT_EQ(profile->CountUnfinishedSets(), 0) << "no catalogue";

    auto* catalog = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    catalog->Awake();
    catalog->packDefinitions = Quenmoor::ContentPackCatalog::PackList::New();
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    pack->kind = static_cast<Quenmoor::PackKind>(20);
    catalog->packDefinitions->Add(pack);
    EXPECT_EQ(profile->CountUnfinishedSets(), 1);
    // Slot 0 is the mission at 1 of 3; reaching its target takes it out of the count.
    profile->activeMissions->get_Item(0)->progress = 3;
    EXPECT_EQ(profile->CountUnfinishedSets(), 0);
}

} // namespace
