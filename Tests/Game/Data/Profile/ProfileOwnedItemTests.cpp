// The profile's owned items: the owned-item record and its dictionary form,
// the default item, adding one with its default set entries, perk choice,
// event and save request, and buying one with its catalogue object's first
// price.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::AttachPoint;
using Quenmoor::CatalogueObject;
using Quenmoor::CurrencyKind;
using Quenmoor::DataManagerJournal;
using Quenmoor::ListUtil;
using Quenmoor::OwnedItem;
using Quenmoor::PerkRegistry;
using Quenmoor::PlayerProfile;
using Quenmoor::PrefabSetManager;
using Quenmoor::SetEntry;

using Lines = std::vector<std::string>;

// Perk 10 is everyone's; 30 comes with item 3; 40, bought, suits item 5.
const char* const kPerks = R"([{"type":"PerkEffect3","id":10,"kind":4},)"
                           R"({"type":"PerkEffect4","id":30,"kind":1,"unlockValue":3},)"
                           R"({"type":"PerkEffect5","id":40,"kind":0,"compatibleItemId":5}])";

// Each test gets a fresh fixture, so the profile, manager and catalogue start anew. The raw
// pointers are for use in the tests and the handles keep the same objects alive; a test that swaps
// in another object must hold that one itself.
class ProfileOwnedItemTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        // The perk table must be in place before an item is added, since adding one chooses a perk
        // from it. If loading fails, the assertion ends SetUp and the test body does not run.
        ASSERT_TRUE(PerkRegistry::LoadFromText(tabledocs::Signed(kPerks)));
        // The fixture lives on the heap, which the collector does not scan:
        // each object is held before the next allocation.
        profile = zelkor::New<PlayerProfile>();
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        Quenmoor::GameRegistry::sessionController = session;
        manager = zelkor::New<Quenmoor::GameDataManager>();
        keepManager = zelkor::Handle<Quenmoor::GameDataManager>(manager);
        Quenmoor::GameDataManager::instance = manager;
        // The catalogue starts empty, so an item has a catalogue object only when a test calls
        // Item for its id.
        manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
        // The instance is static and would otherwise still point at the manager an earlier test
        // made. Tests about worn entries set it again through AddPrefabEntries.
        PrefabSetManager::instance = nullptr;
        // Cleared last, so that events and syncs recorded while setting up do not count in a
        // test's expectations.
        DataManagerJournal().Clear();
    }
    // A prefab set manager whose generic entry at each index is worn at the
    // point given beside it.
    void AddPrefabEntries(std::initializer_list<std::pair<int32_t, AttachPoint>> entries)
    {
        auto* prefabs = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
        PrefabSetManager::instance = prefabs;
        for (const auto& [index, point] : entries)
        {
            auto* entry = fakehierarchy::Make("Entry")->AddComponent<SetEntry>();
            entry->placementSetId = index;
            entry->attachPoint = point;
            // set_Item needs an index that exists, so the list is padded first: on an empty list,
            // index 4 adds five nulls and the last is then replaced. Unnamed indices below it stay
            // null.
            while (prefabs->entries->Count() <= index)
                prefabs->entries->Add(nullptr);
            prefabs->entries->set_Item(index, entry);
        }
    }
    // Replaces the object's list and keeps the order given, which matters when two entries share a
    // point. Call it before AddOwnedItem, because the entries are put on when the record is made.
    static void SetDefaultEntries(CatalogueObject* object, std::initializer_list<int32_t> indices)
    {
        object->idList = System::Collections::Generic::List<int32_t>::New();
        for (int32_t index : indices)
            object->idList->Add(index);
    }
    // Lists the worn entry index for each attach point in enum order, with -1 where nothing is
    // worn. {4, -1, 5, -1} therefore means entry 4 at PointA and entry 5 at PointC.
    static std::vector<int32_t> Slots(OwnedItem* record)
    {
        std::vector<int32_t> indices;
        for (int32_t point = 0; point < SetEntry::kAttachPointCount; ++point)
            indices.push_back(record->GetSlotEntryIndex(static_cast<AttachPoint>(point)));
        return indices;
    }
    static std::string Text(Dravik::JsonObject* dictionary)
    {
        return Dravik::Json::Serialize(dictionary, false)->ToUtf8();
    }
    static Dravik::JsonObject* Parsed(const char* text)
    {
        return Dravik::Json::DeserializeDictionary(System::String::New(text));
    }
    // Makes a catalogue object and places it in the manager. The default price of -1 leaves the
    // object without a price, while 0 adds a real price entry of 0; a requiredItem of -1 means
    // that no item is needed. Using an id twice replaces the earlier object.
    CatalogueObject* Item(int32_t id, const char* name, int32_t price = -1,
                          CurrencyKind currency = CurrencyKind::FirstCurrency, int32_t requiredItem = -1)
    {
        auto* object = fakehierarchy::Make(name)->AddComponent<CatalogueObject>();
        object->catalogueId = id;
        object->requiredItemId = requiredItem;
        object->displayName = System::String::New(name);
        if (price >= 0)
        {
            auto* info = zelkor::New<Quenmoor::PriceInfo>();
            info->price = price;
            info->currency = currency;
            object->prices = Quenmoor::PriceInfo::PriceList::New();
            object->prices->Add(info);
        }
        // Each object sits in the manager's slot of its id.
        while (manager->catalogueObjects->Count() <= id)
            manager->catalogueObjects->Add(nullptr);
        manager->catalogueObjects->set_Item(id, object);
        return object;
    }
    // Lines pile up in the journal until it is cleared, so a test that looks at one call clears it
    // just before that call.
    static Lines Events() { return DataManagerJournal().With("GameAnalytics.LogEvent"); }
    static Lines Syncs() { return DataManagerJournal().With("PlayerProfile.RequestSaveSync"); }

    PlayerProfile* profile = nullptr;
    Quenmoor::SessionController* session = nullptr;
    Quenmoor::GameDataManager* manager = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
    zelkor::Handle<Quenmoor::GameDataManager> keepManager;
};

