#pragma once
// A fresh file system over a temporary folder, GI data keys, and the GI
// kit's allocation count to check that nothing stays allocated.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/FilesThreadsJobs/FileSystems/FileSystemTestSupport.h"

#include <cstdint>

inline Hash128 GIKey(std::uint8_t first, std::uint8_t fill = 0x11)
{
    Hash128 key;
    for (int i = 0; i < 16; ++i)
        key.hashData.bytes[i] = std::uint8_t(fill + i);
    key.hashData.bytes[0] = first;
    return key;
}

class GIFilesTest : public FileSystemTest
{
protected:
    void SetUp() override
    {
        FileSystemTest::SetUp();
        m_KitBlocks = GIKit::LiveAllocationCount();
    }
    void TearDown() override
    {
        GIKit::FailAllocationsAfter(-1);
        FileSystemTest::TearDown();
    }
    // Kit blocks made since set-up and not freed.
    std::int64_t KitBlocksLeft() const { return GIKit::LiveAllocationCount() - m_KitBlocks; }
    std::string Dir() const { return TempRoot() + "/GI"; }

    std::int64_t m_KitBlocks = 0;
};
