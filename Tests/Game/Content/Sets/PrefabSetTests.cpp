// Prefab set records: their JSON form both ways, texts that hold no record,
// the bundle they name and which items they suit.
#include "Game/Content/Sets/PrefabSet.h"

#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::AttachPoint;
using Quenmoor::PrefabSet;
using Quenmoor::SetPlacement;
using Quenmoor::SetPlacementTable;
using System::String;

class PrefabSetTest : public gameworld::GameTest
{
};

TEST_F(PrefabSetTest, ASetReadsItsOwnKeysAndTheBaseRecordsAndWritesThemBackEqual)
{
    // An attachPoint of 2 comes back as PointC, and one left out as PointA.
    auto* set =
        zelkor::New<PrefabSet>(ZSTR(R"({"recordId": 5, "title": "Scarf", "attachPoint": 2, "name": "scarf_set"})"));
    EXPECT_EQ(set->recordId, 5);
    EXPECT_EQ(set->title->ToUtf8(), "Scarf");
    EXPECT_EQ(set->attachPoint, AttachPoint::PointC);
    EXPECT_EQ(set->name->ToUtf8(), "scarf_set");
    EXPECT_EQ(set->GetBundleFileName()->ToUtf8(), "scarf_set.bundle");

    String* written = set->ToJson();
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with these keys in this order. What follows them is left open here.
    EXPECT_EQ(written->ToUtf8().rfind(R"({"recordId":5,"title":"Scarf","attachPoint":2,)", 0), 0u) << written->ToUtf8();
    auto* again = zelkor::New<PrefabSet>(written);
    EXPECT_TRUE(String::Equals(again->ToJson(), written));
}

TEST_F(PrefabSetTest, ATextThatHoldsNoObjectLeavesTheDefaultsAndAMissingTitleReadsAsNull)
{
    for (const char* text : {"", "[1]", "7", "{", "nope"})
    {
        SCOPED_TRACE(text);
        auto* set = zelkor::New<PrefabSet>();
        set->recordId = 3;
        // A failed read must leave the record as it was: recordId keeps the 3 set just before,
        // while the constructor given the same text ends on its own default of -1.
        EXPECT_FALSE(PrefabSet::FromJson(set, String::New(text)));
        EXPECT_EQ(set->recordId, 3);
        auto* made = zelkor::New<PrefabSet>(String::New(text));
        EXPECT_EQ(made->recordId, -1);
        EXPECT_EQ(made->title->get_Length(), 0);
    }
    auto* untitled = zelkor::New<PrefabSet>(ZSTR(R"({"recordId": 2})"));
    // The text does hold an object here, so the read goes ahead and the missing title replaces the
    // empty default string with null. Callers have to expect both forms.
    EXPECT_EQ(untitled->title, nullptr);
    EXPECT_EQ(untitled->attachPoint, AttachPoint::PointA);
}

TEST_F(PrefabSetTest, ASetWithoutARecordSuitsEveryItemAndOneWithARecordAsksThePlacementTable)
{
    auto* set = zelkor::New<PrefabSet>();
    // The set still has recordId -1, so the empty table is not asked; with 8 below, the same
    // question fails until a shown placement is stored.
    EXPECT_TRUE(set->IsCompatible(4));
    set->recordId = 8;
    EXPECT_FALSE(set->IsCompatible(4));
    auto* shown = zelkor::New<SetPlacement>(4);
    shown->scale = 1.0f;
    SetPlacementTable::Upsert(8, shown);
    SetPlacementTable::Upsert(8, zelkor::New<SetPlacement>(5)); // scale 0: not shown
    EXPECT_TRUE(set->IsCompatible(4));
    EXPECT_FALSE(set->IsCompatible(5));
}

} // namespace
