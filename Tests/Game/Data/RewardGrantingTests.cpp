// The reward granting: currencies, catalogue entries and items, item
// unlocks with their replacements, pack parts with a completed set, the
// 100-coin fallback, the content the reward screens load and release, the
// save request after every grant, and the reward sounds.
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Tests/Game/Data/Catalogue/CatalogueTestObjects.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Support/OwnedItems.h"

namespace
{

using Quenmoor::ContentPackCatalog;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::PrefabSetManager;
using Quenmoor::RewardDefinition;
using Quenmoor::RewardKind;
using Quenmoor::RewardManager;
using Quenmoor::RewardResult;
using Quenmoor::SoundJournal;
using System::String;

// Sets up the static objects that granting reaches: the data manager with its local profile, the
// session, the game controller, the sounds, the packs and the prefab sets. The helpers fill these
// with content, Grant runs a list of definitions, and the tests compare the results with what
// changed in the profile.
class RewardGrantingTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<PlayerProfile>();
        // No pack or candidate in these tests uses 50, so the selection matches a reward just
        // where a test sets it to.
        profile->selectedItemId = 50;
        GameDataManager::localProfile = profile;
        session = fakehierarchy::Make("Session")->AddComponent<Quenmoor::SessionController>();
        Quenmoor::GameRegistry::sessionController = session;
        // The game controller chooses the pack parts a reward grants.
        Quenmoor::GameRegistry::gameController =
            fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        Quenmoor::GameSoundManager::instance =
            fakehierarchy::Make("sounds")->AddComponent<Quenmoor::GameSoundManager>();
        packs = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
        packs->Awake();
        // The lists are replaced after Awake, so each test starts from empty ones whatever Awake
        // put there.
        packs->parts = ContentPackCatalog::PartList::New();
        packs->packDefinitions = ContentPackCatalog::PackList::New();
        packs->packs = System::Collections::Generic::List<Quenmoor::ContentPack*>::New();
        prefabs = fakehierarchy::Make("PrefabSets")->AddComponent<PrefabSetManager>();
        PrefabSetManager::instance = prefabs;
        // Fallback results point at the reward made here, so it has to exist before the first
        // grant.
        RewardManager::InitDefaultReward();
    }

    // A pack whose parts complete the set entry item (-1 none), with its
    // description for the screens.
    Quenmoor::PackDefinition* AddPack(int32_t packId, int32_t item, std::initializer_list<int32_t> partIds)
    {
        auto* pack = zelkor::New<Quenmoor::PackDefinition>();
        pack->packId = packId;
        pack->placementSetId = item;
        pack->displayTitle = ZSTR("Lanterns");
        pack->packDescription = ZSTR("The lantern set");
        // The three labels come out in different places: label1 as the unlock's label, label2 as
        // its notice, and label3 as the second image beside the first part of a set.
        pack->label1 = ZSTR("set.label");
        pack->label2 = ZSTR("Wear it now");
        pack->label3 = ZSTR("set_icon");
        pack->partIds = Quenmoor::PackDefinition::IdList::New();
        pack->parts = Quenmoor::PackDefinition::PartList::New();
        for (int32_t id : partIds)
        {
            auto* part = zelkor::New<Quenmoor::PartDefinition>();
            part->partId = id;
            part->packId = packId;
            part->icon = ZSTR("part_picture");
            // A part is filed three times, as an id and as a part in its pack and as a part in the
            // catalogue's own list, and the three have to agree.
            pack->partIds->Add(id);
            pack->parts->Add(part);
            packs->parts->Add(part);
        }
        packs->packDefinitions->Add(pack);
        // Besides the definition with its texts and parts, the pack gets a ContentPack under the
        // same packId in a separate list, named pack1 for id 1.
        auto* info = zelkor::New<Quenmoor::ContentPack>(String::New("pack" + std::to_string(packId)));
        info->packId = packId;
        packs->packs->Add(info);
        return pack;
    }
    // Puts a part in the profile without a grant, so a test can start from a set that is partly
    // complete.
    void Owns(int32_t partId) { profile->AddPackPart(partId, -1); }
    // The set entry at index item, named after id.
    Quenmoor::SetEntry* AddPrefabEntry(int32_t id, int32_t item)
    {
        auto* entry = fakehierarchy::Make("Entry")->AddComponent<Quenmoor::SetEntry>();
        entry->placementSetId = item;
        entry->entryName = String::New("entry " + std::to_string(id));
        // Entries are read by position, so nulls fill the list up to the slot. The slot is item;
        // id goes into the name alone.
        while (prefabs->entries->get_Count() <= item)
            prefabs->entries->Add(nullptr);
        prefabs->entries->set_Item(item, entry);
        return entry;
    }
    // Prefab sets the manager knows, so their entries can be unlocked.
    void KnowSets(std::initializer_list<int32_t> indices)
    {
        for (int32_t index : indices)
        {
            auto* set = zelkor::New<Quenmoor::PrefabSet>();
            set->recordId = index;
            prefabs->sets->Add(set);
        }
    }
    bool Selected(int32_t index) { return prefabs->selectedIndexes->Contains(index); }
    // The amount is a sum for currencies but an id for other kinds: ItemUnlock with 5 means item
    // 5, PackPart with 1 means pack 1. Candidates keep their order, which counts because the first
    // usable one is taken.
    static RewardDefinition* Definition(RewardKind kind, int32_t amount, std::initializer_list<int32_t> candidates = {})
    {
        auto* definition = zelkor::New<RewardDefinition>(kind, amount);
        for (int32_t id : candidates)
            definition->candidateIds->Add(id);
        return definition;
    }
    // Runs all definitions in one call. Results follow the order of the definitions, but there can
    // be more of them, since a completed set appends an unlock.
    RewardManager::ResultList* Grant(std::initializer_list<RewardDefinition*> definitions)
    {
        auto* list = RewardManager::DefinitionList::New();
        for (RewardDefinition* definition : definitions)
            list->Add(definition);
        auto* results = RewardManager::ResultList::New();
        RewardManager::GrantRewards(list, results);
        return results;
    }
    static std::vector<std::string> Sounds() { return SoundJournal().With("GameSoundManager.PlaySound"); }

    PlayerProfile* profile = nullptr;
    Quenmoor::SessionController* session = nullptr;
    ContentPackCatalog* packs = nullptr;
    PrefabSetManager* prefabs = nullptr;
};

