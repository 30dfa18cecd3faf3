/*
 * Drives the alert, overlay, rate app, badge, report, trigger, request and locale services, with
 * the fake scene in place of the engine and a journal in place of real system UI. A call runs from
 * the service through the plug-in into the journal, and an alert's reply comes back through the
 * reply sink or by calling DismissAlert directly. The handlers all write to s_Calls, so a single
 * comparison checks which were called, with what and in which order. Scene, services and UI are
 * reset before each test, since services hold static instances and handler lists.
 */
#include "Game/Services/Platform/LocaleInfo.h"
#include "Game/Services/Platform/PlatformBindings.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Services/Platform/PluginMessage.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::String;

// Null stays null, so the case tables can tell a missing script string from an empty one.
String* S(const char* text)
{
    return text ? String::New(text) : nullptr;
}

// A null string gets a visible marker, so it cannot pass for empty text in a comparison.
std::string U(String* text)
{
    return text ? text->ToUtf8() : std::string("<null>");
}

// What the alert's handlers saw, one line each.
std::vector<std::string> s_Calls;

void OnDismissed(int32_t index, String* text)
{
    // The space after the index is written even when the text is empty, so index 0 without text
    // reads "dismissed 0 " in the expected lists.
    s_Calls.push_back("dismissed " + std::to_string(index) + " " + U(text));
}
void OnFirst(String* text)
{
    s_Calls.push_back("first " + U(text));
}
void OnSecond(String* text)
{
    s_Calls.push_back("second " + U(text));
}
void OnThird(String* text)
{
    s_Calls.push_back("third " + U(text));
}
void OnReply(int32_t code, String* a, String* b)
{
    // The brackets keep an empty first text visible, as in "reply -1 [] ...".
    s_Calls.push_back("reply " + std::to_string(code) + " [" + U(a) + "] " + U(b));
}
void OnLocaleChanged()
{
    s_Calls.push_back("locale changed");
}

class PlatformServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        ResetPlatformServicesForTests();
        systemui::Reset();
        s_Calls.clear();
        // Log lines go into the captured entries, where tests can count them, and not to the
        // output.
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        // A test's sink may refer to variables local to that test, so it must not stay installed
        // after the test ends.
        DravikPlugins::SetReplySink(nullptr);
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
        // The environment belongs to the whole process, so a locale left here would reach later
        // tests.
        unsetenv("ORVEX_LOCALE");
    }

    // Puts one distinct handler on each of the four lists, so every line in s_Calls names the list
    // it came from.
    static void ListenToAlert()
    {
        OSAlertService::add_AlertDismissed(OSAlertService::DismissedCallback::Bind(&OnDismissed));
        OSAlertService::add_FirstButtonChosen(OSAlertService::ButtonCallback::Bind(&OnFirst));
        OSAlertService::add_SecondButtonChosen(OSAlertService::ButtonCallback::Bind(&OnSecond));
        OSAlertService::add_ThirdButtonChosen(OSAlertService::ButtonCallback::Bind(&OnThird));
    }
};

TEST_F(PlatformServicesTest, SplitKeepsEmptyParts)
{
    // Null gives null, while empty text gives one empty part. In general n separators make n + 1
    // parts, and an unfinished separator such as "a<!--!" is plain text.
    EXPECT_EQ(PluginMessage::Split(nullptr), nullptr);
    struct Case
    {
        const char* message;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", {""}},           {"1<!--!>OK", {"1", "OK"}}, {"a<!--!><!--!>b", {"a", "", "b"}},
        {"<!--!>", {"", ""}}, {"a<!--!", {"a<!--!"}},
    };
    for (const Case& c : cases)
    {
        System::Array<String*>* parts = PluginMessage::Split(S(c.message));
        // Stops the test here on null, because the loop below dereferences the array.
        ASSERT_NE(parts, nullptr);
        std::vector<std::string> got;
        for (int32_t i = 0; i < parts->Length(); ++i)
            got.push_back(U((*parts)[i]));
        EXPECT_EQ(got, c.parts) << c.message;
    }
}

