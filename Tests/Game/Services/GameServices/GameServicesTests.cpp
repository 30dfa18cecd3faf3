// The game-services records and the reply manager: defaults of the
// readers, the facade's base platform, and replies that do not read.
#include "Game/Services/GameServices/GameServicesManager.h"

#include "Game/Services/Core/DravikLog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::String;
using Lines = std::vector<std::string>;
using M = GameServicesManager;

// Shared by the event handlers of the fixture, which capture nothing and so need a place they can
// reach without an object. SetUp empties it, so the list belongs to one test at a time.
Lines& Heard()
{
    static Lines heard;
    return heard;
}

// Keeps null apart from an empty text, a difference many expectations below rely on.
std::string U(String* text)
{
    return text ? text->ToUtf8() : "<null>";
}

// Puts a whole variant into one text so that a single comparison covers five fields. With nothing
// read, kind 0 comes out as "0//f/0/": both texts empty, the flag false, the number 0.
std::string Variant(GameServicesLeaderboardVariant* v)
{
    return std::to_string(static_cast<int>(v->Kind)) + "/" + U(v->Text1) + "/" + (v->Flag ? "t" : "f") + "/" +
           std::to_string(v->Value64) + "/" + U(v->Text2);
}

// Subscribes one recording handler per reply event, so a test can send reply texts to the manager
// and compare everything that was raised, in order, with a list of lines. Log lines are captured
// beside it, which shows whether a reply was dropped with an error.
class GameServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        M::ResetForTests();
        DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
        Heard().clear();
        // The events are static, so handlers are not tied to one manager object. The handlers go
        // on after the reset, and the exact lists compared below hold only while one set of them
        // is attached.
        M::add_Reply03Event(M::SimpleEvent::Create([] { Heard().push_back("3"); }));
        M::add_Reply13Event(M::SimpleEvent::Create([] { Heard().push_back("13"); }));
        M::add_Reply14Event(M::SimpleEvent::Create([] { Heard().push_back("14"); }));
        M::add_Reply06Event(
            M::AchievementsEvent::Create([](GameServicesAchievement::AchievementList* list)
                                         { Heard().push_back("6 " + std::to_string(list->get_Count())); }));
        M::add_Reply10Event(M::LeaderboardEvent::Create(
            [](String* id, GameServicesLeaderboard* board)
            {
                Heard().push_back("10 " + U(id) + " " + U(board->Id) + "|" + U(board->Name) + " " +
                                  Variant(board->Variant0) + " " + Variant(board->Variant1) + " " +
                                  Variant(board->Variant2));
            }));
        // The game may be null and is tested before its name is read; an unopened game arrives
        // that way.
        M::add_Reply17Event(M::SavedGameEvent::Create(
            [](String* name, bool opened, SavedGame* game)
            { Heard().push_back("17 " + U(name) + " " + (opened ? "t " : "f ") + (game ? U(game->Name) : "null")); }));
        M::add_Reply01Event(M::TextEvent::Create([](String* name) { Heard().push_back("1 " + U(name)); }));
        M::add_Reply12Event(M::MetadataEvent::Create([](SavedGameMetadata* metadata)
                                                     { Heard().push_back(metadata ? "12" : "12 null"); }));
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        M::ResetForTests();
    }
    // Asks for the instance on every call and keeps no pointer, because a manager object can be
    // destroyed in the middle of a test.
    static M* Manager() { return M::get_Instance(); }
    // Adds 1 for each captured line that holds the error mark. Taking the entries empties the
    // capture, so a second call counts only what was logged since the first.
    static size_t ErrorLines()
    {
        size_t errors = 0;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            errors += line.find("]-Error-") != std::string::npos;
        return errors;
    }
};

