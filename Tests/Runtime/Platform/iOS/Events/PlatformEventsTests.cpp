// Deferred platform events reach the scripts once each, in their fixed
// order, at the frame's step; remote payloads become records.
#include "Runtime/Platform/iOS/Events/PlatformEvents.h"

#include "Platform/OS/LocalNotifications.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Tests/Runtime/Platform/iOS/Events/AdScriptStandIns.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class PlatformEventsTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        ResetPlatformEventsForTests();
        AdStandInCalls().clear();
    }
    void TearDown() override
    {
        ResetPlatformEventsForTests();
        BridgeTest::TearDown();
    }
};

TEST_F(PlatformEventsTest, EachMarkedEventFiresOnceInTheFixedOrderAtTheFrameStep)
{
    RegisterPlatformEventSteps();
    ASSERT_EQ(GetPlayerSteps().Get(PlayerStep::kDeferredPlatformEvents), &DeliverDeferredPlatformEvents);
    EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kDeferredPlatformEvents), "orvex_platform_ios");

    // Marked out of order and more than once between two frames.
    MarkInterstitialWasLoaded();
    MarkBannerFailedToLoad();
    MarkBannerWasClicked();
    MarkBannerWasLoaded();
    MarkBannerWasClicked();
    MarkInterstitialWasLoaded();
    MarkApplicationResumed();
    MarkApplicationPaused();
    EXPECT_TRUE(AdStandInCalls().empty()) << "marking runs no script";

    CallPlayerStep(PlayerStep::kDeferredPlatformEvents);
    EXPECT_EQ(AdStandInCalls(), (std::vector<std::string>{"FireBannerWasClicked", "FireBannerWasLoaded",
                                                          "FireBannerFailedToLoad", "FireInterstitialWasLoaded"}));
    AdStandInCalls().clear();
    CallPlayerStep(PlayerStep::kDeferredPlatformEvents);
    EXPECT_TRUE(AdStandInCalls().empty()) << "delivery clears the flags";
    MarkBannerWasLoaded();
    DeliverDeferredPlatformEvents();
    EXPECT_EQ(AdStandInCalls(), std::vector<std::string>{"FireBannerWasLoaded"});
    GetPlayerSteps().Empty(PlayerStep::kDeferredPlatformEvents);
}

OSNotificationValue Payload(const std::string& json)
{
    OSNotificationValue payload;
    std::string error;
    EXPECT_TRUE(ParseNotificationPayload(json, payload, error)) << json << ": " << error;
    return payload;
}

TEST_F(PlatformEventsTest, RemotePayloadsFillTheirRecordsAndKeepTheOtherKeys)
{
    struct Case
    {
        const char* json;
        const char* body;
        bool hasAction;
        int32_t badge;
        const char* sound;
        int userInfoEntries; // -1: no user info
    };
    const Case cases[] = {
        {R"({"aps":{"alert":"Hello","badge":3,"sound":"ding.caf"}})", "Hello", true, 3, "ding.caf", -1},
        {R"({"aps":{"alert":{"body":"Hi","show-view":false}},"game":7})", "Hi", false, 0, "", 1},
        {R"({"aps":{"alert":{"show-view":1}}})", "", true, 0, "", -1},
        {R"({"id":1,"from":"x","list":[1,2]})", "", true, 0, "", 3},
        // Huge badges saturate, wrong kinds leave the defaults.
        {R"({"aps":{"badge":99999999999,"alert":12,"sound":[1]}})", "", true, 2147483647, "", -1},
        {R"({"aps":{"badge":-1e300}})", "", true, -2147483647 - 1, "", -1},
        {R"({"aps":"not a dictionary"})", "", true, 0, "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.json);
        ClearReceivedRemoteNotifications();
        AddReceivedRemoteNotification(Payload(c.json));
        ASSERT_EQ(GetReceivedRemoteNotificationCount(), 1);
        const RemoteNotificationRecord* record = GetReceivedRemoteNotification(0);
        EXPECT_EQ(record->alertBody, c.body);
        EXPECT_EQ(record->hasAction, c.hasAction);
        EXPECT_EQ(record->badgeNumber, c.badge);
        EXPECT_EQ(record->soundName, c.sound);
        EXPECT_EQ(record->hasUserInfo ? record->userInfo.EntryCount() : -1, c.userInfoEntries);
    }
    EXPECT_EQ(GetReceivedRemoteNotification(1), nullptr);
    EXPECT_EQ(GetReceivedRemoteNotification(-1), nullptr);

    EXPECT_TRUE(ReceiveRemoteNotificationPayload(R"({"k":"v"})"));
    EXPECT_FALSE(ReceiveRemoteNotificationPayload("[1]"));
    EXPECT_EQ(GetReceivedRemoteNotificationCount(), 2);

    SetRemoteNotificationError("");
    EXPECT_EQ(GetRemoteNotificationError(), "unknown error");
    SetRemoteNotificationError("no network");
    EXPECT_EQ(GetRemoteNotificationError(), "no network");
    SetRemoteNotificationDeviceToken(std::string("\x01\x00\xff", 3));
    EXPECT_EQ(GetRemoteNotificationDeviceToken().size(), 3u);
}

TEST(NotificationPayloadText, ParsesWhatItFormatsAndRefusesWhatIsNoPayload)
{
    OSNotificationValue value;
    std::string error;
    const std::string text = R"({"a":"\u00e9\ud83d\ude00\n","b":[true,false,-5,4294967296,0.5],"c":{}})";
    ASSERT_TRUE(ParseNotificationPayload(text, value, error)) << error;
    ASSERT_EQ(value.EntryCount(), 3);
    EXPECT_EQ(value.elements[1].text, "\xc3\xa9\xf0\x9f\x98\x80\n");
    const std::vector<OSNotificationValue>& list = value.elements[3].elements;
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].kind, OSNotificationValue::kBoolean);
    EXPECT_EQ(list[2].kind, OSNotificationValue::kInt32);
    EXPECT_EQ(list[3].kind, OSNotificationValue::kInt64);
    EXPECT_EQ(list[4].kind, OSNotificationValue::kDouble);
    OSNotificationValue again;
    ASSERT_TRUE(ParseNotificationPayload(FormatNotificationPayload(value), again, error)) << error;
    EXPECT_EQ(FormatNotificationPayload(again), FormatNotificationPayload(value));

    std::string deep;
    for (int i = 0; i < kNotificationPayloadMaxDepth + 1; ++i)
        deep += "{\"k\":";
    deep += "1" + std::string(size_t(kNotificationPayloadMaxDepth + 1), '}');
    for (const std::string& bad : {std::string("[1]"), std::string(R"({"a":null})"), std::string(R"({"a":1} x)"),
                                   std::string(R"({"a":"\ud800"})"), std::string(R"({"a":1e999})"),
                                   std::string(R"({"a":)"), std::string("{1:2}"), deep})
    {
        error.clear();
        EXPECT_FALSE(ParseNotificationPayload(bad, value, error)) << bad.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
}
} // namespace
