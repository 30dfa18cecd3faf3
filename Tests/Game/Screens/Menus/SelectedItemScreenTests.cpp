// The selected item screen over the stand-in scene: a preview already
// downloaded shows at once, a missing one shows its bar from 0.01 and the
// first positive report makes it opaque, tiles show only when available,
// and the close keeps or clears the preview by its flag.
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/SelectedItemScreen.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Screens/Characters/CharacterWorld.h"

#include <gtest/gtest.h>

namespace selectedtests
{
// A tile that counts its refreshes and closes; its availability is set.
class CountingTile : public Quenmoor::SelectedItemTile
{
    ZELKOR_CLASS(CountingTile, Quenmoor::SelectedItemTile)

    void Ctor() { available = true; }
    // Counts calls and nothing else, so a test can tell a tile that was skipped from one that was
    // refreshed without visible change.
    void Refresh() override { ++refreshes; }
    bool IsAvailable() override { return available; }
    void OnScreenClosed() override { ++closes; }

    bool available;
    int32_t refreshes;
    int32_t closes;
};
} // namespace selectedtests

// Makes the test tile a class of the script runtime, so that it can be put on a prefab and looked
// up there like the game's own tiles. Each data member has its line here.
ZELKOR_REGISTER_CLASS(selectedtests::CountingTile, "SelectedTests", "CountingTile", "Game")
{
    using selectedtests::CountingTile;
    ZELKOR_FIELD(available, Public);
    ZELKOR_FIELD(refreshes, Public);
    ZELKOR_FIELD(closes, Public);
}

namespace
{

using namespace characterworld;
using Quenmoor::SelectedItemScreen;
using selectedtests::CountingTile;

class SelectedItemScreenTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        item = Character(3);
        gameworld::OwnItem(profile, 3);
        // Item 3 is both owned and selected, so the screen shows it; the tests raise their picture
        // events with the same 3.
        profile->selectedItemId = 3;
        GameObject* object = fakehierarchy::Make("SelectedItem");
        screen = object->AddComponent<SelectedItemScreen>();
        // Called before the widgets are assigned, so that nothing it sets can overwrite them.
        screen->Ctor();
        screen->previewTexture = fakehierarchy::Make("Preview", object)->AddComponent<Quenmoor::UITextureWidget>();
        screen->previewPlaceholder = fakehierarchy::Make("Placeholder", object);
        GameObject* bar = fakehierarchy::Make("Bar", object);
        screen->previewProgressBar = bar->AddComponent<Quenmoor::UIFillBar>();
        bar->AddComponent<Quenmoor::UIAtlasSprite>();
        bar->AddComponent<Quenmoor::TweenAlpha>();
        screen->tileGrid = fakehierarchy::Make("Tiles", object)->AddComponent<Quenmoor::UIGridLayout>();
        screen->tilePrefabs = System::Array<GameObject*>::New(2);
        for (int32_t i = 0; i < 2; ++i)
        {
            GameObject* prefab = fakehierarchy::Make("Tile");
            prefab->AddComponent<CountingTile>();
            (*screen->tilePrefabs)[i] = prefab;
        }
        // Turns the two prefabs into tiles. Tests that never enter or open the screen rely on this
        // having been done.
        screen->Build();
    }
    // Gives null when the tile at that place is of another class.
    CountingTile* TileAt(int32_t i) { return zelkor::As<CountingTile>((*screen->tiles)[i].Get()); }
    OrvexEngine::Texture* Shown() { return screen->previewTexture->get_mainTexture(); }
    bool BarShown() { return screen->previewProgressBar->get_gameObject()->get_activeSelf(); }

    CatalogueObject* item = nullptr;
    SelectedItemScreen* screen = nullptr;
};

TEST_F(SelectedItemScreenTest, ADownloadedPreviewShowsAtOnceWithoutABar)
{
    item->image = zelkor::As<OrvexEngine::Texture2D>(fakehierarchy::MakeTexture());
    ASSERT_TRUE(item->image);
    // Cleared here so that the one refresh expected below must come from Enter and Open together.
    Quenmoor::OfferScheduleJournal().Clear();
    screen->Enter(nullptr);
    screen->Open(nullptr);
    EXPECT_EQ(Shown(), item->image);
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries(), std::vector<std::string>{"OfferSchedule.Refresh"});
}

