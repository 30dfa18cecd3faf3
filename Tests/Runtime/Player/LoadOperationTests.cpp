/*
 * Tests loading in its two halves: LoadOnPreloadThread reads the listed objects and fills an
 * integration queue, and IntegrateWithinBudget later makes them live from that queue. The tests
 * write small probe objects to a real file, destroy them and load them again by instance ID. While
 * being read, a probe records the progress of the operation that s_Observed points to, which shows
 * the values between start and end. The queue's block handling, the pending lock, the empty list
 * and the order of a preload list are checked separately.
 */
#include "Runtime/Player/LoadOperation.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/AssetBundleLoading.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <future>
#include <thread>
#include <vector>

using namespace playertest;

namespace
{
// Set only around the load under test, because the operation is a local variable there. While it
// is null, probes record nothing.
LoadOperation* s_Observed = nullptr;
std::vector<float> s_ProgressDuringReads;

// Notes the observed operation's progress whenever it is read.
class ProgressProbe : public NamedObject
{
    ORVEX_OBJECT_CLASS(ProgressProbe, NamedObject, 316)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Writing a probe to the file runs this same function, so the recording is limited to
        // transfers that read.
        if constexpr (TransferFunction::IsReading())
        {
            if (s_Observed != nullptr)
                s_ProgressDuringReads.push_back(s_Observed->GetProgress());
        }
        TRANSFER(m_Value);
    }
    int m_Value = 0;
};
} // namespace

ORVEX_IMPLEMENT_TRANSFER(ProgressProbe)

namespace
{
class LoadOperationTest : public ManagerTest
{
protected:
    // Starts the engine itself instead of calling the base version, because the probe class has to
    // be in the list given at the start. The file system comes first and, in TearDown, goes last.
    void SetUp() override
    {
        CreateFileSystem();
        StartObjectEngine({ClassOf<ProgressProbe>()});
        s_Observed = nullptr;
        s_ProgressDuringReads.clear();
    }
    void TearDown() override
    {
        s_Observed = nullptr;
        GetPersistentManager()->ForgetFileReferences();
        StopObjectEngine();
        DestroyFileSystem();
    }

    // A file of count probes at local IDs 1.., written and forgotten; their
    // instance IDs as the persistent manager names them.
    std::vector<int> WriteProbes(int count)
    {
        std::vector<ProgressProbe*> probes;
        SerializedFileWriter writer;
        for (int i = 0; i < count; ++i)
        {
            probes.push_back(NewObject<ProgressProbe>());
            // Numbers the probes 0, 1, 2 and so on, so that a loaded object can be matched to its
            // place in the file.
            probes.back()->m_Value = i;
            writer.AddObject(*probes.back(), i + 1);
        }
        path = folder.Folder() + "/probes.assets";
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        // The originals have to be gone before the load, or finding a live object would prove
        // nothing. The instance IDs are then asked for by path and local ID, which start at 1.
        GetPersistentManager()->ForgetFileReferences();
        for (ProgressProbe* probe : probes)
            DestroyObjectHighLevel(probe);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(GetPersistentManager()->InstanceIDForPathAndLocalID(path, i + 1));
        return ids;
    }

