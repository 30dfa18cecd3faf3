// The numbered error messages: the table read from its text resource and the
// popups that show a code's message through the registry's UI manager.
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Tests/Game/Support/GameWorld.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using Quenmoor::ErrorPopup;
using System::String;

namespace
{

// Checks the numbered message table and the popups built on it, through the static functions of
// ErrorPopup. Text reaches the table either directly through ReadMessages or as a fake text
// resource that LoadMessages picks up; lookups then go through Message. The popup tests read back
// what the UI manager recorded in the screens journal, so they have to install the error UI and
// clear that journal before showing anything. The table is static state that successive reads add
// to.
class ErrorMessageTableTest : public gameworld::GameTest
{
protected:
    void AddTable(const std::string& text)
    {
        fakehierarchy::AddResource(ErrorPopup::kMessageResourceName,
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(text.begin(), text.end())));
    }
    static std::string Message(int32_t code)
    {
        String* message = ErrorPopup::FindMessage(code);
        return message ? message->ToUtf8() : "<none>";
    }
    // The shared prefix matches both ShowErrorPopup and ShowErrorNotice, so one list keeps the
    // order in which popups and notices appeared.
    static std::vector<std::string> Shown() { return Quenmoor::ScreensOneJournal().With("GameUIManager.ShowError"); }
};

TEST_F(ErrorMessageTableTest, ReadingStopsAtTheFirstEmptyLineWhateverTheLineEnds)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t count;
    };
    // A carriage return followed by a line feed has to count as one line end. Taken as two,
    // "1|a\r\n2|b" would have an empty line after the first message and reading would stop at a
    // count of 1, not 2.
    const Case cases[] = {
        {"line feeds", "1|a\n2|b\n\n3|c\n", 2},    {"carriage returns", "1|a\r2|b\r\r3|c", 2},
        {"both", "1|a\r\n2|b\r\n\r\n3|c", 2},      {"an empty first line", "\n1|a", 0},
        {"no empty line", "1|a\r\n2|b\r\n3|c", 3},
    };
    for (const Case& c : cases)
    {
        // Reading adds to what is there, so without this reset a case would also count the codes
        // left by the case before it.
        ErrorPopup::ResetForTests();
        ErrorPopup::ReadMessages(String::New(c.text));
        EXPECT_EQ(ErrorPopup::MessageCount(), c.count) << c.name;
        EXPECT_EQ(Message(3), c.count == 3 ? "c" : "<none>") << c.name;
    }
}

TEST_F(ErrorMessageTableTest, OnlyLinesOfACodeAndAMessageAreKeptAndALaterLineForACodeWins)
{
    // A kept line has one separator with a whole 32-bit number before it. Spaces around the number
    // and a single sign are accepted, while 99999999999 is above 2147483647 and is dropped. The
    // two characters \n inside a message become a real line break.
    ErrorPopup::ReadMessages(String::New("5001|first\n"
                                         "7|a|b\n"
                                         "8 no separator\n"
                                         "x|not a code\n"
                                         "99999999999|too big\n"
                                         "  -12 |signed\n"
                                         "+13|plus\n"
                                         "+-14|two signs\n"
                                         "|no code\n"
                                         "15|\n"
                                         "16|two\\nlines\n"
                                         "5001|second\n"));
    EXPECT_EQ(Message(5001), "second");
    EXPECT_EQ(Message(7), "<none>");
    EXPECT_EQ(Message(8), "<none>");
    EXPECT_EQ(Message(-12), "signed");
    EXPECT_EQ(Message(13), "plus");
    EXPECT_EQ(Message(-14), "<none>");
    EXPECT_EQ(Message(15), "");
    EXPECT_EQ(Message(16), "two\nlines");
    // The five are 5001, -12, 13, 15 and 16; the second line for 5001 replaces the first without
    // adding to the count.
    EXPECT_EQ(ErrorPopup::MessageCount(), 5);
}

