// The screen link button and the content screen: a link without a button,
// a link's press; the content view made once for the context's key (the
// empty key without a context) and refreshed on opening, and the post-run
// prompt it blocks.
#include "Game/Screens/Menus/ContentScreen.h"
#include "Game/Seams/CardSequenceNeeds.h"
#include "Game/Seams/HomeMenuNeeds.h"
#include "Game/Services/Core/Json.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"

#include <gtest/gtest.h>

namespace homemenutests
{
namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ContentScreen;
using Quenmoor::HomeMenuJournal;

using ContentScreenTest = HomeMenuTest;

TEST_F(ContentScreenTest, ALinkWithoutAButtonDoesNothingAndOneWithItOpensItsScreen)
{
    RecordOpens();
    auto* bare = fakehierarchy::Make("Bare")->AddComponent<Quenmoor::ScreenLinkButton>();
    bare->targetScreen = ZSTR("Store");
    bare->Awake();
    EXPECT_FALSE(bare->button);

    GameObject* object = fakehierarchy::Make("Link");
    auto* button = object->AddComponent<Quenmoor::UIPressButton>();
    auto* link = object->AddComponent<Quenmoor::ScreenLinkButton>();
    link->targetScreen = ZSTR("Store");
    popuptests::Tap(button); // nothing bound before it wakes
    link->Awake();
    popuptests::Tap(button);
    EXPECT_EQ(button->onClick->Count(), 1);
    EXPECT_EQ(Heard(), Calls{"open Store"});
}

TEST_F(ContentScreenTest, TheViewIsMadeOnceShowsTheContextsKeyAndTheShowBlocksThePrompt)
{
    GameObject* object = fakehierarchy::Make("Content");
    auto* screen = object->AddComponent<ContentScreen>();
    screen->contentParent = fakehierarchy::Make("Parent", object);
    GameObject* prefab = fakehierarchy::Make("View");
    prefab->AddComponent<Quenmoor::ContentListView>();
    prefab->AddComponent<Quenmoor::UIAtlasSprite>();
    screen->contentViewPrefab = prefab;
    screen->OnLoaded();
    Quenmoor::CardSequenceNeeds::promptABlocked = false;

    screen->Open(nullptr);
    screen->Enter(nullptr);
    EXPECT_TRUE(Quenmoor::CardSequenceNeeds::promptABlocked);
    Quenmoor::ContentListView* view = screen->contentView.Get();
    ASSERT_TRUE(view);
    screen->Leave(true);
    screen->Open(nullptr);
    auto* context = Dravik::JsonObject::New();
    context->Add(ContentScreen::ContentKeyName(), ZSTR("news"));
    screen->Enter(context);
    EXPECT_EQ(screen->contentView.Get(), view);
    EXPECT_EQ(fakehierarchy::NodeOf(screen->contentParent.Get()).children.size(), 1u);
    EXPECT_EQ(HomeMenuJournal().Entries(),
              (std::vector<std::string>{"ContentListView.ShowFor ", "ContentListView.Refresh",
                                        "ContentListView.ShowFor news"}));
}

} // namespace
} // namespace homemenutests