TEST_F(SelectedItemScreenTest, AMissingPreviewShowsItsBarFromOneHundredthTillTheFirstReport)
{
    screen->Enter(nullptr);
    screen->Open(nullptr);
    EXPECT_EQ(Shown(), nullptr);
    ASSERT_TRUE(BarShown());
    EXPECT_FLOAT_EQ(screen->previewProgressBar->get_value(), 0.01f);
    // The fixture never assigns this field, so the screen must have found the fade by itself.
    ASSERT_TRUE(screen->previewProgressFade);
    // A value the screen would not choose, so that any change it makes to the fade can be seen.
    screen->previewProgressFade->set_value(0.2f);

    // A report of zero is not progress: the bar must not drop from 0.01 to 0, and the fade keeps
    // its 0.2.
    CatalogueObject::imageProgress.Raise(3, 0.0f);
    EXPECT_FLOAT_EQ(screen->previewProgressBar->get_value(), 0.01f);
    EXPECT_FLOAT_EQ(screen->previewProgressFade->get_value(), 0.2f);
    // Another item's report is not this screen's.
    CatalogueObject::imageProgress.Raise(4, 0.9f);
    EXPECT_FLOAT_EQ(screen->previewProgressBar->get_value(), 0.01f);

    CatalogueObject::imageProgress.Raise(3, 0.4f);
    EXPECT_FLOAT_EQ(screen->previewProgressBar->get_value(), 0.4f);
    EXPECT_FLOAT_EQ(screen->previewProgressFade->get_value(), 1.0f);

    // The download ends: the picture shows and the bar goes.
    item->image = zelkor::As<OrvexEngine::Texture2D>(fakehierarchy::MakeTexture());
    // The event carries the item's id and no picture, so the image has to be set on the item
    // before it is raised.
    CatalogueObject::imageLoaded.Raise(3);
    EXPECT_EQ(Shown(), item->image);
    EXPECT_FALSE(BarShown());

    // Hidden, the screen hears no more.
    screen->Leave(true);
    // The bar is switched on by hand to look like a download in progress. A screen still listening
    // could then answer the failure by showing its placeholder.
    screen->previewProgressBar->get_gameObject()->SetActive(true);
    CatalogueObject::imageFailed.Raise(3, ZSTR("gone"));
    EXPECT_FALSE(screen->previewPlaceholder->get_activeSelf());
}

TEST_F(SelectedItemScreenTest, AnUnavailableTileIsHiddenAndNotRefreshed)
{
    ASSERT_EQ(screen->tiles->Count(), 2);
    TileAt(1)->available = false;
    screen->RefreshAll();
    EXPECT_TRUE(TileAt(0)->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TileAt(0)->refreshes, 1);
    EXPECT_FALSE(TileAt(1)->get_gameObject()->get_activeSelf());
    // The hidden tile must not even be asked to refresh. This also needs the building in SetUp to
    // leave the counters alone.
    EXPECT_EQ(TileAt(1)->refreshes, 0);
}

TEST_F(SelectedItemScreenTest, ClosingKeepsThePreviewWithFalseAndClearsItWithTrue)
{
    item->image = zelkor::As<OrvexEngine::Texture2D>(fakehierarchy::MakeTexture());
    screen->Open(nullptr);
    screen->CloseWithFlag(false);
    EXPECT_EQ(Shown(), item->image);
    screen->CloseWithFlag(true);
    EXPECT_EQ(Shown(), nullptr);
    // Both closes reach every tile; the flag decides about the picture and not about telling the
    // tiles.
    EXPECT_EQ(TileAt(0)->closes, 2);
    EXPECT_EQ(TileAt(1)->closes, 2);
}

TEST_F(SelectedItemScreenTest, ATilePrefabWithoutATileIsLoggedAndDropped)
{
    (*screen->tilePrefabs)[1] = fakehierarchy::Make("NotATile");
    LogLines();
    // Builds a second time over the two tiles from SetUp. A count of 1, in the list and under the
    // grid, shows that the old tiles were removed and that the copy without a tile was not left
    // behind in the scene.
    screen->BuildTiles();
    EXPECT_EQ(screen->tiles->Count(), 1);
    EXPECT_EQ(screen->tileGrid->get_transform()->get_childCount(), 1);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace

namespace
{
// The picture events are static and outlive any screen, so a handler left on them would later be
// called on a destroyed one.
TEST_F(SelectedItemScreenTest, AScreenDestroyedWhileShownTakesItsPictureHandlersWithIt)
{
    // An event that nobody listens to may hold no delegate at all, so null is counted as zero
    // handlers.
    auto count = [](auto& event) { return event.Get() ? event.Get()->GetInvocationCount() : 0; };
    screen->Enter(nullptr);
    // Makes sure that entering did subscribe; without this, the zeros below would prove nothing.
    ASSERT_EQ(count(CatalogueObject::imageLoaded), 1);
    // The engine's destroy message, by name.
    zelkor::New<Quenmoor::EventDelegate>(screen, ZSTR("OnDestroy"))->Execute();
    EXPECT_EQ(count(CatalogueObject::imageLoaded), 0);
    EXPECT_EQ(count(CatalogueObject::imageFailed), 0);
    EXPECT_EQ(count(CatalogueObject::imageProgress), 0);
}
} // namespace
