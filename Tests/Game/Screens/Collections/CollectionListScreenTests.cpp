// The collection list screen over the stand-in scene: which sets get a cell,
// headers in category order with the first one's divider hidden, the capped
// claim badge, the fill bar, and the icon atlases loaded per opening.
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/Collections/CollectionFixture.h"

namespace
{

using namespace collectiontests;

// Adds a reference atlas and a built list screen to the common data. Tests fill in their sets
// first and then call Open, which builds the cells.
class CollectionListScreenTest : public CollectionTest
{
protected:
    void SetUp() override
    {
        CollectionTest::SetUp();
        // Holds "set_icon", the sprite name Set gives every record.
        reference = fakeatlas::Atlas(64, 64, {fakeatlas::Record("set_icon", 0, 0, 32, 32)});
        CollectionCatalogue::firstReferenceAtlas = reference;
        // Categories 0 to 2 are the known ones, so category 7 in the first test lies outside the
        // table.
        CollectionCatalogue::categoryCount = 3;
        GameObject* object = fakehierarchy::Make("CollectionList");
        screen = object->AddComponent<CollectionListScreen>();
        // AddComponent does not go through the clone hook, so the screen is wired by hand, and
        // before Build.
        WireListScreen(screen);
        screen->Build();
    }
    // Cells are numbered in catalogue order, not in the order of their headers.
    CollectionSetCell* Cell(int32_t i) { return (*screen->cells)[i].Get(); }
    // Walks the table's children in order, so the result checks the position of each header as
    // well as its title. Every child is taken to be a header.
    std::vector<std::string> Headers()
    {
        std::vector<std::string> titles;
        OrvexEngine::Transform* table = screen->categoryTable->get_transform();
        for (int32_t i = 0; i < table->get_childCount(); ++i)
        {
            auto* header = table->GetChild(i)->get_gameObject()->GetComponent<Quenmoor::CollectionCategoryHeader>();
            titles.push_back(Text(header->titleLabel.Get()) + (Active(header->divider.Get()) ? "" : " (no divider)"));
        }
        return titles;
    }

    Quenmoor::UIAtlas* reference = nullptr;
    CollectionListScreen* screen = nullptr;
};

// Six sets give five cells: set 4 is hidden with no part owned and drops out, while set 5 is
// hidden too but stays because part 50 was collected.
TEST_F(CollectionListScreenTest, HeadersFollowCategoryOrderAndUnownedHiddenSetsGetNoCell)
{
    Set(1, 2, 10, 2);
    Set(2, 2, 20, 0);
    Set(3, 2, 30, 1);
    CollectionSetRecord* hidden = Set(4, 2, 40, 1);
    hidden->stayVisible = false;
    CollectionSetRecord* owned = Set(5, 2, 50, 1);
    owned->stayVisible = false;
    Collect(50, 1, 0);
    // A category the game's table does not have follows the known ones.
    Set(6, 1, 60, 7);
    screen->Open(nullptr);
    ASSERT_EQ(screen->cells->get_Count(), 5);
    // Set 1 is in category 2, yet has cell 0: only the headers are sorted. The cells are sets 1,
    // 2, 3, 5 and 6, which makes cells 2 and 3 the pair in category 1.
    EXPECT_EQ(Text(Cell(0)->nameLabel.Get()), "Set 1");
    EXPECT_EQ(Headers(),
              (std::vector<std::string>{"Category 0 (no divider)", "Category 1", "Category 2", "Category 7"}));
    EXPECT_EQ(screen->categoryCellTables->get_Count(), 4);
    // Sets 3 and 5 share the header of category 1.
    EXPECT_EQ(Cell(2)->get_transform()->get_parent(), Cell(3)->get_transform()->get_parent());

    screen->Close();
    EXPECT_EQ(screen->cells->get_Count(), 0);
    EXPECT_EQ(screen->categoryTable->get_transform()->get_childCount(), 0);
}

// The badge text is capped but the bar is not: with 150 claimable parts the badge reads "99+" and
// the bar is at 150/150.
TEST_F(CollectionListScreenTest, TheBadgeCapsAtNinetyNineAndABarWithoutPartsIsFull)
{
    struct Case
    {
        int32_t claimable;
        const char* badge; // nullptr: hidden
    };
    for (const Case& c : {Case{150, "99+"}, Case{99, "99"}, Case{1, "1"}, Case{0, nullptr}})
    {
        // Set and Collect append, so both lists are emptied before each case.
        CollectionCatalogue::sets->Clear();
        profile->packParts->Clear();
        Set(1, 150, 1000);
        // Each record has 2 collected and 1 claimed, which leaves exactly one claim per part, so
        // the badge total equals c.claimable.
        for (int32_t i = 0; i < c.claimable; ++i)
            Collect(1000 + i, 2, 1);
        screen->Open(nullptr);
        screen->Show();
        EXPECT_EQ(Active(Cell(0)->badgeLabel.Get()), c.badge != nullptr) << c.claimable;
        if (c.badge)
        {
            EXPECT_EQ(Text(Cell(0)->badgeLabel.Get()), c.badge);
        }
        EXPECT_FLOAT_EQ(Cell(0)->progressBar->get_value(), c.claimable / 150.0f);
        screen->Close();
    }
    // A set with no parts would divide 0 by 0; the expected value is a full bar.
    CollectionCatalogue::sets->Clear();
    Set(2, 0, 0);
    screen->Open(nullptr);
    screen->Show();
    EXPECT_FLOAT_EQ(Cell(0)->progressBar->get_value(), 1.0f);
}

// The first opening finds no icon atlas, so the placeholder shows and is also the button's tint
// target. After the resource is added, the second opening swaps both over to the icon.
TEST_F(CollectionListScreenTest, IconsShowOnceTheirAtlasLoadsElseThePlaceholdersStay)
{
    Set(1, 1, 10);
    screen->Open(nullptr);
    EXPECT_EQ(Cell(0)->setIcon->get_atlas(), reference);
    EXPECT_TRUE(Active(Cell(0)->placeholder.Get()));
    EXPECT_FALSE(Active(Cell(0)->setIcon.Get()));
    EXPECT_EQ(Cell(0)->button->tintTarget.Get(), Cell(0)->placeholder.Get());
    screen->Close();

    Quenmoor::UIAtlas* loaded = fakeatlas::Atlas(64, 64, {fakeatlas::Record("set_icon", 0, 0, 32, 32)});
    fakehierarchy::AddResource("UI/Collections/Atlases/SetIconsASD", loaded->get_gameObject());
    screen->Open(nullptr);
    EXPECT_EQ(reference->get_replacement(), loaded);
    EXPECT_TRUE(Active(Cell(0)->setIcon.Get()));
    EXPECT_FALSE(Active(Cell(0)->placeholder.Get()));
    EXPECT_EQ(Cell(0)->button->tintTarget.Get(), Cell(0)->setIcon->get_gameObject());
    screen->Close();
    // Closing must take the loaded atlas off the reference again, or the reference would go on
    // pointing at it after the screen is gone.
    EXPECT_EQ(reference->get_replacement(), nullptr);
}

// The missing prefab is reported once and the opening ends with an empty list instead of a crash.
TEST_F(CollectionListScreenTest, WithoutACellPrefabNothingIsBuiltAndAnErrorIsLogged)
{
    Set(1, 1, 10);
    screen->setCellPrefab = nullptr;
    screen->Open(nullptr);
    EXPECT_EQ(screen->cells->get_Count(), 0);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

} // namespace