TEST_F(RewardGrantingTest, KindsWithoutAGrantBecomeTheCoinFallback)
{
    for (const RewardKind kind : {RewardKind::Nothing8, RewardKind::Nothing9, RewardKind::RollTable,
                                  static_cast<RewardKind>(11), RewardKind::Unset})
    {
        // Set back for each kind, so every round ends at 5 + 100 = 105. The 40 asked for is not
        // paid.
        profile->currency0 = 5;
        RewardManager::ResultList* results = Grant({Definition(kind, 40)});
        ASSERT_EQ(results->get_Count(), 1);
        RewardResult* result = results->get_Item(0);
        EXPECT_TRUE(result->failed) << static_cast<int>(kind);
        // The source is the shared default reward, not the definition that failed;
        // PlaySoundForResult later picks its sound by it.
        EXPECT_EQ(result->source, RewardManager::defaultReward);
        EXPECT_EQ(result->imageName->ToUtf8(), RewardManager::FallbackImage()->ToUtf8());
        EXPECT_EQ(result->amountText->ToUtf8(), RewardManager::FallbackAmountText()->ToUtf8());
        EXPECT_EQ(result->labelKey->ToUtf8(), RewardManager::CoinLabel()->ToUtf8());
        EXPECT_EQ(profile->currency0, 105);
    }
    // All the fallback results share this one object, so the grants must leave it unchanged.
    EXPECT_EQ(RewardManager::defaultReward->kind, RewardKind::Coins);
    EXPECT_EQ(RewardManager::defaultReward->amount, 100);
}

