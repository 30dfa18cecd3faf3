// The placement table: lookups and merges, its text asset (and a text that
// holds no table), the downloaded override lines and their documents.
#include "Game/Content/Sets/SetPlacementTable.h"

#include "Game/Services/Core/Json.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using OrvexEngine::Vector3;
using Quenmoor::SetPlacement;
using Quenmoor::SetPlacementTable;
using System::String;

// Scale is what decides whether a placement counts as worn, so each caller has to state it;
// position and rotation stay at zero unless a test sets them.
SetPlacement* Placement(int32_t character, float scale)
{
    auto* placement = zelkor::New<SetPlacement>(character);
    placement->scale = scale;
    return placement;
}

// "set:character@scale" for every placement, set ids ascending.
std::string Contents()
{
    // An empty set still prints its brackets, so "3[7@0] 4[]" tells an empty set 4 from a missing
    // one. Going through the table's own calls also sets off the first read of the asset. A null
    // entry in a list would break the loop, so this is not used while one is stored.
    std::string text;
    for (int32_t id : *SetPlacementTable::GetSortedSetIds())
    {
        text += text.empty() ? "" : " ";
        text += std::to_string(id) + "[";
        bool first = true;
        for (SetPlacement* p : *SetPlacementTable::GetPlacements(id))
        {
            char scale[32];
            // The %g format drops trailing zeros, which lets the expected texts say "1" and "0.5"
            // instead of "1.000000" and "0.500000".
            std::snprintf(scale, sizeof scale, "%g", p->scale);
            text += (first ? "" : ",") + std::to_string(p->characterId) + "@" + scale;
            first = false;
        }
        text += "]";
    }
    return text;
}

// Calling this again under the same name has to put the new text in place of the old one; the
// reload tests count on that. The table does not change until it is next read.
void AddTableAsset(const std::string& text)
{
    fakehierarchy::AddResource("PlacementTable", fakehierarchy::MakeTextAsset({text.begin(), text.end()}));
}

// Builds a line of five fields split by semicolons, with the kind second, the requirement third
// and the document last. The first and fourth are fixed filler. A semicolon inside the document
// would add a field and have the line refused.
std::string Line(const char* kind, const char* requirement, const std::string& document)
{
    return std::string("7;") + kind + ";" + requirement + ";x;" + document;
}

class SetPlacementTableTest : public gameworld::GameTest
{
};

TEST_F(SetPlacementTableTest, FindAndMatchesReadTheFirstPlacementOfACharacterAndNeverCreateSets)
{
    SetPlacementTable::Upsert(3, Placement(7, 0.0f));
    SetPlacementTable::Upsert(3, Placement(8, 1.5f));
    // A second placement of character 8, put in past the merge.
    SetPlacementTable::GetPlacements(3)->Add(Placement(8, 0.0f));
    // An empty list under set 4 is kept apart from set 5, which does not exist; look-ups answer
    // the same for both, but only set 4 shows up in the contents.
    SetPlacementTable::SetPlacements(4, SetPlacementTable::PlacementList::New());

    struct Case
    {
        int32_t set, character;
        bool found, matches;
    };
    for (const Case& c : std::vector<Case>{
             {3, 7, true, false}, // scale 0: found but not worn
             {3, 8, true, true},  // the first of the two
             {3, 9, false, false},
             {4, 7, false, false}, // an empty set
             {5, 7, false, false}, // a missing set
         })
    {
        SCOPED_TRACE(std::to_string(c.set) + ":" + std::to_string(c.character));
        EXPECT_EQ(SetPlacementTable::Find(c.set, c.character) != nullptr, c.found);
        EXPECT_EQ(SetPlacementTable::Matches(c.set, c.character), c.matches);
    }
    EXPECT_EQ(SetPlacementTable::Find(3, 8)->scale, 1.5f);
    // The look-ups of set 5 in the loop must not have left a set behind.
    EXPECT_EQ(SetPlacementTable::GetPlacements(5), nullptr);
    // Set -1 is the default placement, which no set holds.
    EXPECT_EQ(SetPlacementTable::Find(-1, 12), SetPlacementTable::Instance()->defaultPlacement);
    EXPECT_FALSE(SetPlacementTable::Matches(-1, -1));

    // An upsert updates the first duplicate in place and stores nothing new.
    SetPlacement* first = SetPlacementTable::Find(3, 8);
    auto* update = Placement(8, 3.0f);
    update->position = Vector3(1, 2, 3);
    // The update's values are copied into the stored placement, so pointers handed out earlier
    // stay valid and see the new scale and position. The later duplicate of character 8 keeps its
    // scale of 0.
    SetPlacementTable::Upsert(3, update);
    EXPECT_EQ(SetPlacementTable::Find(3, 8), first);
    EXPECT_EQ(first->scale, 3.0f);
    EXPECT_EQ(first->position, Vector3(1, 2, 3));
    EXPECT_EQ(Contents(), "3[7@0,8@3,8@0] 4[]");
}

