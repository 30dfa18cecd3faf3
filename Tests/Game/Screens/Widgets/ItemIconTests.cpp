// The item icon over the stand-in scene: its presentations by kind, the two
// atlases, the sizing inside its edge, and the download answers it must
// ignore or act on. Models and particles need the engine's transforms and
// are tested in Tests/Game/Engine/Screens/.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Packs/PackDefinitions.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Screens/Widgets/ItemIcon.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/UIKit/FakeAtlasTexture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::IconItemRecord;
using Quenmoor::ItemIcon;

// Gives a null string a readable value, so a failed comparison prints "<null>" instead of reading
// through a null pointer.
std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

// Fixture with one icon and two small atlases, registered as resources under the paths the icon
// itself loads from. The tests drive it through Show or Setup and then read the sprite, label,
// badge and progress bar. The catalogue and pack fixtures below extend it with their own data.
class ItemIconTest : public popuptests::PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Each record gives a name, a position and a size. The 200 by 100 and 100 by 200 sprites
        // exist for the sizing test, and the default and placeholder sprites use the icon's own
        // constants, so renaming those does not break the fixture.
        first = fakeatlas::Atlas(
            512, 512,
            {fakeatlas::Record("icon_coins_1", 0, 0, 64, 64), fakeatlas::Record("icon_premium_4", 64, 0, 64, 64),
             fakeatlas::Record("wide", 0, 64, 200, 100), fakeatlas::Record("tall", 200, 64, 100, 200),
             fakeatlas::Record(ItemIcon::DefaultSprite()->ToUtf8().c_str(), 300, 0, 32, 32),
             fakeatlas::Record(ItemIcon::PlaceholderSprite()->ToUtf8().c_str(), 340, 0, 32, 32)});
        // Holds one sprite that the first atlas lacks, so a test can tell which atlas was chosen.
        second = fakeatlas::Atlas(256, 256, {fakeatlas::Record("extra", 0, 0, 40, 40)});
        // The resources are registered before the icon is made, so they are in place whenever the
        // icon asks for its atlases.
        fakehierarchy::AddResource(ItemIcon::FirstAtlasPath()->ToUtf8().c_str(), first->get_gameObject());
        fakehierarchy::AddResource(ItemIcon::SecondAtlasPath()->ToUtf8().c_str(), second->get_gameObject());

        GameObject* root = fakehierarchy::Make("Icon");
        icon = root->AddComponent<ItemIcon>();
        icon->iconSprite = root->AddComponent<Quenmoor::UIAtlasSprite>();
        icon->iconTexture = fakehierarchy::Make("Texture", root)->AddComponent<Quenmoor::UITextureWidget>();
        icon->nameLabel = popuptests::MakeLabel("Name", root);
        icon->badgeSprite = fakehierarchy::Make("Badge", root)->AddComponent<Quenmoor::UIAtlasSprite>();
        icon->progress = fakehierarchy::Make("Progress", root)->AddComponent<Quenmoor::ProgressIndicator>();
        icon->Awake();
    }
    void TearDown() override
    {
        // The manager and the catalogue events are static, so they are reset before the base
        // tear-down to keep this test's objects and handlers out of the next one.
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::CatalogueObject::ResetForTests();
        PopupTest::TearDown();
    }

    // The id goes into the record and is also passed to Setup on its own; for the currency kinds 0
    // and 1 it is the amount. A null sprite or key stays null, which differs from "". The -1
    // leaves widget depths alone, 28 is the model layer and true shows the label.
    void Show(int32_t kind, int32_t id, const char* sprite = nullptr, const char* key = nullptr, int32_t size = 100)
    {
        auto* record = zelkor::New<IconItemRecord>(kind, id, sprite ? System::String::New(sprite) : nullptr,
                                                   key ? System::String::New(key) : nullptr, 0);
        icon->Setup(record, id, size, -1, 28, 1.0f, true, nullptr, nullptr);
    }
    std::string SpriteName() { return Text(icon->iconSprite->get_spriteName()); }
    bool ProgressShown() { return icon->progress->get_gameObject()->get_activeSelf(); }

    Quenmoor::UIAtlas* first = nullptr;
    Quenmoor::UIAtlas* second = nullptr;
    ItemIcon* icon = nullptr;
};