TEST_F(RewardGrantingTest, CurrenciesAreCreditedWithTheirIconsAndMarkTheSessionForSaving)
{
    auto* premium = Definition(RewardKind::Premium, 150);
    // Ends up in the reason logged with the credit, as "reward:box".
    premium->text1 = ZSTR("box");
    // A definition with an image of its own keeps it; the other two get the icon chosen for their
    // amount.
    auto* pictured = Definition(RewardKind::Coins, 10);
    pictured->imageName = ZSTR("own_image");
    RewardManager::ResultList* results = Grant({Definition(RewardKind::Coins, 45000), premium, pictured});
    // 45000 and 10 go to the first balance; the premium 150 goes to the second.
    EXPECT_EQ(profile->currency0, 45010);
    EXPECT_EQ(profile->currency1, 150);
    EXPECT_EQ(results->get_Item(0)->imageName->ToUtf8(), RewardDefinition::GetCoinIcon(45000)->ToUtf8());
    EXPECT_EQ(results->get_Item(0)->amountText->ToUtf8(), "x45000");
    EXPECT_EQ(results->get_Item(1)->imageName->ToUtf8(), RewardDefinition::GetPremiumIcon(150)->ToUtf8());
    EXPECT_EQ(results->get_Item(1)->labelKey->ToUtf8(), RewardManager::PremiumLabel()->ToUtf8());
    EXPECT_EQ(results->get_Item(2)->imageName->ToUtf8(), "own_image");
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("PlayerProfile.AddCurrency 1 150 reward:box"));
    // The credit is written at the next safe frame, not lost at a quit.
    EXPECT_TRUE(session->savePending);
}