// Whether an error line carries the message.
bool Logged(const Lines& lines, System::String* message)
{
    // The message may sit anywhere in a line, so text logged around it does not matter.
    for (const std::string& line : lines)
        if (line.find(message->ToUtf8()) != std::string::npos)
            return true;
    return false;
}

TEST_F(ProfileOwnedItemTest, TheSelectedItemIsItsRecordElseTheOneResolvedBeforeElseTheFirst)
{
    // A null record goes in front of the default item, so "the first" has to mean the first record
    // that is not null.
    profile->ownedItems->Insert(0, nullptr);
    OwnedItem* first = profile->FindOwnedItem(0);
    OwnedItem* five = gameworld::OwnItem(profile, 5);
    profile->selectedItemId = 9; // not owned, nothing resolved yet
    EXPECT_EQ(profile->GetSelectedItem(), first);
    profile->selectedItemId = 5;
    EXPECT_EQ(profile->GetSelectedItem(), five);
    // A lookup that succeeds is remembered here, and the next step relies on it.
    EXPECT_EQ(profile->selectedItemCache, five);
    profile->selectedItemId = 9;
    // Item 9 has no record, so the remembered record of item 5 is returned rather than the first
    // one. The stored id stays 9: falling back does not rewrite the player's selection.
    EXPECT_EQ(profile->GetSelectedItem(), five);
    EXPECT_EQ(profile->selectedItemId, 9);
    EXPECT_TRUE(ErrorLines().empty());

    // No records at all (and nothing resolved before): nothing selected.
    profile->selectedItemCache = nullptr;
    profile->ownedItems->Clear();
    // A list holding nothing but a null counts as having no records.
    profile->ownedItems->Add(nullptr);
    EXPECT_EQ(profile->GetSelectedItem(), nullptr);
    EXPECT_TRUE(Logged(ErrorLines(), PlayerProfile::noOwnedItemsMessage()));
}

