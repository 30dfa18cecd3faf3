/*
 * Follows local notifications from the request to the event the game receives, with the platform's
 * scheduled and received lists standing in for a device. Schedule checks a request and places it
 * in the scheduled list, opening it there makes it a received one, and HandleLaunchNotification
 * reads the received list and raises NotificationReceived. Tests can also put a raw payload into
 * the received list and skip scheduling. Both the manager and the platform lists keep static
 * state, so the fixture resets them before and after each test. Refusals and oddities are checked
 * through the captured system log.
 */
#include "Game/Services/Core/Json.h"
#include "Game/Services/Notifications/LocalNotifications.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/LocalNotifications.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::DateTime;
using System::DateTimeKind;
using System::String;

// A zone offset in ticks, the unit in which the test clock reports its offset.
constexpr int64_t kTwoHours = 2 * System::TimeSpan::kTicksPerHour;

String* S(const char* text)
{
    return String::New(text);
}

std::vector<ReceivedNotification*> s_Received;
int32_t s_Raised = 0;
// Stores the pointer even when it is null. That way a test can tell an event raised with null,
// which leaves one null entry, from an event that was not raised at all.
void OnReceived(ReceivedNotification* notification)
{
    ++s_Raised;
    s_Received.push_back(notification);
}

int32_t s_Asked = 0;
void OnAsked()
{
    ++s_Asked;
}

class LocalNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        LocalNotifications::ResetForTests();
        OSResetLocalNotifications();
        OSSetLocalNotificationClockStart(0);
        s_Received.clear();
        s_Raised = 0;
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        // Undoes the fixed clock one of the tests installs. Doing it here means the real clock
        // returns even when that test stops early at a failed check.
        DateTime::SetClock(nullptr, nullptr);
        LocalNotifications::ResetForTests();
        OSResetLocalNotifications();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }

    // Hands over the captured entries and empties the store, so a second call sees only what was
    // logged in between.
    static std::vector<std::string> Lines() { return DravikPlugins::TakeSystemLogEntries(); }

    // Builds a new request on each call, due on 1 January 2030 at 08:00 UTC, so a test can spoil
    // one field without touching another case. Schedule accepts it only if the given kind was
    // allowed first.
    static LocalNotificationRequest* Valid(int32_t kind)
    {
        return LocalNotificationRequest::CreateUtc(DateTime::Make(2030, 1, 1, 8, 0, 0), S("Come back"), kind, S("tag"));
    }

    // Delivers one platform notification carrying the request's payload text.
    static void Deliver(const std::string& payload, const char* body = "b")
    {
        OSLocalNotification notification;
        // The platform record holds presence flags beside its values, so each flag is set together
        // with the value it announces.
        notification.hasAlertBody = true;
        notification.alertBody = body;
        notification.hasUserInfo = true;
        notification.userInfo = OSNotificationValue::Dictionary();
        // The payload goes in as one plain string under the key the manager looks up. It is not
        // parsed here, which is how broken JSON can be delivered as well.
        notification.userInfo.AddEntry(OSNotificationValue::String(LocalNotifications::PayloadKey()->ToUtf8()),
                                       OSNotificationValue::String(payload));
        OSReceiveLocalNotification(notification);
    }

    // As a member it is built before SetUp runs and destroyed after TearDown, so the temporary
    // root covers the whole test.
    TemporaryDataRoot root;
};

