#include "Game/Services/Platform/DeviceState.h"
#include "Game/Services/Platform/FileTransferService.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Dravik::DeviceState;
using Dravik::FileTransferControl;
using Dravik::FileTransferService;

class DeviceStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakescene::Reset();
        DeviceState::ResetForTests();
        DravikPlugins::SetSystemLogEcho(false);
        DravikPlugins::SetSystemLogCapture(true);
    }
    void TearDown() override
    {
        // Empties the captured entries before capture ends, so they are not left for a later test
        // to count.
        DravikPlugins::TakeSystemLogEntries();
        DravikPlugins::SetSystemLogCapture(false);
        DravikPlugins::SetSystemLogEcho(true);
    }
    TemporaryDataRoot root;
};

TEST_F(DeviceStateTest, RefreshTakesTheDeviceFactsAndKeepsThemUntilTheNextRefresh)
{
    // Before the first Refresh the text is null and not empty, so an early caller has to allow for
    // that.
    EXPECT_EQ(DeviceState::GetOSVersionText(), nullptr);
    fakescene::Get().operatingSystem = "iPhone OS 9.3.1";
    fakescene::Get().generation = 18;
    DeviceState::Refresh();
    EXPECT_EQ(DeviceState::GetOSVersionText()->ToUtf8(), "iPhone OS 9.3.1");
    EXPECT_EQ(DeviceState::GetDeviceGeneration()->ToUtf8(), "iPhone5S");
    EXPECT_GT(DeviceState::GetTotalStorageBytes(), 0);
    EXPECT_LE(DeviceState::GetFreeStorageBytes(), DeviceState::GetTotalStorageBytes());
    EXPECT_EQ(DeviceState::GetIdentifierForVendor()->ToUtf8(), Dravik::DeviceInfo::GetIdentifierForVendor()->ToUtf8());

    // Changes the device behind the copy. The old version must still be reported until Refresh
    // runs again.
    fakescene::Get().operatingSystem = "iPhone OS 10.0";
    EXPECT_EQ(DeviceState::GetOSVersionText()->ToUtf8(), "iPhone OS 9.3.1");
    DeviceState::Refresh();
    EXPECT_EQ(DeviceState::GetOSVersionText()->ToUtf8(), "iPhone OS 10.0");
    EXPECT_EQ(DeviceState::GetRefreshCount(), 2);
}

class FileTransferServiceTest : public ::testing::Test
{
protected:
    // The control's settings and journal are static, so they are reset on both sides of each test.
    void SetUp() override { FileTransferControl::Reset(); }
    void TearDown() override { FileTransferControl::Reset(); }
};

TEST_F(FileTransferServiceTest, TheBaseIsNotAvailableUntilTheControlSaysSo)
{
    FileTransferService* service = FileTransferService::GetInstance();
    EXPECT_EQ(FileTransferService::GetInstance(), service);
    std::vector<bool> answers;
    // The handler writes to a local vector by reference, so it may only be called while this test
    // is running.
    auto* handler = FileTransferService::AvailabilityHandler::Create([&answers](bool a) { answers.push_back(a); });
    FileTransferService::add_AvailabilityAnswered(handler);
    EXPECT_FALSE(service->IsAvailable());
    service->QueryAvailability();
    FileTransferControl::SetAvailable(true);
    EXPECT_TRUE(service->IsAvailable());
    service->QueryAvailability();
    FileTransferService::remove_AvailabilityAnswered(handler);
    // Raised after the handler was removed, so it adds nothing. The answers stay at false from the
    // first query and true from the second.
    service->QueryAvailability();
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(FileTransferServiceTest, ATransferCompletesOneStepAfterItStartedUnlessTheControlHoldsIt)
{
    int completions = 0;
    auto* handler = FileTransferService::CompletionHandler::Create([&completions] { ++completions; });
    FileTransferService::add_TransferCompleted(handler);
    EXPECT_EQ(FileTransferControl::CompletionListeners(), 1);

    System::Collections::IEnumerator* routine = FileTransferService::GetInstance()->Transfer(ZSTR("/p/a/item"));
    // The first step starts the transfer and returns true, with no completion yet. The second
    // raises the event and returns false, since the routine has ended.
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(completions, 1);

    FileTransferControl::SetCompletesTransfers(false);
    routine = FileTransferService::GetInstance()->Transfer(ZSTR("/p/b/item"));
    // A held transfer still comes to its end, so this loop stops, but the count remains at 1.
    while (routine->MoveNext())
    {
    }
    EXPECT_EQ(completions, 1);
    // The second path has a "Transfer" entry and no "Completed" one, which shows the hold in the
    // journal too.
    EXPECT_EQ(FileTransferControl::Journal(),
              (std::vector<std::string>{"Transfer /p/a/item", "Completed /p/a/item", "Transfer /p/b/item"}));
}

} // namespace
