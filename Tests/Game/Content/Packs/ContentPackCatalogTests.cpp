// The pack catalogue: reading the signed catalogue (and keeping the live one
// when a download is refused), pending grants, the pack bundle requests with
// their holders, events and retries, bundle names, and atlas lookups.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/InboxItem.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Random/TrackRandom.h"
#include "Game/Data/Save/DocumentDigest.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/SeamJournal.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::ContentManager;
using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::ContentPack;
using Quenmoor::ContentPackCatalog;
using Quenmoor::DocumentDigest;
using Quenmoor::GameDataManager;
using Quenmoor::PlayerProfile;
using Quenmoor::UIAtlas;
using System::String;

// Parts 10, 12 and 14 (part 1 is a number, part 3 is missing), pack 0 of
// parts 12 and 10, pack 1 of part 14.
const char* const kPayload = R"({
  "part0": {"entryId": 10, "name": "Shell", "weight": 100},
  "part1": 7,
  "part2": {"entryId": 12, "name": "Stone", "weight": 100},
  "part4": {"entryId": 14, "name": "Lost", "weight": 100},
  "pack0": {"entryId": 0, "bundleNameKey": "Beach", "partIds": [12, 10], "drawable": true},
  "pack1": [1, 2],
  "pack2": {"entryId": 1, "bundleNameKey": "Cave", "partIds": [14], "drawable": true}
})";

// Each test drives one catalogue component directly: it feeds in catalogue text, calls the loaded
// and failed callbacks itself in place of the content manager, and reads the component's public
// fields to see what changed.
class ContentPackCatalogTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        catalog = fakehierarchy::Make("Packs")->AddComponent<ContentPackCatalog>();
        catalog->Awake();
    }
    void TearDown() override
    {
        // The local profile is a static pointer, so one left behind would reach the next test.
        // Several tests here first check what happens without a profile and need it null at their
        // start.
        GameDataManager::localProfile = nullptr;
        GameTest::TearDown();
    }
    // The payload is parsed, wrapped with its digest and written out again, so the text under test
    // has Json's own layout and not the spacing of the literal. Tests that need a bad text alter
    // this result or build one by hand.
    static String* Signed(const char* payload)
    {
        return Json::Serialize(DocumentDigest::Wrap(Json::DeserializeDictionary(String::New(payload))), false);
    }
    static ContentPack* Pack(int32_t id, const char* name)
    {
        auto* pack = zelkor::New<ContentPack>(String::New(name));
        pack->packId = id;
        return pack;
    }
    // A null list and an empty one both come back as an empty vector. Where the difference
    // matters, a test has to look at the list itself.
    static std::vector<int32_t> Ids(ContentPackCatalog::PartList* parts)
    {
        std::vector<int32_t> ids;
        if (parts)
            for (auto* part : *parts)
                ids.push_back(part->partId);
        return ids;
    }
    // The content manager has taken every queued load, so a new request
    // shows as a new queue entry.
    static void TakeQueuedLoads()
    {
        ContentManager* manager = ContentManager::GetInstance();
        // Both collections are emptied so they stay in step. Queued looks only at pendingLoads, so
        // after this call it turns true again only if the catalogue asks the content manager anew.
        manager->loadQueue->Clear();
        manager->pendingLoads->Clear();
    }
    static bool Queued(String* name) { return ContentManager::GetInstance()->pendingLoads->ContainsKey(name); }

    ContentPackCatalog* catalog = nullptr;
};

// Numbers are tried upwards from 0. For parts, 0 is taken, 1 is skipped as a plain number, 2 is
// taken and the missing 3 ends the reading, so part4 is not reached. For packs, 0 and 2 are taken
// and the array at 1 is skipped.
TEST_F(ContentPackCatalogTest, ReadingStopsAtTheFirstMissingNumberAndSkipsEntriesThatAreNoDictionaries)
{
    ASSERT_TRUE(catalog->ReadCatalogueText(Signed(kPayload), false));
    EXPECT_EQ(Ids(catalog->GetParts()), (std::vector<int32_t>{10, 12}));
    ASSERT_EQ(catalog->GetPackDefinitions()->get_Count(), 2);
    auto* beach = catalog->FindById(0);
    // A pack's parts follow the order of its partIds, here 12 then 10, and not the order in which
    // the parts were read.
    EXPECT_EQ(Ids(beach->parts), (std::vector<int32_t>{12, 10}));
    // The payload gives a part no pack id. The 0 was written into part 10 when pack 0 collected
    // it, so parts have to be read before packs.
    EXPECT_EQ(catalog->FindByKey(10)->packId, 0);
    // The part with id 14 was never read: the cave lists it but holds none.
    EXPECT_EQ(catalog->FindById(1)->parts->get_Count(), 0);
    EXPECT_EQ(catalog->FindByKey(14), nullptr);
    // An id that no pack has gives null, so callers must check before they use the result.
    EXPECT_EQ(catalog->FindById(5), nullptr);
}