TEST_F(PlatformServicesTest, DismissAlertCallsTheListsOfTheChosenButton)
{
    ListenToAlert();
    OSAlertService* alert = OSAlertService::GetInstance();
    ASSERT_NE(alert, nullptr);
    // The plug-in addresses its reply to the game object by this name, so a rename would cut the
    // alert off from its answer.
    EXPECT_EQ(fakescene::Get().gameObjectNames, std::vector<std::string>{"DravikOSAlertManager"});
    struct Case
    {
        const char* message;
        std::vector<std::string> calls;
    };
    // The index before the separator picks the list: 0, 1 and 2 reach the first, second and third
    // button after the general handler, while 3 and -1 reach the general one alone. Missing text
    // arrives empty and parts after the second are ignored. If the index is no number or does not
    // fit 32 bits, as 99999999999 does not, nobody is called.
    const Case cases[] = {
        {"1<!--!>OK", {"dismissed 1 OK", "second OK"}},
        {"0<!--!>Yes", {"dismissed 0 Yes", "first Yes"}},
        {"2<!--!>Later<!--!>extra", {"dismissed 2 Later", "third Later"}},
        {"0", {"dismissed 0 ", "first "}},
        {"3<!--!>More", {"dismissed 3 More"}},
        {"-1<!--!>No", {"dismissed -1 No"}},
        {"x", {}},
        {"<!--!>OK", {}},
        {"99999999999<!--!>OK", {}},
        {"", {}},
    };
    for (const Case& c : cases)
    {
        s_Calls.clear();
        alert->DismissAlert(S(c.message));
        EXPECT_EQ(s_Calls, c.calls) << c.message;
    }
    s_Calls.clear();
    alert->DismissAlert(nullptr);
    EXPECT_TRUE(s_Calls.empty());
    // Removing a handler takes it off.
    OSAlertService::remove_SecondButtonChosen(OSAlertService::ButtonCallback::Bind(&OnSecond));
    // The removal was given a newly bound callback, so binding the same function again is enough
    // to take a handler off.
    alert->DismissAlert(S("1<!--!>OK"));
    EXPECT_EQ(s_Calls, std::vector<std::string>{"dismissed 1 OK"});
}

TEST_F(PlatformServicesTest, AlertShowsThroughThePlugInAndItsReplyComesBack)
{
    ListenToAlert();
    std::vector<std::string> replies;
    // Stands in for the way back from the plug-in to the script. Each reply is recorded first and
    // then forwarded if it is meant for the alert.
    DravikPlugins::SetReplySink(
        [&replies](const std::string& object, const std::string& method, const std::string& argument)
        {
            replies.push_back(object + " " + method + " " + argument);
            // What the send-message queue does a frame later.
            if (object == "DravikOSAlertManager" && method == "DismissAlert")
                OSAlertService::instance->DismissAlert(String::New(argument.c_str()));
        });
    auto* buttons = System::Collections::Generic::List<String*>::New();
    buttons->Add(S("Cancel"));
    buttons->Add(S("OK"));
    OSAlertService::Show(S("Title"), S("Message"), buttons);
    EXPECT_EQ(systemui::TakeJournal(),
              std::vector<std::string>{"Alert.Show title=Title message=Message buttons=Cancel|OK"});
    EXPECT_EQ(systemui::OpenAlertButtons(), (std::vector<std::string>{"Cancel", "OK"}));
    // Two buttons have indices 0 and 1, so 2 is refused and the alert stays open for the next
    // pick.
    EXPECT_FALSE(systemui::PickAlertButton(2));
    // The whole way back runs inside this call: the plug-in sends "1<!--!>OK", the sink hands it
    // to DismissAlert, and the handlers have run before it returns.
    ASSERT_TRUE(systemui::PickAlertButton(1));
    EXPECT_EQ(replies, std::vector<std::string>{"DravikOSAlertManager DismissAlert 1<!--!>OK"});
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"dismissed 1 OK", "second OK"}));
    EXPECT_FALSE(systemui::IsAlertOpen());
}