// Look-ups keep answering from the live list however it changes between
// them: through its own operations, a list put in its place, a placement's
// character id written after it was found, and a null entry.
TEST_F(SetPlacementTableTest, FindAndMatchesFollowEveryChangeOfTheLiveListBetweenLookUps)
{
    // Character 5 is in both sets with different scales, 1 and 7, so an answer taken from the
    // wrong set shows at once.
    SetPlacementTable::Upsert(2, Placement(5, 1.0f));
    SetPlacementTable::Upsert(2, Placement(6, 2.0f));
    SetPlacementTable::Upsert(9, Placement(5, 7.0f));
    SetPlacementTable::PlacementList* list = SetPlacementTable::GetPlacements(2);
    // Returns -1 for a placement that is not found. That cannot be mistaken for a stored scale,
    // since the placements in this test have scales of 0 or more.
    auto scaleOf = [](int32_t set, int32_t character)
    {
        SetPlacement* found = SetPlacementTable::Find(set, character);
        return found ? found->scale : -1.0f;
    };
    EXPECT_EQ(scaleOf(2, 6), 2.0f);
    EXPECT_EQ(scaleOf(9, 5), 7.0f) << "another set between two of the same";
    EXPECT_EQ(scaleOf(2, 5), 1.0f);

    // Added, inserted ahead, removed and replaced through the list itself.
    list->Add(Placement(8, 3.0f));
    EXPECT_EQ(scaleOf(2, 8), 3.0f);
    list->Insert(0, Placement(6, 4.0f));
    EXPECT_EQ(scaleOf(2, 6), 4.0f) << "the first duplicate wins";
    list->RemoveAt(0);
    EXPECT_EQ(scaleOf(2, 6), 2.0f);
    // At this point the list holds 5, 6 and 8, so writing index 0 drops character 5 and puts 11 in
    // its place. With scale 0, character 11 is found but does not match.
    list->set_Item(0, Placement(11, 0.0f));
    EXPECT_EQ(scaleOf(2, 5), -1.0f);
    EXPECT_EQ(scaleOf(2, 11), 0.0f);
    EXPECT_FALSE(SetPlacementTable::Matches(2, 11));

    // A character id rewritten on a placement the table holds: found by its
    // new id, no longer by its old one, in either order.
    SetPlacementTable::Find(2, 8)->characterId = 12;
    EXPECT_EQ(scaleOf(2, 12), 3.0f);
    EXPECT_TRUE(SetPlacementTable::Matches(2, 12));
    EXPECT_EQ(scaleOf(2, 8), -1.0f);
    // Here the old id is asked for first and the new one second, the reverse of the step before,
    // so that neither order can leave a stale answer behind.
    SetPlacementTable::Find(2, 12)->characterId = 13;
    EXPECT_EQ(scaleOf(2, 12), -1.0f);
    EXPECT_EQ(scaleOf(2, 13), 3.0f);

    // Another list under the set's id, then one with a null entry.
    auto* other = SetPlacementTable::PlacementList::New();
    other->Add(Placement(6, 9.0f));
    // From here on the set's list is this one: the character renamed to 13 went with the old list,
    // and changes made through the new pointer show in the look-ups.
    SetPlacementTable::SetPlacements(2, other);
    EXPECT_EQ(scaleOf(2, 6), 9.0f);
    EXPECT_EQ(scaleOf(2, 12), -1.0f);
    // The null moves character 6 to index 1. Look-ups have to step over it, both when the
    // character is further on and when it is not there at all.
    other->Insert(0, nullptr);
    EXPECT_EQ(scaleOf(2, 6), 9.0f);
    EXPECT_EQ(scaleOf(2, 4), -1.0f);
    other->Clear();
    EXPECT_EQ(scaleOf(2, 6), -1.0f);
    EXPECT_FALSE(SetPlacementTable::Matches(2, 6));
}