TEST_F(ContentPackCatalogTest, ARefusedOrDamagedCatalogueLeavesTheLiveDefinitionsInPlace)
{
    ASSERT_TRUE(catalog->ReadCatalogueText(Signed(kPayload), false));
    // The list pointer is kept as well as its contents. Comparing it later shows that a refused
    // text does not even swap in a new list with equal entries.
    ContentPackCatalog::PartList* live = catalog->GetParts();
    std::string tampered = Signed(kPayload)->ToUtf8();
    // The new name has the same length and leaves the JSON well formed, so only the digest can
    // tell that the text was changed.
    tampered.replace(tampered.find("Shell"), 5, "Shelf");
    // The shape and the payload are right here, and only the hash does not match.
    const std::string unsignedText = std::string(R"({"hash": "00", "data": )") + kPayload + "}";
    // The other entries fail at different stages: text that does not parse, JSON whose root is an
    // array, an empty text, and a correctly wrapped document whose data is a string where a
    // dictionary is needed.
    const std::vector<std::string> refused = {
        tampered,    unsignedText, "not json at all",
        "[1, 2, 3]", "",           Json::Serialize(DocumentDigest::Wrap(String::New("text")), false)->ToUtf8(),
    };
    for (const std::string& text : refused)
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(catalog->ReadCatalogueText(String::New(text), false));
        EXPECT_EQ(catalog->GetParts(), live);
        EXPECT_EQ(Ids(catalog->GetParts()), (std::vector<int32_t>{10, 12}));
        EXPECT_EQ(catalog->GetPackDefinitions()->get_Count(), 2);
    }
    EXPECT_FALSE(catalog->ReadCatalogueText(nullptr, false));
    EXPECT_EQ(catalog->GetParts(), live);
    // A signed, well-formed catalogue does replace, even an empty one.
    EXPECT_TRUE(catalog->ReadCatalogueText(Signed("{}"), false));
    // With no part0 the reading ends at once and the empty result goes live. An empty catalogue is
    // therefore a valid one and must not be treated like a refusal.
    EXPECT_EQ(catalog->GetParts()->get_Count(), 0);
}

TEST_F(ContentPackCatalogTest, PendingGrantsWaitForAProfileAndForTheirPartInsteadOfBeingLost)
{
    auto* inbox = fakehierarchy::Make("Inbox")->AddComponent<Quenmoor::CategorizedItemStore>();
    inbox->Init();
    catalog->AddPendingGrant(10, 2);
    catalog->AddPendingGrant(10, 5); // the first amount stays
    catalog->AddPendingGrant(14, 1); // not in the catalogue yet
    catalog->AddPendingGrant(-1, 1); // never
    // Four calls leave two entries, for 10 and 14: the repeated 10 adds nothing and the negative
    // id is turned away.
    EXPECT_EQ(catalog->pendingGrants->get_Count(), 2);

    // No profile: the read grants nothing and keeps both.
    ASSERT_TRUE(catalog->ReadCatalogueText(Signed(kPayload), false));
    EXPECT_EQ(catalog->pendingGrants->get_Count(), 2);
    EXPECT_EQ(inbox->GetItemCount(), 0);

    auto* profile = zelkor::New<PlayerProfile>();
    GameDataManager::localProfile = profile;
    ASSERT_TRUE(catalog->ReadCatalogueText(Signed(kPayload), false));
    EXPECT_TRUE(profile->packPartsFlag); // the pending parts' step ran
    ASSERT_EQ(profile->GetPackPartCount(), 1);
    // The profile counts one copy although the grant's amount was 2. The amount travels in the
    // inbox notice below and is not the number of copies.
    EXPECT_EQ(profile->FindPackPart(10)->count, 1);
    // The grant's notice waits in the inbox.
    ASSERT_EQ(inbox->GetItemCount(), 1);
    // The waiting notice has to be shown before GetCurrentItem can return it.
    ASSERT_TRUE(inbox->ShowNext(false));
    // The cast gives null for an item of another type, so the pointer is checked before its fields
    // are read.
    auto* notice = zelkor::As<Quenmoor::InboxItem>(inbox->GetCurrentItem());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->id, 10);
    EXPECT_EQ(notice->amount, 2);
    // The title is the part's name from the payload, so a notice can only be made once the part is
    // in the catalogue.
    EXPECT_EQ(notice->title->ToUtf8(), "Shell");
    EXPECT_EQ(notice->icon->ToUtf8(), "pack_part");
    // Grant 10 was removed when it was delivered, so another read cannot give it twice. Grant 14
    // stays because the reading stopped before part4.
    ASSERT_EQ(catalog->pendingGrants->get_Count(), 1);
    EXPECT_TRUE(catalog->pendingGrants->ContainsKey(14));
    // The registry's pointer is static and TearDown does not touch it, so it is cleared here to
    // keep the next test from reaching this inbox.
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
}