TEST_F(PlatformServicesTest, OverlayRateAppAndBadgeReachThePlugIns)
{
    // The first flag shows up as "animated" in the journal, true as 1 here and false as 0 in the
    // next call; the second flag leaves no trace there. Without an alpha argument the overlay gets
    // 0.35.
    ActivityViewService::Show(S("Wait"), S("Loading"), true, false);
    ActivityViewService::ShowWithAlpha(S("Wait"), S("Saving"), 0.5f, false, true);
    ActivityViewService::Hide(true);
    RateAppService::AskForReviewNow(S("Rate"), S("Please"), S("123"));
    RateAppService::AskForReview(10, 48, S("Rate"), S("Please"), S("123"));
    // The alphas are formatted with to_string because the journal writes six decimals, such as
    // 0.500000.
    EXPECT_EQ(systemui::TakeJournal(),
              (std::vector<std::string>{
                  "ActivityOverlay.Show title=Wait message=Loading alpha=" + std::to_string(0.35f) + " animated=1",
                  "ActivityOverlay.Show title=Wait message=Saving alpha=" + std::to_string(0.5f) + " animated=0",
                  "ActivityOverlay.Hide animated=1",
                  // The direct ask shows the prompt; the threshold ask only counts.
                  "Alert.Show title=Rate message=Please buttons=Don't Ask Again|Yes, rate it!|Remind Me Later",
              }));
    // The rate prompt is still open at this point. Clearing it lets the later IsAlertOpen check
    // speak for the other platform alone.
    systemui::Reset();
    systemui::SetBadgeNumber(4);
    EXPECT_EQ(NotificationSettingsService::GetBadgeNumber(), 4);
    NotificationSettingsService::CheckBadgeSetting(0);
    EXPECT_EQ(systemui::TakeJournal(), std::vector<std::string>{"Badge.Check value=0"});
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 2); // overlay, rate app; the badge front is no component

    // Another platform: the rate-app and badge bindings do nothing.
    fakescene::Get().platform = 11;
    // The services already exist from the calls above, so this also shows that the platform is
    // looked at on each call and not just at creation.
    RateAppService::AskForReviewNow(S("Rate"), S("Please"), S("123"));
    EXPECT_FALSE(systemui::IsAlertOpen());
    // The system UI still holds 4; the 0 comes from the binding declining to ask.
    EXPECT_EQ(NotificationSettingsService::GetBadgeNumber(), 0);
    NotificationSettingsService::CheckBadgeSetting(0);
    EXPECT_TRUE(systemui::TakeJournal().empty());
}

TEST_F(PlatformServicesTest, FrontsWithoutAnImplementation)
{
    TextReportService::Report(S("a report"), true);
    TextReportService::Report(S("another"), true);
    PlatformTriggerService::Trigger();
    // Taking the entries also empties the capture, so the counts further down belong to the
    // request service alone.
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("-Error-"), std::string::npos);

    // The request service: logged creation, no answer from the generic class,
    // the unavailable answer at once without an instance.
    ReplyRequestService::Request(1, 2, ReplyRequestService::ReplyCallback::Bind(&OnReply));
    // Creation succeeded, so the request went to the generic class, which leaves the callback
    // unused.
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(DravikPlugins::TakeSystemLogEntries().size(), 2u);
    ReplyRequestService::set_Enabled(true);
    EXPECT_TRUE(ReplyRequestService::get_Enabled());
    ReplyRequestService::DestroyInstance();
    EXPECT_TRUE(DravikPlugins::TakeSystemLogEntries().empty());
    EXPECT_TRUE(ReplyRequestService::instanceObject == nullptr);
    // The instance was just destroyed and a new component cannot be added, so the requests below
    // find no instance. Each answers within the call itself, with code -1 and an empty first text.
    fakescene::Get().failAddComponent = true;
    ReplyRequestService::Request(1, 2, ReplyRequestService::ReplyCallback::Bind(&OnReply));
    ReplyRequestService::RequestWithOption(1, 2, 3, ReplyRequestService::ReplyCallback::Bind(&OnReply));
    // A null callback is accepted even on this failing path: three requests, two answers.
    ReplyRequestService::Request(1, 2, nullptr);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"reply -1 [] The request service is not available",
                                                 "reply -1 [] The request service is not available"}));
}