TEST_F(ProfileOwnedItemTest, AnItemsVariantIsItsRecordsAndZeroWhenNotOwnedOrWithoutTheList)
{
    gameworld::OwnItem(profile, 4)->variantId = 2;
    EXPECT_EQ(profile->GetItemVariantId(4), 2);
    // Item 0 is owned with variant 0 and item 6 is not owned. Both answer 0 and neither logs an
    // error, so a caller cannot tell them apart by the variant alone.
    EXPECT_EQ(profile->GetItemVariantId(0), 0);
    EXPECT_EQ(profile->GetItemVariantId(6), 0);
    EXPECT_TRUE(ErrorLines().empty());
    // A missing list, unlike a missing record, is logged. The ownership queries below still answer
    // false and null.
    profile->ownedItems = nullptr;
    EXPECT_EQ(profile->GetItemVariantId(4), 0);
    EXPECT_TRUE(Logged(ErrorLines(), PlayerProfile::ownedItemsMissingMessage()));
    EXPECT_FALSE(profile->OwnsItem(4));
    EXPECT_EQ(profile->FindOwnedItem(4), nullptr);
}

// Of the owned items, 3 needs item 0 and 4 needs item 2, so both count. Item 0 needs nothing, 8
// has no catalogue object and 5 is not owned, which leaves a start value of 2. Needing item 0
// counts, because -1 is the value for "none".
TEST_F(ProfileOwnedItemTest, AMissionOfType11StartsAtTheOwnedItemsWhoseCatalogueObjectNeedsAnItem)
{
    Item(0, "Default");
    Item(3, "Needs the default", -1, CurrencyKind::FirstCurrency, 0);
    Item(4, "Needs another", -1, CurrencyKind::FirstCurrency, 2);
    Item(5, "Not owned", -1, CurrencyKind::FirstCurrency, 0);
    gameworld::OwnItem(profile, 3);
    gameworld::OwnItem(profile, 4);
    gameworld::OwnItem(profile, 8); // no catalogue object
    // The null sits between the default item and item 3, so the count has to step over it and
    // still reach the records behind it.
    profile->ownedItems->Insert(1, nullptr);
    auto* mission = zelkor::New<Quenmoor::MissionRecord>();
    mission->type = 11;
    // Starts at a value the count cannot give, so that the 2 below must have been written by
    // AssignMission.
    mission->progress = 9;
    profile->AssignMission(0, mission);
    EXPECT_EQ(mission->progress, 2);
    const Lines errors = ErrorLines();
    ASSERT_TRUE(Logged(errors, ZSTR("Owned item 1 is null")))
        << "the null record is logged with its index";

    // With no list the count is 0 and a message of its own is logged.
    profile->ownedItems = nullptr;
    EXPECT_EQ(profile->CountOwnedItemsWithRequiredItem(), 0);
    EXPECT_TRUE(Logged(ErrorLines(), PlayerProfile::ownedItemsListMissingMessage()));
}

TEST_F(ProfileOwnedItemTest, ReadingTheSavedItemsKeepsTheFirstRecordOfEachItemInOrder)
{
    // The list mixes two dictionaries for item 4 with a number, a null and item 7. The number and
    // the null give no record, and the second item 4 is dropped because that id has already been
    // read.
    PlayerProfile* read = PlayerProfile::FromDictionary(
        Parsed(R"({"formatVersion":2,"characters":[{"id":4,"perkId":30},5,null,{"id":7},{"id":4,"perkId":40}]})"),
        nullptr);
    std::vector<int32_t> ids;
    // A null record would show up as -100 and fail the comparison, instead of being passed over.
    for (OwnedItem* record : *read->ownedItems)
        ids.push_back(record ? record->itemId : -100);
    EXPECT_EQ(ids, (std::vector<int32_t>{4, 7})); // the saved list replaces the default item
    // The perk is 30 from the first record; the later 40 is not merged into it.
    EXPECT_EQ(read->FindOwnedItem(4)->perkId, 30);

    // Written back: the same two records; a null one is left out.
    read->ownedItems->Add(nullptr);
    auto* characters = zelkor::As<Dravik::JsonList>(read->ToDictionary()->Get(ZSTR("characters")));
    ASSERT_NE(characters, nullptr);
    // The list holds three entries by now, but the null just added is not written.
    ASSERT_EQ(characters->Count(), 2);
    EXPECT_EQ(Text(zelkor::As<Dravik::JsonObject>((*characters)[1])), Text(read->FindOwnedItem(7)->ToDictionary()));
}