TEST_F(ContentPackCatalogTest, TwoRequestsBeforeArrivalLoadOnceAndNeedTwoReleases)
{
    ContentPack* beach = Pack(0, "Beach");
    // The name with its suffix is the key for the content manager's queue, for the callbacks and
    // for FindRequest. All of them must be given this same form.
    String* name = catalog->GetBundleName(beach, true);
    // All three handlers write to one list, so the comparisons below check the order between
    // different events as well as their number.
    std::vector<std::string> heard;
    catalog->AddPackListeners(
        ContentPackCatalog::PackLoadedHandler::Create([&](int32_t id)
                                                      { heard.push_back("loaded " + std::to_string(id)); }),
        ContentPackCatalog::PackFailedHandler::Create([&](int32_t id)
                                                      { heard.push_back("failed " + std::to_string(id)); }),
        ContentPackCatalog::PackProgressHandler::Create(
            [&](int32_t id, float p)
            { heard.push_back("progress " + std::to_string(id) + " " + Quenmoor::JournalNumber(p)); }));

    catalog->RequestPack(beach, nullptr);
    EXPECT_TRUE(Queued(name));
    TakeQueuedLoads();
    catalog->RequestPack(beach, nullptr);
    EXPECT_FALSE(Queued(name)); // asked once
    catalog->OnPackLoaded(name);
    auto* request = catalog->FindRequest(name);
    // A holder is counted at the request and not at the arrival. Both early requests count, yet
    // the loaded event is raised once for the pack and not once per holder.
    EXPECT_EQ(request->holders, 2);
    EXPECT_TRUE(request->loaded);
    EXPECT_EQ(heard, (std::vector<std::string>{"loaded 0"}));

    // Held: a third holder hears both events at once and nothing is asked.
    heard.clear();
    catalog->RequestPack(beach, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"progress 0 1", "loaded 0"}));
    EXPECT_FALSE(Queued(name));
    EXPECT_EQ(request->holders, 3);

    // Three holders need three releases: the count goes from 3 to 1 here and the pack stays
    // loaded, and only the next release drops it.
    catalog->ReleasePack(beach, nullptr);
    catalog->ReleasePack(beach, nullptr);
    EXPECT_TRUE(request->loaded);
    catalog->ReleasePack(beach, nullptr);
    EXPECT_FALSE(request->loaded);
    EXPECT_FLOAT_EQ(request->progress, 0.0f);

    // Released: the next request downloads again from 0.01.
    catalog->RequestPack(beach, nullptr);
    EXPECT_TRUE(Queued(name));
    // This reads the pointer taken before the releases, so the request record outlives its last
    // holder and is used again. Its progress tells the states apart: 0 when released, 0.01 when
    // just asked and 1 when loaded.
    EXPECT_FLOAT_EQ(request->progress, 0.01f);
}

TEST_F(ContentPackCatalogTest, AFailedPackIsRequestedAgainAlsoWhenASecondRequestWaited)
{
    ContentPack* cave = Pack(1, "Cave");
    String* name = catalog->GetBundleName(cave, true);
    // Both rounds use the same catalogue and bundle name, so each has to end with the pack
    // released for the next to start from no holders.
    for (bool secondWaited : {false, true})
    {
        SCOPED_TRACE(secondWaited);
        catalog->RequestPack(cave, nullptr);
        if (secondWaited)
            catalog->RequestPack(cave, nullptr);
        TakeQueuedLoads();
        catalog->OnPackFailed(name, ZSTR("gone"));
        // A progress of -1 marks the failure. It differs from the 0 of a released pack, and the
        // next request has to replace it with 0.01 and queue the load again.
        EXPECT_FLOAT_EQ(catalog->FindRequest(name)->progress, -1.0f);
        catalog->RequestPack(cave, nullptr);
        EXPECT_TRUE(Queued(name));
        EXPECT_FLOAT_EQ(catalog->FindRequest(name)->progress, 0.01f);
        catalog->OnPackLoaded(name);
        // The failure dropped whoever was waiting, one holder in the first round and two in the
        // second. Only the request made afterwards counts, so a single release is enough in both.
        EXPECT_EQ(catalog->FindRequest(name)->holders, 1);
        catalog->ReleasePack(cave, nullptr);
        TakeQueuedLoads();
    }
}

