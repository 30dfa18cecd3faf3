/*
 * Exercises the script-facing local notification API against the platform layer's own notification
 * records, and the advertisement API's event handlers. Script calls go in through a handle, the
 * tests read the native record behind it, and data also travels the other way when a received
 * notification is wrapped in a new handle. The scheduled and received lists and the virtual clock
 * are shared by the whole process, so the fixture resets them around each test. User information
 * is converted in both directions, with the same message raised for whatever cannot be converted.
 */
#include "BridgeTestSupport.h"

#include "Platform/OS/LocalNotifications.h"
#include "Platform/OS/RunLoop.h"
#include "Runtime/Platform/iOS/LocalNotifications.h"
#include "Runtime/Zelkor/LocalNotificationBindings.h"
#include "Runtime/Zelkor/NotificationUserInfo.h"
#include "ScriptingAPI/Core/Advertisements.h"
#include "ScriptingAPI/Core/LocalNotification.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <gtest/gtest.h>

#include <string_view>

namespace
{
using bridgetest::RaisedMessage;
using OrvexEngine::iOS::LocalNotification;
using OrvexEngine::iOS::NotificationServices;
using System::DateTime;
using System::DateTimeKind;
using System::String;
using System::Collections::Hashtable;

// Fixture for tests that touch the process-wide notification lists. The data root is a member, so
// it is built before SetUp and outlives TearDown; the resets in both therefore run while the
// folder exists.
class NotificationBindingTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        RunLoop::Reset();
        OSResetLocalNotifications();
        // Puts the start of the notification clock at second 0 of the scale fire dates use, so a
        // fire date of 2.0 falls due two virtual seconds into a test.
        OSSetLocalNotificationClockStart(0);
    }
    void TearDown() override
    {
        // The notification state is cleared before the base class takes down the script side that
        // the handles belong to.
        OSResetLocalNotifications();
        RunLoop::Reset();
        BridgeTest::TearDown();
    }

    // Scheduled notifications are kept under the data root.
    TemporaryDataRoot root;

    // Reaches the platform record through the holder stored in the handle. The handle must still
    // have its wrapper: after Destroy or Finalize the pointer is null and this would dereference
    // it.
    static OSLocalNotification& Native(LocalNotification* handle)
    {
        return *static_cast<LocalNotificationHolder*>(handle->notificationWrapper)->notification;
    }
    // Puts a notification straight into the received list without scheduling it, so a test needs
    // no clock. hasAlertBody has to be set along with the text, since the flag is what marks a
    // body as present.
    static void Receive(const char* body)
    {
        OSLocalNotification notification;
        notification.hasAlertBody = true;
        notification.alertBody = body;
        OSReceiveLocalNotification(notification);
    }
};

TEST_F(NotificationBindingTest, AScheduledNotificationFiresOnTheVirtualClockIntoTheReceivedList)
{
    LocalNotification* reminder = zelkor::New<LocalNotification>();
    // Two seconds past the start of 2001 in UTC, which becomes the fire date 2.0 checked at the
    // end.
    reminder->SetFireDateTime(DateTime::Make(2001, 1, 1, 0, 0, 2, 0, DateTimeKind::Utc));
    reminder->set_alertBody(ZSTR("Come back"));
    reminder->set_applicationIconBadgeNumber(3);
    reminder->set_repeatInterval(OrvexEngine::iOS::CalendarUnit::Era);
    NotificationServices::ScheduleLocalNotification(reminder);
    // Scheduling takes a copy: the notification that fires still says "Come back", so edits made
    // to the handle afterwards must not reach it.
    reminder->set_alertBody(ZSTR("changed after scheduling"));

    // The clock still stands at 0 and the fire date is 2.0, so this delivery must leave the
    // received list empty.
    OSDeliverDueLocalNotifications();
    EXPECT_EQ(NotificationServices::get_localNotificationCount(), 0);
    // 120 refreshes have to carry the virtual clock to the 2 second mark, which is 60 refreshes to
    // the second. Advancing alone is not relied on for delivery; the due notifications are handed
    // over by the call that follows.
    RunLoop::AdvanceVirtualRefreshes(120);
    OSDeliverDueLocalNotifications();
    ASSERT_EQ(NotificationServices::get_localNotificationCount(), 1);
    System::Array<LocalNotification*>* received = NotificationServices::GetLocalNotifications();
    ASSERT_EQ(received->Length(), 1);
    const OSLocalNotification& fired = Native((*received)[0]);
    EXPECT_EQ(fired.alertBody, "Come back");
    EXPECT_EQ(fired.badgeNumber, 3);
    EXPECT_DOUBLE_EQ(fired.fireDate, 2.0);

    // Clearing leaves an empty array rather than null, so a script can read its length without a
    // check.
    NotificationServices::ClearLocalNotifications();
    EXPECT_EQ(NotificationServices::GetLocalNotifications()->Length(), 0);
    reminder->Destroy();
}