TEST_F(ProfileOwnedItemTest, TheEventFollowsGrantedAndNewnessAndEveryAddRequestsASync)
{
    Item(7, "Runner");
    profile->AddOwnedItem(7, false, false, true);
    EXPECT_EQ(Events(), Lines{"GameAnalytics.LogEvent itemAcquired"});
    // The parameter joins the id with the catalogue object's display name.
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("item"))->ToUtf8(), "7 (Runner)");
    EXPECT_TRUE(profile->OwnsItem(7));
    // The third argument was false, so the session is not marked as having a save to make.
    EXPECT_FALSE(session->savePending);

    // Owned already: no event, still a sync, and the save marked with save.
    DataManagerJournal().Clear();
    profile->AddOwnedItem(7, false, true, true);
    EXPECT_TRUE(Events().empty());
    // The sync line carries the save argument, here true.
    EXPECT_EQ(Syncs(), Lines{"PlayerProfile.RequestSaveSync true"});
    EXPECT_TRUE(session->savePending);

    // Granted logs even for an owned item; item 1 never logs; no catalogue
    // object names the item by its id alone.
    DataManagerJournal().Clear();
    profile->AddOwnedItem(7, true, false, true);
    profile->AddOwnedItem(1, true, false, true);
    profile->AddOwnedItem(1, false, false, true);
    profile->AddOwnedItem(9, true, false, true);
    // Of the four calls, the granted 7 and the granted 9 log. The two for item 1 do not, granted
    // or not, although all four request a sync.
    EXPECT_EQ(Events(), (Lines{"GameAnalytics.LogEvent itemGranted", "GameAnalytics.LogEvent itemGranted"}));
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("item"))->ToUtf8(), "9");
    EXPECT_EQ(Syncs().size(), 4u);
    // Item 7 has no perk of its own and none that suits it, so it got the default perk 10, and
    // adding it again left that in place.
    EXPECT_EQ(profile->FindOwnedItem(7)->perkId, 10);
}

TEST_F(ProfileOwnedItemTest, ANewItemTakesItsOwnPerkACompatibleOneOrItsRequiredItemsElseTheDefault)
{
    Item(3, "Three");
    // Perk 30 has item 3 as its unlock value, so adding the item both grants the perk and puts it
    // on the record.
    profile->AddOwnedItem(3, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(3)->perkId, 30);
    EXPECT_TRUE(profile->OwnsPerk(30));

    Item(5, "Five");
    // Perk 40 has to be owned before item 5 is added, since the choice is made at that moment.
    profile->AddPerk(40);
    profile->AddOwnedItem(5, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(5)->perkId, 40);

    // A variant of item 3 takes the perk chosen for item 3.
    Item(6, "Six", -1, CurrencyKind::FirstCurrency, 3);
    profile->AddOwnedItem(6, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(6)->perkId, 30);

    // Item 8 has no catalogue object and no perk names it, so the choice falls through to perk 10.
    profile->AddOwnedItem(8, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(8)->perkId, 10);
}