TEST_F(RewardGrantingTest, ANegativeCurrencyAmountIsRefusedForTheFallback)
{
    profile->currency0 = 500;
    profile->currency1 = 30;
    RewardManager::ResultList* results =
        Grant({Definition(RewardKind::Coins, -400), Definition(RewardKind::Premium, -30)});
    EXPECT_TRUE(results->get_Item(0)->failed);
    EXPECT_TRUE(results->get_Item(1)->failed);
    // Each refused definition pays the default 100 coins: 500 + 2 * 100 = 700. The refused premium
    // is made good in coins too, so the second balance stays at 30.
    EXPECT_EQ(profile->currency0, 700);
    EXPECT_EQ(profile->currency1, 30);
    // One error line for each refusal; paying the fallback adds none.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(RewardGrantingTest, AnUnlockOfAnUnlockedItemTakesTheFirstLockedCandidate)
{
    // The sets have to be known before the unlocks, or 5 and 7 would not become owned. With both
    // owned, 9 is the first candidate still locked.
    KnowSets({5, 7, 9});
    profile->UnlockSetEntry(5);
    profile->UnlockSetEntry(7);
    // 309 occurs in the entry's name alone, so finding "entry 309" in the result shows the text
    // was read from the entry in slot 9.
    AddPrefabEntry(309, 9);
    RewardManager::ResultList* results = Grant({Definition(RewardKind::ItemUnlock, 5, {7, 9})});
    RewardResult* result = results->get_Item(0);
    EXPECT_FALSE(result->failed);
    EXPECT_EQ(result->itemId, 9);
    EXPECT_EQ(result->resultKind, RewardResult::kUnlockResult);
    EXPECT_EQ(result->description->ToUtf8(), "entry 309");
    // Item -1 leaves out an item's own entries, so this holds only if the profile itself owns 9.
    EXPECT_TRUE(profile->HasUnlocked(9, -1));
    // The screens build the entry of the item granted.
    EXPECT_EQ(result->contentId, 9);
    EXPECT_TRUE(Selected(9));

    // Every candidate unlocked: the fallback, undressed by the overrides.
    auto* owned = Definition(RewardKind::ItemUnlock, 5, {7, 9});
    owned->labelOverride = ZSTR("item label");
    owned->descriptionOverride = ZSTR("item text");
    result = Grant({owned})->get_Item(0);
    EXPECT_TRUE(result->failed);
    EXPECT_EQ(result->labelKey->ToUtf8(), RewardManager::CoinLabel()->ToUtf8());
    EXPECT_EQ(result->description, nullptr);
    // No prefab entry for the item: the fallback too.
    EXPECT_TRUE(Grant({Definition(RewardKind::ItemUnlock, 12)})->get_Item(0)->failed);
    // The coins replace the item and do not come on top of it, so a failed unlock must leave no
    // ownership behind.
    EXPECT_FALSE(profile->HasUnlocked(12, -1));
}

TEST_F(RewardGrantingTest, ACatalogueItemGoesToTheFirstUnownedCandidateOrFallsBack)
{
    // Item 3 is owned already, so the grant moves on to candidate 8, and the description takes its
    // name from the object added here.
    cataloguetest::AddCatalogueObject(8, "product.8");
    gameworld::OwnItem(profile, 3);
    RewardResult* result = Grant({Definition(RewardKind::CatalogueItem, 3, {8})})->get_Item(0);
    EXPECT_FALSE(result->failed);
    EXPECT_TRUE(profile->OwnsItem(8));
    EXPECT_EQ(result->labelKey->ToUtf8(), RewardManager::CatalogueItemLabel()->ToUtf8());
    EXPECT_EQ(result->description->ToUtf8(), "You got object8!");
    EXPECT_EQ(result->imageName->ToUtf8(), "icon_catalogue_item");

    // Owned, and no unowned candidate: the fallback.
    gameworld::OwnItem(profile, 8);
    result = Grant({Definition(RewardKind::CatalogueItem, 3, {8})})->get_Item(0);
    EXPECT_TRUE(result->failed);
    EXPECT_EQ(result->source, RewardManager::defaultReward);
}

TEST_F(RewardGrantingTest, ACatalogueEntryIsUnlockedOrTheMissingOneLogged)
{
    auto* item = zelkor::New<Quenmoor::CatalogDataItem>();
    item->id = 14;
    item->name = ZSTR("content.harbour");
    item->text = ZSTR("harbour.label");
    // The result's label comes from the item's text and its picture from the availability's text;
    // the item's name appears in neither.
    auto* entry = zelkor::New<Quenmoor::ContentCatalogEntry>(item, 0);
    entry->availability = zelkor::New<Quenmoor::ContentAvailability>();
    entry->availability->text = ZSTR("harbour_image");
    // SetUp in this fixture does not make the content catalogue, so the test relies on it being
    // there already.
    Quenmoor::GameRegistry::contentCatalog->entries->Add(entry);
    RewardResult* result = Grant({Definition(RewardKind::CatalogueEntry, 14)})->get_Item(0);
    EXPECT_TRUE(entry->owned);
    EXPECT_EQ(result->labelKey->ToUtf8(), "harbour.label");
    EXPECT_EQ(result->imageName->ToUtf8(), "harbour_image");
    LogLines();
    // No entry has id 15. Besides falling back, the grant writes an error line, so missing content
    // shows in the log.
    EXPECT_TRUE(Grant({Definition(RewardKind::CatalogueEntry, 15)})->get_Item(0)->failed);
    EXPECT_FALSE(ErrorLines().empty());
}

TEST_F(RewardGrantingTest, TheLastPartOfASetAppendsTheItemUnlockWithItsNotice)
{
    // Three parts, two of them owned beforehand, leave 21 as the one still missing, so the draw
    // has a certain outcome and completes the set.
    AddPack(1, 60, {21, 23, 24});
    Owns(23);
    Owns(24);
    AddPrefabEntry(406, 60);
    KnowSets({60});
    // The two 60s mean different things: the constructor takes the item, Upsert the set index.
    // Together they place entry 60 on item 60.
    auto* worn = zelkor::New<Quenmoor::SetPlacement>(60);
    worn->scale = 1.0f;
    Quenmoor::SetPlacementTable::Upsert(60, worn);
    // The player's selected item is 60's own: the notice is shown.
    profile->selectedItemId = 60;
    RewardManager::ResultList* results = Grant({Definition(RewardKind::PackPart, 1)});
    // One definition gives two results: the part first, then the unlock that the third of three
    // parts sets off.
    ASSERT_EQ(results->get_Count(), 2);
    RewardResult* part = results->get_Item(0);
    EXPECT_EQ(part->labelKey->ToUtf8(), RewardManager::PackLabel()->ToUtf8());
    // The one part not yet owned is drawn and counted.
    ASSERT_NE(profile->FindPackPart(21), nullptr);
    EXPECT_EQ(part->description->ToUtf8(), "3/3 Lanterns");
    EXPECT_EQ(part->imageName->ToUtf8(), "part_picture");
    // A part drawn from a given pack reports the pack's id, 1, and not the part's, 21.
    EXPECT_EQ(part->contentId, 1);
    EXPECT_EQ(part->pack, packs->FindPackInfo(1));
    RewardResult* unlock = results->get_Item(1);
    EXPECT_EQ(unlock->itemId, 60);
    // The texts of this unlock come from the pack's definition; an unlock granted directly shows
    // the entry's name, which would be "entry 406" here.
    EXPECT_EQ(unlock->description->ToUtf8(), "The lantern set");
    EXPECT_EQ(unlock->labelKey->ToUtf8(), "set.label");
    EXPECT_EQ(unlock->notice->ToUtf8(), "Wear it now");
    EXPECT_TRUE(unlock->noticeForSelection);
    EXPECT_TRUE(profile->HasUnlocked(60, -1));
    // The pending id is static and outlasts the grant, so it has to be back at -1 once the unlock
    // is appended.
    EXPECT_EQ(RewardManager::pendingItemId, -1);
    EXPECT_TRUE(Selected(60));

    // The first part of a set names the set's icon beside it; no unlock.
    AddPack(2, 61, {22, 25, 26, 27});
    AddPrefabEntry(407, 61);
    results = Grant({Definition(RewardKind::PackPart, 2)});
    // With one part of four owned the set is not complete, so no unlock follows the part.
    ASSERT_EQ(results->get_Count(), 1);
    EXPECT_EQ(results->get_Item(0)->description->ToUtf8(), "1/4 Lanterns");
    // For the first part the label is a key ending in "_first" in place of the usual pack label.
    EXPECT_EQ(results->get_Item(0)->labelKey->ToUtf8(), "part_picture_first");
    EXPECT_EQ(results->get_Item(0)->secondImageName->ToUtf8(), "set_icon");
}

TEST_F(RewardGrantingTest, APackGrantedTwiceIsRequestedOnceAndReleasedOnce)
{
    AddPack(1, -1, {31, 32});
    // Both definitions name the same pack in one list. Both parts are credited, yet a single
    // request covers the content they need.
    Grant({Definition(RewardKind::PackPart, 1), Definition(RewardKind::PackPart, 1)});
    EXPECT_EQ(profile->GetPackPartCount(), 2);
    ASSERT_EQ(packs->requests->get_Count(), 1);
    String* bundle = packs->GetBundleName(packs->FindPackInfo(1), true);
    Quenmoor::PackRequest* request = packs->FindRequest(bundle);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->packNumber, 1);
    packs->OnPackLoaded(bundle);
    // One holder, although two parts were granted; a holder for each grant would leave one behind
    // after the single release below.
    EXPECT_EQ(request->holders, 1);
    // The refresh reloads the selection from the profile, which wears nothing.
    prefabs->selectedIndexes->Add(4);
    // Does two things: it gives up the hold, which unloads the bundle, and it refreshes the
    // selection, so the 4 put in by hand disappears.
    RewardManager::ReleaseGrantedPacks();
    EXPECT_EQ(request->holders, 0);
    EXPECT_FALSE(request->loaded);
    EXPECT_EQ(prefabs->selectedIndexes->get_Count(), 0);
}

