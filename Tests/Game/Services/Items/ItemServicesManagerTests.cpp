/*
 * Feeds hand-written JSON replies straight to the OnReply handlers of ItemServicesManager and
 * checks what comes out of its events and its log. The fixture binds a lambda to the reply events,
 * and each one turns its arguments into a line of text in one shared list. A test then compares
 * that list and counts the error lines in the captured system log. The last test replaces the
 * static Instance with a recording subclass to see what a static request hands on. Because the
 * manager's events and flags are static, the fixture resets it before and after each test.
 */
#include "Game/Services/Items/ItemServicesManager.h"

#include "Game/Services/Core/DravikLog.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ItemTests
{

// Remembers the second argument of Request3.
class RecordingPlatform final : public Dravik::ItemServicesManager
{
    ZELKOR_CLASS(RecordingPlatform, Dravik::ItemServicesManager)

public:
    // Keeps the pointers it is given without looking at them, so the test can inspect both
    // arguments after the call.
    void Request3Impl(System::String* first, System::String* second) override
    {
        lastFirst = first;
        lastSecond = second;
    }
    System::String* lastFirst;
    System::String* lastSecond;
};

} // namespace ItemTests

ZELKOR_REGISTER_CLASS(ItemTests::RecordingPlatform, "ItemTests", "RecordingPlatform", "ItemTests")
{
    ZELKOR_FIELD(lastFirst, Public);
    ZELKOR_FIELD(lastSecond, Public);
}

namespace
{

using Dravik::ItemServicesItem;
using Dravik::ItemServicesManager;
using System::String;
using Lines = std::vector<std::string>;

// The list is created on the first call and lives until the program ends, so lines would carry
// over from test to test if SetUp did not clear it.
Lines& Heard()
{
    static Lines heard;
    return heard;
}

std::string U(String* text)
{
    // Null becomes the visible text "<null>", which keeps a null string apart from an empty one in
    // the compared lines.
    return text ? text->ToUtf8() : "<null>";
}

class ItemServicesManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        ItemServicesManager::ResetForTests();
        Dravik::DravikLog::ResetForTests();
        DravikPlugins::SetSystemLogEcho(false);
        // ErrorLines reads the entries gathered by this capture, so it has to be on before a test
        // calls a handler.
        DravikPlugins::SetSystemLogCapture(true);
        Heard().clear();
        using M = ItemServicesManager;
        // The handlers are bound after the resets, so whatever those clear, the bindings are in
        // place when the test body starts. Each line starts with the number of its reply, which
        // shows both the event and the order in which it was raised.
        M::Reply2Event = M::ErrorEvent::Create([](String* e, int32_t c)
                                               { Heard().push_back("2 " + U(e) + " " + std::to_string(c)); });
        M::Reply6Event = M::ErrorEvent::Create([](String* e, int32_t c)
                                               { Heard().push_back("6 " + U(e) + " " + std::to_string(c)); });
        M::Reply3Event = M::ListsEvent::Create(
            [](Dravik::ItemServicesInfo::InfoList* infos, ItemServicesItem::ItemList* items)
            {
                // Writes the number of infos, then Text1/Number/State for each item: an item with
                // id "a", number 5 and state 1 adds " a/5/1". The loop dereferences each item, so
                // the list must not contain null.
                std::string line = "3 infos " + std::to_string(infos->get_Count()) + " items";
                for (ItemServicesItem* item : *items)
                    line += " " + U(item->Text1) + "/" + std::to_string(item->Number) + "/" +
                            std::to_string(static_cast<int>(item->State));
                Heard().push_back(line);
            });
        M::Reply5Event =
            M::ItemEvent::Create([](ItemServicesItem* item) { Heard().push_back("5 " + U(item->ToString())); });
        M::Reply7Event = M::TextItemEvent::Create([](String* id, ItemServicesItem* item)
                                                  { Heard().push_back("7 " + U(id) + " " + U(item->Text2)); });
        M::Reply8Event =
            M::NamedErrorEvent::Create([](String* n, String* e, int32_t c)
                                       { Heard().push_back("8 " + U(n) + " " + U(e) + " " + std::to_string(c)); });
        M::Reply9Event = M::SimpleEvent::Create([] { Heard().push_back("9"); });
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        ItemServicesManager::ResetForTests();
    }
    static ItemServicesManager* Manager() { return ItemServicesManager::get_Instance(); }
    // Counts the error lines logged since the last call. Taking the entries also removes them,
    // which is what lets the loop over bad replies expect exactly one per round. A line adds 0 or
    // 1, however often the mark occurs in it.
    static size_t ErrorLines()
    {
        size_t errors = 0;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            errors += line.find("]-Error-") != std::string::npos;
        return errors;
    }
};