// Checks the conversion from a script date to a fire date: seconds since 1 January 2001, 00:00
// UTC, with fractions kept and earlier dates negative.
TEST_F(NotificationBindingTest, FireDatesCountSecondsFromTheReferenceDateInUtc)
{
    // A zone two hours ahead: local dates are taken back to UTC first.
    DateTime::SetClock(
        nullptr, +[](int64_t) { return 2 * System::TimeSpan::kTicksPerHour; });
    LocalNotification* notification = zelkor::New<LocalNotification>();
    // One day later gives 24 * 3600 = 86400. Local 02:00 in a zone two hours ahead is 00:00 UTC
    // and gives 0, where skipping the zone step would give 7200. Half a second before the
    // reference date gives -0.5, so the value is neither clamped at zero nor rounded.
    const struct
    {
        DateTime date;
        double seconds;
    } cases[] = {
        {DateTime::Make(2001, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc), 0.0},
        {DateTime::Make(2001, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc), 86400.0},
        {DateTime::Make(2001, 1, 1, 2, 0, 0, 0, DateTimeKind::Local), 0.0},
        {DateTime::Make(2000, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc), -0.5},
    };
    for (const auto& c : cases)
    {
        notification->SetFireDateTime(c.date);
        EXPECT_DOUBLE_EQ(Native(notification).fireDate, c.seconds);
    }
    // The clock hooks are static, so the two-hour zone would carry over into later tests if it
    // were left in place.
    DateTime::SetClock(nullptr, nullptr);
    notification->Destroy();
}

// An empty body and a missing body are different states. The text alone cannot tell them apart, so
// the native record carries hasAlertBody beside it.
TEST_F(NotificationBindingTest, AlertBodyEmptyIsATextAndNullRemovesIt)
{
    LocalNotification* notification = zelkor::New<LocalNotification>();
    notification->set_alertBody(String::Empty());
    EXPECT_TRUE(Native(notification).hasAlertBody);
    EXPECT_EQ(Native(notification).alertBody, "");
    notification->set_alertBody(nullptr);
    EXPECT_FALSE(Native(notification).hasAlertBody);
    notification->Destroy();
}

TEST_F(NotificationBindingTest, ReceivedIndicesAreCheckedAndEachHandleOwnsItsOwnCopy)
{
    Receive("first");
    // With one notification received, 0 is the sole valid index. -1 and 1 are the nearest values
    // on either side, so both ends of the range check are covered.
    for (int32_t index : {-1, 1})
        EXPECT_EQ(
            RaisedMessage<OrvexEngine::OrvexException>([&] { NotificationServices::GetLocalNotification(index); }),
            "Index out of bounds.");

    // Two requests for the same index build two holders. Editing and destroying one must leave the
    // other, and the entry in the received list, with the text "first".
    LocalNotification* a = NotificationServices::GetLocalNotification(0);
    LocalNotification* b = NotificationServices::GetLocalNotification(0);
    EXPECT_NE(a->notificationWrapper, b->notificationWrapper);
    a->set_alertBody(ZSTR("edited"));
    a->Destroy();
    EXPECT_EQ(a->notificationWrapper, nullptr);
    EXPECT_EQ(Native(b).alertBody, "first");
    EXPECT_EQ(OSReceivedLocalNotification(0)->alertBody, "first");
    // Finalize releases the wrapper and nulls the pointer just as Destroy does, so a handle that a
    // script never destroyed ends in the same state.
    b->Finalize();
    EXPECT_EQ(b->notificationWrapper, nullptr);
}

