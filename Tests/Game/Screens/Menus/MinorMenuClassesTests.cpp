// The menu classes without behaviour of their own: each is found by its
// name (as the content compiler resolves the scenes' types), the markers and
// the empty panel by type in a prefab, and the plain menu's queries say no.
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/Screens/Menus/MinorMenuClasses.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/Screens/Widgets/PickerList.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;

class MinorMenuClassesTest : public PopupTest
{
};

TEST_F(MinorMenuClassesTest, EveryClassIsFoundByItsName)
{
    struct Case
    {
        const char* name;
        ZelkorClass* klass;
    };
    // Each row pairs a name written out by hand with the class reached through its C++ type.
    // Renaming a registered class without changing its row makes the lookup miss.
    const Case cases[] = {
        {"MarkerBehaviourA", zelkor::ClassOf<Quenmoor::MarkerBehaviourA>()},
        {"MarkerBehaviourB", zelkor::ClassOf<Quenmoor::MarkerBehaviourB>()},
        {"PlainMenuScreen", zelkor::ClassOf<Quenmoor::PlainMenuScreen>()},
        {"EmptyPanelScreen", zelkor::ClassOf<Quenmoor::EmptyPanelScreen>()},
        {"CreditsScreen", zelkor::ClassOf<Quenmoor::CreditsScreen>()},
        {"StatsScreen", zelkor::ClassOf<Quenmoor::StatsScreen>()},
        {"SetPreviewTestScreen", zelkor::ClassOf<Quenmoor::SetPreviewTestScreen>()},
        {"SetPreviewEntry", zelkor::ClassOf<Quenmoor::SetPreviewEntry>()},
        {"PickerList", zelkor::ClassOf<Quenmoor::PickerList>()},
        {"PickerListRow", zelkor::ClassOf<Quenmoor::PickerListRow>()},
    };
    // Pointers are compared, so a second class registered under the same name would not pass for
    // the right one.
    for (const Case& c : cases)
        EXPECT_EQ(zelkor_class_from_name(nullptr, "", c.name), c.klass) << c.name;
    // The empty panel has the panels' leaving, not the menu header.
    EXPECT_EQ(zelkor_class_get_parent(zelkor::ClassOf<Quenmoor::EmptyPanelScreen>()),
              zelkor::ClassOf<Quenmoor::LeavingPanelScreen>());
}

TEST_F(MinorMenuClassesTest, TheMarkersAndTheEmptyPanelAreFoundByTypeInAPrefabAndDoNothing)
{
    GameObject* prefab = fakehierarchy::Make("Panel");
    prefab->AddComponent<Quenmoor::EmptyPanelScreen>();
    prefab->AddComponent<Quenmoor::MarkerBehaviourA>();
    // The second marker sits on a child, so finding it later needs the search through children and
    // not just the root.
    fakehierarchy::Make("Decor", prefab)->AddComponent<Quenmoor::MarkerBehaviourB>();
    fakehierarchy::SetCloneHook(nullptr);
    GameObject* copy = zelkor::As<GameObject>(OrvexEngine::Object::Instantiate(prefab));
    // The components are carried over one object at a time: once for the root, once for its first
    // child. Without the second call the copied child would lack its marker.
    CopyComponentKinds(prefab, copy);
    CopyComponentKinds(prefab->get_transform()->GetChild(0)->get_gameObject(),
                       copy->get_transform()->GetChild(0)->get_gameObject());

    // Asked for by the base type, then narrowed: this shows that a lookup for any ManagedScreen
    // reaches the empty panel.
    auto* panel = copy->GetComponent<Quenmoor::ManagedScreen>();
    ASSERT_TRUE(zelkor::As<Quenmoor::EmptyPanelScreen>(panel));
    Quenmoor::MarkerBehaviourA* a = copy->GetComponent<Quenmoor::MarkerBehaviourA>();
    Quenmoor::MarkerBehaviourB* b = copy->GetComponentInChildren<Quenmoor::MarkerBehaviourB>();
    ASSERT_TRUE(a && b);
    a->Mark();
    b->Mark();
    panel->Open(nullptr);
    EXPECT_TRUE(copy->get_activeSelf());
    // Closing must switch the object off, which is the panel's one visible effect here; the
    // markers' calls must leave no log line.
    panel->Close();
    EXPECT_FALSE(copy->get_activeSelf());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(MinorMenuClassesTest, ThePlainMenuScreensQueriesAnswerNo)
{
    auto* screen = fakehierarchy::Make("Plain")->AddComponent<Quenmoor::PlainMenuScreen>();
    EXPECT_EQ(screen->headerPrefabPath->ToUtf8(), "UI/MenuHeader");
    EXPECT_FALSE(screen->FirstQuery() || screen->SecondQuery() || screen->ThirdQuery());
}

} // namespace