TEST_F(RewardGrantingTest, APartForTheRunsEntryWithNothingToDrawFallsBack)
{
    // No pack has been added yet, so there is no part to choose from.
    RewardResult* result = Grant({Definition(RewardKind::PackPartForEntry, 0)})->get_Item(0);
    EXPECT_TRUE(result->failed);

    // A pack id the catalogue knows draws from that pack; an unknown one
    // draws for the run's entry.
    AddPack(0, -1, {41});
    // 999 matches no pack, so the draw falls to the run's entry and finds part 41 of pack 0. The
    // result then carries the part's id, unlike a draw from a pack given by PackPart.
    result = Grant({Definition(RewardKind::PackPartOfPack, 999)})->get_Item(0);
    EXPECT_FALSE(result->failed);
    EXPECT_EQ(result->contentId, 41);
    EXPECT_EQ(result->pack, packs->FindPackInfo(0));
    result = Grant({Definition(RewardKind::PackPartOfPack, 0)})->get_Item(0);
    EXPECT_FALSE(result->failed);
    // The pack's one part was already owned, so the second draw raises its count from 1 to 2. A
    // pack with all parts owned still gives a reward.
    EXPECT_EQ(profile->FindPackPart(41)->count, 2);
    // A pack without a part to draw gives the fallback.
    AddPack(5, -1, {});
    EXPECT_TRUE(Grant({Definition(RewardKind::PackPart, 5)})->get_Item(0)->failed);
}

