/*
 * Covers the reachability monitor, which polls only while somebody is subscribed, and the device
 * facts read from the scene's OS text, generation and storage. Frames are played by hand through
 * Frame, each adding the scene's default 1/60 second to the monitor's timer, and the scene counts
 * the reads this causes. Subscribers log to s_Changes, which shows both the values and the order
 * of the calls. The subscriber list and the last value are static, so they outlive a monitor and
 * need their own reset.
 */
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Dravik;
using System::String;

std::vector<std::string> s_Changes;

void OnChanged(int32_t previous, int32_t current)
{
    s_Changes.push_back(std::to_string(previous) + "->" + std::to_string(current));
}
void OnChangedToo(int32_t previous, int32_t current)
{
    // The prefix tells the second subscriber's lines from the first's, which makes the order of
    // calls visible.
    s_Changes.push_back("too " + std::to_string(previous) + "->" + std::to_string(current));
}

class ReachabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        ReachabilityMonitor::ResetForTests();
        s_Changes.clear();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
    // One frame: the engine calls Update on an enabled behaviour only.
    static void Frame()
    {
        // Looked up anew each frame, because a test may destroy the monitor and have another one
        // created.
        ReachabilityMonitor* monitor = ReachabilityMonitor::instance.Get();
        if (monitor && fakescene::IsEnabled(monitor))
            monitor->Update();
    }
    // Binds a new callback on each call; removing with such a fresh one still finds the
    // subscriber.
    static ReachabilityMonitor::ChangedCallback* First()
    {
        return ReachabilityMonitor::ChangedCallback::Bind(&OnChanged);
    }
    static ReachabilityMonitor::ChangedCallback* Second()
    {
        return ReachabilityMonitor::ChangedCallback::Bind(&OnChangedToo);
    }
};

TEST_F(ReachabilityTest, FirstSubscriberIsCheckedNextFrameAndChangesReachEveryone)
{
    fakescene::Get().reachability = 0;
    ReachabilityMonitor::add_ReachabilityChanged(First());
    ReachabilityMonitor::add_ReachabilityChanged(Second());
    ReachabilityMonitor* monitor = ReachabilityMonitor::instance.Get();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(fakescene::IsEnabled(monitor));
    // The timer starts full, so the very next frame checks and does not wait a second first.
    EXPECT_FLOAT_EQ(monitor->checkTimer, 1.0f);
    const int32_t readsBefore = fakescene::Get().reachabilityReads;
    Frame();
    EXPECT_EQ(fakescene::Get().reachabilityReads, readsBefore + 1);
    EXPECT_EQ(monitor->checkTimer, 0.0f);
    // The check read 0, which equals the value already known, so nobody is told.
    EXPECT_TRUE(s_Changes.empty());

    // No reads between the once-a-second checks.
    fakescene::Get().reachability = 2;
    // 59 frames of 1/60 second come to about 0.983, still short of a second.
    for (int i = 0; i < 59; ++i)
        Frame();
    EXPECT_TRUE(s_Changes.empty());
    EXPECT_EQ(fakescene::Get().reachabilityReads, readsBefore + 1);
    // Two frames, because the rounding of sixty float additions may leave the timer just below 1
    // on the first. There is still one read, since the check sets the timer back.
    Frame();
    Frame();
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"0->2", "too 0->2"}));
    EXPECT_EQ(ReachabilityMonitor::lastReachability, 2);
    EXPECT_EQ(fakescene::Get().reachabilityReads, readsBefore + 2);
}

TEST_F(ReachabilityTest, RemovingTheLastDisablesAndAddingAgainRearms)
{
    ReachabilityMonitor::add_ReachabilityChanged(First());
    ReachabilityMonitor::add_ReachabilityChanged(Second());
    ReachabilityMonitor* monitor = ReachabilityMonitor::instance.Get();
    ReachabilityMonitor::remove_ReachabilityChanged(First());
    EXPECT_TRUE(fakescene::IsEnabled(monitor));
    ReachabilityMonitor::remove_ReachabilityChanged(Second());
    EXPECT_FALSE(fakescene::IsEnabled(monitor));
    const int32_t reads = fakescene::Get().reachabilityReads;
    // Called directly, because Frame would skip the disabled monitor and prove nothing about
    // Update itself.
    monitor->Update(); // nobody listens: nothing is read
    EXPECT_EQ(fakescene::Get().reachabilityReads, reads);

    ReachabilityMonitor::add_ReachabilityChanged(First());
    EXPECT_TRUE(fakescene::IsEnabled(monitor));
    EXPECT_FLOAT_EQ(monitor->checkTimer, 1.0f);
}

