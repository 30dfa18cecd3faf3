// The scene's text table, the character lines and their table, and the
// small scene components over the real engine: the text table's line rules
// as a table of sources, duplicate and missing keys that log instead of
// failing; line sets picked by kind, deep copies; the line table's records
// with their bad elements skipped; the path recorder's lines (its gizmo
// calls journaled here, since the player draws no gizmos) and its cap; a
// rotator that turns by the clock, not by the frame count.
#include "Game/Content/Lines/CharacterLines.h"
#include "Game/Content/Lines/LineTable.h"
#include "Game/Data/Scene/SceneMarkers.h"
#include "Game/Data/Scene/TextTable.h"
#include "Game/GameRegistration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::CharacterLines;
using Quenmoor::LineKind;
using Quenmoor::LineTable;
using Quenmoor::TextTable;
using System::String;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A null string gets a text of its own, so a check against "" fails on null and tells an empty
// string from a missing one.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

// The recorders below are handed over as plain function pointers and can't carry a fixture with
// them, so the calls land in one list shared by the tests. SetUp empties it.
std::vector<std::string>& GizmoCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// The %g format keeps six significant digits and drops trailing zeros: 1.0f is written as 1, and a
// green of 0.92156863 as 0.921569. The expected strings in the trail test rely on this.
void RecordLine(api::Vector3& from, api::Vector3& to)
{
    char line[128];
    std::snprintf(line, sizeof line, "line %g,%g,%g -> %g,%g,%g", double(from.x), double(from.y), double(from.z),
                  double(to.x), double(to.y), double(to.z));
    GizmoCalls().push_back(line);
}

// Alpha is left out, so a change of alpha alone would not show in the journal.
void RecordColor(api::Color& color)
{
    char line[96];
    std::snprintf(line, sizeof line, "color %g,%g,%g", double(color.r), double(color.g), double(color.b));
    GizmoCalls().push_back(line);
}

// Objects come from Make, which notes them in made, and TearDown destroys what is left of them.
// The text table's instance, the line table and the gizmo journal are shared by the process, so
// they are reset or emptied around the tests.
class SceneTextAndLinesTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        StartSuite("sound", "test_game_scene_engine");
        // The engine finds these functions by name and calls them through an untyped pointer, so
        // the recorders' parameters must match what the caller passes: references to the vectors
        // and to the colour. They are put in once for the suite, before any test draws.
        zelkor_add_internal_call("OrvexEngine.Gizmos::INTERNAL_CALL_DrawLine",
                                 reinterpret_cast<const void*>(&RecordLine));
        zelkor_add_internal_call("OrvexEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&RecordColor));
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // Earlier log entries are taken and dropped, so a test that counts entries sees its own.
        DravikPlugins::TakeSystemLogEntries();
        GizmoCalls().clear();
    }
    void TearDown() override
    {
        // A test may already have destroyed some of its objects, and the list still holds their
        // pointers.
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyNow(object);
        // One more frame runs after the objects are gone and before the statics are reset.
        Frame();
        Quenmoor::ResetGameStatics();
    }
    api::GameObject* Make(const char* name)
    {
        auto* object = zelkor::New<api::GameObject>(String::New(name));
        made.push_back(object);
        return object;
    }
    // A table woken without an asset, then filled from source.
    TextTable* TableOf(const char* source)
    {
        // Adding the component wakes it with no asset, which leaves textEntries null, so the
        // entries are created here before Parse fills them. It also logs the missing asset once
        // per table.
        auto* table = Make("Texts")->AddComponent<TextTable>();
        table->textEntries = zelkor::New<TextTable::Entries>();
        TextTable::Parse(String::New(source), table->textEntries);
        return table;
    }
    // Moves the suite's clock by a length the test picks and runs one pass of the player loop, so
    // frame rates other than the usual one can be tried.
    static void Step(double seconds)
    {
        s_Now += seconds;
        PlayerLoop(false, true, nullptr);
    }

    ConsoleCapture console;
    std::vector<api::GameObject*> made;
};