TEST_F(LocalNotificationsTest, ScheduleRefusesWhatCannotBeShownWithOneErrorLineEach)
{
    LocalNotifications::AllowKind(0);
    LocalNotifications::AllowKind(0);
    // Allowing the same kind twice leaves one entry, so the list behaves as a set.
    EXPECT_EQ(LocalNotifications::allowedKinds->get_Count(), 1);
    // A new request starts with kind -1. That is not among the allowed kinds, so a request whose
    // kind was never set is refused, as the third case shows.
    EXPECT_EQ(zelkor::New<LocalNotificationRequest>()->Kind, -1);

    // This request and the next use the allowed kind 0, so they get past the kind check and fail
    // on the one field that was spoiled.
    auto* unset = Valid(0);
    unset->FireDateUtc = DateTime::MinValue();
    auto* silent = Valid(0);
    silent->Body = String::Empty();
    struct Case
    {
        LocalNotificationRequest* request;
        const char* line;
    };
    const Case cases[] = {
        {nullptr, "no request"},
        {Valid(1), "kind 1 is not allowed"},
        {zelkor::New<LocalNotificationRequest>(), "kind -1 is not allowed"},
        {unset, "no fire date for \"Come back\""},
        {silent, "no alert text"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(LocalNotifications::Schedule(c.request)) << c.line;
        // Taking the lines in each round makes the count of one apply to this request alone.
        const std::vector<std::string> lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
}

TEST_F(LocalNotificationsTest, TheDeviceSchedulesTheRequestWithItsJsonAndRepeatUnit)
{
    LocalNotifications::AllowKind(1);
    struct Case
    {
        int32_t repeat;
        int32_t unit;
    };
    // Pairs a request's Repeat with the interval the platform receives. The values 1, 3, 4 and 6
    // become 64, 16, 256 and 4, while 0, -1 and 7 become 0 and the request is still scheduled.
    const Case cases[] = {{0, 0}, {7, 0}, {-1, 0}, {1, 64}, {3, 16}, {4, 256}, {6, 4}};
    for (const Case& c : cases)
    {
        // Both lists are emptied at the start of a round, so the count of one and index 0 below
        // refer to this round's request. Nothing is cleared at the end, which leaves the last
        // notification for the launch check after the loop.
        OSCancelAllLocalNotifications();
        OSClearReceivedLocalNotifications();
        LocalNotificationRequest* request = Valid(1);
        request->Repeat = c.repeat;
        request->BadgeNumber = 3;
        request->UserInfo->set_Item(S("offer"), S("gems"));
        ASSERT_TRUE(LocalNotifications::Schedule(request));
        ASSERT_EQ(OSScheduledLocalNotificationCount(), 1);
        // Opening it shows what the platform was handed.
        ASSERT_TRUE(OSOpenScheduledLocalNotification());
        const OSLocalNotification* shown = OSReceivedLocalNotification(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->alertBody, "Come back");
        EXPECT_EQ(shown->repeatInterval, c.unit) << c.repeat;
        EXPECT_EQ(shown->badgeNumber, 3);
        // The platform wants seconds from its reference date as a double. A tick is 100
        // nanoseconds, so dividing the difference by 1e7 gives seconds: one hour of 36,000,000,000
        // ticks becomes 3600.
        const double expected = (DateTime::Make(2030, 1, 1, 8, 0, 0).get_Ticks() -
                                 OrvexEngine::iOS::LocalNotification::m_NSReferenceDateTicks) /
                                1e7;
        EXPECT_DOUBLE_EQ(shown->fireDate, expected);
    }
    // The last one comes back as the launch notification, with its texts.
    LocalNotifications::NotificationReceived = LocalNotifications::ReceivedHandler::Bind(&OnReceived);
    LocalNotifications::HandleLaunchNotification();
    ASSERT_EQ(s_Received.size(), 1u);
    ReceivedNotification* received = s_Received[0];
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->Body->ToUtf8(), "Come back");
    EXPECT_EQ(received->Tag->ToUtf8(), "tag");
    EXPECT_EQ(received->Kind, 1);
    // The request was never given a Name, so the default one arrives.
    EXPECT_EQ(received->Name, LocalNotifications::DefaultName());
    EXPECT_EQ(received->UserInfo->get_Item(S("offer"))->ToUtf8(), "gems");
}

TEST_F(LocalNotificationsTest, CreateTakesLocalTimeAndCreateUtcTakesUtc)
{
    // Fixes the current time and returns a two hour offset for any instant, so the results do not
    // depend on the zone of the machine. Local 08:00 is then 06:00 UTC.
    DateTime::SetClock([] { return DateTime::Make(2026, 6, 1).get_Ticks(); }, [](int64_t) { return kTwoHours; });
    const DateTime eight = DateTime::Make(2026, 6, 10, 8, 0, 0);
    LocalNotificationRequest* local = LocalNotificationRequest::Create(eight, S("x"), 0, S("t"));
    EXPECT_EQ(local->FireDateUtc.get_Hour(), 6);
    EXPECT_EQ(local->FireDateUtc.get_Kind(), DateTimeKind::Utc);
    // The same date goes in as for Create, but here it is taken as UTC already, so the hour stays
    // 8.
    LocalNotificationRequest* utc = LocalNotificationRequest::CreateUtc(eight, S("x"), 0, S("t"));
    EXPECT_EQ(utc->FireDateUtc.get_Hour(), 8);
    EXPECT_EQ(utc->FireDateUtc.get_Kind(), DateTimeKind::Utc);
    // A local date given as UTC is converted all the same.
    utc->SetFireDateUtc(DateTime::SpecifyKind(eight, DateTimeKind::Local));
    EXPECT_EQ(utc->FireDateUtc.get_Hour(), 6);

    // The JSON keeps the UTC instant whatever the zone.
    local->Name = S("daily");
    local->UserInfo->set_Item(S("k"), S("v"));
    auto* read = zelkor::New<LocalNotificationRequest>();
    // Goes through real JSON text instead of passing the dictionary across, so the date has to
    // survive being written and parsed.
    read->FromJson(Json::DeserializeDictionary(Json::Serialize(local->ToJson(), false)));
    EXPECT_EQ(read->FireDateUtc.get_Ticks(), local->FireDateUtc.get_Ticks());
    EXPECT_EQ(read->FireDateUtc.get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(read->Name->ToUtf8(), "daily");
    EXPECT_EQ(read->Kind, 0);
    EXPECT_EQ(read->UserInfo->get_Item(S("k"))->ToUtf8(), "v");
}

TEST_F(LocalNotificationsTest, TheLastOfSeveralDeliveredIsReadAndUnreadablePayloadsArriveAsNull)
{
    LocalNotifications::NotificationReceived = LocalNotifications::ReceivedHandler::Bind(&OnReceived);
    Deliver("{\"n\": \"first\", \"k\": 1}");
    // Uses the long key "Body" where the first payload uses short ones. The text read back is
    // "second" and not the alert body "b", so it comes from the payload.
    Deliver("{\"Body\": \"second\"}");
    LocalNotifications::HandleLaunchNotification();
    ASSERT_EQ(s_Received.size(), 1u);
    ASSERT_NE(s_Received[0], nullptr);
    EXPECT_EQ(s_Received[0]->Body->ToUtf8(), "second");
    EXPECT_EQ(s_Received[0]->Name, LocalNotifications::DefaultName());
    // Neither the 1 of the first payload nor the -1 of a new request shows up here.
    EXPECT_EQ(s_Received[0]->Kind, 0) << "a payload without a kind reads 0";
    const std::vector<std::string> lines = Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("2 notifications"), std::string::npos) << lines[0];

    // Only a JSON object makes a record. Empty text, broken JSON, an array and a bare string all
    // still raise the event, but with null, so a handler must check its argument.
    for (const char* payload : {"", "not json", "[1]", "\"text\""})
    {
        OSClearReceivedLocalNotifications();
        Deliver(payload);
        s_Received.clear();
        LocalNotifications::HandleLaunchNotification();
        ASSERT_EQ(s_Received.size(), 1u) << payload;
        EXPECT_EQ(s_Received[0], nullptr) << payload;
    }
    OSClearReceivedLocalNotifications();
    // Drops the lines logged by the rounds above, so the first line read at the end belongs to the
    // launch without a notification.
    Lines();
    s_Received.clear();
    LocalNotifications::HandleLaunchNotification();
    ASSERT_EQ(s_Received.size(), 1u);
    EXPECT_EQ(s_Received[0], nullptr);
    EXPECT_NE(Lines().at(0).find("No notification"), std::string::npos);
}

TEST_F(LocalNotificationsTest, OffTheDeviceTheBaseAnswersAndTheInstanceIsMadeOnce)
{
    // With this platform value get_Instance makes the base class, as the failed cast to
    // LocalNotificationsDevice shows. Its Schedule answers true although nothing reaches the
    // platform's list.
    fakescene::Get().platform = 11;
    LocalNotifications::AllowKind(0);
    EXPECT_TRUE(LocalNotifications::Schedule(Valid(0)));
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
    LocalNotifications* first = LocalNotifications::get_Instance();
    EXPECT_EQ(LocalNotifications::get_Instance(), first);
    // One name in the list means that the repeated get_Instance calls shared a single object.
    EXPECT_EQ(fakescene::Get().gameObjectNames, std::vector<std::string>{"LocalNotifications"});
    EXPECT_EQ(zelkor::As<LocalNotificationsDevice>(first), nullptr);
    LocalNotifications::SetEnabled(false);
    EXPECT_FALSE(LocalNotifications::IsEnabled());
    LocalNotifications::HandleLaunchNotification();
    EXPECT_EQ(s_Raised, 0);

    s_Asked = 0;
    // No callback is bound yet, so this request passes without effect. Only the second one counts,
    // which gives 1.
    LocalNotifications::RequestSchedule();
    LocalNotifications::ScheduleCallback = LocalNotifications::ScheduleHandler::Bind(&OnAsked);
    LocalNotifications::RequestSchedule();
    EXPECT_EQ(s_Asked, 1);

    // A destroyed manager is made again; the statics stay.
    fakescene::Destroy(LocalNotifications::instanceObject.Get());
    EXPECT_NE(LocalNotifications::get_Instance(), nullptr);
    // Counts the destroyed object as well: one from the first use and one made after the
    // destruction.
    EXPECT_EQ(fakescene::Get().gameObjectsMade, 2);
    EXPECT_FALSE(LocalNotifications::enabled);
    EXPECT_EQ(LocalNotifications::allowedKinds->get_Count(), 1);
}

} // namespace
