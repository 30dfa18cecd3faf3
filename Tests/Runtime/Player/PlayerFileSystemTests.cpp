/*
 * Checks in one test that RuntimeInitialize brings up the file system with a local handler, and
 * that RuntimeCleanup takes it down and clears the current directory.
 */
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

TEST(PlayerFileSystem, StartUpCreatesTheFileSystemAndCleanUpDestroysItAndClearsTheCurrentFolder)
{
    RunInChildProcess(
        []
        {
            EXPECT_EQ(GetFileSystemPointer(), nullptr);
            RuntimeInitialize();
            // ASSERT leaves the lambda on null, before GetFileSystem() is used.
            ASSERT_NE(GetFileSystemPointer(), nullptr);
            EXPECT_NE(GetFileSystem().GetLocalHandler(), nullptr);
            SetCurrentDirectory("/data");
            RuntimeCleanup();
            EXPECT_EQ(GetFileSystemPointer(), nullptr);
            EXPECT_EQ(GetCurrentDirectory(), "");
        });
}