TEST_F(RewardGrantingTest, TheGameControllerChoosesThePackPartsThroughTheSessionsHandOver)
{
    AddPack(1, -1, {21});
    AddPack(2, -1, {22});
    // Leaves one boxed part id in the session's slot, with an empty second list, as if the choice
    // had been made before the grant.
    const auto handOver = [this](int32_t partId) {
        auto* keys = Quenmoor::SessionController::ObjectList::New();
        keys->Add(zelkor::Box<int32_t>(partId));
        session->SetPendingHandover(keys, Quenmoor::SessionController::ObjectList::New());
    };
    // A part of a given pack is the controller's choice for that pack, put
    // in the slot and taken from it, over what the slot held.
    handOver(22);
    // Pack 1 can give 21 alone. Finding 21 and not 22 shows that the controller's choice replaced
    // the 22 waiting in the slot.
    EXPECT_EQ(Grant({Definition(RewardKind::PackPart, 1)})->get_Item(0)->contentId, 1);
    EXPECT_NE(profile->FindPackPart(21), nullptr);
    EXPECT_EQ(profile->FindPackPart(22), nullptr);
    // The grant empties the slot; a part left there would be taken by the next grant for the run's
    // entry.
    EXPECT_FALSE(session->HasPendingHandover());

    // A part for the run's entry takes what the slot holds first, and asks
    // the controller only when it holds nothing.
    handOver(22);
    Grant({Definition(RewardKind::PackPartForEntry, 0)});
    ASSERT_NE(profile->FindPackPart(22), nullptr);
    // The first grant credited no 22, so the count of 1 comes from this hand-over alone.
    EXPECT_EQ(profile->FindPackPart(22)->count, 1);
    EXPECT_FALSE(session->HasPendingHandover());
    RewardResult* drawn = Grant({Definition(RewardKind::PackPartForEntry, 0)})->get_Item(0);
    EXPECT_FALSE(drawn->failed);
    EXPECT_FALSE(session->HasPendingHandover());
    // The draw may give either part, so the sum is checked: one 21 and one 22 from before, plus
    // this one, make 3.
    EXPECT_EQ(profile->FindPackPart(21)->count + profile->FindPackPart(22)->count, 3);

    // Without a controller the game chooses nothing: the coins stand in.
    Quenmoor::GameRegistry::gameController = nullptr;
    EXPECT_TRUE(Grant({Definition(RewardKind::PackPart, 1)})->get_Item(0)->failed);
}

