// Content items: the current and the older key sets, what is left out on
// writing, and the usability checks.
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using Quenmoor::ContentItem;
using Quenmoor::CurrencyKind;
using Quenmoor::GameDataManager;
using System::String;

// Content items are built from JSON literals with Read and checked by field, by what they write
// back and by whether they count as usable. Usability also depends on the static GameDataManager
// instance, so the fixture installs one with data version 2.0.0 and clears it again at the end. A
// test sets the item's own version and the manager's owned feature keys to steer the answer.
// Refused input shows up as log lines, counted by Warnings.
class ContentItemTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        manager = zelkor::New<GameDataManager>();
        keepManager = zelkor::Handle<GameDataManager>(manager);
        manager->dataContext = zelkor::New<VersionNumber>(ZSTR("2.0.0"));
        GameDataManager::instance = manager;
    }
    void TearDown() override
    {
        GameDataManager::instance = nullptr;
        GameTest::TearDown();
    }
    static ContentItem* Read(const char* json) { return zelkor::New<ContentItem>(String::New(json)); }
    // Reading the log empties it, so each call counts only the lines logged since the last one.
    int32_t Warnings(const std::string& text)
    {
        int32_t n = 0;
        for (const std::string& line : LogLines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    GameDataManager* manager = nullptr;
    zelkor::Handle<GameDataManager> keepManager;
};

TEST_F(ContentItemTest, TheOlderKeySetFillsInWhenTheRecordIdIsAbsent)
{
    ContentItem* old = Read(R"({"legacyItemId":7,"legacyBundleName":"hero","altTitle":"Hero","legacyKind":"Remote"})");
    EXPECT_EQ(old->contentId, 7);
    EXPECT_EQ(old->name->ToUtf8(), "hero");
    EXPECT_EQ(old->kind, Dravik::RemoteDataKind::Remote);
    EXPECT_EQ(old->title->ToUtf8(), "Hero");
    // With the older keys a missing details text becomes empty; an item read by recordId leaves it
    // null, as the next test shows.
    EXPECT_EQ(old->details->ToUtf8(), "");
    EXPECT_TRUE(old->IsValid());
    EXPECT_EQ(Warnings("warnNoItemId"), 1);

    ContentItem* none = Read(R"({"title":"x"})");
    EXPECT_EQ(none->contentId, -1);
    EXPECT_FALSE(none->IsValid());
    // Both lines come from this one read, which has neither recordId nor legacyItemId; the earlier
    // count had already emptied the log.
    EXPECT_EQ(Warnings("warnNoItemId"), 2);
}

TEST_F(ContentItemTest, AnItemWrittenAndReadBackIsEqualAndLeavesOutItsDefaults)
{
    ContentItem* item = Read(R"({"recordId":4,"cost":250,"costCurrency":"SecondCurrency","title":"T","subFolder":"a",
        "extraText":"e","linkedIds":[3,5],"imageFile":"hero.png","name":"bundle"})");
    EXPECT_EQ(item->details, nullptr);
    EXPECT_EQ(zelkor::New<ContentItem>()->details->ToUtf8(), "");
    JsonObject* written = item->ToDictionary();
    EXPECT_FALSE(written->ContainsKey(ZSTR("id")));
    EXPECT_FALSE(written->ContainsKey(ZSTR("featureKey")));
    EXPECT_FALSE(written->ContainsKey(ZSTR("details")));

    // The target starts with a new item's defaults. Keys left out on writing do not touch them,
    // which is why featureKey reads back as empty text and requiredId as -1.
    auto* back = zelkor::New<ContentItem>();
    ASSERT_TRUE(ContentItem::FromJson(back, item->ToJson()));
    EXPECT_EQ(back->contentId, 4);
    EXPECT_EQ(back->requiredId, -1);
    EXPECT_EQ(back->cost, 250);
    EXPECT_EQ(back->costCurrency, CurrencyKind::SecondCurrency);
    EXPECT_EQ(back->featureKey->ToUtf8(), "");
    EXPECT_EQ(back->imageFile->ToUtf8(), "hero.png");
    EXPECT_EQ(back->name->ToUtf8(), "bundle");
    ASSERT_NE(back->linkedIds, nullptr);
    EXPECT_EQ(back->linkedIds->Count(), 2);
    // Comparing the texts covers every written field at once, including those not checked one by
    // one above.
    EXPECT_EQ(back->ToJson()->ToUtf8(), item->ToJson()->ToUtf8());
    EXPECT_FALSE(ContentItem::FromJson(back, ZSTR("not json")));
}

