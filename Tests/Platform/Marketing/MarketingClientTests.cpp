#include "Platform/Marketing/MarketingClient.h"
#include "Platform/OS/PreferencesStore.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

namespace
{

TEST(MarketingClientTest, TheEnabledStateIsWrittenAtOnceAndReadBackAfterARestart)
{
    TemporaryDataRoot root;
    marketing::control::Reset();
    EXPECT_FALSE(marketing::IsEnabled());
    marketing::Start();
    EXPECT_TRUE(marketing::IsRunning());
    // Written to the file, not only held: a fresh read of the defaults sees it.
    GetStandardUserDefaults().Reload();
    EXPECT_EQ(GetStandardUserDefaults().GetInt(marketing::kEnabledKey, -1), 1);
    marketing::control::Restart();
    EXPECT_FALSE(marketing::IsRunning());
    EXPECT_TRUE(marketing::IsEnabled());
    marketing::Stop();
    marketing::control::Restart();
    EXPECT_FALSE(marketing::IsEnabled());
    EXPECT_EQ(marketing::TakeJournal(),
              (std::vector<std::string>{"IsEnabled", "Start", "IsEnabled", "Stop", "IsEnabled"}));
    marketing::control::Reset();
}

} // namespace