TEST_F(SetPlacementTableTest, ATableReadSkipsWhatIsMalformedMarksItNotCleanAndReadsOn)
{
    struct Case
    {
        const char* text;
        bool clean;
        const char* contents;
    };
    // Malformed parts are skipped one by one and what follows is still read. In set 6 the 7 and
    // the null are dropped, while the object without a number is kept under the default character
    // id -1. A key has to be a whole number in the 32-bit range: "x" and 99999999999 are refused,
    // -4 and 2147483647 are accepted. A duplicate character is no error, so that read still counts
    // as clean.
    for (const Case& c : std::vector<Case>{
             {R"({"2": [{"number": 1, "scale": 1}], "1": [{"number": 4, "scale": 0.5}]})", true, "1[4@0.5] 2[1@1]"},
             // Key 12 holds a number: the set is made, the read is not clean.
             {R"({"12": 5, "3": [{"number": 1, "scale": 2}]})", false, "3[1@2] 12[]"},
             {R"({"x": [{"number": 1}], "-4": [{"number": 1, "scale": 1}]})", false, "-4[1@1]"},
             {R"({"6": [7, {"number": 2, "scale": 1}, null, {"scale": 4}]})", false, "6[2@1,-1@4]"},
             // The same character twice in one list: the later updates the first.
             {R"({"5": [{"number": 1, "scale": 1}, {"number": 1, "scale": 3}]})", true, "5[1@3]"},
             {R"({"99999999999": [], "2147483647": []})", false, "2147483647[]"},
         })
    {
        SCOPED_TRACE(c.text);
        // Reads merge into what is there, so without this reset each case would also show the sets
        // of the cases before it.
        SetPlacementTable::ResetForTests();
        EXPECT_EQ(SetPlacementTable::Instance()->FromDictionary(Json::DeserializeDictionary(String::New(c.text))),
                  c.clean);
        EXPECT_EQ(Contents(), c.contents);
    }
}

TEST_F(SetPlacementTableTest, AReadMergesUnlessReplaceOnLoadIsSet)
{
    SetPlacementTable* table = SetPlacementTable::Instance();
    SetPlacementTable::Upsert(1, Placement(1, 1.0f));
    auto read = [&]
    { table->FromDictionary(Json::DeserializeDictionary(ZSTR(R"({"2": [{"number": 2, "scale": 2}]})"))); };
    read();
    EXPECT_EQ(Contents(), "1[1@1] 2[2@2]");
    // With the flag set, the same text that was just merged beside set 1 now drops set 1 before it
    // is read.
    SetPlacementTable::set_ReplaceOnLoad(true);
    read();
    EXPECT_EQ(Contents(), "2[2@2]");
}

TEST_F(SetPlacementTableTest, PlacementsWriteVectorsOnlyWhenShownAndNotZeroAndReadBackEqual)
{
    struct Case
    {
        float scale;
        Vector3 position, rotation;
        const char* json;
    };
    // A vector is written only if the scale is above 0 and the vector is not zero. With scale 2
    // and a zero position, for instance, only the rotation appears. Scales of 0 and -1 leave out
    // both vectors, even though they are set.
    for (const Case& c : std::vector<Case>{
             {0.0f, {1, 2, 3}, {4, 5, 6}, R"({"number":3,"scale":0})"},
             {-1.0f, {1, 2, 3}, {0, 0, 0}, R"({"number":3,"scale":-1})"},
             {2.0f, {0, 0, 0}, {0, 90, 0}, R"({"number":3,"scale":2,"rotation":[0,90,0]})"},
             {1.5f, {0, 0.5f, 0}, {0, 0, 0}, R"({"number":3,"scale":1.5,"position":[0,0.5,0]})"},
         })
    {
        SCOPED_TRACE(c.json);
        auto* placement = Placement(3, c.scale);
        placement->position = c.position;
        placement->rotation = c.rotation;
        String* written = Json::SerializeObject(placement);
        EXPECT_EQ(written->ToUtf8(), c.json);
        auto* back = zelkor::New<SetPlacement>();
        EXPECT_TRUE(Json::DeserializeInto(back, written));
        EXPECT_EQ(back->characterId, 3);
        EXPECT_EQ(back->scale, c.scale);
        // For a scale of 0 or less the vectors were never written, so they are lost on the way and
        // come back as zero. The round trip is exact only for shown placements.
        EXPECT_EQ(back->position, c.scale > 0 ? c.position : Vector3(0, 0, 0));
        EXPECT_EQ(back->rotation, c.scale > 0 ? c.rotation : Vector3(0, 0, 0));
    }

    // Mistyped or missing keys keep the defaults; a vector needs exactly three numbers.
    for (const char* text : {R"({"number": "3", "scale": true, "position": [1, 2], "rotation": [1, "2", 3]})",
                             R"({"position": [1, 2, 3, 4], "rotation": {"x": 1}})"})
    {
        SCOPED_TRACE(text);
        auto* read = zelkor::New<SetPlacement>();
        // The read as a whole succeeds even though no key is usable: a mistyped value costs only
        // its own field. The text "3" is not taken for a number, nor true for a scale.
        EXPECT_TRUE(Json::DeserializeInto(read, String::New(text)));
        EXPECT_EQ(read->characterId, -1);
        EXPECT_EQ(read->scale, 0.0f);
        EXPECT_EQ(read->position, Vector3(0, 0, 0));
        EXPECT_EQ(read->rotation, Vector3(0, 0, 0));
    }

    // A number past the float range is no float: the default, and what is
    // written reads back.
    for (const char* text : {R"({"number": 3, "scale": 1.0e308, "position": [1, 2, 1.0e39]})",
                             R"({"number": 3, "scale": -4.0e38, "rotation": [0, -1.5e300, 0]})"})
    {
        SCOPED_TRACE(text);
        auto* read = zelkor::New<SetPlacement>();
        // The largest float is about 3.4e38, so 1.0e308 and -4.0e38 are numbers a double can hold
        // but a float cannot. One such component discards the whole vector: [1, 2, 1.0e39] reads
        // as zero and does not keep its 1 and 2.
        EXPECT_TRUE(Json::DeserializeInto(read, String::New(text)));
        EXPECT_EQ(read->scale, 0.0f);
        EXPECT_EQ(read->position, Vector3(0, 0, 0));
        EXPECT_EQ(read->rotation, Vector3(0, 0, 0));
        // Had an infinity been stored, the text could not be read back, because JSON has no number
        // for it.
        String* written = Json::SerializeObject(read);
        EXPECT_EQ(written->ToUtf8(), R"({"number":3,"scale":0})");
    }
}

