// The profile's owned items: adding one with its perk choice, event and
// save request, and buying one with its catalogue object's first price.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Tables/PerkRegistry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::CatalogueObject;
using Quenmoor::CurrencyKind;
using Quenmoor::DataManagerJournal;
using Quenmoor::PerkRegistry;
using Quenmoor::PlayerProfile;

using Lines = std::vector<std::string>;

// Perk 10 is everyone's; 30 comes with item 3; 40, bought, suits item 5.
const char* const kPerks = R"([{"type":"PerkEffect3","id":10,"kind":4},)"
                           R"({"type":"PerkEffect4","id":30,"kind":1,"unlockValue":3},)"
                           R"({"type":"PerkEffect5","id":40,"kind":0,"compatibleItemId":5}])";

class ProfileOwnedItemTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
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
        manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
        DataManagerJournal().Clear();
    }
    CatalogueObject* Item(int32_t id, const char* name, int32_t price = -1, CurrencyKind currency = CurrencyKind::Coins,
                          int32_t requiredItem = -1)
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
    static Lines Events() { return DataManagerJournal().With("GameAnalytics.LogEvent"); }
    static Lines Syncs() { return DataManagerJournal().With("PlayerProfile.RequestSaveSync"); }

    PlayerProfile* profile = nullptr;
    Quenmoor::SessionController* session = nullptr;
    Quenmoor::GameDataManager* manager = nullptr;
    zelkor::Handle<PlayerProfile> keepProfile;
    zelkor::Handle<Quenmoor::GameDataManager> keepManager;
};

TEST_F(ProfileOwnedItemTest, TheEventFollowsGrantedAndNewnessAndEveryAddRequestsASync)
{
    Item(7, "Runner");
    profile->AddOwnedItem(7, false, false, true);
    EXPECT_EQ(Events(), Lines{"GameAnalytics.LogEvent itemAcquired"});
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("item"))->ToUtf8(), "7 (Runner)");
    EXPECT_TRUE(profile->OwnsItem(7));
    EXPECT_FALSE(session->savePending);

    // Owned already: no event, still a sync, and the save marked with save.
    DataManagerJournal().Clear();
    profile->AddOwnedItem(7, false, true, true);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Syncs(), Lines{"PlayerProfile.RequestSaveSync true"});
    EXPECT_TRUE(session->savePending);

    // Granted logs even for an owned item; item 1 never logs; no catalogue
    // object names the item by its id alone.
    DataManagerJournal().Clear();
    profile->AddOwnedItem(7, true, false, true);
    profile->AddOwnedItem(1, true, false, true);
    profile->AddOwnedItem(1, false, false, true);
    profile->AddOwnedItem(9, true, false, true);
    EXPECT_EQ(Events(), (Lines{"GameAnalytics.LogEvent itemGranted", "GameAnalytics.LogEvent itemGranted"}));
    EXPECT_EQ(Quenmoor::GameAnalytics::lastParameters->get_Item(ZSTR("item"))->ToUtf8(), "9");
    EXPECT_EQ(Syncs().size(), 4u);
    EXPECT_EQ(profile->FindOwnedItem(7)->perkId, 10);
}

TEST_F(ProfileOwnedItemTest, ANewItemTakesItsOwnPerkACompatibleOneOrItsRequiredItemsElseTheDefault)
{
    Item(3, "Three");
    profile->AddOwnedItem(3, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(3)->perkId, 30);
    EXPECT_TRUE(profile->OwnsPerk(30));

    Item(5, "Five");
    profile->AddPerk(40);
    profile->AddOwnedItem(5, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(5)->perkId, 40);

    // A variant of item 3 takes the perk chosen for item 3.
    Item(6, "Six", -1, CurrencyKind::Coins, 3);
    profile->AddOwnedItem(6, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(6)->perkId, 30);

    profile->AddOwnedItem(8, true, false, false);
    EXPECT_EQ(profile->FindOwnedItem(8)->perkId, 10);
}

TEST_F(ProfileOwnedItemTest, AffordingAnItemNeedsAFreeBalanceAndAPriceTheGamePays)
{
    Item(20, "Coins", 100);
    Item(21, "Gems", 5, CurrencyKind::Premium);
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
    profile->ownedItems->Add(20);
    EXPECT_FALSE(profile->CanAffordItem(20));
}

TEST_F(ProfileOwnedItemTest, BuyingPaysAndAddsAndAStorePricedItemIsAddedAtNoCost)
{
    Item(20, "Coins", 100);
    Item(21, "Gems", 5, CurrencyKind::Premium);
    Item(22, "Store", 50, CurrencyKind::Store);
    profile->currency0 = 150;
    profile->currency1 = 4;

    profile->BuyItem(20);
    EXPECT_TRUE(profile->OwnsItem(20));
    EXPECT_EQ(profile->currency0, 50);
    EXPECT_EQ(Events().back(), "GameAnalytics.LogEvent itemAcquired");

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

TEST_F(ProfileOwnedItemTest, TheChosenPerkAndVariantAreSavedWithTheRecordOnlyWhenMade)
{
    auto* record = zelkor::New<Quenmoor::OwnedItemRecord>();
    record->itemId = 4;
    const std::string plain = Dravik::Json::Serialize(record->ToDictionary(), false)->ToUtf8();
    EXPECT_EQ(plain.find("perkId"), std::string::npos);
    record->perkId = 30;
    record->variantId = 2;
    auto* again = zelkor::New<Quenmoor::OwnedItemRecord>();
    ASSERT_TRUE(again->FromDictionary(record->ToDictionary()));
    EXPECT_EQ(again->perkId, 30);
    EXPECT_EQ(again->variantId, 2);
    ASSERT_TRUE(again->FromDictionary(Dravik::Json::DeserializeDictionary(System::String::New(plain))));
    EXPECT_EQ(again->perkId, -1);
    EXPECT_EQ(again->variantId, 0);
}

TEST_F(ProfileOwnedItemTest, ThePerkScreensAskTheSelectedItemAndThePerksItem)
{
    CatalogueObject* three = Item(3, "Three");
    Item(5, "Five", -1, CurrencyKind::Coins, 3);
    Quenmoor::GameDataManager::localProfile = profile;
    profile->AddOwnedItem(3, true, false, false);
    profile->selectedItemId = 3;
    EXPECT_TRUE(profile->IsPerkSelected(30));
    EXPECT_FALSE(profile->IsPerkSelected(10));
    EXPECT_FALSE(profile->IsPerkSelected(-1));
    EXPECT_EQ(profile->GetPerkItemCatalogObject(30), three);
    EXPECT_EQ(profile->GetPerkItemCatalogObject(40), nullptr);
    EXPECT_EQ(profile->GetPerkItemCatalogObject(-1), nullptr);

    // Perk 40 suits item 5, and item 5 is a variant of item 3: it suits a
    // selected item 5 but not 3; perk 10 suits any item; an unknown one none.
    EXPECT_FALSE(profile->IsPerkUsableWithSelectedItem(40));
    profile->selectedItemId = 5;
    EXPECT_TRUE(profile->IsPerkUsableWithSelectedItem(40));
    EXPECT_TRUE(profile->IsPerkUsableWithSelectedItem(10));
    EXPECT_FALSE(profile->IsPerkUsableWithSelectedItem(99));
}

} // namespace
