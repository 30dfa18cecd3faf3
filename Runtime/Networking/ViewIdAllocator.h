#pragma once
// Hands out view-ID batches: the server records which player owns each
// batch number; a client keeps the batches it was given and their free
// ranges. Batch n covers the IDs n x batchSize .. n x batchSize + batchSize - 1.
#include <cstdint>
#include <utility>
#include <vector>

struct NetworkViewID;

class ViewIdAllocator
{
public:
    ViewIdAllocator(int batchSize, int minimumAvailable) : m_BatchSize(batchSize), m_MinimumAvailable(minimumAvailable)
    {
    }

    void Reset(int batchSize, int minimumAvailable, int serverPlayer, int localPlayer);
    // Server: the new batch's number.
    int AllocateBatch(int player);
    void AddAvailableBatch(int batch);
    // How many more batches the wire form's ID range holds.
    int GetAllocatableBatchCount() const;
    int FindOwner(const NetworkViewID& viewId) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailable() const { return m_MinimumAvailable; }
    int GetPendingRequests() const { return m_PendingRequests; }
    void RequestSent() { ++m_PendingRequests; }
    void RequestAnswered()
    {
        if (m_PendingRequests > 0)
            --m_PendingRequests;
    }
    const std::vector<int>& GetBatchOwners() const { return m_BatchOwners; }
    const std::vector<int>& GetOwnBatches() const { return m_OwnBatches; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetFreeRanges() const { return m_FreeRanges; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_OwnBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_FreeRanges;
    int m_BatchSize;
    int m_MinimumAvailable;
    int m_PendingRequests = 0;
    int m_LocalPlayer = -1;
    int m_ServerPlayer = 0;
};