TEST_F(ErrorMessageTableTest, LoadingReadsTheResourceAddsToTheTableAndAMissingResourceChangesNothing)
{
    ErrorPopup::LoadMessages();
    EXPECT_EQ(ErrorPopup::MessageCount(), 0);
    AddTable("1|one\n2|two");
    ErrorPopup::LoadMessages();
    AddTable("2|again\n3|three");
    // The second table has no code 1, yet "one" is still found below: a load merges by code,
    // replacing 2 and adding 3, and does not start from an empty table.
    ErrorPopup::LoadMessages();
    AddTable("");
    ErrorPopup::LoadMessages();
    EXPECT_EQ(Message(1), "one");
    EXPECT_EQ(Message(2), "again");
    EXPECT_EQ(Message(3), "three");
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(ErrorMessageTableTest, ThePopupsShowTheCodeBeforeItsMessageAndTheArgumentInsideIt)
{
    gameworld::InstallErrorUi();
    // Installing the UI may leave entries of its own, and the comparison below is with the
    // complete list of errors shown.
    Quenmoor::ScreensOneJournal().Clear();
    ErrorPopup::ReadMessages(String::New("2108|{0} is not here.\n5001|No connection.\n"));
    ErrorPopup::ShowForCode(5001);
    ErrorPopup::ShowForCodeWithArgument(2108, String::New("The harbour"));
    ErrorPopup::ShowNoticeForCode(5001);
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"GameUIManager.ShowErrorPopup Error: Error 5001: No connection.",
                                        "GameUIManager.ShowErrorPopup Error: Error 2108: The harbour is not here.",
                                        "GameUIManager.ShowErrorNotice Error: Error 5001: No connection."}));
}

TEST_F(ErrorMessageTableTest, AMissingCodeOrAPlaceholderThatDoesNotFitShowsTheGenericTextInsteadOfFailing)
{
    gameworld::InstallErrorUi();
    Quenmoor::ScreensOneJournal().Clear();
    // With a single argument just {0} can be filled, so {1} and the unclosed {0 both fall back to
    // the generic text. Doubled braces are literal ones, and a null argument fills {0} with
    // nothing, which leaves "{literal} " with its trailing space.
    ErrorPopup::ReadMessages(String::New("1|needs {1}\n2|broken {0\n3|{{literal}} {0}\n"));
    const std::string generic = ErrorPopup::kGenericMessage;
    ErrorPopup::ShowForCode(4);
    ErrorPopup::ShowForCodeWithArgument(1, String::New("x"));
    ErrorPopup::ShowForCodeWithArgument(2, String::New("x"));
    ErrorPopup::ShowForCodeWithArgument(3, nullptr);
    ErrorPopup::ShowNoticeForCode(4);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"GameUIManager.ShowErrorPopup Error: Error 4: " + generic,
                                                 "GameUIManager.ShowErrorPopup Error: Error 1: " + generic,
                                                 "GameUIManager.ShowErrorPopup Error: Error 2: " + generic,
                                                 "GameUIManager.ShowErrorPopup Error: Error 3: {literal} ",
                                                 "GameUIManager.ShowErrorNotice Error: Error 4: " + generic}));
}

TEST_F(ErrorMessageTableTest, WithoutAUIManagerNothingIsShown)
{
    // No error UI is installed in this test, so both calls must return quietly without a manager
    // to hand the message to.
    ErrorPopup::ShowForCode(5001);
    ErrorPopup::ShowNoticeForCode(5001);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(ErrorMessageTableTest, TheShippedTableHasAMessageForEveryCodeTheGamePasses)
{
    std::ifstream in(std::string(ORVEX_GAME_CONTENT) + "/text/" + ErrorPopup::kMessageResourceName + ".txt");
    // Stops here if the file cannot be opened; otherwise every code below would be reported as
    // missing and hide the real cause.
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    ErrorPopup::ReadMessages(String::New(text.str()));
    // A code newly passed by the game belongs in this list as well as in the shipped table, since
    // the test looks up just these numbers.
    const int32_t codes[] = {1001, 1003, 1004, 1101, 1102, 1103, 1104, 1105, 2001, 2002, 2003, 2105, 2107,
                             2108, 2201, 3001, 3002, 3101, 3201, 4001, 4003, 5001, 6001, 6002, 7001, 8001};
    for (int32_t code : codes)
        EXPECT_NE(Message(code), "<none>") << code;
    // Code 2108 is shown with an argument, which would be lost if the shipped text had no {0} to
    // put it in.
    EXPECT_NE(Message(2108).find("{0}"), std::string::npos);
}

} // namespace