// A null handle raises, whereas a handle whose wrapper has been released is accepted and ignored.
// The two cases need separate checks in the bindings.
TEST_F(NotificationBindingTest, NullHandlesRaiseAndClearedHandlesDoNothing)
{
    // Scheduling null raises with the text "(null)", unlike the instance calls below, whose
    // message is empty. Scripts can see the difference, so the two are compared separately.
    EXPECT_EQ(
        RaisedMessage<System::NullReferenceException>([] { NotificationServices::ScheduleLocalNotification(nullptr); }),
        "(null)");
    // An instance call through a null handle: the empty null-reference exception, not a crash.
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>([] { LocalNotification_CUSTOM_SetFireDate(nullptr, 1.0); }),
              "");
    EXPECT_EQ(RaisedMessage<System::NullReferenceException>([] { LocalNotification_Get_Custom_PropUserInfo(nullptr); }),
              "");

    LocalNotification* gone = zelkor::New<LocalNotification>();
    gone->Destroy();
    // A second Destroy finds a null wrapper and must not release anything again.
    gone->Destroy();
    gone->SetFireDate(5);
    gone->set_alertBody(ZSTR("nothing"));
    gone->set_userInfo(Hashtable::New());
    // A released handle reads as null, while a live one without information reads as an empty
    // dictionary.
    EXPECT_EQ(gone->get_userInfo(), nullptr);
    NotificationServices::ScheduleLocalNotification(gone);
    // Scheduling a released handle raises nothing and must add nothing to the scheduled list
    // either.
    EXPECT_EQ(OSScheduledLocalNotificationCount(), 0);
}

TEST_F(NotificationBindingTest, UserInformationCrossesBothWaysAndRefusesWhatThePlatformCannotHold)
{
    LocalNotification* notification = zelkor::New<LocalNotification>();
    ASSERT_NE(notification->get_userInfo(), nullptr);
    EXPECT_EQ(notification->get_userInfo()->get_Count(), 0) << "no information reads as an empty dictionary";

    Hashtable* info = Hashtable::New();
    info->Add(ZSTR("name"), ZSTR("Ada"));
    info->Add(ZSTR("level"), zelkor::Box(int32_t(7)));
    // 1 << 40 does not fit in 32 bits, so the value would come back changed if it were narrowed on
    // the way.
    info->Add(ZSTR("big"), zelkor::Box(int64_t(1) << 40));
    info->Add(ZSTR("flag"), zelkor::Box(true));
    info->Add(ZSTR("ratio"), zelkor::Box(0.5));
    // A null value is dropped instead of refused: nine entries go in and eight are stored.
    info->Add(ZSTR("skipped"), nullptr);
    info->Add(ZSTR("bytes"), System::Array<uint8_t>::New({1, 2, 3}));
    info->Add(ZSTR("when"), zelkor::Box(DateTime::Make(2001, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc)));
    Hashtable* inner = Hashtable::New();
    // Puts a list inside a dictionary inside a dictionary, so the conversion has to recurse
    // through both container kinds.
    inner->Add(ZSTR("list"), zelkor::New<System::Collections::ArrayList>());
    info->Add(ZSTR("inner"), inner);
    notification->set_userInfo(info);
    EXPECT_EQ(Native(notification).userInfo.EntryCount(), 8);

    // The getter converts the native record back into script objects. Each value is unboxed as the
    // type it went in with, so a change of width or kind on the way shows up here.
    System::Collections::IDictionary* back = notification->get_userInfo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_Count(), 8);
    auto* bytes = zelkor::As<System::Array<uint8_t>>(back->get_Item(ZSTR("bytes")));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes->Length(), 3);
    EXPECT_EQ((*bytes)[2], 3);
    // The date comes back marked as UTC and still on 2 January, so no zone shift is applied in
    // either direction.
    const DateTime when = zelkor::Unbox<DateTime>(back->get_Item(ZSTR("when")));
    EXPECT_EQ(when.get_Day(), 2);
    EXPECT_EQ(when.get_Kind(), DateTimeKind::Utc);
    EXPECT_EQ(static_cast<String*>(back->get_Item(ZSTR("name")))->ToUtf8(), "Ada");
    EXPECT_EQ(zelkor::Unbox<int32_t>(back->get_Item(ZSTR("level"))), 7);
    EXPECT_EQ(zelkor::Unbox<int64_t>(back->get_Item(ZSTR("big"))), int64_t(1) << 40);
    EXPECT_TRUE(zelkor::Unbox<bool>(back->get_Item(ZSTR("flag"))));
    EXPECT_EQ(zelkor::Unbox<double>(back->get_Item(ZSTR("ratio"))), 0.5);
    EXPECT_NE(zelkor::As<System::Collections::IDictionary>(back->get_Item(ZSTR("inner"))), nullptr);

    // A refused dictionary leaves the information as it was.
    Hashtable* badKey = Hashtable::New();
    // Keys must be strings; a boxed integer is refused even though its value is a plain string.
    badKey->Add(zelkor::Box(int32_t(1)), ZSTR("one"));
    Hashtable* badValue = Hashtable::New();
    // The key is fine here, but a notification object has no platform counterpart, so the value
    // causes the refusal.
    badValue->Add(ZSTR("notification"), notification);
    for (Hashtable* refused : {badKey, badValue})
        EXPECT_EQ(RaisedMessage<OrvexEngine::OrvexException>([&] { notification->set_userInfo(refused); }),
                  "Invalid key/value type.");
    // Still the eight entries from before. The conversion has to succeed as a whole before it
    // replaces the stored dictionary.
    EXPECT_EQ(Native(notification).userInfo.EntryCount(), 8);

    // A dictionary that holds itself nests past the depth limit.
    Hashtable* loop = Hashtable::New();
    loop->Add(ZSTR("self"), loop);
    EXPECT_EQ(RaisedMessage<OrvexEngine::OrvexException>([&] { notification->set_userInfo(loop); }),
              "Invalid key/value type.");
    notification->Destroy();
}