TEST_F(PlatformServicesTest, LocaleFromThePlugInIsKeptUntilRefreshed)
{
    setenv("ORVEX_LOCALE", "de_AT", 1);
    LocaleService::add_LocaleChanged(LocaleService::ChangedCallback::Bind(&OnLocaleChanged));
    LocaleInfo* first = LocaleService::GetLocaleInfo(false);
    ASSERT_NE(first, nullptr);
    // The setting is split at the underscore: "de_AT" gives "AT" as code1, "de" as code2 and the
    // whole text as code3.
    EXPECT_EQ(U(first->code1), "AT");
    EXPECT_EQ(U(first->code2), "de");
    EXPECT_EQ(U(first->code3), "de_AT");
    // The same object comes back and no second change is announced, as the single entry below
    // confirms.
    EXPECT_EQ(LocaleService::GetLocaleInfo(false), first);
    EXPECT_EQ(s_Calls, std::vector<std::string>{"locale changed"});
    setenv("ORVEX_LOCALE", "fr_FR", 1);
    // Passing true reads the setting again, builds a new object and announces the change, so a
    // pointer kept from before still describes the old locale.
    LocaleInfo* refreshed = LocaleService::GetLocaleInfo(true);
    EXPECT_NE(refreshed, first);
    EXPECT_EQ(U(refreshed->code1), "FR");
    EXPECT_EQ(s_Calls.size(), 2u);
    // A setting with odd characters still gives a text that parses.
    setenv("ORVEX_LOCALE", "\"x\\y\"", 1);
    LocaleInfo* odd = LocaleService::GetLocaleInfo(true);
    ASSERT_NE(odd, nullptr);
    // The two quotes and the backslash are dropped, which leaves "xy".
    EXPECT_EQ(U(odd->code3), "xy");
}

TEST_F(PlatformServicesTest, LocaleMatchingAndItsDictionary)
{
    auto make = [](const char* c1, const char* c2, const char* c3)
    {
        LocaleInfo* info = zelkor::New<LocaleInfo>();
        info->code1 = S(c1);
        info->code2 = S(c2);
        info->code3 = S(c3);
        return info;
    };
    LocaleInfo* device = make("GB", "en", "en_GB");
    // With nothing to compare against, an all-empty rule matches in the loose mode and fails in
    // the strict one.
    EXPECT_TRUE(make("", "", "")->Matches(nullptr, false));
    EXPECT_FALSE(make("", "", "")->Matches(nullptr, true));
    struct Case
    {
        LocaleInfo* rule;
        bool strict;
        bool matches;
    };
    // In the loose mode an empty or null code in the rule fits anything, and a filled one must be
    // equal apart from case. The strict mode compares all three codes, so the rule with an empty
    // code1 fails against "GB" although its other two codes agree.
    const Case cases[] = {
        {make("", "EN", ""), false, true},      {make("", "fr", ""), false, false},
        {make("", "", ""), false, true},        {make("gb", "EN", "EN_gb"), true, true},
        {make("", "en", "en_GB"), true, false}, {make(nullptr, "en", "en_GB"), false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rule->Matches(device, c.strict), c.matches)
            << U(c.rule->code1) << "/" << U(c.rule->code2) << "/" << c.strict;
    // Strict comparison takes null and empty as equal, in line with AreEqual below.
    EXPECT_TRUE(make("", "", "")->Matches(make("", nullptr, ""), true));
    EXPECT_TRUE(LocaleInfo::AreEqual(nullptr, S("")));
    EXPECT_FALSE(LocaleInfo::AreEqual(S("a"), nullptr));

    JsonObject* one = make("", "en", "")->ToDictionary();
    // Empty codes are left out of the dictionary, so just code2 is stored; the absent ones come
    // back as empty text.
    EXPECT_EQ(one->Count(), 1);
    LocaleInfo* back = zelkor::New<LocaleInfo>(one);
    EXPECT_EQ(U(back->code1), "");
    EXPECT_EQ(U(back->code2), "en");
    EXPECT_EQ(U(back->code3), "");
    // Present but no text: null; absent: empty; bad text: all empty.
    LocaleInfo* typed = zelkor::New<LocaleInfo>(S("{\"Cc\":5,\"La\":\"it\"}"));
    // "Cc" feeds code1 and "La" feeds code2. The number 5 is not turned into text.
    EXPECT_EQ(typed->code1, nullptr);
    EXPECT_EQ(U(typed->code2), "it");
    EXPECT_EQ(U(typed->code3), "");
    // The texts are malformed, an array, a bare string and an object without its closing brace.
    // The last one shows that a "GB" read before the break does not end up in code1.
    for (const char* text : {"{not json", "[1,2]", "\"text\"", "{\"Cc\":\"GB\""})
    {
        LocaleInfo* broken = zelkor::New<LocaleInfo>(S(text));
        EXPECT_EQ(U(broken->code1), "") << text;
        EXPECT_EQ(U(broken->code2), "") << text;
    }
    // Unlike bad text, a null dictionary is not treated as empty but throws.
    EXPECT_THROW(zelkor::New<LocaleInfo>()->FromDictionary(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