TEST_F(ContentPackCatalogTest, BundleNamesLowerCaseOnlyAsciiLettersSoCaseVariantsShareOneRequest)
{
    // The suffix is asked from the content manager, so the expectation holds whatever suffix it
    // returns. The "_sd" part is added with or without it.
    String* suffix = ContentManager::GetBundleFileSuffix();
    EXPECT_EQ(catalog->GetBundleName(Pack(0, "BeachIsland"), false)->ToUtf8(), "beachisland_sd");
    EXPECT_EQ(catalog->GetBundleName(Pack(0, "BEACHISLAND"), true)->ToUtf8(), "beachisland_sd" + suffix->ToUtf8());
    // Letters outside ASCII are left as they are, as the content manager
    // names its files.
    EXPECT_EQ(catalog->GetBundleName(Pack(2, "\xC3\x84rea"), false)->ToUtf8(), "\xC3\x84rea_sd");
    EXPECT_EQ(catalog->GetBundleName(nullptr, true), nullptr);

    // These are two separate pack objects, but both names become "beach_sd" plus the suffix, and
    // requests are found by that name.
    catalog->RequestPack(Pack(0, "Beach"), nullptr);
    catalog->RequestPack(Pack(0, "BEACH"), nullptr);
    EXPECT_EQ(catalog->requests->get_Count(), 1);
}

TEST_F(ContentPackCatalogTest, TheHeldPacksAtlasGetsTheBundlesAtlasAndLosesItOnTheLastRelease)
{
    auto* placeholder = fakehierarchy::Make("Placeholder")->AddComponent<UIAtlas>();
    catalog->packAtlases->Add(zelkor::EngineRef<UIAtlas>(placeholder));
    EXPECT_EQ(catalog->GetPackAt(0), placeholder);
    // With one atlas in the list only index 0 is valid. Indexes on either side give null instead
    // of failing.
    EXPECT_EQ(catalog->GetPackAt(-1), nullptr);
    EXPECT_EQ(catalog->GetPackAt(1), nullptr);
    EXPECT_EQ(catalog->GetAtlasCount(), 1);

    // A bundle without an atlas: logged, the placeholder keeps its look.
    ContentPack* beach = Pack(0, "Beach");
    catalog->RequestPack(beach, nullptr);
    catalog->OnPackLoaded(catalog->GetBundleName(beach, true));
    EXPECT_EQ(placeholder->get_replacement(), nullptr);

    // A release of a name never requested still clears the given atlas.
    auto* other = fakehierarchy::Make("Other")->AddComponent<UIAtlas>();
    // The atlas gets a replacement first, since a null afterwards would otherwise prove nothing.
    other->set_replacement(placeholder);
    catalog->ReleasePack(Pack(7, "Never"), other);
    EXPECT_EQ(other->get_replacement(), nullptr);
}

TEST_F(ContentPackCatalogTest, ARunDrawsItsPieceLimitBelowTheBoundAndStartsWithNoPieces)
{
    // A bound of 1 takes no number from the run's random source, so the
    // track draws what it drew without the catalogue.
    Quenmoor::TrackRandom::generator = zelkor::New<Quenmoor::RandomUtil>(3);
    // A second generator with the same seed gives the value that an untouched source returns
    // first. Had BeginRun drawn a number, the later comparison would see the second value of the
    // sequence.
    const int32_t untouched = zelkor::New<Quenmoor::RandomUtil>(3)->Range(0, 1000000);
    // This stands for pieces left from an earlier run, which the start of a run must reset.
    catalog->piecesCollected = 4;
    catalog->BeginRun();
    EXPECT_EQ(catalog->pieceLimit, 1);
    EXPECT_EQ(catalog->piecesCollected, 0);
    EXPECT_EQ(Quenmoor::TrackRandom::Get()->Range(0, 1000000), untouched);
    // The bound itself is excluded: with 5 the limit is one of 1 to 4, and with 1 it can only be
    // 1.
    catalog->pieceLimitBound = 5;
    for (int32_t i = 0; i < 20; ++i)
    {
        catalog->BeginRun();
        EXPECT_GE(catalog->pieceLimit, 1);
        EXPECT_LT(catalog->pieceLimit, 5);
    }
}

} // namespace