// A balance equal to the price is enough: 100 covers item 20, while 4 does not cover the 5 of item
// 21. A Store price is not payable from a balance even when it is 0, unlike Free. An item without
// a price, or an id with no catalogue object such as 99, is not affordable either.
TEST_F(ProfileOwnedItemTest, AffordingAnItemNeedsAFreeBalanceAndAPriceTheGamePays)
{
    Item(20, "Coins", 100);
    Item(21, "Gems", 5, CurrencyKind::SecondCurrency);
    Item(22, "Store", 0, CurrencyKind::Store);
    Item(23, "Free", 0, CurrencyKind::Free);
    Item(24, "Unpriced");
    profile->currency0 = 100;
    profile->currency1 = 4;
    struct Case
    {
        int32_t id;
        bool affordable;
    };
    for (const Case& c :
         {Case{20, true}, Case{21, false}, Case{22, false}, Case{23, true}, Case{24, false}, Case{99, false}})
        EXPECT_EQ(profile->CanAffordItem(c.id), c.affordable) << c.id;
    // The balance still covers the 100, so it is ownership alone that turns the answer to false.
    gameworld::OwnItem(profile, 20);
    EXPECT_FALSE(profile->CanAffordItem(20));
}

TEST_F(ProfileOwnedItemTest, BuyingPaysAndAddsAndAStorePricedItemIsAddedAtNoCost)
{
    Item(20, "Coins", 100);
    Item(21, "Gems", 5, CurrencyKind::SecondCurrency);
    Item(22, "Store", 50, CurrencyKind::Store);
    // Paying 100 leaves 50, which is also the Store price of item 22. Had that purchase wrongly
    // been charged to this currency, the balance would drop to 0.
    profile->currency0 = 150;
    profile->currency1 = 4;

    profile->BuyItem(20);
    EXPECT_TRUE(profile->OwnsItem(20));
    EXPECT_EQ(profile->currency0, 50);
    EXPECT_EQ(Events().back(), "GameAnalytics.LogEvent itemAcquired");

    // A refused purchase leaves both the list and the balance as they were.
    profile->BuyItem(21); // too dear
    EXPECT_FALSE(profile->OwnsItem(21));
    EXPECT_EQ(profile->currency1, 4);

    profile->BuyItem(22);
    EXPECT_TRUE(profile->OwnsItem(22));
    EXPECT_EQ(profile->currency0, 50);
    EXPECT_EQ(profile->currency1, 4);

    // Owned already: not bought again.
    profile->BuyItem(20);
    EXPECT_EQ(profile->currency0, 50);
}

TEST_F(ProfileOwnedItemTest, TheChosenPerkAndVariantAreSavedWithTheRecord)
{
    auto* record = zelkor::New<Quenmoor::OwnedItem>();
    record->itemId = 4;
    // Taken before the choices are made; it serves below as a record without choices.
    const std::string plain = Dravik::Json::Serialize(record->ToDictionary(), false)->ToUtf8();
    EXPECT_EQ(plain, R"({"version":1,"itemId":4,"variantId":0,"perkId":-1})");
    record->perkId = 30;
    record->variantId = 2;
    auto* again = zelkor::New<Quenmoor::OwnedItem>();
    ASSERT_TRUE(again->FromDictionary(record->ToDictionary()));
    EXPECT_EQ(again->perkId, 30);
    EXPECT_EQ(again->variantId, 2);
    // The record already holds perk 30 and variant 2. Reading the plain text must overwrite them
    // with -1 and 0, not keep what was there.
    ASSERT_TRUE(again->FromDictionary(Dravik::Json::DeserializeDictionary(System::String::New(plain))));
    EXPECT_EQ(again->perkId, -1);
    EXPECT_EQ(again->variantId, 0);
}