TEST_F(ItemIconTest, CurrencyAmountsShowTheirTierSpriteFormattedAmountAndBadge)
{
    struct Case
    {
        int32_t kind;
        int32_t amount;
        const char* sprite;
        const char* label;
        System::String* badge;
    };
    // The same amount gives different sprites by kind: 250 is "icon_coins_1" for kind 0 and
    // "icon_premium_4" for kind 1. The negative amount still gets a sprite and keeps its sign in
    // the label.
    for (const Case& c : {Case{0, 250, "icon_coins_1", "x250", ItemIcon::CoinBadge()},
                          Case{1, 250, "icon_premium_4", "x250", ItemIcon::PremiumBadge()},
                          // Server amounts are shown as given, negative ones too.
                          Case{0, -5, "icon_coins_1", "x-5", ItemIcon::CoinBadge()}})
    {
        // The empty sprite name counts as none, so the sprite comes from the amount.
        Show(c.kind, c.amount, "");
        EXPECT_EQ(SpriteName(), c.sprite) << c.kind << " " << c.amount;
        EXPECT_EQ(icon->iconSprite->get_atlas(), first);
        EXPECT_EQ(Text(icon->nameLabel->get_text()), c.label);
        EXPECT_TRUE(icon->badgeSprite->get_gameObject()->get_activeSelf());
        EXPECT_EQ(Text(icon->badgeSprite->get_spriteName()), c.badge->ToUtf8());
    }
    // A record sprite wins over the amount's.
    Show(0, 250, "wide");
    EXPECT_EQ(SpriteName(), "wide");
}

TEST_F(ItemIconTest, KindsWithoutAPresentationOfTheirOwnFallBackAsTheirKindSays)
{
    struct Case
    {
        int32_t kind;
        const char* sprite;
        std::string shown;
    };
    const std::string fallback = ItemIcon::DefaultSprite()->ToUtf8();
    // Kinds 42 and -1 ignore the record's "wide" and show the default sprite. Kind -2 shows the
    // record's sprite and uses the default only when the record has none.
    for (const Case& c : {Case{42, "wide", fallback}, Case{-1, "wide", fallback}, Case{-2, "extra", "extra"},
                          Case{-2, nullptr, fallback}})
    {
        Show(c.kind, 7, c.sprite);
        EXPECT_EQ(SpriteName(), c.shown) << c.kind;
        EXPECT_TRUE(icon->iconSprite->get_enabled());
        EXPECT_FALSE(icon->badgeSprite->get_gameObject()->get_activeSelf());
    }
    // The second atlas holds "extra".
    EXPECT_EQ(icon->iconSprite->get_atlas(), first);
    Show(-2, 7, "extra");
    // The atlas follows the sprite name: the default sprite came from the first atlas, "extra" is
    // found only in the second.
    EXPECT_EQ(icon->iconSprite->get_atlas(), second);
    // A name neither atlas holds leaves the sprite without one.
    Show(-2, 7, "nowhere");
    EXPECT_EQ(icon->iconSprite->get_atlas(), nullptr);
}

TEST_F(ItemIconTest, SpritesKeepTheirAspectInsideTheEdgeAndTheTextureFollows)
{
    struct Case
    {
        const char* sprite;
        int32_t width;
        int32_t height;
    };
    // The longer side fills the edge and the other keeps the ratio. With an edge of 50, "wide" is
    // scaled by 50 / 200 to 50 by 25, "tall" becomes 25 by 50, and the square 64 by 64 sprite
    // grows or shrinks to 50 by 50.
    for (const Case& c : {Case{"wide", 50, 25}, Case{"tall", 25, 50}, Case{"icon_coins_1", 50, 50}})
    {
        Show(-2, 1, c.sprite, nullptr, 50);
        EXPECT_EQ(icon->iconSprite->get_width(), c.width) << c.sprite;
        EXPECT_EQ(icon->iconSprite->get_height(), c.height) << c.sprite;
        // The texture widget takes the sprite's size, so a downloaded picture would fill the same
        // area.
        EXPECT_EQ(icon->iconTexture->get_width(), c.width) << c.sprite;
        EXPECT_EQ(icon->iconTexture->get_height(), c.height) << c.sprite;
    }
    // Kind 8 shows nothing new but still sizes what is there.
    Show(8, 1, nullptr, nullptr, 80);
    EXPECT_EQ(SpriteName(), "icon_coins_1");
    // The sprite left by the last case is square, so an edge of 80 makes it 80 wide.
    EXPECT_EQ(icon->iconSprite->get_width(), 80);
}