TEST_F(SetPlacementTableTest, TheTableWritesItsSetsInAscendingOrderAndReadsBackEqual)
{
    // The sets go in as 10, -3, 2 so that insertion order cannot pass for sorted order. Sorting
    // the keys as text would fail too, since it puts "10" ahead of "2".
    SetPlacementTable::Upsert(10, Placement(2, 1.0f));
    SetPlacementTable::Upsert(-3, Placement(1, 0.5f));
    SetPlacementTable::Upsert(2, Placement(5, 2.0f));
    // Override lines are held beside the sets and are no part of the table's JSON form.
    SetPlacementTable::AddOverride(ZSTR("not written"));
    String* text = Json::SerializeObject(SetPlacementTable::Instance());
    EXPECT_EQ(text->ToUtf8(), R"({"-3":[{"number":1,"scale":0.5}],"2":[{"number":5,"scale":2}],)"
                              R"("10":[{"number":2,"scale":1}]})");
    // Has to be taken before the reset, which empties the table that the text is then read into.
    const std::string before = Contents();
    SetPlacementTable::ResetForTests();
    EXPECT_TRUE(Json::DeserializeInto(SetPlacementTable::Instance(), text));
    EXPECT_EQ(Contents(), before);
}

TEST_F(SetPlacementTableTest, TheAssetIsReadOnFirstUseAndAReloadOfATextThatHoldsNoTableAnswersFalse)
{
    // No asset: an empty table, no error, and a reload answers false.
    EXPECT_FALSE(SetPlacementTable::Reload());
    EXPECT_EQ(Contents(), "");
    EXPECT_TRUE(ErrorLines().empty());

    // The table above has already had its first use and found no asset. The reset makes the next
    // access a first use again, so the plain contents call reads the asset with no reload.
    SetPlacementTable::ResetForTests();
    AddTableAsset(R"({"4": [{"number": 2, "scale": 1}]})");
    EXPECT_EQ(Contents(), "4[2@1]");
    EXPECT_EQ(SetPlacementTable::Instance()->defaultPlacement->scale, 0.0f);
    EXPECT_TRUE(SetPlacementTable::Reload());

    // Texts the reader raises for (a list, a bare number, an unfinished
    // object) are a failed read, not a raise out of the reload.
    for (const char* text : {"[1, 2]", "17", "{\"4\": [", "", "not json"})
    {
        SCOPED_TRACE(text);
        AddTableAsset(text);
        // Starts as true, so the check for false can pass only if the reload really returned and
        // assigned its answer.
        bool result = true;
        EXPECT_NO_THROW(result = SetPlacementTable::Reload());
        EXPECT_FALSE(result);
        EXPECT_NO_THROW(SetPlacementTable::ReloadWithOverrides());
    }
    EXPECT_EQ(SetPlacementTable::GetSourceFilePath()->EndsWith(ZSTR("Resources/Tables/PlacementTable.json")), true);
}