// ---- Text table -------------------------------------------------------------------------

TEST_F(SceneTextAndLinesTest, TextTableLinesReadAsTheirRulesSay)
{
    struct Case
    {
        const char* source;
        const char* key;
        const char* value;
    };
    // The first equals sign ends the key. Outer quotes and spaces go while the space inside "Hello
    // there" stays, yet "b = c" comes out as "bc". In the nested case, taking out the inner
    // "<!--!>" leaves "a<!--!>b", which holds a marker again, so one pass is not enough to reach
    // "ab". A key with nothing after its sign answers an empty string, not the fallback.
    const Case cases[] = {
        {"\"greeting\"  =  \"Hello there\"\n", "greeting", "Hello there"},
        {"no equals sign\n\ntitle=Run\n", "title", "Run"},
        {"first = one\r\nsecond = two\r\n", "second", "two"},
        {"first = one\r\nsecond = two\r\n", "first", "one"},
        {"a = b = c", "a", "bc"},
        {"joined = left<!--!>right", "joined", "leftright"},
        {"nested = a<!-<!--!>-!>b", "nested", "ab"},
        {"empty =", "empty", ""},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a table, because Get looks up through the one current instance
        // and not through the table just made.
        Quenmoor::ResetGameStatics();
        TableOf(c.source);
        EXPECT_EQ(Utf8(TextTable::Get(String::New(c.key))), c.value) << c.source;
    }
    // The skipped lines add nothing.
    TextTable* table = TableOf("no equals sign\n\ntitle=Run\n");
    EXPECT_EQ(table->textEntries->get_Count(), 1);
}

TEST_F(SceneTextAndLinesTest, ALaterDuplicateReplacesTheEarlierAndAMissingKeyLogsAndAnswersTheFallback)
{
    TextTable* table = TableOf("title = One\nother = x\ntitle = Two\nlast = kept\n");
    EXPECT_EQ(Utf8(TextTable::Get(ZSTR("title"))), "Two");
    EXPECT_EQ(Utf8(TextTable::Get(ZSTR("last"))), "kept");
    // Four lines give three entries: the second title replaced the first one's value and added
    // none. The lines after the duplicate are still read.
    EXPECT_EQ(table->textEntries->get_Count(), 3);
    EXPECT_EQ(console.CountOf("written twice"), 1u);

    // Compared with FallbackText and not with a literal, so the wording of the fallback can change
    // without breaking the test.
    EXPECT_EQ(Utf8(TextTable::Get(ZSTR("absent"))), Utf8(TextTable::FallbackText()));
    EXPECT_EQ(console.CountOf("no text for \"absent\""), 1u);
}

TEST_F(SceneTextAndLinesTest, ATableWithoutItsAssetLogsOnceAndLookupsAnswerTheFallback)
{
    // No table exists yet at this point. The second lookup, at the end, goes through a table whose
    // entries are null; both have to answer the fallback.
    EXPECT_EQ(Utf8(TextTable::Get(ZSTR("title"))), Utf8(TextTable::FallbackText()));
    auto* table = Make("Texts")->AddComponent<TextTable>();
    // A table without its asset still becomes the current instance.
    EXPECT_EQ(TextTable::Instance.Get(), table);
    EXPECT_EQ(table->textEntries, nullptr);
    EXPECT_EQ(console.CountOf("no text asset"), 1u);
    EXPECT_EQ(Utf8(TextTable::Get(ZSTR("title"))), Utf8(TextTable::FallbackText()));
}

// ---- Character lines --------------------------------------------------------------------

