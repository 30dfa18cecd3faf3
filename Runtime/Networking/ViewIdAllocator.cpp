#include "Runtime/Networking/ViewIdAllocator.h"

#include "Runtime/Networking/NetworkViewID.h"

#include <algorithm>

void ViewIdAllocator::Reset(int batchSize, int minimumAvailable, int serverPlayer, int localPlayer)
{
    m_BatchSize = batchSize;
    m_MinimumAvailable = minimumAvailable;
    m_ServerPlayer = serverPlayer;
    m_LocalPlayer = localPlayer;
    m_BatchOwners.clear();
    m_OwnBatches.clear();
    m_FreeRanges.clear();
    m_PendingRequests = 0;
}

int ViewIdAllocator::AllocateBatch(int player)
{
    m_BatchOwners.push_back(player);
    return int(m_BatchOwners.size() - 1);
}

void ViewIdAllocator::AddAvailableBatch(int batch)
{
    m_OwnBatches.push_back(batch);
    m_FreeRanges.emplace_back(uint32_t(batch) * uint32_t(m_BatchSize), uint32_t(m_BatchSize));
}

int ViewIdAllocator::GetAllocatableBatchCount() const
{
    if (m_BatchSize <= 0)
        return 0;
    const int64_t total = (int64_t(kMaxAllocatedViewId) + 1) / m_BatchSize;
    return int(std::max<int64_t>(0, total - int64_t(m_BatchOwners.size())));
}

int ViewIdAllocator::FindOwner(const NetworkViewID& viewId) const
{
    if (viewId.isSceneId != 0)
        return m_ServerPlayer;
    if (m_BatchSize <= 0)
        return -1;
    const uint32_t batch = viewId.id / uint32_t(m_BatchSize);
    if (m_OwnBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    return std::find(m_OwnBatches.begin(), m_OwnBatches.end(), int(batch)) != m_OwnBatches.end() ? m_LocalPlayer
                                                                                                 : m_ServerPlayer;
}
