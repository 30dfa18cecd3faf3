/*
 * Checks that the pool record's two containers take their nodes from memory pools created on first
 * insertion, one per node type, and that these pools are still used after the record is destroyed
 * and created again.
 */
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

TEST(TempRenderTexturePool, StorageTakesNodesFromOnePoolPerNodeType)
{
    // The pool count and the record are process-wide, and the exact increments below need node
    // pools that no earlier test has created.
    RunInChildProcess(
        []
        {
            const int poolsBefore = MemoryPoolAllocatorDetail::CreatedPoolCount();
            CreateTempRenderTexturePool();
            TempRenderTexturePool* pool = GetTempRenderTexturePool();
            ASSERT_NE(pool, nullptr);
            EXPECT_TRUE(pool->idle.empty());
            EXPECT_TRUE(pool->handedOut.empty());
            EXPECT_EQ(pool->createdCount, 0);
            EXPECT_EQ(pool->frameCounter, 0);
            EXPECT_EQ(MemoryPoolAllocatorDetail::CreatedPoolCount(), poolsBefore);

            pool->idle.push_back({11, 1});
            EXPECT_EQ(MemoryPoolAllocatorDetail::CreatedPoolCount(), poolsBefore + 1);
            pool->idle.push_back({12, 2});
            pool->idle.push_back({13, 3});
            EXPECT_EQ(MemoryPoolAllocatorDetail::CreatedPoolCount(), poolsBefore + 1);
            // The set's nodes are another type than the list's, so the first insert adds a second
            // pool and the next one reuses it.
            pool->handedOut.insert(21);
            pool->handedOut.insert(22);
            EXPECT_EQ(MemoryPoolAllocatorDetail::CreatedPoolCount(), poolsBefore + 2);
            EXPECT_EQ(pool->idle.front().textureInstanceID, 11);

            // A node given back is the next one handed out.
            const void* last = &pool->idle.back();
            // The saved address is only compared, never dereferenced, after its node is gone.
            pool->idle.pop_back();
            pool->idle.push_back({14, 4});
            EXPECT_EQ(static_cast<const void*>(&pool->idle.back()), last);

            DestroyTempRenderTexturePool();
            EXPECT_EQ(GetTempRenderTexturePool(), nullptr);
            // Destroying with no record present must be harmless.
            DestroyTempRenderTexturePool();
            EXPECT_EQ(GetTempRenderTexturePool(), nullptr);

            // The node pools outlive the record.
            CreateTempRenderTexturePool();
            GetTempRenderTexturePool()->idle.push_back({1, 1});
            EXPECT_EQ(MemoryPoolAllocatorDetail::CreatedPoolCount(), poolsBefore + 2);
            DestroyTempRenderTexturePool();
        });
}