TEST_F(SceneTextAndLinesTest, LinesArePickedByKindAndNoneNeverSpeaks)
{
    auto* lines = Make("Character")->AddComponent<CharacterLines>();
    ASSERT_EQ(lines->lineSets->get_Count(), Quenmoor::kLineKindCount);
    // A set's index equals its kind's number, which is why the tests can index lineSets with a
    // kind.
    for (int32_t i = 0; i < Quenmoor::kLineKindCount; ++i)
        EXPECT_EQ(static_cast<int32_t>(lines->lineSets->get_Item(i)->lineKind), i);

    // The set is filled on purpose: null for None then can't be put down to an empty set.
    auto* none = lines->lineSets->get_Item(12);
    none->lines = zelkor::New<System::Collections::Generic::List<String*>>();
    none->lines->Add(ZSTR("never"));
    none->spriteName = ZSTR("never");
    EXPECT_EQ(lines->GetRandomLine(LineKind::None), nullptr);
    EXPECT_EQ(lines->GetSpriteName(LineKind::None), nullptr);

    auto* death = lines->lineSets->get_Item(static_cast<int32_t>(LineKind::Death));
    // Two ways of having nothing to say, a null list and then an empty one, both answer null.
    EXPECT_EQ(lines->GetRandomLine(LineKind::Death), nullptr);
    death->lines = zelkor::New<System::Collections::Generic::List<String*>>();
    EXPECT_EQ(lines->GetRandomLine(LineKind::Death), nullptr);
    death->lines->Add(ZSTR("Ouch"));
    death->spriteName = ZSTR("sad");
    // With one line in the set the random pick has a single outcome. Each pick also logs its line,
    // hence the five entries checked below.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Utf8(lines->GetRandomLine(LineKind::Death)), "Ouch");
    EXPECT_EQ(Utf8(lines->GetSpriteName(LineKind::Death)), "sad");
    EXPECT_GE(console.CountOf("Character line: Ouch"), 5u);
    // A number that belongs to no line set answers null instead of reaching past the list.
    EXPECT_EQ(lines->GetRandomLine(static_cast<LineKind>(40)), nullptr);
}

TEST_F(SceneTextAndLinesTest, ACopyIsIndependentOfItsSource)
{
    auto* source = Make("Source")->AddComponent<CharacterLines>();
    auto* title = source->lineSets->get_Item(0);
    title->spriteName = ZSTR("wave");
    title->lines = zelkor::New<System::Collections::Generic::List<String*>>();
    title->lines->Add(ZSTR("Hi"));
    auto* copy = Make("Copy")->AddComponent<CharacterLines>();
    copy->CopyFrom(source);
    ASSERT_EQ(copy->lineSets->get_Count(), source->lineSets->get_Count());
    // Two depths are tried: adding to a copied list would show up in the source if the list were
    // shared, and renaming a sprite would show up if the set itself were.
    copy->lineSets->get_Item(0)->lines->Add(ZSTR("Hello"));
    copy->lineSets->get_Item(1)->spriteName = ZSTR("changed");
    EXPECT_EQ(title->lines->get_Count(), 1);
    EXPECT_EQ(Utf8(source->lineSets->get_Item(1)->spriteName), "");
    EXPECT_EQ(Utf8(copy->GetSpriteName(LineKind::Title)), "wave");
    // A null list is copied as null and not turned into an empty one.
    EXPECT_EQ(copy->lineSets->get_Item(2)->lines, nullptr);
}

// ---- Line table -------------------------------------------------------------------------