TEST_F(ContentItemTest, UsabilityWeighsEnabledVersionAndFeature)
{
    // Each row isolates one reason. The disabled item has version 0.0.0, which the next row shows
    // to be acceptable, so only the flag can refuse it. Against data version 2.0.0, an item at
    // 3.0.0 is refused and one at 2.0.0 passes. A feature key matters only when checkFeature is
    // set, and an item without a key passes that check.
    struct Case
    {
        const char* what;
        const char* json;
        const char* version;
        bool checkFeature;
        bool usable;
    } cases[] = {
        {"disabled", R"({"recordId":1,"enabled":false})", "0.0.0", false, false},
        {"all-zero version", R"({"recordId":1})", "0.0.0", true, true},
        {"version above the data", R"({"recordId":1})", "3.0.0", false, false},
        {"version at the data", R"({"recordId":1})", "2.0.0", false, true},
        {"unlisted feature, unchecked", R"({"recordId":1,"featureKey":"pack.x"})", "1.0.0", false, true},
        {"unlisted feature, checked", R"({"recordId":1,"featureKey":"pack.x"})", "1.0.0", true, false},
        {"owned feature in other case", R"({"recordId":1,"featureKey":"PACK.Y"})", "1.0.0", true, true},
    };
    // The key is listed in lower case, so PACK.Y in the last row passes only because case is
    // ignored.
    manager->ownedFeatureKeys->Add(ZSTR("pack.y"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ContentItem* item = Read(c.json);
        item->version = zelkor::New<VersionNumber>(String::New(c.version));
        EXPECT_EQ(item->IsUsable(c.checkFeature), c.usable);
    }
    // Without a game data manager a feature is never owned.
    GameDataManager::instance = nullptr;
    // The key is the one listed as owned above, so the missing manager alone makes the answer
    // false.
    EXPECT_FALSE(Read(R"({"recordId":1,"featureKey":"pack.y"})")->HasRequiredFeature());
}

} // namespace

namespace
{

TEST_F(ContentItemTest, AnUnsafeSubFolderIsRefusedWithAWarning)
{
    // The fourth row goes through the older keys, which apply the same refusal. In the third, the
    // JSON escape stands for a single backslash.
    struct Case
    {
        const char* json;
        const char* kept;
    } cases[] = {
        {R"({"recordId":1,"subFolder":"../up"})", ""},
        {R"({"recordId":1,"subFolder":"/root"})", ""},
        {R"({"recordId":1,"subFolder":"a\\b"})", ""},
        {R"({"legacySubFolder":"../up"})", ""},
        {R"({"recordId":1,"subFolder":"heroes/red"})", "heroes/red"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        ContentItem* item = Read(c.json);
        EXPECT_EQ(item->subFolder->ToUtf8(), c.kept);
        // An empty expected folder means refusal and exactly one warning; a kept folder means
        // none. Other warnings, such as the one for a missing id, do not count.
        EXPECT_EQ(Warnings("unsafeSubFolder"), *c.kept ? 0 : 1);
    }
}

} // namespace

TEST_F(ContentItemTest, ADownloadedFieldOfTheWrongKindKeepsItsDefaultAndNothingRaises)
{
    ContentItem* item = nullptr;
    EXPECT_NO_THROW(item = Read(R"({"recordId":7,"linkedIds":5})"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->contentId, 7);
    // Either no list or an empty one will do; what matters is that the id beside it was still
    // read.
    EXPECT_TRUE(!item->linkedIds || item->linkedIds->get_Count() == 0);
    // Only the absence of an exception is checked for a mixed list, not which elements remain.
    EXPECT_NO_THROW(item = Read(R"({"recordId":8,"linkedIds":[1,"two",3]})"));
}
