// The screen link button and the content screen: a link without a button,
// a link's press; the content view made once for the context's key (the
// empty key without a context), the post-run prompt it blocks, and the
// view's rows: the inbox's waiting messages, all or one category's.
#include "Game/Screens/Debug/InspectorPages.h"
#include "Game/Screens/Menus/ContentListView.h"
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include <gtest/gtest.h>

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ContentListView;
using Quenmoor::ContentScreen;
using Quenmoor::KeyValueRow;

using ContentScreenTest = HomeMenuTest;

TEST_F(ContentScreenTest, ALinkWithoutAButtonDoesNothingAndOneWithItOpensItsScreen)
{
    // From here a screen that is opened leaves "open" and its name in Heard().
    RecordOpens();
    auto* bare = fakehierarchy::Make("Bare")->AddComponent<Quenmoor::ScreenLinkButton>();
    bare->targetScreen = ZSTR("Store");
    // The object has no button component, so waking must cope with finding none and leave the
    // field null.
    bare->Awake();
    EXPECT_FALSE(bare->button);

    GameObject* object = fakehierarchy::Make("Link");
    auto* button = object->AddComponent<Quenmoor::UIPressButton>();
    auto* link = object->AddComponent<Quenmoor::ScreenLinkButton>();
    link->targetScreen = ZSTR("Store");
    // This tap must leave no trace: two taps are made in all and the list at the end holds one
    // opening, which belongs to the tap after Awake.
    popuptests::Tap(button); // nothing bound before it wakes
    link->Awake();
    popuptests::Tap(button);
    EXPECT_EQ(button->onClick->Count(), 1);
    EXPECT_EQ(Heard(), Calls{"open Store"});
}

// The view's rows: a row prefab whose clones are wired as the loaded
// prefab's would be, a store with messages in two categories.
class ContentViewTest : public HomeMenuTest
{
protected:
    void SetUp() override
    {
        // The base goes first, and the clone hook is then set over whatever it prepared.
        HomeMenuTest::SetUp();
        fakehierarchy::SetCloneHook(
            [](GameObject* original, GameObject* clone)
            {
                // Gives the clone the original's component kinds. Without it a cloned row would
                // have no KeyValueRow, and the lookup below would find nothing to wire.
                popuptests::CopyComponentKinds(original, clone);
                // The view prefab is cloned through the same hook and has no KeyValueRow, so it
                // passes without labels.
                if (auto* row = clone->GetComponent<KeyValueRow>())
                {
                    // The labels are made per clone, so no two rows share their texts. The row
                    // prefab itself has none.
                    row->keyLabel = popuptests::MakeLabel("Title", clone);
                    row->valueLabel = popuptests::MakeLabel("Text", clone);
                }
            });
        store = fakehierarchy::Make("Inbox")->AddComponent<Quenmoor::CategorizedItemStore>();
        store->Init();
        rowPrefab = fakehierarchy::Make("Row");
        rowPrefab->AddComponent<KeyValueRow>();
    }
    void TearDown() override
    {
        // The view reaches the store through this static pointer, which must not go on naming this
        // test's store once the test is over.
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        HomeMenuTest::TearDown();
    }
    // Posts one waiting message. The kind stays unset, as the list goes by category and by the
    // order of posting.
    void Post(int32_t id, const char* title, const char* text, Quenmoor::PopupCategory category)
    {
        auto* item = zelkor::New<Quenmoor::QueuedPopupItem>();
        item->id = id;
        item->title = System::String::New(title);
        item->message = System::String::New(text);
        item->category = category;
        store->AddItem(item);
    }
    ContentListView* MakeView(bool withRows = true)
    {
        GameObject* object = fakehierarchy::Make("View");
        auto* view = object->AddComponent<ContentListView>();
        view->rowGrid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        // A null prefab stands for a view that cannot make rows, whatever is waiting.
        view->rowPrefab = withRows ? rowPrefab : nullptr;
        view->emptyLabel = popuptests::MakeLabel("Empty", object);
        return view;
    }
    // The active rows under the grid, "title: text" each, in order.
    static std::vector<std::string> Shown(ContentListView* view)
    {
        std::vector<std::string> rows;
        OrvexEngine::Transform* grid = view->rowGrid->get_transform();
        for (int32_t i = 0; i < grid->get_childCount(); ++i)
        {
            GameObject* row = grid->GetChild(i)->get_gameObject();
            // Rows no longer needed stay under the grid, switched off, so counting the children
            // alone would list old messages.
            if (!row->get_activeSelf())
                continue;
            auto* texts = row->GetComponent<KeyValueRow>();
            rows.push_back(texts->keyLabel->get_text()->ToUtf8() + ": " + texts->valueLabel->get_text()->ToUtf8());
        }
        return rows;
    }
    static bool EmptyShown(ContentListView* view) { return view->emptyLabel->get_gameObject()->get_activeSelf(); }

    Quenmoor::CategorizedItemStore* store = nullptr;
    GameObject* rowPrefab = nullptr;
};