TEST_F(SceneTextAndLinesTest, TheLineTableReadsItsRecordsInOrderAndAReloadReplacesThem)
{
    // Null means nothing has been loaded yet. After a load, a kind without records answers an
    // empty list instead, as the last checks show.
    EXPECT_EQ(LineTable::GetRecordsOfKind(LineKind::Death), nullptr);
    LineTable::LoadText(ZSTR(R"({"data": [
        {"sprite": "a", "lines": ["one", "two"], "situation": "Death",
         "characterOverrides": {"3": {"sprite": "a3", "characterLines": ["three"]}, "4": {"characterLines": []}}},
        {"sprite": "b", "situation": "Death"},
        {"sprite": "c", "situation": "NotAKind"}]})"));
    auto* deaths = LineTable::GetRecordsOfKind(LineKind::Death);
    ASSERT_EQ(deaths->get_Count(), 2);
    EXPECT_EQ(Utf8(deaths->get_Item(0)->spriteName), "a");
    EXPECT_EQ(Utf8(deaths->get_Item(1)->spriteName), "b");
    EXPECT_EQ(deaths->get_Item(0)->lines->get_Count(), 2);
    // A situation that names no known kind does not drop its record: "c" ends up under Title.
    auto* first = LineTable::GetRecordsOfKind(LineKind::Title);
    ASSERT_EQ(first->get_Count(), 1);
    EXPECT_EQ(Utf8(first->get_Item(0)->spriteName), "c");

    auto* record = deaths->get_Item(0);
    // Character 3 has a sprite of its own, character 4 has an override without one and character 9
    // has no override. The last two both answer null, so a caller can't tell them apart by the
    // sprite.
    EXPECT_EQ(Utf8(record->GetCharacterSprite(3)), "a3");
    EXPECT_EQ(record->GetCharacterSprite(4), nullptr);
    EXPECT_EQ(record->GetCharacterSprite(9), nullptr);
    EXPECT_EQ(Utf8(record->GetRandomCharacterLine(3)), "three");
    EXPECT_EQ(record->GetRandomCharacterLine(4), nullptr);
    // The field order is the writer's own and not the source's: the overrides now stand before the
    // situation. The sprite missing from character 4 stays missing and is not written as null or
    // empty.
    EXPECT_EQ(
        Utf8(record->ToJson()),
        R"({"sprite":"a","lines":["one","two"],"characterOverrides":{"3":{"sprite":"a3","characterLines":["three"]},"4":{"characterLines":[]}},"situation":"Death"})");

    LineTable::LoadText(ZSTR(R"({"data": [{"sprite": "z", "situation": "Idle"}]})"));
    EXPECT_EQ(LineTable::GetRecordsOfKind(LineKind::Death)->get_Count(), 0);
    EXPECT_EQ(LineTable::GetRecordsOfKind(LineKind::Idle)->get_Count(), 1);
}

TEST_F(SceneTextAndLinesTest, RecordsWithANonTextSpriteOrLineAreSkippedAndTheRestLoads)
{
    // Four of the six elements are bad: a number as sprite, a number among the lines, a bare
    // string and lines that are no list. One bad line costs the whole record, so "fine" is lost
    // with the 7.
    LineTable::LoadText(ZSTR(R"({"data": [
        {"sprite": 5, "situation": "Idle"},
        {"sprite": "ok", "situation": "Idle"},
        {"lines": ["fine", 7], "situation": "Idle"},
        "not an object",
        {"lines": "not a list", "situation": "Idle"},
        {"sprite": "last", "situation": "Idle"}]})"));
    auto* idle = LineTable::GetRecordsOfKind(LineKind::Idle);
    ASSERT_EQ(idle->get_Count(), 2);
    EXPECT_EQ(Utf8(idle->get_Item(0)->spriteName), "ok");
    EXPECT_EQ(Utf8(idle->get_Item(1)->spriteName), "last");
    // One entry is logged for each skipped element, so the count must equal the bad ones.
    int32_t skipped = 0;
    for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
        if (line.find("is not well formed and is skipped") != std::string::npos)
            ++skipped;
    EXPECT_EQ(skipped, 4);

    // Text that can't be parsed empties the table; the two records loaded before do not survive
    // it.
    LineTable::LoadText(ZSTR("not json"));
    EXPECT_EQ(LineTable::GetRecordsOfKind(LineKind::Idle)->get_Count(), 0);
}

// ---- Small scene components ---------------------------------------------------------------

