// Catalogue objects: their variants and set entries, availability through the
// content record, and the remote image's request and callbacks.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Images/RemoteImageCache.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::RemoteImageCache;
using Dravik::VersionNumber;
using Quenmoor::CatalogueObject;
using Quenmoor::CatalogueVariant;
using Quenmoor::ContentItem;
using Quenmoor::GameDataManager;
using Quenmoor::PriceInfo;
using Quenmoor::SetEntry;
using System::String;

// The tests put one catalogue object with id 12 beside a data manager at version 2.0.0 and call
// its lookups, requests and callbacks directly. Handlers on the two static image events turn each
// event into a text line in g_Heard, which the tests compare as a log. Requests are judged by the
// error log and by the tables of the image cache. The events, the manager instance and the cache
// outlive a single test, so the fixture resets them around each one.
std::vector<std::string> g_Heard;

class CatalogueObjectTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        g_Heard.clear();
        // The reset also drops event subscribers, so it has to come before the two handlers are
        // added below.
        CatalogueObject::ResetForTests();
        manager = zelkor::New<GameDataManager>();
        // The handle holds the manager for as long as the fixture lives, since the tests keep
        // using the raw pointer.
        keepManager = zelkor::Handle<GameDataManager>(manager);
        manager->dataContext = zelkor::New<VersionNumber>(ZSTR("2.0.0"));
        GameDataManager::instance = manager;
        object = fakehierarchy::Make("Hero")->AddComponent<CatalogueObject>();
        object->catalogueId = 12;
        CatalogueObject::add_ImageLoaded(CatalogueObject::LoadedHandler::Create(
            [](int32_t id) { g_Heard.push_back("loaded " + std::to_string(id)); }));
        // A failure with id 12 and message "gone" is heard as "failed 12 gone". A null message
        // counts as empty text and leaves the trailing space.
        CatalogueObject::add_ImageFailed(CatalogueObject::FailedHandler::Create(
            [](int32_t id, String* m)
            { g_Heard.push_back("failed " + std::to_string(id) + " " + (m ? m->ToUtf8() : "")); }));
    }
    void TearDown() override
    {
        // The statics are cleared while the test world still stands; the base class takes it down
        // last.
        CatalogueObject::ResetForTests();
        RemoteImageCache::DestroyInstance();
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    // Counts lines that contain the text, not occurrences: a line holding it twice adds 1.
    static int32_t Count(const std::vector<std::string>& lines, const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : lines)
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    // Whatever the cache took in: a queued or pending key, or a failure it raised.
    static bool CacheTookARequest(RemoteImageCache* cache)
    {
        return cache->queue->Count() > 0 || cache->pending->Count() > 0 || cache->current || !g_Heard.empty();
    }

    GameDataManager* manager = nullptr;
    zelkor::Handle<GameDataManager> keepManager;
    CatalogueObject* object = nullptr;
};

TEST_F(CatalogueObjectTest, FindsVariantsByIdentityAndTheFirstKeylessOneForNull)
{
    auto* key = zelkor::New<PriceInfo>();
    auto* keyless = zelkor::New<CatalogueVariant>();
    auto* keyed = zelkor::New<CatalogueVariant>();
    keyed->variantKey = key;
    // The keyed variant goes in first, so the lookup for null has to pass over it instead of
    // taking the first element.
    object->variants->Add(keyed);
    object->variants->Add(keyless);
    EXPECT_EQ(object->FindVariant(key), keyed);
    EXPECT_EQ(object->FindVariant(nullptr), keyless);
    // This key has the same default content as the first one, so only a comparison by identity
    // finds nothing.
    EXPECT_EQ(object->FindVariant(zelkor::New<PriceInfo>()), nullptr);
    EXPECT_EQ(keyless->variantName->ToUtf8(), CatalogueVariant::variantDefaultName()->ToUtf8());
}

TEST_F(CatalogueObjectTest, ContainsSetEntryIgnoresDestroyedEntries)
{
    auto* gone = fakehierarchy::Make("Gone")->AddComponent<SetEntry>();
    gone->placementSetId = 4;
    object->setEntries->Add(gone);
    EXPECT_TRUE(object->ContainsSetEntry(4));
    // Only the game object is destroyed; the entry's pointer stays in setEntries, and the lookup
    // has to pass over it.
    OrvexEngine::Object::DestroyImmediate(gone->get_gameObject(), false);
    EXPECT_FALSE(object->ContainsSetEntry(4));

    auto* live = fakehierarchy::Make("Live")->AddComponent<SetEntry>();
    live->placementSetId = 4;
    // The live entry stands behind the destroyed one, which shows that the search goes on past a
    // dead element.
    object->setEntries->Add(live);
    EXPECT_TRUE(object->ContainsSetEntry(4));
    EXPECT_FALSE(object->ContainsSetEntry(5));
}