// The expected answers rest on perk 30 having item 3 as its unlock value and perk 40 naming item 5
// as compatible. Being compatible does not make an item the perk's own, so perk 40 has no
// catalogue object to show.
TEST_F(ProfileOwnedItemTest, ThePerkScreensAskTheSelectedItemAndThePerksItem)
{
    CatalogueObject* three = Item(3, "Three");
    Item(5, "Five", -1, CurrencyKind::FirstCurrency, 3);
    Quenmoor::GameDataManager::localProfile = profile;
    profile->AddOwnedItem(3, true, false, false);
    profile->selectedItemId = 3;
    EXPECT_TRUE(profile->IsPerkSelected(30));
    EXPECT_FALSE(profile->IsPerkSelected(10));
    // -1 is the value of a record without a perk, and it does not count as a selected one.
    EXPECT_FALSE(profile->IsPerkSelected(-1));
    EXPECT_EQ(profile->GetPerkItemCatalogObject(30), three);
    EXPECT_EQ(profile->GetPerkItemCatalogObject(40), nullptr);
    EXPECT_EQ(profile->GetPerkItemCatalogObject(-1), nullptr);

    // Perk 40 suits item 5, and item 5 is a variant of item 3: it suits a
    // selected item 5 but not 3; perk 10 suits any item; an unknown one none.
    EXPECT_FALSE(profile->IsPerkUsableWithSelectedItem(40));
    // Item 5 is not owned here, so the answer follows the selected id and not the record that
    // GetSelectedItem would fall back to.
    profile->selectedItemId = 5;
    EXPECT_TRUE(profile->IsPerkUsableWithSelectedItem(40));
    EXPECT_TRUE(profile->IsPerkUsableWithSelectedItem(10));
    EXPECT_FALSE(profile->IsPerkUsableWithSelectedItem(99));
}

TEST_F(ProfileOwnedItemTest, ANewProfileOwnsTheDefaultItemWithTheDefaultPerk)
{
    auto* fresh = zelkor::New<PlayerProfile>(5);
    ASSERT_EQ(fresh->ownedItems->Count(), 1);
    EXPECT_TRUE(fresh->OwnsItem(0));
    OwnedItem* record = fresh->FindOwnedItem(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->itemId, 0);
    EXPECT_EQ(record->variantId, 0);
    // The profile gives its default item perk 10; an OwnedItem made on its own starts at -1.
    EXPECT_EQ(record->perkId, 10);
    EXPECT_EQ(record->slotEntries->Count(), 0);
    EXPECT_FALSE(fresh->OwnsItem(1));
    EXPECT_EQ(fresh->FindOwnedItem(1), nullptr);
}

TEST_F(ProfileOwnedItemTest, ANewItemWearsItsDefaultEntriesAtTheirPointsAndSkipsWhatCannotBeFound)
{
    // Entries 5 and 6 share PointC, so that one can replace the other further down.
    AddPrefabEntries({{4, AttachPoint::PointA}, {5, AttachPoint::PointC}, {6, AttachPoint::PointC}});
    // Entries for points 0 and 2 give exactly those pairs.
    SetDefaultEntries(Item(7, "Seven"), {4, 5});
    profile->AddOwnedItem(7, false, false, false);
    OwnedItem* seven = profile->FindOwnedItem(7);
    EXPECT_EQ(seven->slotEntries->Count(), 2);
    EXPECT_EQ(Slots(seven), (std::vector<int32_t>{4, -1, 5, -1}));

    // A later index for a point replaces an earlier one; an index the
    // prefab set manager has no entry for is skipped.
    SetDefaultEntries(Item(8, "Eight"), {5, 9, 6});
    profile->AddOwnedItem(8, false, false, false);
    EXPECT_EQ(Slots(profile->FindOwnedItem(8)), (std::vector<int32_t>{-1, -1, 6, -1}));

    // Owned already: the worn entries stay as the player left them.
    seven->ClearSlotEntry(AttachPoint::PointA);
    // Item 7 still lists entry 4 as a default, but even a granted add does not put it back on a
    // record that exists.
    profile->AddOwnedItem(7, true, false, false);
    EXPECT_EQ(Slots(seven), (std::vector<int32_t>{-1, -1, 5, -1}));

    // Without a prefab set manager the item is still added, wearing nothing.
    PrefabSetManager::instance = nullptr;
    SetDefaultEntries(Item(11, "Eleven"), {4});
    profile->AddOwnedItem(11, false, false, false);
    EXPECT_TRUE(profile->OwnsItem(11));
    // The slot list itself exists and is empty, so callers can count it without a null check.
    EXPECT_EQ(profile->FindOwnedItem(11)->slotEntries->Count(), 0);
}