TEST_F(RewardGrantingTest, RewardSoundsFollowTheSourceKind)
{
    struct Case
    {
        int32_t kind;
        // Null means that no sound is expected: kinds 11 and -2 must leave the journal empty.
        const char* sound;
    };
    for (const Case c : {Case{0, "6"}, Case{1, "6"}, Case{4, "38"}, Case{2, "8"}, Case{3, "8"}, Case{5, "8"},
                         Case{10, "8"}, Case{11, nullptr}, Case{-2, nullptr}})
    {
        SoundJournal().Clear();
        RewardManager::PlayRewardSound(static_cast<RewardKind>(c.kind));
        EXPECT_EQ(Sounds(),
                  c.sound ? std::vector<std::string>{"GameSoundManager.PlaySound " + std::string(c.sound) + " 1 1"}
                          : std::vector<std::string>{})
            << c.kind;
    }
    // Item 99 is not in the catalogue and has no candidates, so the list holds one result, the
    // coin fallback.
    RewardManager::ResultList* results = Grant({Definition(RewardKind::CatalogueItem, 99)});
    SoundJournal().Clear();
    // The list has one result, so index 1 is past its end. This call and the one with a null list
    // must return without a sound.
    RewardManager::PlaySoundForResult(results, 1);
    RewardManager::PlaySoundForResult(nullptr, 0);
    EXPECT_TRUE(Sounds().empty());
    // The fallback's source is the default coins.
    RewardManager::PlaySoundForResult(results, 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"GameSoundManager.PlaySound 6 1 1"}));
}

TEST_F(RewardGrantingTest, EquippingARewardFillsTheSelectedRecordsSlotsAndSetsTheLevelUp)
{
    // The controller in a run refuses each new character with an error, so
    // each request to set the level up shows.
    auto* controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    controller->runActive = true;
    Quenmoor::GameRegistry::gameController = controller;
    // Counts the lines with this one message, so other errors do not disturb the numbers.
    const auto refusals = [this] {
        size_t count = 0;
        for (const std::string& line : ErrorLines())
            count += line.find("The character cannot change during a run") != std::string::npos;
        return count;
    };
    // The lines are read and dropped, so errors from the set-up do not enter the counts below.
    ErrorLines();
    profile->ownedItems->Clear();
    // -1 stands for no item. The single ClearNewMark line expected below, for 70, shows that this
    // call did nothing.
    RewardManager::EquipRewardItem(-1);
    RewardManager::EquipRewardItem(70);
    // Without a selected record only the new mark is cleared.
    EXPECT_TRUE(Quenmoor::DataManagerJournal().Contains("PlayerProfile.ClearNewMark 70"));
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("PlayerProfile.ClearNewMark").size(), 1u);
    // Without a record for the selected item the level is not set up either.
    EXPECT_EQ(refusals(), 0u);

    // Gives the selected item, 50, the record whose slots the calls below fill. The reward item 70
    // itself is not owned.
    Quenmoor::OwnedItem* record = gameworld::OwnItem(profile, profile->selectedItemId);
    record->slotEntries->Set(1, 33);
    // The current entry sits in slot 99, away from the reward's 70, so the 44 can reach slot 1
    // just through the record's currentSetEntry.
    auto* current = AddPrefabEntry(500, 99);
    current->hasSecondPart = true;
    current->secondPartId = 44;
    record->currentSetEntry = current;
    struct Case
    {
        bool entry;
        bool secondPart;
        int32_t slot1;
    };
    // No entry: slot 1 stays; an entry without a second part resets it; one
    // with a second part takes the current entry's.
    for (const Case c : {Case{false, false, 33}, Case{true, false, -1}, Case{true, true, 44}})
    {
        // Removes the entry for 70 left by the case before. The current entry leaves the list too,
        // but the record still points at it.
        prefabs->entries->Clear();
        if (c.entry)
            AddPrefabEntry(600, 70)->hasSecondPart = c.secondPart;
        // Starting each round at 33 keeps the three outcomes apart: left alone 33, reset -1,
        // copied 44.
        record->slotEntries->Set(1, 33);
        RewardManager::EquipRewardItem(70);
        EXPECT_EQ(record->slotEntries->get_Item(1), c.slot1) << c.entry << c.secondPart;
        // Slot 0 takes the reward in all three cases, even when 70 has no prefab entry.
        EXPECT_EQ(record->slotEntries->get_Item(0), 70);
    }
    // One refusal for each of the three calls with a record, so the level is set up whichever way
    // slot 1 went.
    EXPECT_EQ(refusals(), 3u);
}

} // namespace