TEST_F(ContentViewTest, TheViewIsMadeOnceForTheScreenListsTheContextsKeyAndTheShowBlocksThePrompt)
{
    GameObject* object = fakehierarchy::Make("Content");
    auto* screen = object->AddComponent<ContentScreen>();
    screen->contentParent = fakehierarchy::Make("Parent", object);
    GameObject* prefab = fakehierarchy::Make("ViewPrefab");
    // The prefab has the view but no grid, row prefab or caption, so this test follows the key and
    // the view's identity and leaves rows to the next one.
    prefab->AddComponent<ContentListView>();
    prefab->AddComponent<Quenmoor::UIAtlasSprite>();
    screen->contentViewPrefab = prefab;
    // Comes after the parent and the prefab are assigned, since the screen makes its view from
    // them.
    screen->OnLoaded();
    GiveProfile(0);
    Quenmoor::SaveData* save = Quenmoor::GameDataManager::GetInstance()->saveData;
    // Set to false so that the true read after Enter must come from the showing.
    save->promptFlagH = false;

    screen->Open(nullptr);
    screen->Enter(nullptr);
    EXPECT_TRUE(save->promptFlagH);
    // Kept to compare with after the second showing: the same pointer means that the view was used
    // again.
    ContentListView* view = screen->contentView.Get();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->shownKey->ToUtf8(), "");
    // A full leave and reopening, so that the one view is shown to last across showings and not
    // just across two calls of Enter.
    screen->Leave(true);
    screen->Open(nullptr);
    auto* context = Dravik::JsonObject::New();
    context->Add(ContentScreen::ContentKeyName(), ZSTR("2"));
    screen->Enter(context);
    EXPECT_EQ(screen->contentView.Get(), view);
    // The same pointer would not rule out a second, stray view, so the parent's children are
    // counted too.
    EXPECT_EQ(fakehierarchy::NodeOf(screen->contentParent.Get()).children.size(), 1u);
    EXPECT_EQ(view->shownKey->ToUtf8(), "2");
}

TEST_F(ContentViewTest, EveryWaitingMessageIsARowInCategoryOrderAndAKeyKeepsItsCategoryOnly)
{
    // The Immediate message is posted between two Normal ones. Listing it first shows that
    // category decides the order, and Sale before News that posting order holds within a category.
    Post(1, "Sale", "Gems for less", Quenmoor::PopupCategory::Normal);
    Post(2, "Inbox", "250 coins", Quenmoor::PopupCategory::Immediate);
    Post(3, "News", "A new region", Quenmoor::PopupCategory::Normal);
    ContentListView* view = MakeView();
    // The empty key stands for all categories.
    view->ShowFor(System::String::Empty());
    EXPECT_EQ(Shown(view), (std::vector<std::string>{"Inbox: 250 coins", "Sale: Gems for less", "News: A new region"}));
    EXPECT_FALSE(EmptyShown(view));

    // Fewer rows reuse the first ones and hide the rest; none made anew.
    view->ShowFor(ZSTR("2"));
    EXPECT_EQ(Shown(view), (std::vector<std::string>{"Sale: Gems for less", "News: A new region"}));
    // The first listing made three rows; the two messages now shown fill the first two, and the
    // third stays as a hidden child. That is why the child count is 3 while CountShown gives 2.
    EXPECT_EQ(view->rowGrid->get_transform()->get_childCount(), 3);
    EXPECT_EQ(view->CountShown(), 2);

    // Taken up by the queue, a message leaves the list at the next refresh.
    ASSERT_TRUE(store->ShowNext(false));
    // A null key lists all categories like the empty one. The rows equal those of key "2" for
    // another reason: if the taken message still counted, there would be three.
    view->ShowFor(nullptr);
    EXPECT_EQ(Shown(view), (std::vector<std::string>{"Sale: Gems for less", "News: A new region"}));
}

TEST_F(ContentViewTest, NothingWaitingWithoutAStoreOrWithoutARowPrefabShowsTheEmptyCaption)
{
    ContentListView* view = MakeView();
    // Nothing has been posted yet, so the caption comes from an empty store here.
    view->ShowFor(ZSTR("7"));
    EXPECT_TRUE(EmptyShown(view));
    EXPECT_EQ(view->emptyLabel->get_text()->ToUtf8(), "No messages");

    // With a message waiting, the caption on the next view can only be due to its missing row
    // prefab.
    Post(1, "Inbox", "250 coins", Quenmoor::PopupCategory::Immediate);
    ContentListView* bare = MakeView(false);
    // Refresh is called without a ShowFor before it, so the view must also work when no key was
    // ever given.
    bare->Refresh();
    EXPECT_TRUE(EmptyShown(bare));
    // The message still waits in the store, but the view can no longer reach it and has to show
    // the caption with a count of 0 instead of failing on the null pointer.
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
    view->ShowFor(System::String::Empty());
    EXPECT_TRUE(EmptyShown(view));
    EXPECT_EQ(view->CountShown(), 0);
}

} // namespace
} // namespace homemenutests