TEST_F(ProfileOwnedItemTest, TheRecordsDictionaryKeepsOnlyWornSlotsUnderTheirPointsNames)
{
    struct Case
    {
        const char* read;
        const char* written;
        // How many error lines reading and then writing the record may log.
        size_t errors;
    };
    // Slot names are matched exactly, so "pointd" is rejected where "PointD" is kept, and pairs
    // are written in the order they were read. Power-up values of 0, or a mode of -1, are left
    // out, so an earlier form without real values comes out in the plain form.
    const Case cases[] = {
        // A pair of -1 is not kept; with no pair left there is no "slots".
        {R"({"version":1,"itemId":4,"slots":{"PointA":3,"PointC":-1}})",
         R"({"version":1,"itemId":4,"variantId":0,"perkId":-1,"slots":{"PointA":3}})", 0},
        {R"({"version":1,"itemId":4,"slots":{"PointB":-1}})", R"({"version":1,"itemId":4,"variantId":0,"perkId":-1})",
         0},
        // A name that is no attach point, or slots that are no dictionary,
        // are logged and left out.
        {R"({"version":1,"itemId":4,"slots":{"AttachHead":2,"pointd":1,"PointD":5}})",
         R"({"version":1,"itemId":4,"variantId":0,"perkId":-1,"slots":{"PointD":5}})", 2},
        {R"({"version":1,"itemId":4,"slots":[1]})", R"({"version":1,"itemId":4,"variantId":0,"perkId":-1})", 1},
        // Choices come back as they were made; a later version reads the same.
        {R"({"version":3,"itemId":4,"variantId":2,"perkId":30,"slots":{"PointC":6,"PointA":1}})",
         R"({"version":1,"itemId":4,"variantId":2,"perkId":30,"slots":{"PointC":6,"PointA":1}})", 0},
        // The form earlier builds wrote: no version, the item under "id", the
        // power-up values kept after the record's own keys.
        {R"({"id":4,"count":3,"level":2,"upgradeMode":1,"upgradeAmount":0.5,"variantId":2,"perkId":30,)"
         R"("slots":{"PointA":1}})",
         R"({"version":1,"itemId":4,"variantId":2,"perkId":30,"slots":{"PointA":1},"count":3,"level":2,)"
         R"("upgradeMode":1,"upgradeAmount":0.5})",
         0},
        {R"({"id":4,"count":0,"level":0,"upgradeMode":-1,"upgradeAmount":0})",
         R"({"version":1,"itemId":4,"variantId":0,"perkId":-1})", 0},
    };
    for (const Case& c : cases)
    {
        // The lines so far are taken here, so that the count below belongs to this record: one
        // case expects 2 errors and the next expects 1.
        LogLines();
        auto* record = zelkor::New<OwnedItem>(Parsed(c.read));
        EXPECT_EQ(Text(record->ToDictionary()), c.written) << c.read;
        EXPECT_EQ(ErrorLines().size(), c.errors) << c.read;
        // What is written reads back to the same record.
        auto* again = zelkor::New<OwnedItem>(Parsed(c.written));
        // The written form must be stable, or each load and save would change the file a little.
        EXPECT_EQ(Text(again->ToDictionary()), c.written) << c.read;
    }
    // A record that says it is older keeps the defaults of its item and choices.
    for (const char* older :
         {R"({"version":0,"itemId":4,"variantId":2,"perkId":30})", R"({"version":0,"id":4,"variantId":2,"perkId":30})"})
    {
        // A missing version and a version of 0 differ: the first is read as the earlier form with
        // its "id", the second leaves the defaults whichever key names the item.
        auto* old = zelkor::New<OwnedItem>(Parsed(older));
        EXPECT_EQ(old->itemId, 0) << older;
        EXPECT_EQ(old->variantId, 0) << older;
        EXPECT_EQ(old->perkId, -1) << older;
    }
    // With a version the item is read from "itemId" only.
    EXPECT_EQ(zelkor::New<OwnedItem>(Parsed(R"({"version":1,"id":4})"))->itemId, 0);
}