TEST_F(GameServicesTest, RecordReadersFillTheirDefaults)
{
    GameServicesLeaderboard* board = GameServicesLeaderboard::FromJson(ZSTR(R"({"leaderboardId": "b"})"));
    EXPECT_EQ(U(board->Id), "b");
    // The JSON names no variants, yet all three exist, and the board numbers them 0, 1 and 2 by
    // position. A variant read outside a board has no position and stays at -1.
    EXPECT_EQ(Variant(board->Variant0), "0//f/0/");
    EXPECT_EQ(Variant(board->Variant1), "1//f/0/");
    EXPECT_EQ(Variant(board->Variant2), "2//f/0/");
    EXPECT_EQ(static_cast<int>(GameServicesLeaderboardVariant::FromJson(ZSTR("{}"))->Kind), -1)
        << "a variant read by itself keeps no kind";

    GameServicesAchievement* achievement = GameServicesAchievement::FromJson(ZSTR("{}"));
    EXPECT_EQ(static_cast<int>(achievement->Kind1), -1);
    EXPECT_EQ(static_cast<int>(achievement->Kind2), -1);
    EXPECT_EQ(achievement->Value1 + achievement->Value2 + achievement->TimeMs + achievement->Value64, 0);
    // U turns null into "<null>", so an empty sum proves that each of the three texts is empty and
    // none is null.
    EXPECT_EQ(U(achievement->Id) + U(achievement->Text1) + U(achievement->Description), "");
    EXPECT_FALSE(achievement->ToString()->ToUtf8().empty());

    // The nested records are created even when the JSON leaves them out, so code reading a game
    // can follow Metadata, Player and Contents without null tests. The texts of the metadata
    // become "", whereas the unread player keeps a null name.
    SavedGame* game = SavedGame::FromJson(ZSTR(R"({"savedGameName": "slot"})"));
    EXPECT_EQ(U(game->Name), "slot");
    ASSERT_NE(game->Metadata, nullptr);
    EXPECT_EQ(U(game->Metadata->Text1) + U(game->Metadata->Description) + U(game->Metadata->Text2), "");
    ASSERT_NE(game->Metadata->Player, nullptr) << "an absent player is an unread one, not null";
    EXPECT_EQ(game->Metadata->Player->Name, nullptr);
    ASSERT_NE(game->Contents, nullptr);

    // An array, a bare number, plain text, nothing at all and JSON cut off in the middle: each
    // still returns a player object, but an invalid one whose fields were never filled. That is
    // why Text1 is null here and not "".
    for (const char* text : {"[1]", "7", "not json", "", "{\"name\": \"cut"})
    {
        GameServicesPlayer* player = GameServicesPlayer::FromJson(String::New(text));
        EXPECT_FALSE(player->IsValid()) << text;
        EXPECT_EQ(player->Text1, nullptr);
        EXPECT_EQ(player->Value64, 0);
    }
    EXPECT_TRUE(GameServicesPlayer::FromJson(ZSTR(R"({"name": "Ada"})"))->IsValid());
}

TEST_F(GameServicesTest, ContentsBytesAndTheAchievementList)
{
    SavedGameContents* contents = SavedGameContents::FromJson(ZSTR(R"({"data": ""})"));
    SavedGameContents::Bytes* bytes = nullptr;
    // Empty data counts as readable: the call succeeds with an array of length 0. HasData tells
    // that apart from real content.
    EXPECT_TRUE(contents->TryGetBytes(bytes));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->get_Length(), 0);
    EXPECT_FALSE(contents->HasData());
    SavedGameContents* empty = zelkor::New<SavedGameContents>();
    // The variable still points at the array from the call above, so finding null afterwards
    // proves that the call overwrites it. It reports success even though there is no data.
    EXPECT_TRUE(empty->TryGetBytes(bytes));
    EXPECT_EQ(bytes, nullptr);
    SavedGameContents* text = SavedGameContents::FromJson(ZSTR(R"({"data": "é"})"));
    // One character becomes the two bytes C3 A9, so the length counts bytes and not characters.
    EXPECT_EQ(text->GetBytes()->get_Length(), 2) << "UTF-8 bytes";

    // The cast holds because the text is a JSON array. The null element keeps its place in the
    // result, so positions in both lists still match.
    auto* list = static_cast<JsonList*>(Json::Deserialize(ZSTR(R"([{"achievementId": "a"}, null])")));
    GameServicesAchievement::AchievementList* achievements = GameServicesAchievement::FromList(list);
    ASSERT_EQ(achievements->get_Count(), 2);
    EXPECT_EQ(U(achievements->get_Item(0)->Id), "a");
    EXPECT_EQ(U(achievements->get_Item(1)->Id), "") << "a null element is a default achievement";
}