    TemporaryDataRoot folder;
    std::string path;
};

TEST_F(LoadOperationTest, ElevenHundredIDsFillTwoBlocksAndTheDrainedFirstIsFreed)
{
    IntegrationQueue queue;
    // The queue counts bytes: 1100 IDs of 4 bytes are 4400. A 4096-byte block holds 1024 of them,
    // so 76 go to a second block. Draining frees the first block but keeps the last one for
    // further use.
    for (int i = 0; i < 1100; ++i)
        queue.PushID(900000 + i);
    EXPECT_EQ(queue.GetCount(), 4400u);
    EXPECT_EQ(queue.GetBlockCount(), 2u);
    EXPECT_EQ(queue.GetTotalCapacity(), 8192u);
    EXPECT_TRUE(queue.IntegrateFromQueue(1000)) << "IDs nobody loads are skipped";
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(queue.GetBlockCount(), 1u);
    EXPECT_EQ(queue.GetHeadBlockSize(), 4096u);
    EXPECT_EQ(queue.GetTotalCapacity(), 4096u);
}

TEST_F(LoadOperationTest, IntegrationWaitsWhileAnotherThreadHoldsThePendingLock)
{
    LoadOperation operation;
    operation.GetIntegrationQueue().PushID(123456);
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder(
        [&]
        {
            GetPersistentManager()->GetPendingLock().Lock();
            locked.set_value();
            release.get_future().wait();
            GetPersistentManager()->GetPendingLock().Unlock();
        });
    // Waits until the other thread really holds the lock; otherwise the integration could get
    // there first and succeed.
    locked.get_future().wait();
    // With the lock taken, integration returns false instead of waiting, and the one queued ID (4
    // bytes) stays for the next attempt.
    EXPECT_FALSE(operation.IntegrateWithinBudget(1000));
    EXPECT_EQ(operation.GetIntegrationQueue().GetCount(), 4u);
    release.set_value();
    // After the join the lock is certain to be free, so the second attempt has to succeed.
    holder.join();
    EXPECT_TRUE(operation.IntegrateWithinBudget(1000));
}

TEST_F(LoadOperationTest, ProgressRisesInEqualStepsToNineTenthsThenEndsAtOne)
{
    const std::vector<int> ids = WriteProbes(3);
    LoadOperation operation;
    for (int id : ids)
        operation.GetInstanceIDs().push_back(id);
    s_Observed = &operation;
    operation.LoadOnPreloadThread();
    s_Observed = nullptr;
    // With 3 objects each step is 0.9 / 3 = 0.3, and it is added before the object is read, so the
    // first read already sees 0.3. The value 1 comes only once the loading is over.
    ASSERT_EQ(s_ProgressDuringReads.size(), 3u);
    EXPECT_FLOAT_EQ(s_ProgressDuringReads[0], 0.3f);
    EXPECT_FLOAT_EQ(s_ProgressDuringReads[1], 0.6f);
    EXPECT_FLOAT_EQ(s_ProgressDuringReads[2], 0.9f);
    EXPECT_EQ(operation.GetProgress(), 1.0f);
    EXPECT_TRUE(operation.GetInstanceIDs().empty());

    // Nothing is live until the main thread integrates the queue.
    EXPECT_EQ(FindLiveObject(ids[0]), nullptr);
    EXPECT_TRUE(operation.IntegrateWithinBudget(1000));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* probe = dynamic_cast<ProgressProbe*>(FindLiveObject(ids[i]));
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->m_Value, int(i));
    }
    // Finishing also releases the last block, which draining the queue leaves in place.
    operation.FinishOnMainThread();
    EXPECT_EQ(operation.GetIntegrationQueue().GetBlockCount(), 0u);
}

TEST_F(LoadOperationTest, AnEmptyListLoadsNothingAndIsIntegratedAtOnce)
{
    LoadOperation operation;
    // Progress reaches 1 without a single read, and the empty queue counts as fully integrated
    // even on a small budget.
    operation.LoadOnPreloadThread();
    EXPECT_EQ(operation.GetProgress(), 1.0f);
    EXPECT_EQ(operation.GetIntegrationQueue().GetCount(), 0u);
    EXPECT_TRUE(operation.IntegrateWithinBudget(4));
}
} // namespace

namespace
{
TEST_F(LoadOperationTest, APreloadListLoadsInStoredOrderAndScriptsOnlyKeepsNoAsset)
{
    const std::vector<int> ids = WriteProbes(3);
    for (const bool scriptsOnly : {false, true})
    {
        dynamic_array<int> list;
        // Hands the IDs over backwards, so the stored order can come only from the sorting. With
        // scriptsOnly the list ends up empty, since none of the probes is a script.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it)
            list.push_back(*it);
        AssetBundleManager::Get().OrderPreloadList({}, list, scriptsOnly);
        const std::vector<int> ordered(list.begin(), list.end());
        EXPECT_EQ(ordered, scriptsOnly ? std::vector<int>{} : ids) << scriptsOnly;
    }
}
} // namespace