TEST_F(ItemServicesManagerTest, RepliesRaiseTheirEventsWithDefaultsForMissingOptionalKeys)
{
    // There is no "code" key here, so the event reports -1; the next reply gives 7 and that value
    // comes through.
    Manager()->OnReply2(ZSTR(R"({"error": "offline"})"));
    Manager()->OnReply6(ZSTR(R"({"error": "busy", "code": 7})"));
    // The null entry is not skipped: it arrives as a default record, written as " /0/-1". The
    // third item lacks number and state and gets the same 0 and -1, but keeps its id "c".
    Manager()->OnReply3(ZSTR(R"({"items": [{"id": "a", "owner": "", "number": 5, "state": 1}, null,
                                          {"id": "c", "owner": ""}], "infos": [{}]})"));
    Manager()->OnReply5(ZSTR(R"({"item": {"id": "x", "kind": "k", "name": "n", "owner": "o", "group": "g"}})"));
    Manager()->OnReply5(ZSTR(R"({"item": 3})")); // no object: a default record
    // The item's "name" value ends up in Text2, which is why the line reads "7 t1 sword".
    Manager()->OnReply7(ZSTR(R"({"id": "t1", "item": {"name": "sword", "owner": "me"}})"));
    // A missing name is read as an empty text, so two spaces stand between the 8 and "denied".
    Manager()->OnReply8(ZSTR(R"({"error": "denied"})"));
    // This reply carries no data, so a null text still raises the event and logs no error.
    Manager()->OnReply9(nullptr);
    EXPECT_EQ(Heard(),
              (Lines{"2 offline -1", "6 busy 7", "3 infos 1 items a/5/1 /0/-1 c/0/-1",
                     "5 [ItemServicesItem k | n | g | 0 | x |  |  | Unknown |  | o]",
                     "5 [ItemServicesItem  |  |  | 0 |  |  |  | Unknown |  | ]", "7 t1 sword", "8  denied -1", "9"}));
    EXPECT_EQ(ErrorLines(), 0u);
}

TEST_F(ItemServicesManagerTest, AReplyTheStepsCannotReadIsDroppedWithOneErrorLine)
{
    struct Case
    {
        // A pointer to member lets one table drive handlers that share the same signature.
        void (ItemServicesManager::*handler)(String*);
        const char* text;
    };
    // These cases mark the border with the accepted replies above. A null list entry is fine but
    // the number 1 is refused, and an "item" of 3 gives a default record while a missing "item"
    // key is an error. An item object without an "owner" is refused too, although an empty owner
    // is accepted.
    const Case cases[] = {
        {&ItemServicesManager::OnReply2, nullptr},
        {&ItemServicesManager::OnReply2, ""},
        {&ItemServicesManager::OnReply2, "[1]"},
        {&ItemServicesManager::OnReply2, R"({"code": 3})"},
        {&ItemServicesManager::OnReply4, R"({"error": 3})"},
        {&ItemServicesManager::OnReply3, R"({"items": []})"},
        {&ItemServicesManager::OnReply3, R"({"items": {}, "infos": []})"},
        {&ItemServicesManager::OnReply3, R"({"items": [1], "infos": []})"},
        {&ItemServicesManager::OnReply3, R"({"items": [{"id": "no owner"}], "infos": []})"},
        {&ItemServicesManager::OnReply5, R"({"other": {}})"},
        {&ItemServicesManager::OnReply5, R"({"item": {"id": "no owner"}})"},
        {&ItemServicesManager::OnReply7, R"({"id": 1, "item": {}})"},
        {&ItemServicesManager::OnReply7, R"({"id": "t"})"},
        {&ItemServicesManager::OnReply8, R"({"name": "n"})"},
        {&ItemServicesManager::OnReply8, "{\"error\": \"cut"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text ? c.text : "<null>");
        (Manager()->*c.handler)(c.text ? String::New(c.text) : nullptr);
        // The list is not cleared between rounds, so an event raised by one case also fails the
        // ones after it.
        EXPECT_TRUE(Heard().empty());
        EXPECT_EQ(ErrorLines(), 1u);
    }
}

TEST_F(ItemServicesManagerTest, TheFacadeForwardsAndKeepsTheVerboseFlag)
{
    EXPECT_TRUE(ItemServicesManager::GetVerboseLogging());
    ItemServicesManager::SetVerboseLogging(false);
    EXPECT_FALSE(ItemServicesManager::GetVerboseLogging());
    EXPECT_FALSE(ItemServicesManager::Query1());

    ItemServicesManager::ResetForTests();
    auto* platform = zelkor::New<OrvexEngine::GameObject>(ZSTR("items"))->AddComponent<ItemTests::RecordingPlatform>();
    // Set after the reset, so the static call below reaches this component and its override.
    ItemServicesManager::Instance = platform;
    ItemServicesManager::Request3(ZSTR("only"));
    EXPECT_EQ(U(platform->lastFirst), "only");
    EXPECT_EQ(U(platform->lastSecond), "");
}

} // namespace