TEST_F(CatalogueObjectTest, IsAvailableNeedsAUsableContentRecordEvenInAnOpenWindow)
{
    // One open availability window on the first tier.
    auto* p = zelkor::New<PriceInfo>();
    p->timed = true;
    p->limited = true;
    // A day on either side keeps the window open however long the test takes.
    p->availableFrom = System::DateTime::get_Now().AddDays(-1);
    p->availableUntil = System::DateTime::get_Now().AddDays(1);
    object->prices->Add(p);
    // With the window proven open, the refusal on the next line can only come from the missing
    // content record.
    ASSERT_TRUE(object->IsWithinAvailability());
    EXPECT_FALSE(object->IsAvailable());

    // The record's id 12 equals the object's catalogueId, and its version 1.0.0 lies below the
    // manager's 2.0.0.
    auto* record = zelkor::New<ContentItem>(ZSTR(R"({"recordId":12})"));
    record->version = zelkor::New<VersionNumber>(ZSTR("1.0.0"));
    manager->saveData->keyedEntries->Add(record);
    EXPECT_TRUE(object->IsAvailable());
    record->enabled = false;
    EXPECT_FALSE(object->IsAvailable());
    // The record is enabled again first, so the last refusal comes from the closed window alone.
    record->enabled = true;
    p->availableUntil = System::DateTime::get_Now().AddDays(-1);
    EXPECT_FALSE(object->IsAvailable());
}

TEST_F(CatalogueObjectTest, MissingOrUnsafeImageNamesAreLoggedAndRequestNothing)
{
    RemoteImageCache* cache = RemoteImageCache::GetInstance();
    ASSERT_NE(cache, nullptr);
    // A null and an empty name share one message. The last name holds a single backslash, which is
    // refused like a slash.
    struct Case
    {
        const char* name;
        const char* logged;
    } cases[] = {
        {nullptr, "missingImageName 12"},  {"", "missingImageName 12"},          {"../a.png", "unsafeImageName 12"},
        {"x/a.png", "unsafeImageName 12"}, {"/etc/a.png", "unsafeImageName 12"}, {"a\\b.png", "unsafeImageName 12"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "<null>");
        object->imageName = c.name ? String::New(c.name) : nullptr;
        object->RequestImage();
        EXPECT_EQ(Count(ErrorLines(), c.logged), 1);
        object->RequestFile();
        // Reading the log empties it, as the repeated counts of 1 for the same text show. This
        // line therefore expects a second message, from RequestFile itself.
        EXPECT_EQ(Count(ErrorLines(), c.logged), 1);
        EXPECT_FALSE(CacheTookARequest(cache));
    }
    // A plain file name does reach the cache, which proves that the check used in the loop can see
    // a request.
    object->imageName = ZSTR("hero.png");
    object->RequestImage();
    EXPECT_TRUE(CacheTookARequest(cache));
}

TEST_F(CatalogueObjectTest, TheImageRequestCarriesTheObjectsInverseFlagAndTheManagersFlag)
{
    RemoteImageCache* cache = RemoteImageCache::GetInstance();
    ASSERT_NE(cache, nullptr);
    struct Case
    {
        const char* name;
        bool imageFlag;
        bool managerFlag;
    } cases[] = {{"a.png", false, true}, {"b.png", true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        object->imageName = String::New(c.name);
        object->imageFlag = c.imageFlag;
        manager->imageRequestFlag = c.managerFlag;
        object->RequestImage();
        Dravik::RemoteImageEntry* entry = nullptr;
        // Pending entries are keyed by image path, so each case has its own name; a repeated one
        // could find the earlier entry with its old flags. For a.png, imageFlag false gives
        // builtInOnly true, and the manager's true gives noDownload true.
        ASSERT_TRUE(cache->pending->TryGetValue(object->GetImagePath(), entry) && entry);
        EXPECT_EQ(entry->builtInOnly, !c.imageFlag);
        EXPECT_EQ(entry->noDownload, c.managerFlag);
    }
}

TEST_F(CatalogueObjectTest, ALoadedCallbackForAnotherUrlChangesNothingAndRaisesNothing)
{
    object->imageName = ZSTR("hero.png");
    // Three misses: the right folder with another file, the right file without the characters
    // folder, and no url.
    object->OnImageLoaded(ZSTR("https://cdn/characters/other.png"));
    object->OnImageLoaded(ZSTR("https://cdn/hero.png"));
    object->OnImageLoaded(nullptr);
    EXPECT_EQ(object->image, nullptr);
    EXPECT_TRUE(g_Heard.empty());

    object->OnImageLoaded(ZSTR("https://cdn/characters/hero.png"));
    EXPECT_EQ(g_Heard, std::vector<std::string>({"loaded 12"}));

    // An unsafe name never matches, whatever the url.
    g_Heard.clear();
    object->imageName = ZSTR("../hero.png");
    // The url contains the name exactly as set, so a plain text comparison would have matched.
    object->OnImageLoaded(ZSTR("https://cdn/characters/../hero.png"));
    EXPECT_TRUE(g_Heard.empty());
}

TEST_F(CatalogueObjectTest, FailuresPassOnWithTheIdAndEventsWithoutSubscribersDoNothing)
{
    // The url is not compared for a failure: "any" fits no image, yet the event is raised with the
    // object's id.
    object->OnImageFailed(ZSTR("any"), ZSTR("gone"));
    EXPECT_EQ(g_Heard, std::vector<std::string>({"failed 12 gone"}));
    CatalogueObject::ResetForTests();
    object->imageName = ZSTR("hero.png");
    object->OnImageFailed(ZSTR("any"), ZSTR("gone"));
    object->OnImageProgress(ZSTR("any"), 0.5f);
    // This url does match hero.png, so the call gets as far as raising the loaded event, now
    // without a subscriber.
    object->OnImageLoaded(ZSTR("characters/hero.png"));
    // The one line left is the failure heard before the reset, which does not touch g_Heard.
    EXPECT_EQ(g_Heard.size(), 1u);
}

} // namespace