TEST_F(ReachabilityTest, ARecreatedMonitorRefreshesTheLastValueAndKeepsTheList)
{
    fakescene::Get().reachability = 1;
    ReachabilityMonitor::add_ReachabilityChanged(First());
    // Creating the monitor already reads the current state, before any frame has run.
    EXPECT_EQ(ReachabilityMonitor::lastReachability, 1);
    EXPECT_TRUE(ReachabilityMonitor::IsInternetReachable());
    // Destroying the game object takes the monitor with it, while the static subscriber list
    // stays.
    fakescene::Destroy(fakescene::GameObjectOf(ReachabilityMonitor::instance.Get()));
    fakescene::Get().reachability = 0;
    EXPECT_FALSE(ReachabilityMonitor::IsInternetReachable());
    ReachabilityMonitor* fresh = ReachabilityMonitor::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(ReachabilityMonitor::lastReachability, 0);
    // No new subscription was made, so the timer is not filled and the first check comes a full
    // second later.
    EXPECT_EQ(fresh->checkTimer, 0.0f);
    fakescene::Get().reachability = 2;
    for (int i = 0; i < 61; ++i)
        Frame();
    // The subscriber added before the destruction is still called. The drop from 1 to 0 was taken
    // over silently when the new monitor was created, so just the later change is reported.
    EXPECT_EQ(s_Changes, std::vector<std::string>{"0->2"});
}

class DeviceInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { fakescene::Reset(); }
};

TEST_F(DeviceInfoTest, OSVersionFromTheSystemText)
{
    // Filled with a recognisable version, so that a failed call can be seen to leave it alone.
    VersionNumber* v = zelkor::New<VersionNumber>(ZSTR("1.2.3.4"));
    fakescene::Get().operatingSystem = "NoSpaceHere9.1";
    EXPECT_FALSE(DeviceInfo::GetOSVersion(v));
    EXPECT_EQ(v->ToString()->ToUtf8(), "1.2.3.4");
    // Starts as true so that the false below proves the output was written even though the call
    // failed.
    bool result = true;
    EXPECT_FALSE(DeviceInfo::IsOSVersionBelow(v, result));
    EXPECT_FALSE(result);

    fakescene::Get().operatingSystem = "iPhone OS 9.3.1";
    EXPECT_TRUE(DeviceInfo::GetOSVersion(v));
    EXPECT_EQ(v->get_Major(), 9);
    EXPECT_EQ(v->get_Minor(), 3);
    EXPECT_EQ(v->get_Build(), 1);
    // The return value says whether the OS version could be read, and the answer itself is in
    // result: 9.3.1 is below 10.0, and so not above it.
    EXPECT_TRUE(DeviceInfo::IsOSVersionBelow(zelkor::New<VersionNumber>(ZSTR("10.0")), result));
    EXPECT_TRUE(result);
    EXPECT_TRUE(DeviceInfo::IsOSVersionAbove(zelkor::New<VersionNumber>(ZSTR("10.0")), result));
    EXPECT_FALSE(result);

    // Five parts are one too many for a version number. Here the call fails but sets the number to
    // zeros, unlike the text without a space, which left it untouched.
    fakescene::Get().operatingSystem = "iPhone OS 1.2.3.4.5";
    EXPECT_FALSE(DeviceInfo::GetOSVersion(v));
    EXPECT_TRUE(v->AllEqual(0));
    EXPECT_THROW(DeviceInfo::GetOSVersion(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(DeviceInfoTest, GenerationsOnlyOnTheIPhonePlayer)
{
    // The platform is passed in rather than read from the scene. Any caller passing 11 gets no
    // name table and an empty generation.
    EXPECT_EQ(DeviceInfo::GetDeviceGenerationNames(11), nullptr);
    EXPECT_EQ(DeviceInfo::GetDeviceGeneration(11)->ToUtf8(), "");
    auto* names = DeviceInfo::GetDeviceGenerationNames(8);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->get_Count(), 32);
    fakescene::Get().generation = 18;
    EXPECT_EQ(DeviceInfo::GetDeviceGeneration(8)->ToUtf8(), "iPhone5S");
    // A generation without a name in the table falls back to its number as text.
    fakescene::Get().generation = 500;
    EXPECT_EQ(DeviceInfo::GetDeviceGeneration(8)->ToUtf8(), "500");
}

TEST_F(DeviceInfoTest, StorageAndVendorIdentifier)
{
    TemporaryDataRoot root;
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    const int64_t total = DeviceInfo::GetTotalStorageBytes();
    const int64_t free = DeviceInfo::GetFreeStorageBytes();
    // The sizes come from the machine running the test, so just their bounds and relation can be
    // checked.
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the first line.
    EXPECT_EQ(lines[0].rfind("TotalStorage ", 0), 0u);
    // Put back by hand, because this fixture has no TearDown to do it.
    DravikPlugins::SetSystemLogCapture(false);
    DravikPlugins::SetSystemLogEcho(true);
    const std::string vendor = DeviceInfo::GetIdentifierForVendor()->ToUtf8();
    // The textual form of a UUID has 36 characters. The failure text is accepted too, as an
    // identifier may not be available where the test runs.
    EXPECT_TRUE(vendor.size() == 36 || vendor == "*** Failed to get IDFV ***") << vendor;
}

} // namespace