TEST_F(ItemIconTest, LabelsAndDepthsFollowTheSetUp)
{
    auto* record = zelkor::New<IconItemRecord>(0, 3, nullptr, nullptr, 0);
    // Depth 10 goes to both the sprite and the texture, and the label gets 11 so that it draws
    // above them.
    icon->Setup(record, 3, 64, 10, 28, 1.0f, false, nullptr, nullptr);
    EXPECT_FALSE(icon->nameLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(icon->iconSprite->get_depth(), 10);
    EXPECT_EQ(icon->iconTexture->get_depth(), 10);
    EXPECT_EQ(icon->nameLabel->get_depth(), 11);
    // A depth of -1 means keep the current one, so the sprite stays at 10 from the first set-up.
    icon->Setup(record, 3, 64, -1, 28, 1.0f, true, nullptr, nullptr);
    EXPECT_TRUE(icon->nameLabel->get_gameObject()->get_activeSelf());
    EXPECT_EQ(icon->iconSprite->get_depth(), 10);
    EXPECT_EQ(icon->modelLayer, 28);
}

TEST_F(ItemIconTest, AnImageKeyDownloadsWithItsBarAndAnswersForOtherPathsChangeNothing)
{
    // The key is put under "icons/" to form the path, and later answers are matched against that
    // path. While the download runs, sprite and texture are both off and only the bar shows.
    Show(0, 250, nullptr, "offers/sale.png");
    EXPECT_EQ(Text(icon->imagePath), "icons/offers/sale.png");
    EXPECT_FALSE(icon->iconSprite->get_enabled());
    EXPECT_FALSE(icon->iconTexture->get_enabled());
    // The bar the download showed is still up after the set-up.
    EXPECT_TRUE(ProgressShown());

    // Answers for another path must be dropped; otherwise one picture's failure would end the wait
    // for a different one.
    icon->OnImageProgress(ZSTR("icons/other.png"), 0.5f);
    icon->OnImageLoaded(ZSTR("icons/other.png"));
    icon->OnImageFailed(ZSTR("icons/other.png"), ZSTR("no"));
    EXPECT_TRUE(ProgressShown());
    EXPECT_FALSE(icon->iconSprite->get_enabled());

    // Failed, or loaded without a texture: the presentation by kind.
    icon->OnImageFailed(ZSTR("icons/offers/sale.png"), ZSTR("no"));
    EXPECT_FALSE(ProgressShown());
    EXPECT_TRUE(icon->iconSprite->get_enabled());
    // The fallback is the normal currency sprite for kind 0 and amount 250, just as if no key had
    // been given.
    EXPECT_EQ(SpriteName(), "icon_coins_1");

    Show(-2, 1, "wide", "offers/sale.png");
    // No texture was ever stored for this path, so the load counts as having nothing to show: the
    // record's sprite appears and the texture widget stays off.
    icon->OnImageLoaded(ZSTR("icons/offers/sale.png"));
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(SpriteName(), "wide");
    EXPECT_FALSE(icon->iconTexture->get_enabled());
}

// Adds a game data manager whose catalogue holds a single object, with ID 4.
class ItemIconCatalogueTest : public ItemIconTest
{
protected:
    void SetUp() override
    {
        ItemIconTest::SetUp();
        object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
        object->catalogueId = 4;
        auto* data = zelkor::New<Quenmoor::GameDataManager>();
        // Set by hand, because the manager is created directly here and loads nothing.
        data->isInitialized = true;
        data->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
        // The list is indexed by catalogue ID, so entries 0 to 3 are null fillers that put the
        // object at index 4.
        for (int32_t i = 0; i <= 4; ++i)
            data->catalogueObjects->Add(i == 4 ? object : nullptr);
        Quenmoor::GameDataManager::instance = data;
    }
    Quenmoor::CatalogueObject* object = nullptr;
};

TEST_F(ItemIconCatalogueTest, AFailedPictureShowsTheDefaultSpriteAndHidesTheBar)
{
    // Kind 4 is a catalogue object. Its picture is not there yet, so the placeholder and the bar
    // show while the icon listens for an answer.
    Show(4, 4);
    EXPECT_EQ(SpriteName(), ItemIcon::PlaceholderSprite()->ToUtf8());
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(icon->textureHandlersAdded);

    Quenmoor::CatalogueObject::imageFailed.Raise(4, ZSTR("no"));
    EXPECT_FALSE(ProgressShown());
    // A failure switches from the placeholder, which means still waiting, to the default sprite.
    EXPECT_EQ(SpriteName(), ItemIcon::DefaultSprite()->ToUtf8());
    // The events are class-wide, so the handlers come off once the icon has its answer; left on,
    // they would keep reacting to later events.
    EXPECT_FALSE(icon->textureHandlersAdded);
}

TEST_F(ItemIconCatalogueTest, AnotherObjectsPictureLeavesTheIconWaitingForItsOwn)
{
    Show(4, 4);
    // The events are class-wide: item 9's answer is not this icon's and
    // must not take its handlers off.
    Quenmoor::CatalogueObject::imageLoaded.Raise(9);
    Quenmoor::CatalogueObject::imageFailed.Raise(9, ZSTR("no"));
    EXPECT_TRUE(icon->textureHandlersAdded);
    EXPECT_TRUE(ProgressShown());
    EXPECT_EQ(SpriteName(), ItemIcon::PlaceholderSprite()->ToUtf8());

    Quenmoor::CatalogueObject::imageProgress.Raise(4, 0.25f);
    // The load for the icon's own ID ends the wait: the bar goes and the handlers are removed.
    Quenmoor::CatalogueObject::imageLoaded.Raise(4);
    EXPECT_FALSE(icon->textureHandlersAdded);
    EXPECT_FALSE(ProgressShown());
}

TEST_F(ItemIconCatalogueTest, AMissingCatalogueObjectIsLoggedAndNothingIsRequested)
{
    // 77 is past the end of the five-entry list. The icon must not start waiting here, since no
    // answer would come to take the bar down.
    Show(4, 77);
    EXPECT_FALSE(icon->textureHandlersAdded);
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(SpriteName(), ItemIcon::PlaceholderSprite()->ToUtf8());
}

// Adds a pack catalog with one part, ID 12 in pack 0, whose sprite lives in the second atlas.
class ItemIconPackTest : public ItemIconTest
{
protected:
    void SetUp() override
    {
        ItemIconTest::SetUp();
        catalog = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
        catalog->Awake();
        auto* part = zelkor::New<Quenmoor::PartDefinition>();
        part->partId = 12;
        part->packId = 0;
        part->icon = ZSTR("extra");
        part->name = ZSTR("Lantern");
        catalog->parts = Quenmoor::ContentPackCatalog::PartList::New();
        catalog->parts->Add(part);
        // The pack's atlas is the first entry, at index 0, which matches the part's packId.
        catalog->packAtlases->Add(zelkor::EngineRef<Quenmoor::UIAtlas>(second));
    }
    void TearDown() override
    {
        // Clears the catalog's static state before the base fixture takes down the scene its
        // object belongs to.
        Quenmoor::ContentPackCatalog::ResetForTests();
        ItemIconTest::TearDown();
    }
    Quenmoor::ContentPackCatalog* catalog = nullptr;
};

TEST_F(ItemIconPackTest, APackPartShowsItsSpriteWhileItsPackLoadsAndOnlyItsPackAnswers)
{
    // Kind 2 is a pack part. The sprite and name come from the part's definition straight away,
    // while the bar shows that the pack itself is still loading.
    Show(2, 12);
    EXPECT_EQ(SpriteName(), "extra");
    EXPECT_EQ(icon->iconSprite->get_atlas(), second);
    // 0 is a real pack ID here; -1 is the value for no pending pack, so a test for a pending pack
    // must not treat 0 as none.
    EXPECT_EQ(icon->pendingPackId, 0);
    EXPECT_EQ(Text(icon->nameLabel->get_text()), "Lantern");
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(icon->packHandlersAdded);

    // Events for pack 3 must not end the wait for pack 0, even when that pack fails.
    catalog->PackLoaded.Raise(3);
    catalog->PackFailed.Raise(3);
    EXPECT_TRUE(ProgressShown());
    EXPECT_TRUE(icon->packHandlersAdded);

    catalog->PackLoaded.Raise(0);
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(icon->packHandlersAdded);
    // The sprite was already right before the pack arrived, so loading only removes the bar and
    // the handlers.
    EXPECT_EQ(SpriteName(), "extra");
}

TEST_F(ItemIconPackTest, AFailedPackShowsTheDefaultSpriteAndAnUnknownPartNothing)
{
    Show(2, 12);
    // The failed pack replaces the part's own sprite with the default one, although the atlas
    // still holds "extra".
    catalog->PackFailed.Raise(0);
    EXPECT_FALSE(ProgressShown());
    EXPECT_EQ(SpriteName(), ItemIcon::DefaultSprite()->ToUtf8());
    EXPECT_FALSE(icon->packHandlersAdded);

    Show(2, 99);
    // No part has ID 99, so there is no pack to wait for: the pending ID is back to -1 and no
    // handlers are added.
    EXPECT_EQ(icon->pendingPackId, -1);
    EXPECT_FALSE(icon->packHandlersAdded);
}

TEST_F(ItemIconTest, ReleasingDropsTheSpritesAtlasAndTheKind)
{
    Show(0, 250);
    icon->ReleaseContent();
    EXPECT_EQ(icon->kind, -1);
    EXPECT_EQ(icon->pendingPackId, -1);
    // The reference itself is cleared, so the SpriteName helper, which reads through it, cannot be
    // used after a release.
    EXPECT_FALSE(icon->iconSprite);
}

// The shipped atlases hold every sprite the icon names: a renamed constant
// fails here, not as an empty icon in the game.
TEST(ItemIconContentTest, TheShippedAtlasesHoldTheIconsFixedSprites)
{
    // A file that cannot be opened gives an empty string, in which no name is found, so missing
    // content fails the test.
    auto read = [](const char* name)
    {
        std::ifstream file(std::string(ORVEX_GAME_CONTENT) + "/resources/UI/Atlases/" + name + ".json");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string first = read("IconAtlas");
    const std::string resourcePath = "UI/Atlases/";
    // The paths are compared with the file names read here, so the icon cannot switch to another
    // atlas while this test goes on checking the old one.
    EXPECT_EQ(ItemIcon::FirstAtlasPath()->ToUtf8(), resourcePath + "IconAtlas");
    EXPECT_EQ(ItemIcon::SecondAtlasPath()->ToUtf8(), resourcePath + "IconAtlasExtra");
    std::vector<System::String*> names = {ItemIcon::DefaultSprite(), ItemIcon::PlaceholderSprite(),
                                          ItemIcon::CoinBadge(), ItemIcon::PremiumBadge()};
    // The names are asked from RewardDefinition for a spread of amounts rather than listed, so a
    // changed sprite name is checked against the atlas too.
    for (int32_t amount : {0, 1000, 40000, 100000, 200000})
        names.push_back(Quenmoor::RewardDefinition::GetCoinIcon(amount));
    for (int32_t amount : {0, 20, 100, 200, 300})
        names.push_back(Quenmoor::RewardDefinition::GetPremiumIcon(amount));
    // The quotes make the match exact, so "icon_coins_1" cannot be satisfied by a longer name that
    // begins the same way. The search also depends on the JSON having one space after the colon.
    for (System::String* name : names)
        EXPECT_NE(first.find("\"name\": \"" + name->ToUtf8() + "\""), std::string::npos) << name->ToUtf8();
    EXPECT_NE(read("IconAtlasExtra").find("\"name\": \"content_0\""), std::string::npos);
}

} // namespace