TEST_F(SceneTextAndLinesTest, TheTrailDrawsFromTheOriginThroughEachPointAndAClearKeepsOne)
{
    api::GameObject* object = Make("Trail");
    auto* trail = object->AddComponent<Quenmoor::PathTrailGizmo>();
    // The trail notes the object's position once a frame, so the object is moved before each
    // Frame: two frames give (1,0,0) and (1,2,0). The first line drawn starts at the world's
    // origin, which is not a stored point.
    object->get_transform()->set_position(api::Vector3(1.0f, 0.0f, 0.0f));
    Frame();
    object->get_transform()->set_position(api::Vector3(1.0f, 2.0f, 0.0f));
    Frame();
    ASSERT_EQ(trail->pathPoints->get_Count(), 2);
    trail->OnDrawGizmos();
    EXPECT_EQ(GizmoCalls(), (std::vector<std::string>{"color 0,0,1", "line 0,0,0 -> 1,0,0", "line 1,0,0 -> 1,2,0"}));

    GizmoCalls().clear();
    trail->singleColor = false;
    trail->OnDrawGizmos();
    // With singleColor off, a new colour is set after each line, so two lines come with three
    // colours and the last one has no line to paint.
    EXPECT_EQ(GizmoCalls(),
              (std::vector<std::string>{"color 0,0,1", "line 0,0,0 -> 1,0,0", "color 1,0.921569,0.0156863",
                                        "line 1,0,0 -> 1,2,0", "color 1,0,1"}));

    // The request is a flag that the next frame takes up and resets; one point is left once that
    // frame is over.
    trail->clearRequested = true;
    Frame();
    EXPECT_FALSE(trail->clearRequested);
    EXPECT_EQ(trail->pathPoints->get_Count(), 1);
}

TEST_F(SceneTextAndLinesTest, TheTrailKeepsOnlyItsMostRecentPoints)
{
    api::GameObject* object = Make("Trail");
    auto* trail = object->AddComponent<Quenmoor::PathTrailGizmo>();
    Frame();
    // The points are added directly, past the cap, and the one Frame below has to bring the list
    // back to it, so trimming a single point per frame would not do.
    for (int32_t i = 0; i < Quenmoor::PathTrailGizmo::kMaxPoints + 5; ++i)
        trail->pathPoints->Add(api::Vector3(float(i), 0.0f, 0.0f));
    object->get_transform()->set_position(api::Vector3(0.0f, 0.0f, 9.0f));
    Frame();
    ASSERT_EQ(trail->pathPoints->get_Count(), Quenmoor::PathTrailGizmo::kMaxPoints);
    // The z of 9 marks the newest point, as the filled ones all have z 0. Finding it last shows
    // that the trim takes the oldest points.
    EXPECT_EQ(trail->pathPoints->get_Item(trail->pathPoints->get_Count() - 1).z, 9.0f);
}

TEST_F(SceneTextAndLinesTest, ARotatorTurnsAQuarterAboutItsOwnYPerSecondAtAnyFrameRate)
{
    // Both rates cover one second: 60 steps of 1.5 degrees or 20 steps of 4.5.
    for (const int frames : {60, 20})
    {
        api::GameObject* object = Make("Spinner");
        // The tilt moves the object's own y away from the world's y, so a turn about the wrong
        // axis would fail the check.
        object->get_transform()->set_rotation(api::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        auto* rotator = object->AddComponent<Quenmoor::ConstantRotator>();
        rotator->degreesPerSecond = api::Vector3(0.0f, 90.0f, 0.0f);
        // The first frame is run before the start is read, so whatever it turns is not counted.
        Frame();
        const api::Quaternion start = object->get_transform()->get_rotation();
        for (int i = 0; i < frames; ++i)
            Step(1.0 / frames);
        // A quarter turn about the object's own y, applied after its tilt.
        const api::Quaternion expected = start * api::Quaternion::Euler(0.0f, 90.0f, 0.0f);
        const api::Quaternion turned = object->get_transform()->get_rotation();
        // A quaternion and its negative are the same rotation, with dot products of 1 and -1, so
        // the sign is dropped.
        EXPECT_NEAR(std::abs(api::Quaternion::Dot(turned, expected)), 1.0f, 1e-4f) << frames << " frames";
    }
}

} // namespace
