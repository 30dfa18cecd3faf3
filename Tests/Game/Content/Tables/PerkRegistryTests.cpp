// The perk registry: the document's classes made and read in order, the
// lookups, and loads that keep the live list when the document is bad.
#include "Game/Content/Tables/PerkRegistry.h"
#include "Tests/Game/Content/Tables/TableDocuments.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::Perk;
using Quenmoor::PerkRegistry;
using tabledocs::Signed;
using tabledocs::Tampered;

// Checks how a signed JSON list becomes the live list of perks. Each payload is wrapped in its
// digest envelope by Signed and handed to LoadFromText, which makes an object for each usable
// element from its "type" and fills in the other keys. The tests then look at the static list
// directly or through the lookups by id and by default. A document that is refused as a whole
// leaves the earlier list standing, whereas a bad element costs just itself.
const char* const kTwoPerks = R"([{"type":"PerkEffect4","id":3,"kind":2,"unlockValue":1},)"
                              R"({"type":"PerkEffect10","id":5,"kind":4,"title":"Start"}])";

class PerkRegistryTest : public gameworld::GameTest
{
};

TEST_F(PerkRegistryTest, AnEmptyListLoadsAndFindsNothing)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(Signed("[]")));
    // After a load the list exists even when it holds nothing, so callers can tell an empty
    // registry from a null one.
    ASSERT_NE(PerkRegistry::perks, nullptr);
    EXPECT_EQ(PerkRegistry::GetCount(), 0);
    EXPECT_EQ(PerkRegistry::GetDefaultPerkId(), -1);
    EXPECT_EQ(PerkRegistry::FindById(0), nullptr);
}

TEST_F(PerkRegistryTest, EachElementBecomesThePerkClassItNamesInDocumentOrder)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(Signed(kTwoPerks)));
    ASSERT_EQ(PerkRegistry::GetCount(), 2);
    // As gives null when the object is of another class, so these two lines check both the class
    // made and its place in the list.
    EXPECT_NE(zelkor::As<Quenmoor::PerkEffect4>(PerkRegistry::perks->get_Item(0)), nullptr);
    EXPECT_NE(zelkor::As<Quenmoor::PerkEffect10>(PerkRegistry::perks->get_Item(1)), nullptr);
    EXPECT_EQ(PerkRegistry::perks->get_Item(0)->unlockValue, 1);
    EXPECT_EQ(PerkRegistry::FindById(5)->GetTitle()->ToUtf8(), "Start");
    // The default is the second element here, so it is not simply the first perk of the list.
    EXPECT_EQ(PerkRegistry::GetDefaultPerkId(), 5);
}

TEST_F(PerkRegistryTest, DuplicateIdsBothStayAndTheFirstIsFound)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(
        Signed(R"([{"type":"PerkEffect3","id":7,"kind":1},{"type":"PerkEffect5","id":7,"kind":4}])")));
    ASSERT_EQ(PerkRegistry::GetCount(), 2);
    // Kind 1 belongs to the PerkEffect3 element that comes first; kind 4 would mean that the later
    // duplicate had won.
    EXPECT_EQ(PerkRegistry::FindById(7)->kind, 1);
}

TEST_F(PerkRegistryTest, OnlyExactClassNamesMakeAPerk)
{
    struct Case
    {
        const char* name;
        bool made;
    };
    // Names are matched with their case, and neither the gap at 9 nor the base class Perk yields
    // an object.
    for (const Case& c :
         {Case{"PerkEffect3", true}, Case{"PerkEffect4", true}, Case{"PerkEffect5", true}, Case{"PerkEffect6", true},
          Case{"PerkEffect7", true}, Case{"PerkEffect8", true}, Case{"PerkEffect10", true}, Case{"perkeffect3", false},
          Case{"PERKEFFECT10", false}, Case{"PerkEffect9", false}, Case{"Perk", false}, Case{"", false}})
        EXPECT_EQ(PerkRegistry::CreateByName(System::String::New(c.name)) != nullptr, c.made) << c.name;
    EXPECT_EQ(PerkRegistry::CreateByName(nullptr), nullptr);
    EXPECT_NE(zelkor::As<Quenmoor::PerkEffect8>(PerkRegistry::CreateByType(System::Type::Of<Quenmoor::PerkEffect8>())),
              nullptr);
    EXPECT_EQ(PerkRegistry::CreateByType(System::Type::Of<Perk>()), nullptr);

    // The load still succeeds with no perk made: a misspelt or absent type is a fault of the
    // element, not of the document.
    ASSERT_TRUE(PerkRegistry::LoadFromText(Signed(R"([{"type":"perkEffect4","id":1},{"id":2}])")));
    EXPECT_EQ(PerkRegistry::GetCount(), 0);
}

TEST_F(PerkRegistryTest, ABadElementIsSkippedWithOneLineAndTheRestLoad)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(
        Signed(R"([{"type":"PerkEffect3","id":1},7,{"type":12,"id":2},{"type":"PerkEffect6","id":3}])")));
    // The number 7 and the element whose type is 12 are the two dropped, one error line each. The
    // perk with id 3 moves up to index 1, so the list has no null gaps.
    ASSERT_EQ(PerkRegistry::GetCount(), 2);
    EXPECT_EQ(PerkRegistry::perks->get_Item(1)->id, 3);
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(PerkRegistryTest, ARefusedOrMalformedDocumentKeepsTheLoadedPerks)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(Signed(kTwoPerks)));
    // The spoilt envelope holds a list that would be valid on its own, so just its digest can
    // refuse it. The two signed ones pass the digest but hold no list, and the rest are broken
    // JSON or carry no digest.
    for (System::String* text : {Tampered("[]"), Signed(R"({"items":[]})"), Signed("3"), System::String::New("[1,"),
                                 System::String::New(R"({"data":[]})"), System::String::Empty()})
    {
        EXPECT_FALSE(PerkRegistry::LoadFromText(text)) << text->ToUtf8();
        EXPECT_EQ(PerkRegistry::GetCount(), 2) << text->ToUtf8();
    }
}

TEST_F(PerkRegistryTest, LoadReadsTheTextResourceAndNeedsOne)
{
    EXPECT_FALSE(PerkRegistry::Load());
    // A resource of the right name but the wrong kind must fail the load just as a missing one
    // does.
    fakehierarchy::AddResource("PerkRegistry", fakehierarchy::MakeTexture());
    EXPECT_FALSE(PerkRegistry::Load());
    const std::string text = Signed(kTwoPerks)->ToUtf8();
    fakehierarchy::AddResource("PerkRegistry", fakehierarchy::MakeTextAsset({text.begin(), text.end()}));
    ASSERT_TRUE(PerkRegistry::Load());
    EXPECT_EQ(PerkRegistry::GetCount(), 2);
}

} // namespace

namespace
{

TEST_F(PerkRegistryTest, TheShippedDocumentVerifiesAndHasADefaultPerk)
{
    ASSERT_TRUE(PerkRegistry::LoadFromText(tabledocs::Shipped("PerkRegistry.json")));
    // A registry without a default perk answers -1, so any id from 0 up means that one was found.
    EXPECT_GE(PerkRegistry::GetDefaultPerkId(), 0);
}

} // namespace