// Text crosses by length and not up to a terminator, for keys as well as values.
TEST_F(NotificationBindingTest, UserInformationKeysAndTextsKeepTheirNulCharacters)
{
    using namespace std::string_view_literals;
    LocalNotification* notification = zelkor::New<LocalNotification>();
    Hashtable* info = Hashtable::New();
    info->Add(String::New(""sv), String::New("empty"sv));
    // The sv suffix keeps the embedded NUL: "\0"sv has length 1 and "a\0b"sv has length 3. Through
    // a plain char pointer the key would end at once, collide with the empty key above and leave
    // one entry instead of two.
    info->Add(String::New("\0"sv), String::New("a\0b"sv));
    notification->set_userInfo(info);
    ASSERT_EQ(Native(notification).userInfo.EntryCount(), 2);

    System::Collections::IDictionary* back = notification->get_userInfo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_Count(), 2) << "the keys \"\" and \"\\0\" are two keys";
    auto* empty = zelkor::As<String>(back->get_Item(String::New(""sv)));
    auto* nul = zelkor::As<String>(back->get_Item(String::New("\0"sv)));
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(nul, nullptr);
    EXPECT_EQ(empty->ToUtf8(), "empty");
    EXPECT_EQ(nul->ToUtf8(), "a\0b"sv);
    notification->Destroy();
}

TEST_F(NotificationBindingTest, ReceivedInformationWithANonStringKeyOrAnUnknownKindIsRefused)
{
    // Builds the platform dictionary by hand and receives it, so nothing passes through the
    // script-side checks that would refuse such entries earlier.
    const auto receiveWith = [](OSNotificationValue key, OSNotificationValue value)
    {
        OSLocalNotification notification;
        notification.hasUserInfo = true;
        notification.userInfo = OSNotificationValue::Dictionary();
        notification.userInfo.AddEntry(std::move(key), std::move(value));
        OSReceiveLocalNotification(notification);
    };
    OSNotificationValue unknown;
    // No conversion exists for kind 42, so it has to end in the raised message and not in a null
    // or skipped entry.
    unknown.kind = 42;
    receiveWith(OSNotificationValue::Int32(1), OSNotificationValue::String("x"));
    receiveWith(OSNotificationValue::String("k"), unknown);
    for (int32_t index : {0, 1})
    {
        LocalNotification* handle = NotificationServices::GetLocalNotification(index);
        // Receiving and wrapping both succeed; the refusal comes when the information is read,
        // because that is when it is converted.
        EXPECT_EQ(RaisedMessage<OrvexEngine::OrvexException>([&] { handle->get_userInfo(); }),
                  "Invalid key/value type.");
        handle->Destroy();
    }
}