TEST_F(GameServicesTest, TheFacadeKeepsTheBaseDefaultsAndTheVerboseFlag)
{
    EXPECT_FALSE(M::GetVerboseLogging());
    M::SetVerboseLogging(true);
    // Destroying the object shows that the flag does not live in it; the calls after this have to
    // manage with a new manager.
    fakescene::Destroy(M::ManagerObject.Get());
    EXPECT_TRUE(M::GetVerboseLogging()) << "kept across a new manager object";
    EXPECT_FALSE(M::Operation05());
    EXPECT_FALSE(M::Operation06());
    EXPECT_FALSE(M::GetPlayer()->IsValid());
    // From here on the manager component cannot be added. The facade must still hand out a player
    // object and not null, as its result is used at once.
    fakescene::Get().failAddComponent = true;
    fakescene::Destroy(M::ManagerObject.Get());
    EXPECT_FALSE(M::GetPlayer()->IsValid()) << "without the object too";
}

TEST_F(GameServicesTest, RepliesRaiseTheirEvents)
{
    // The name is passed on in both cases, but the game record only when "opened" is true. Hence
    // "17 s1 f null" and "17 s2 t s2".
    Manager()->OnReply17(ZSTR(R"({"savedGameName": "s1", "opened": false})"));
    Manager()->OnReply17(ZSTR(R"({"savedGameName": "s2", "opened": true})"));
    Manager()->OnReply06(ZSTR(R"({"achievements": []})"));
    Manager()->OnReply10(ZSTR(R"({"leaderboardId": "b"})"));
    // A name that is present but null is accepted and reaches the handler as null, unlike the
    // wrong types in the next test.
    Manager()->OnReply01(ZSTR(R"({"name": null})"));
    // Text cut off in the middle still raises this event, with a metadata object that is not null,
    // and logs no error.
    Manager()->OnReply12(ZSTR("{\"cut"));
    // These three events carry no data, so their text does not matter: three texts times three
    // replies give the nine entries at the end of the list.
    for (const char* any : {"", "not json", "{}"})
    {
        Manager()->OnReply03(String::New(any));
        Manager()->OnReply13(String::New(any));
        Manager()->OnReply14(String::New(any));
    }
    EXPECT_EQ(Heard(), (Lines{"17 s1 f null", "17 s2 t s2", "6 0", "10 b | 0//f/0/ 1//f/0/ 2//f/0/", "1 <null>", "12",
                              "3", "13", "14", "3", "13", "14", "3", "13", "14"}));
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(GameServicesTest, AReplyThatDoesNotReadIsDroppedWithOneErrorLine)
{
    struct Case
    {
        // A pointer to member lets one loop drive handlers of different replies with their own bad
        // text.
        void (M::*handler)(String*);
        const char* text;
    };
    // Each row breaks one demand: a required entry is missing, an entry or a list element has the
    // wrong type, the text is null or its top level is an array, or the JSON is cut off.
    const Case cases[] = {
        {&M::OnReply06, R"({})"},
        {&M::OnReply06, R"({"achievements": {}})"},
        {&M::OnReply06, R"({"achievements": [1]})"},
        {&M::OnReply01, nullptr},
        {&M::OnReply01, "[]"},
        {&M::OnReply01, R"({"name": 3})"},
        {&M::OnReply10, R"({"leaderboard": {}})"},
        {&M::OnReply17, R"({"opened": true})"},
        {&M::OnReply17, "{\"savedGameName\": \"cut"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "<null>");
        (Manager()->*c.handler)(c.text ? String::New(c.text) : nullptr);
        // The list is not cleared between rows, so one stray event fails this row and all rows
        // after it.
        EXPECT_TRUE(Heard().empty());
        EXPECT_EQ(ErrorLines(), 1u);
    }
}

} // namespace
