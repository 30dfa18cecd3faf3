// The credits screen over the stand-in scene: the list built once from the
// shipped text (sections with their entries, then groups of names), what a
// text of the wrong shape builds (only its valid part, logged once), and the
// scroll back to the start at every showing.
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace creditstests
{
// Counts the scroll positions it was given (a reset gives two).
class CountingScroller : public Quenmoor::UIScroller
{
    ZELKOR_CLASS(CountingScroller, Quenmoor::UIScroller)

    void SetScrollFraction(float, float, bool) override { ++positions; }

    int32_t positions;
};
} // namespace creditstests

ZELKOR_REGISTER_CLASS(creditstests::CountingScroller, "CreditsTests", "CountingScroller", "Game")
{
    using creditstests::CountingScroller;
    ZELKOR_FIELD(positions, Public);
}

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::CreditsScreen;

class CreditsScreenTest : public PopupTest
{
protected:
    GameObject* RowPrefab(const char* name)
    {
        GameObject* prefab = fakehierarchy::Make(name);
        prefab->AddComponent<Quenmoor::UILabel>();
        return prefab;
    }
    void GiveText(const std::string& text)
    {
        fakehierarchy::AddResource("credits",
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(text.begin(), text.end())));
    }
    CreditsScreen* Load()
    {
        GameObject* object = fakehierarchy::Make("Credits");
        auto* screen = object->AddComponent<CreditsScreen>();
        screen->scroller = fakehierarchy::Make("Scroll", object)->AddComponent<creditstests::CountingScroller>();
        screen->rowTable = fakehierarchy::Make("Rows", object)->AddComponent<Quenmoor::UITableLayout>();
        screen->sectionHeaderPrefab = RowPrefab("Section");
        screen->entryRowPrefab = RowPrefab("Entry");
        screen->groupHeaderPrefab = RowPrefab("Group");
        screen->nameRowPrefab = RowPrefab("Name");
        screen->OnLoaded();
        return screen;
    }
    // "Kind text" per row in order; a row whose label has no text shows "<none>".
    static Calls Rows(CreditsScreen* screen)
    {
        Calls rows;
        OrvexEngine::Transform* table = screen->rowTable->get_transform();
        for (int32_t i = 0; i < table->get_childCount(); ++i)
        {
            GameObject* row = table->GetChild(i)->get_gameObject();
            System::String* text = row->GetComponent<Quenmoor::UILabel>()->get_text();
            std::string name = fakehierarchy::NameOf(row);
            rows.push_back(name.substr(0, name.find('(')) + " " +
                           (System::String::IsNullOrEmpty(text) ? "<none>" : text->ToUtf8()));
        }
        return rows;
    }
};

TEST_F(CreditsScreenTest, TheListReadsEverySectionWithItsEntriesThenEveryGroupWithItsNames)
{
    GiveText(R"({"sections": [{"title": "Design", "entries": [{"text": "Ann Lee"}, {"role": "lead"}]},
                              {"entries": [{"text": "Bo"}]}],
                 "groups": [["Kim", "Lou"], ["Max"]]})");
    CreditsScreen* screen = Load();
    EXPECT_EQ(Rows(screen), (Calls{"Section DESIGN", "Entry Ann Lee", "Entry -", "Section <none>", "Entry Bo",
                                   "Group <none>", "Name Kim", "Name Lou", "Group <none>", "Name Max"}));
    EXPECT_TRUE(screen->rowTable->layoutPending) << "the table is laid out again after the build";
    EXPECT_TRUE(ErrorLines().empty());
    ASSERT_TRUE(screen->headerButton1 == nullptr) << "no header prefab in this scene";
}

TEST_F(CreditsScreenTest, ADocumentOfGroupsOnlyBuildsGroupAndNameRows)
{
    GiveText(R"({"groups": [["Kim"], []]})");
    EXPECT_EQ(Rows(Load()), (Calls{"Group <none>", "Name Kim", "Group <none>"}));
}

// A text of the wrong shape builds what is valid and says so once; a
// missing text builds nothing and says nothing.
TEST_F(CreditsScreenTest, ATextOfTheWrongShapeBuildsOnlyItsValidPartsAndLogsOnce)
{
    struct Case
    {
        const char* text; // null: no credits text at all
        Calls rows;
        size_t errors;
    };
    const Case cases[] = {
        {nullptr, {}, 0},
        {"", {}, 1},
        {"{\"sections\": [", {}, 1},
        {"[1, 2]", {}, 1},
        {"\"credits\"", {}, 1},
        {R"({"sections": 5, "groups": [["Kim"]]})", {"Group <none>", "Name Kim"}, 1},
        {R"({"sections": [{"title": "A", "entries": [{"text": "x"}, 3, "y"]}, "oops", {"title": "B", "entries": {}}],
             "groups": [["Kim", 7, null, "Lou"], "bad", 9]})",
         {"Section A", "Entry x", "Section B", "Group <none>", "Name Kim", "Name Lou"},
         1},
    };
    for (const Case& c : cases)
    {
        if (c.text)
            GiveText(c.text);
        LogLines();
        CreditsScreen* screen = Load();
        EXPECT_EQ(Rows(screen), c.rows) << (c.text ? c.text : "<no text>");
        EXPECT_EQ(ErrorLines().size(), c.errors) << (c.text ? c.text : "<no text>");
        screen->Enter(nullptr); // the screen still shows
        EXPECT_TRUE(screen->get_gameObject()->get_activeSelf());
    }
}

TEST_F(CreditsScreenTest, EveryShowingKeepsTheRowsAndScrollsBackToTheStart)
{
    GiveText(R"({"sections": [{"title": "Art", "entries": [{"text": "Ann"}]}]})");
    CreditsScreen* screen = Load();
    auto* scroller = zelkor::As<creditstests::CountingScroller>(screen->scroller.Get());
    screen->Enter(nullptr);
    EXPECT_EQ(scroller->positions, 2);
    screen->Leave(true);
    screen->Enter(nullptr);
    EXPECT_EQ(scroller->positions, 4);
    EXPECT_EQ(Rows(screen), (Calls{"Section ART", "Entry Ann"}));
}

} // namespace

namespace
{

TEST_F(CreditsScreenTest, TheShippedCreditsTextBuildsEveryRowWithoutAFault)
{
    std::ifstream file(std::string(ORVEX_GAME_CONTENT) + "/text/credits.json", std::ios::binary);
    ASSERT_TRUE(file) << "the credits text ships with the game";
    GiveText(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    Calls rows = Rows(Load());
    EXPECT_EQ(rows.size(), 20u); // five sections, ten entries, two groups, three names
    EXPECT_EQ(rows.front(), "Section GAME DESIGN");
    EXPECT_TRUE(ErrorLines().empty());
}

} // namespace
