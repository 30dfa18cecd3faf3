#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Player/PlayerInitialize.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

TEST(PlayerFileSystem, StartUpCreatesTheFileSystemAndCleanUpDestroysItAndClearsTheCurrentFolder)
{
    RunInChildProcess([] {
        EXPECT_EQ(GetFileSystemPointer(), nullptr);
        PlayerInitialize();
        ASSERT_NE(GetFileSystemPointer(), nullptr);
        EXPECT_NE(GetFileSystem().GetLocalHandler(), nullptr);
        SetCurrentDirectory("/data");
        PlayerCleanup();
        EXPECT_EQ(GetFileSystemPointer(), nullptr);
        EXPECT_EQ(GetCurrentDirectory(), "");
    });
}