TEST_F(ProfileOwnedItemTest, TheIntListOfARecordHoldsEverySlotAClearedOneAsMinusOne)
{
    auto* record = zelkor::New<OwnedItem>();
    record->SetSlotEntry(AttachPoint::PointA, 3);
    record->SetSlotEntry(AttachPoint::PointC, 6);
    record->ClearSlotEntry(AttachPoint::PointA);
    record->ClearSlotEntry(AttachPoint::PointD); // no pair: none is added
    auto* indices = ListUtil::ToIntList(record);
    // The list has one number for each pair the record holds, in the order they were set, not one
    // for each attach point. PointA was set and then cleared, so it stays as -1; PointD had no
    // pair and adds nothing.
    ASSERT_EQ(indices->Count(), 2);
    EXPECT_EQ((*indices)[0], -1);
    EXPECT_EQ((*indices)[1], 6);
    // A null record gives an empty list, not null.
    EXPECT_EQ(ListUtil::ToIntList(nullptr)->Count(), 0);
    // The cleared pair is not written.
    EXPECT_EQ(Text(record->ToDictionary()).find("PointA"), std::string::npos);
}

TEST_F(ProfileOwnedItemTest, TheSaveTextKeepsAnItemsChoicesSlotsAndUpgradeAmount)
{
    Quenmoor::GameDataManager::localProfile = profile;
    manager->saveData->profiles->Add(profile);
    profile->AddOwnedItem(4, true, false, false);
    OwnedItem* record = profile->FindOwnedItem(4);
    // Replaces the perk chosen on adding, so the 40 read back can only have come from the save
    // text.
    record->perkId = 40;
    record->variantId = 2;
    // 0.5 is exact in binary, which allows the plain equality check after the trip through text.
    record->upgradeAmount = 0.5;
    record->SetSlotEntry(AttachPoint::PointC, 6);

    // The save file is written through the text form.
    System::String* text = manager->saveData->ToJsonText();
    auto* profiles = zelkor::As<Dravik::JsonList>(Dravik::Json::DeserializeDictionary(text)->Get(ZSTR("profiles")));
    ASSERT_NE(profiles, nullptr);
    PlayerProfile* read = PlayerProfile::FromDictionary(zelkor::As<Dravik::JsonObject>((*profiles)[0]), nullptr);
    OwnedItem* back = read->FindOwnedItem(4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->perkId, 40);
    EXPECT_EQ(back->variantId, 2);
    EXPECT_EQ(back->upgradeAmount, 0.5);
    EXPECT_EQ(back->GetSlotEntryIndex(AttachPoint::PointC), 6);
}

TEST_F(ProfileOwnedItemTest, AnOldLayoutsItemTakesItsPerkFromTheOldList)
{
    auto* legacy = System::Collections::Generic::List<System::Object*>::New();
    // In the old layout the item is under "oldItemId" and its perk under "profileId"; these become
    // the record's item 4 and perk 30.
    legacy->Add(Parsed(R"({"oldItemId":4,"stackCount":true,"profileId":30})"));
    PlayerProfile* read = PlayerProfile::FromDictionary(Parsed(R"({"formatVersion":1})"), legacy);
    // The old profile has no "characters" list to replace the default item, so item 0 stays beside
    // the one from the old list.
    EXPECT_TRUE(read->OwnsItem(0));
    ASSERT_NE(read->FindOwnedItem(4), nullptr);
    EXPECT_EQ(read->FindOwnedItem(4)->perkId, 30);
    EXPECT_EQ(read->FindOwnedItem(4)->level, 0);
}

} // namespace