TEST_F(NotificationBindingTest, NestingPastThirtyTwoLevelsOrACycleIsRefusedBothWays)
{
    // Platform side: 32 dictionaries convert, 33 do not.
    for (const int depth : {kUserInfoMaxDepth, kUserInfoMaxDepth + 1})
    {
        // Built from the inside out. The innermost dictionary counts as level 1, so the loop
        // starts at 1 and wraps depth - 1 times: 31 wraps give 32 nested dictionaries, 32 wraps
        // give 33.
        OSNotificationValue nested = OSNotificationValue::Dictionary();
        for (int level = 1; level < depth; ++level)
        {
            OSNotificationValue outer = OSNotificationValue::Dictionary();
            outer.AddEntry(OSNotificationValue::String("d"), std::move(nested));
            nested = std::move(outer);
        }
        const std::string raised =
            RaisedMessage<OrvexEngine::OrvexException>([&] { PlatformDictionaryToScript(nested); });
        // RaisedMessage returns "<nothing raised>" when the call completes, which is the expected
        // result for exactly the maximum depth.
        EXPECT_EQ(raised, depth > kUserInfoMaxDepth ? "Invalid key/value type." : "<nothing raised>") << depth;
    }
    // Script side: a table that holds itself, and a list inside its own table.
    Hashtable* cycle = Hashtable::New();
    cycle->set_Item(ZSTR("self"), cycle);
    EXPECT_EQ(RaisedMessage<OrvexEngine::OrvexException>([&] { ScriptDictionaryToPlatform(ToScripting(cycle)); }),
              "Invalid key/value type.");
    Hashtable* holder = Hashtable::New();
    auto* list = zelkor::New<System::Collections::ArrayList>();
    // The cycle runs table, list, table. Passing through a list must not restart the depth count,
    // or the conversion would recurse without end.
    list->Add(holder);
    holder->set_Item(ZSTR("list"), list);
    EXPECT_EQ(RaisedMessage<OrvexEngine::OrvexException>([&] { ScriptDictionaryToPlatform(ToScripting(holder)); }),
              "Invalid key/value type.");
}

TEST_F(NotificationBindingTest, AdsAreNeverShownAndClearedHandlersAreNeverInvoked)
{
    using OrvexEngine::Advertisements::OrvexAdsInternal;
    // Asked before Init as well as after, so the answer does not depend on initialisation.
    EXPECT_FALSE(OrvexAdsInternal::CanShowAds(ZSTR("zone")));
    OrvexAdsInternal::RegisterNative();
    OrvexAdsInternal::Init(ZSTR("game"), true, false, nullptr);
    OrvexAdsInternal::SetLogLevel(4);
    OrvexAdsInternal::SetCampaignDataURL(ZSTR("https://127.0.0.1/"));
    EXPECT_FALSE(OrvexAdsInternal::CanShowAds(ZSTR("zone")));
    EXPECT_FALSE(OrvexAdsInternal::CanShowAds(nullptr));
    EXPECT_FALSE(OrvexAdsInternal::Show(ZSTR("zone"), nullptr, nullptr));

    // Lambdas turned into plain function pointers cannot capture, so the counter is static. It is
    // set back to 0 on the next line because a static keeps its value when the test is repeated in
    // one process.
    static int s_Calls = 0;
    s_Calls = 0;
    auto* plain = OrvexAdsInternal::Handler::Bind(+[]() { ++s_Calls; });
    auto* finished = OrvexAdsInternal::FinishedHandler::Bind(+[](String*, bool) { ++s_Calls; });
    OrvexAdsInternal::add_onCampaignDataDownloaded(plain);
    OrvexAdsInternal::add_onShow(plain);
    OrvexAdsInternal::add_onHide(plain);
    OrvexAdsInternal::add_onVideoStarted(plain);
    OrvexAdsInternal::add_onVideoCompleted(finished);
    OrvexAdsInternal::add_onCampaignDataFailed(plain);
    // One call for onShow and one for onVideoCompleted bring the counter to 2. The same plain
    // handler sits on several events, so a higher count would mean that one event had set off
    // another.
    OrvexAdsInternal::CallShow();
    OrvexAdsInternal::CallVideoCompleted(ZSTR("coins"), false);
    EXPECT_EQ(s_Calls, 2);
    // Removing the handler from onShow leaves that event empty, and raising an empty event must do
    // nothing.
    OrvexAdsInternal::remove_onShow(plain);
    OrvexAdsInternal::CallShow();
    EXPECT_EQ(s_Calls, 2);

    // After clearing, every event that was given a handler above is raised once; the counter
    // staying at 2 shows that none kept its handler.
    OrvexAdsInternal::ClearAllEventHandlers();
    OrvexAdsInternal::CallCampaignDataDownloaded();
    OrvexAdsInternal::CallShow();
    OrvexAdsInternal::CallHide();
    OrvexAdsInternal::CallVideoStarted();
    OrvexAdsInternal::CallVideoCompleted(ZSTR("coins"), true);
    OrvexAdsInternal::CallCampaignDataFailed();
    EXPECT_EQ(s_Calls, 2);
}
} // namespace