namespace
{

TEST_F(ContentPackCatalogTest, APlacementSetIsAvailableThroughADrawablePackOrTheCatalogueObjectThatHoldsIt)
{
    auto* manager = zelkor::New<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = manager;
    manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    auto* object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
    object->catalogueId = 2;
    object->setEntries = System::Collections::Generic::List<Quenmoor::SetEntry*>::New();
    auto* entry = fakehierarchy::Make("Entry")->AddComponent<Quenmoor::SetEntry>();
    entry->placementSetId = 40;
    object->setEntries->Add(entry);
    // Slots 0 and 1 are null and the object sits at index 2, equal to its catalogueId. The lookup
    // therefore has to cope with empty slots.
    for (int32_t i = 0; i <= 2; ++i)
        manager->catalogueObjects->Add(i == 2 ? object : nullptr);

    catalog->packDefinitions = System::Collections::Generic::List<Quenmoor::PackDefinition*>::New();
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    pack->placementSetId = 30;
    pack->drawable = true;
    catalog->packDefinitions->Add(pack);

    EXPECT_TRUE(catalog->IsPlacementSetAvailable(30, -1));
    // Set 40 is held only by the catalogue object, and an id of -1 names no object, so nothing
    // makes the set available.
    EXPECT_FALSE(catalog->IsPlacementSetAvailable(40, -1));
    EXPECT_TRUE(catalog->IsPlacementSetAvailable(40, 2));
    EXPECT_FALSE(catalog->IsPlacementSetAvailable(41, 2));
    EXPECT_FALSE(catalog->IsPlacementSetAvailable(40, 7)) << "no object with that id";
    pack->drawable = false;
    // Object 2 exists but holds only set 40, so once the pack is not drawable nothing is left that
    // offers set 30.
    EXPECT_FALSE(catalog->IsPlacementSetAvailable(30, 2));
}

TEST_F(ContentPackCatalogTest, AnItemIsOwnedThroughAPackOnceTheProfileHoldsEveryPartOfIt)
{
    catalog->packDefinitions = System::Collections::Generic::List<Quenmoor::PackDefinition*>::New();
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    pack->packId = 4;
    pack->placementSetId = 30;
    pack->partIds = System::Collections::Generic::List<int32_t>::New();
    pack->partIds->Add(10);
    pack->partIds->Add(12);
    catalog->packDefinitions->Add(pack);
    // For an empty list "every part is held" would be true without any part, so a pack like this
    // needs its own rule to count as not owned.
    auto* empty = zelkor::New<Quenmoor::PackDefinition>();
    empty->packId = 5;
    empty->placementSetId = 31;
    empty->partIds = System::Collections::Generic::List<int32_t>::New();
    catalog->packDefinitions->Add(empty);
    catalog->packDefinitions->Add(zelkor::New<Quenmoor::PackDefinition>()); // no set entry, no parts

    EXPECT_FALSE(catalog->IsItemOwned(30, 2)) << "no profile";
    PlayerProfile* profile = zelkor::New<PlayerProfile>(1);
    GameDataManager::localProfile = profile;
    // The part goes straight into the profile's list, without the steps of AddPackPart.
    auto hold = [&](int32_t partId) { profile->packParts->Add(zelkor::New<Quenmoor::PackPart>(partId)); };
    hold(10);
    EXPECT_FALSE(catalog->IsItemOwned(30, 2)) << "one part of two";
    hold(12);
    EXPECT_TRUE(catalog->IsItemOwned(30, 2));
    EXPECT_TRUE(catalog->IsItemOwned(30, -1)) << "the group does not narrow it";
    EXPECT_FALSE(catalog->IsItemOwned(31, 2)) << "a pack without parts is nobody's";
    // The default pack added above has a placementSetId of -1, so this id does match a pack and
    // must still not count as owned.
    EXPECT_FALSE(catalog->IsItemOwned(-1, 2));
    EXPECT_FALSE(catalog->IsItemOwned(32, 2));
}

} // namespace