TEST_F(SetPlacementTableTest, OverrideLinesOfAKnownKindWithAMetRequirementAndFiveFieldsAreApplied)
{
    const std::string doc = R"({"target": 9, "placements": [{"number": 1, "scale": 2}]})";
    struct Case
    {
        std::string line;
        bool applied;
    };
    // A known kind may carry a suffix after # or :, but not extra letters, so setPlacementsX is
    // another kind. The requirement has to be an object that parses and is met; the empty one asks
    // for nothing. Too few or too many fields rule out the line, whatever its document says.
    for (const Case& c : std::vector<Case>{
             {Line("setPlacements", "{}", doc), true},
             {Line("setPlacements#fixes", "{}", doc), true},
             {Line("setPlacements:v2", "{}", doc), true},
             {Line("setPlacementsX", "{}", doc), false},
             {Line("otherKind", "{}", doc), false},
             {Line("setPlacements", R"({"av": "999.0:-1"})", doc), false},
             {Line("setPlacements", "[1]", doc), false},
             {Line("setPlacements", "{bad", doc), false},
             {"7;setPlacements;{};" + doc, false},             // four fields
             {Line("setPlacements", "{}", doc) + ";x", false}, // six fields
             {"", false},
         })
    {
        SCOPED_TRACE(c.line);
        SetPlacementTable::ResetForTests();
        SetPlacementTable::AddOverride(String::New(c.line));
        // A null line is added beside each case to show that it neither fails the reload nor hides
        // the line before it.
        SetPlacementTable::AddOverride(nullptr);
        // The answer is true for the refused lines as well, and with no asset present: a line that
        // does not apply is passed over and is not a failure of the reload.
        EXPECT_TRUE(SetPlacementTable::ReloadWithOverrides());
        EXPECT_EQ(Contents(), c.applied ? "9[1@2]" : "");
    }
}

TEST_F(SetPlacementTableTest, APerCharacterDocumentLandsInTheSetsItsNumbersName)
{
    // In this form the target is the character and each number is a set, so character 7 lands in
    // sets 3 and 5. The bare 4 in the list is skipped and the document still counts as applied.
    EXPECT_TRUE(SetPlacementTable::ApplyCharacterDocument(
        ZSTR(R"({"target": 7, "placements": [{"number": 3, "scale": 1}, 4, {"number": 5, "scale": 2}]})")));
    EXPECT_EQ(Contents(), "3[7@1] 5[7@2]");
    // Here the roles are swapped: the target is the set and the number is the character. It
    // updates character 7 in set 3 and leaves set 5 alone.
    EXPECT_TRUE(
        SetPlacementTable::ApplySetDocument(ZSTR(R"({"target": 3, "placements": [{"number": 7, "scale": 4}]})")));
    EXPECT_EQ(Contents(), "3[7@4] 5[7@2]");

    // A document needs both a whole-number target that is not -1 and a list of placements. The
    // number as text and the object in place of the list are refused like the missing keys, and
    // the contents check after the loop shows that no refused document changed a set.
    for (const char* text :
         {"", "nope", "[]", R"({"placements": []})", R"({"target": -1, "placements": []})", R"({"target": 2})",
          R"({"target": 2, "placements": {}})", R"({"target": "3", "placements": []})"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SetPlacementTable::ApplySetDocument(String::New(text)));
    }
    EXPECT_FALSE(SetPlacementTable::ApplySetDocument(nullptr));
    EXPECT_EQ(Contents(), "3[7@4] 5[7@2]");
}

TEST_F(SetPlacementTableTest, AReloadWithOverridesIsTheAssetAloneThenTheCurrentLines)
{
    AddTableAsset(R"({"1": [{"number": 1, "scale": 1}]})");
    SetPlacementTable::Upsert(8, Placement(8, 8.0f)); // not in the asset: gone after the reload
    // The line gives character 2 a placement in set 1, so it lands beside the asset's character 1,
    // while set 8 is gone because the reload starts from the asset alone.
    SetPlacementTable::AddOverride(
        String::New(Line("characterPlacements", "{}", R"({"target": 2, "placements": [{"number": 1, "scale": 3}]})")));
    EXPECT_TRUE(SetPlacementTable::ReloadWithOverrides());
    EXPECT_EQ(Contents(), "1[1@1,2@3]");
    // The reload drops the old sets but must not leave the replace flag on, or later reads would
    // stop merging.
    EXPECT_FALSE(SetPlacementTable::get_ReplaceOnLoad());

    SetPlacementTable::ClearOverrides();
    // Character 2 disappears because the table is built again from the asset; nothing applied by
    // an earlier reload is carried over.
    EXPECT_TRUE(SetPlacementTable::ReloadWithOverrides());
    EXPECT_EQ(Contents(), "1[1@1]");
}

} // namespace
