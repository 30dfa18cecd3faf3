// The persistent manager over writer-made files on disk: paths, instance
// IDs, on-demand and whole-file loading, integration, detaching and
// closing files.
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/StoredGameManagers.h"
#include "Tests/Runtime/Serialization/SerializedFileTestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace serializedtest
{
// A stored object with a value and a link; it reports how it was woken and
// can dereference its link while being read.
class StoredLink : public Object
{
    ORVEX_OBJECT_CLASS(StoredLink, Object, 336)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // Counted with an atomic because this wake-up can run on the loading thread while the test's
    // own thread looks at the object.
    void WakeAfterLoadThreaded() override { threadedWakes.fetch_add(1); }
    // Mode, thread and count are noted before the hook runs, so a hook sees the object as already
    // woken. Hooks may destroy other objects of the same batch.
    void WakeAfterLoad(AwakeFromLoadMode mode) override
    {
        lastWakeMode = int(mode);
        wakeThread = std::this_thread::get_id();
        ++wakes;
        if (s_OnWake != nullptr)
            s_OnWake(*this);
    }

    int m_Value = 0;
    PPtr<Object> m_Other;
    std::atomic<int> threadedWakes{0};
    int lastWakeMode = -1;
    int wakes = 0;
    std::thread::id wakeThread;
    // Starts as a value that is neither null nor a real object. A lookup that was refused leaves
    // null here, which can then be told from a lookup that never ran. It must not be dereferenced.
    Object* dereferencedWhileReading = reinterpret_cast<Object*>(1);
    Object* producedWhileReading = nullptr;

    // The switches and the read log are static because the objects under test are created by the
    // manager, where a test cannot reach them before their read. They outlive a test, so SetUp
    // resets them.
    static inline bool s_DereferenceWhileReading = false;
    // The link is made to exist (not read) during the read, as a script
    // field's reference is.
    static inline bool s_ProduceWhileReading = false;
    static inline void (*s_OnWake)(StoredLink&) = nullptr;
    // Reads of stored data, by value read.
    static inline std::map<int, int> s_Reads;
};

// The value and the link are read before the test hooks below use them. Both hooks therefore act
// in the middle of a load, with the link's ID already known.
template <class TransferFunction> void StoredLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Other);
    // Compiled in only for the reading kinds, so writing a file or listing a type tree neither
    // counts as a read nor touches the link.
    if constexpr (TransferFunction::IsReading())
    {
        ++s_Reads[m_Value];
        if (s_DereferenceWhileReading)
            dereferencedWhileReading = LookupObjectByInstanceID(m_Other.GetInstanceID());
        // The last link of a chain has ID 0, and nothing is to be produced for it.
        if (s_ProduceWhileReading && m_Other.GetInstanceID() != 0)
            producedWhileReading = ResolveInstanceIDForRead(m_Other.GetInstanceID(), true);
    }
}

// Global managers as a data file stores them.
#define PERSISTENT_TEST_MANAGER(Name, ID)                                                                              \
    class Name : public GlobalGameManager                                                                              \
    {                                                                                                                  \
        ORVEX_OBJECT_CLASS(Name, GlobalGameManager, ID)                                                                \
    public:                                                                                                            \
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }     \
    };
// The class IDs 337 and 338 give the two managers a known order, which the test of the collected
// manager list relies on.
PERSISTENT_TEST_MANAGER(StoredManagerLow, 337)
PERSISTENT_TEST_MANAGER(StoredManagerHigh, 338)
} // namespace serializedtest

ORVEX_IMPLEMENT_TRANSFER(serializedtest::StoredLink)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::StoredManagerLow)
ORVEX_IMPLEMENT_TRANSFER(serializedtest::StoredManagerHigh)

namespace serializedtest
{
namespace
{
class PersistentManagerTest : public ::testing::Test
{
protected:
    // The file system comes up before the object engine, and TearDown takes them down in the
    // opposite order. Every test gets a folder of its own, so files of the same name in different
    // tests do not meet.
    void SetUp() override
    {
        std::vector<ExtraClass> classes = SerializedTestClasses();
        classes.push_back(ClassOf<StoredLink>());
        classes.push_back(ClassOf<StoredManagerLow>());
        classes.push_back(ClassOf<StoredManagerHigh>());
        CreateFileSystem();
        StartObjectEngine(classes);
        // Has to be a writable array: mkdtemp replaces the X characters in place and returns a
        // pointer to this same buffer. The path is copied into m_Folder before the buffer goes out
        // of scope.
        char pattern[] = "/tmp/orvex-pm-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_Folder = made;
        StoredLink::s_DereferenceWhileReading = false;
        StoredLink::s_ProduceWhileReading = false;
        StoredLink::s_OnWake = nullptr;
        StoredLink::s_Reads.clear();
    }
    // The hooks are cleared before the engine stops, so that nothing done during the shutdown can
    // run them.
    void TearDown() override
    {
        StoredLink::s_ProduceWhileReading = false;
        StoredLink::s_OnWake = nullptr;
        StopObjectEngine();
        DestroyFileSystem();
        std::error_code ignored;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not disturb the test.
        std::filesystem::remove_all(m_Folder, ignored);
    }

    PersistentManager& Manager() { return *GetPersistentManager(); }
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    StoredLink* NewLink(int value)
    {
        StoredLink* link = NewObject<StoredLink>();
        link->m_Value = value;
        return link;
    }

    // Links with the given local IDs and values (value = local ID × 10);
    // each links to the next, the last to nothing.
    std::string WriteLinks(const std::string& name, const std::vector<int64_t>& localIDs,
                           const std::vector<SerializedExternalReference>& externals = {})
    {
        SerializedFileWriter writer;
        for (const SerializedExternalReference& external : externals)
            writer.AddExternal(external);
        // Objects are created first and linked second, so that each can point to one that comes
        // after it. With local IDs 1, 2 and 5 the values are 10, 20 and 50, and the links run from
        // 1 to 2 and from 2 to 5.
        std::vector<StoredLink*> links;
        for (int64_t localID : localIDs)
            links.push_back(NewLink(int(localID * 10)));
        // Written as i + 1 < size because size - 1 would wrap around for an empty list.
        for (size_t i = 0; i + 1 < links.size(); ++i)
            links[i]->m_Other = links[i + 1];
        for (size_t i = 0; i < links.size(); ++i)
            EXPECT_TRUE(writer.AddObject(*links[i], localIDs[i]));
        const std::string path = PathOf(name);
        // The helper returns a string, so it can use only the EXPECT form; the ASSERT macros need
        // a function that returns nothing.
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        // The originals go away once the file is written. An object with one of these values that
        // turns up later was therefore read from the file.
        for (StoredLink* link : links)
            DestroyOneObject(link);
        // Drops the manager's file references, so that a test starts from the path and local IDs
        // alone.
        Manager().ForgetFileReferences();
        return path;
    }

    // Goes through the lookup that may load from disk, unlike FindLiveObject, which the tests use
    // when an object must already be there. The result is null when nothing is found or when the
    // object is of another class.
    static StoredLink* Load(int instanceID) { return dynamic_cast<StoredLink*>(LookupObjectByInstanceID(instanceID)); }

    std::string m_Folder;
};

// The second argument of PathToIndex decides whether an unknown path is registered or answered
// with -1. Queries about an unknown file must behave like the second form and leave no trace.
TEST_F(PersistentManagerTest, PathsShareAnIndexAcrossCaseAndLookupsRegisterNothing)
{
    const int index = Manager().PathToIndex("Data/A.assets", true);
    EXPECT_EQ(Manager().PathToIndex("data/a.assets", true), index);
    // The first spelling registered is the one that is kept, whatever case later calls use.
    EXPECT_EQ(Manager().IndexToPath(index), "Data/A.assets");
    EXPECT_EQ(Manager().PathToIndex("data/b.assets", false), -1);
    EXPECT_FALSE(Manager().IsFileOpen("data/b.assets"));
    InstanceIDSet ids;
    Manager().CollectLoadedInstanceIDs("data/b.assets", ids);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(Manager().PathToIndex("data/b.assets", false), -1);
    // The next free index is still the one after the first path, so the queries in between used up
    // none.
    EXPECT_EQ(Manager().PathToIndex("data/b.assets", true), index + 1);
}

TEST_F(PersistentManagerTest, FileObjectsGetEvenIDsAndContinueAboveTheFloor)
{
    // IDs are handed out on first request, in steps of 2 and from one sequence for all files: 2
    // and 4 for "a", then 6 for "b". Asking again, even in another case, gives the old ID.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("a", 1), 2);
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("a", 7), 4);
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("b", 1), 6);
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("A", 7), 4);
    Manager().ReserveFileInstanceIDs();
    // Reserving moves the sequence up to 10000, so the next new ID is 10002. IDs given out earlier
    // keep their meaning, as the lookup of 4 below shows.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID("b", 2), 10002);
    FileObjectKey key;
    ASSERT_TRUE(Manager().KeyForInstanceID(4, key));
    EXPECT_EQ(key.serializedFileIndex, Manager().PathToIndex("a", false));
    EXPECT_EQ(key.localID, 7);
    // 8 was never handed out. The failed lookup also resets the key, which until now held the
    // result for ID 4.
    EXPECT_FALSE(Manager().KeyForInstanceID(8, key));
    EXPECT_EQ(key.serializedFileIndex, -1);
}

TEST_F(PersistentManagerTest, ADereferenceLoadsTheObjectAndItsLinkOnDemand)
{
    const std::string path = WriteLinks("links.assets", {1, 2});
    // This step only assigns an ID; the object is read when Load looks that ID up.
    const int first = Manager().InstanceIDForPathAndLocalID(path, 1);
    EXPECT_TRUE(Manager().CanLoadObject(first));
    EXPECT_EQ(Manager().GetStoredClassID(first), StoredLink::kClassID);
    StoredLink* loaded = Load(first);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 10);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_EQ(loaded->lastWakeMode, int(kAwakeFromLoader));
    // The object gets both wake-ups, the threaded one and the one on the integrating thread,
    // before the lookup returns.
    EXPECT_EQ(loaded->threadedWakes.load(), 1);
    EXPECT_EQ(FindLiveObject(first), loaded);
    // Loading one object leaves nothing half done. The linked object has merely been given an ID
    // and is read by its own lookup further down.
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    const int second = loaded->m_Other.GetInstanceID();
    EXPECT_EQ(second, Manager().InstanceIDForPathAndLocalID(path, 2));
    StoredLink* linked = Load(second);
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->m_Value, 20);
    // An ID can be assigned to any local ID, so having one says nothing about whether the file
    // holds such an object.
    EXPECT_EQ(Load(Manager().InstanceIDForPathAndLocalID(path, 3)), nullptr) << "not in the file";
    EXPECT_TRUE(Manager().IsFileOpen(path));
}

TEST_F(PersistentManagerTest, ReloadFromDiskReadsTheStoredFormIntoTheSameObjectAndWakesIt)
{
    const std::string path = WriteLinks("links.assets", {1});
    StoredLink* loaded = Load(Manager().InstanceIDForPathAndLocalID(path, 1));
    ASSERT_NE(loaded, nullptr);
    // Spoils the value and the recorded wake mode, so that both have to come from the reload.
    loaded->m_Value = 99;
    loaded->lastWakeMode = -1;
    ASSERT_TRUE(Manager().ReloadFromDisk(*loaded));
    EXPECT_EQ(loaded->m_Value, 10);
    // One threaded wake-up from the first load and one from the reload. The counter is not part of
    // the stored data, so it carries on in the same object.
    EXPECT_EQ(loaded->threadedWakes.load(), 2);
    EXPECT_EQ(loaded->lastWakeMode, int(kAwakeFromLoader));
    EXPECT_EQ(Manager().GetPendingCount(), 0u);

    // Made in code, or named in the file without an object there.
    StoredLink* made = NewLink(5);
    // Creates a live object under an ID that does map to the file, although the file holds nothing
    // at local ID 3. This reaches the second of the two error messages; the object made in code
    // reaches the first.
    StoredLink* missing = static_cast<StoredLink*>(Produce(StoredLink::kClassID,
                                                           Manager().InstanceIDForPathAndLocalID(path, 3),
                                                           kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_NE(missing, nullptr);
    ConsoleCapture console;
    EXPECT_FALSE(Manager().ReloadFromDisk(*made));
    EXPECT_FALSE(Manager().ReloadFromDisk(*missing));
    EXPECT_EQ(console.CountOf("Trying to reload asset from disk that is not stored on disk"), 1u) << console.Text();
    EXPECT_EQ(console.CountOf("Trying to reload asset but can't find object on disk"), 1u) << console.Text();
    // A refused reload leaves the object as it was.
    EXPECT_EQ(made->m_Value, 5);
    DestroyOneObject(made);
    DestroyOneObject(missing);
}

// A whole-file load with preallocation computes instance IDs from local IDs and needs no map entry
// per object. The objects come out read but not yet live, and without a tie to the file.
TEST_F(PersistentManagerTest, WholeFileLoadPreallocatesIDsAndClearsTheRange)
{
    const std::string path = WriteLinks("scene.assets", {1, 2, 5});
    Manager().ReserveFileInstanceIDs();
    ASSERT_EQ(Manager().GetHighestFileInstanceID(), 10000);
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    float reported = -1;
    // The load reports into this float, scaled by the weight: a complete file is worth 0.5 here.
    progress.progress = &reported;
    progress.weight = 0.5f;
    // A null list with a count of -1 asks for every object in the file. The return value is 0 on
    // success, and 1 for the missing file at the end.
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    ASSERT_EQ(ids.size(), 3u);
    // Each ID is 10002 plus twice the local ID: 1 gives 10004, 2 gives 10006 and 5 gives 10012.
    // Local IDs 3 and 4 are absent, and their places in the range are skipped.
    EXPECT_EQ(ids[0], 10004);
    EXPECT_EQ(ids[1], 10006);
    EXPECT_EQ(ids[2], 10012);
    // The top of the range becomes the new highest ID, so later IDs cannot collide with those of
    // the loaded objects.
    EXPECT_EQ(Manager().GetHighestFileInstanceID(), 10012);
    EXPECT_FLOAT_EQ(reported, 0.5f);
    FileObjectKey key;
    EXPECT_FALSE(Manager().KeyForInstanceID(10006, key)) << "the range is gone and nothing was mapped";
    EXPECT_EQ(FindLiveObject(10004), nullptr) << "not integrated yet";
    // Read and waiting in the pending table; integration is the step that makes it a live object.
    EXPECT_NE(Manager().FindReadPendingObject(10004), nullptr);
    Manager().IntegratePendingObjects();
    StoredLink* first = dynamic_cast<StoredLink*>(FindLiveObject(10004));
    ASSERT_NE(first, nullptr);
    // No file mapping stands behind these IDs, so the object does not count as persistent, unlike
    // one loaded by a dereference.
    EXPECT_FALSE(first->IsPersistent());
    // Links inside the file were read as IDs of the same range, so they fit the other objects
    // although the range itself is gone.
    EXPECT_EQ(first->m_Other.GetInstanceID(), 10006);
    EXPECT_EQ(dynamic_cast<StoredLink*>(FindLiveObject(10012))->m_Value, 50);
    EXPECT_EQ(Manager().LoadFileObjects(PathOf("missing.assets"), nullptr, ids, -1, true, progress), 1);
}

TEST_F(PersistentManagerTest, IntegrationSortsAFilesObjectsIntoWakeQueuesByClass)
{
    // Links and managers alternate in the file, so the load's own order cannot pass for the
    // sorting by class.
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*NewLink(1), 1));
    ASSERT_TRUE(writer.AddObject(*NewObject<StoredManagerHigh>(), 2));
    ASSERT_TRUE(writer.AddObject(*NewLink(3), 3));
    ASSERT_TRUE(writer.AddObject(*NewObject<StoredManagerLow>(), 4));
    const std::string path = PathOf("mixed.assets");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    ASSERT_EQ(ids.size(), 4u);
    WakeAfterLoadQueue queue(kMemSerialization);
    // Moves the objects from the pending table into the queues without waking them. From here on
    // the queue is responsible for finishing them, which is why the pending count drops to 0.
    Manager().IntegrateObjectList(ids.data(), ids.size(), queue);
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    auto itemsOf = [&](int index)
    {
        std::vector<std::pair<int, int>> items;
        for (const WakeAfterLoadQueue::Item& item : queue.GetQueue(index))
        {
            EXPECT_EQ(item.object->GetInstanceID(), item.instanceID);
            items.push_back({item.instanceID, item.classID});
        }
        // Sorted because this test cares about which queue an object lands in; the order within a
        // queue is the subject of the next test.
        std::sort(items.begin(), items.end());
        return items;
    };
    EXPECT_EQ(itemsOf(WakeAfterLoadQueue::kManagerQueue),
              (std::vector<std::pair<int, int>>{{ids[1], StoredManagerHigh::kClassID},
                                                {ids[3], StoredManagerLow::kClassID}}));
    EXPECT_EQ(itemsOf(1),
              (std::vector<std::pair<int, int>>{{ids[0], StoredLink::kClassID}, {ids[2], StoredLink::kClassID}}));
    // Registration comes before waking, so that an object's wake-up code can already find the
    // others of its batch by ID.
    queue.RegisterAllInIDMap();
    queue.SortAndWakeAll();
    ASSERT_NE(Load(ids[2]), nullptr);
    EXPECT_EQ(Load(ids[2])->lastWakeMode, int(kAwakeFromLoader));
    EXPECT_NE(FindLiveObject(ids[3]), nullptr);
}

// Queues are sized for what each receives before anything is added: the
// items still come in list order, after what the queue already held, and
// IDs not pending (unknown, or taken by an earlier batch) are skipped.
TEST_F(PersistentManagerTest, IntegrationAppendsInListOrderAfterWhatAQueueHeld)
{
    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*NewLink(1), 1));
    ASSERT_TRUE(writer.AddObject(*NewObject<StoredManagerHigh>(), 2));
    ASSERT_TRUE(writer.AddObject(*NewLink(3), 3));
    ASSERT_TRUE(writer.AddObject(*NewLink(4), 4));
    ASSERT_TRUE(writer.AddObject(*NewLink(5), 5));
    const std::string path = PathOf("batches.assets");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    ASSERT_EQ(ids.size(), 5u);
    WakeAfterLoadQueue queue(kMemSerialization);
    // The fourth object is taken alone, so its queue is not empty when the second batch arrives.
    const int first[] = {ids[3]};
    Manager().IntegrateObjectList(first, 1, queue);
    // Out of file order on purpose, with an unknown ID, the one manager, and ids[3], which is no
    // longer pending after the first batch.
    const int second[] = {ids[4], 999999, ids[1], ids[3], ids[0], ids[2]};
    Manager().IntegrateObjectList(second, std::size(second), queue);
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    auto idsOf = [&](int index)
    {
        std::vector<int> items;
        for (const WakeAfterLoadQueue::Item& item : queue.GetQueue(index))
        {
            EXPECT_EQ(item.object->GetInstanceID(), item.instanceID);
            EXPECT_EQ(item.object->GetClassID(), item.classID);
            items.push_back(item.instanceID);
        }
        return items;
    };
    // ids[3] stays in front from the first batch. The rest follows as listed, without the skipped
    // IDs and the manager.
    EXPECT_EQ(idsOf(1), (std::vector<int>{ids[3], ids[4], ids[0], ids[2]}));
    EXPECT_EQ(idsOf(WakeAfterLoadQueue::kManagerQueue), (std::vector<int>{ids[1]}));
    // Index 0 is left out of this check; the manager queue and queue 1 are compared in full above.
    for (int index = 2; index < WakeAfterLoadQueue::kQueueCount; ++index)
        EXPECT_TRUE(queue.GetQueue(index).empty()) << "queue " << index;
    queue.RegisterAllInIDMap();
    queue.SortAndWakeAll();
    for (int id : {ids[0], ids[2], ids[3], ids[4]})
    {
        ASSERT_NE(Load(id), nullptr);
        // ids[3] was named in both batches, yet it must be woken just once.
        EXPECT_EQ(Load(id)->wakes, 1);
    }
}

TEST_F(PersistentManagerTest, LocalIDsThatDoNotFitTheArithmeticFormTakeTheMap)
{
    // Needs more than 32 bits, and together with -3 it keeps the file from using the computed
    // range of IDs.
    const int64_t wide = 0x100000005LL;
    const std::string path = WriteLinks("wide.assets", {-3, 1, wide});
    Manager().ReserveFileInstanceIDs();
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    // Each object's key, seen right after its read.
    std::vector<int64_t> keys;
    // The mapping from ID to key exists only while the load runs, so it has to be sampled from
    // inside the progress callback. The lambda captures nothing and gets its list through
    // userData.
    progress.callbacks.push_back({[](Object* object, void* userData)
                                  {
                                      FileObjectKey key;
                                      GetPersistentManager()->KeyForInstanceID(object->GetInstanceID(), key);
                                      static_cast<std::vector<int64_t>*>(userData)->push_back(key.localID);
                                  },
                                  &keys});
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    ASSERT_EQ(ids.size(), 3u);
    // With the map there is no formula to check the IDs against, so the test asks only that they
    // differ.
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    EXPECT_EQ(keys, (std::vector<int64_t>{-3, 1, wide})) << "64-bit local IDs stay whole";
    FileObjectKey key;
    EXPECT_FALSE(Manager().KeyForInstanceID(ids[2], key)) << "afterwards they map to nothing, as a range's IDs";
    Manager().IntegratePendingObjects();
    StoredLink* negative = dynamic_cast<StoredLink*>(FindLiveObject(ids[0]));
    ASSERT_NE(negative, nullptr);
    EXPECT_EQ(negative->m_Value, -30);
    EXPECT_EQ(negative->m_Other.GetInstanceID(), ids[1]);
    // The same narrowing as in WriteLinks: ten times 0x100000005 is 0xA00000032, of which an int
    // keeps the low 32 bits, 50.
    EXPECT_EQ(dynamic_cast<StoredLink*>(FindLiveObject(ids[2]))->m_Value, int(wide * 10));
}

TEST_F(PersistentManagerTest, ADereferenceInsideAReadIsRefusedOnce)
{
    const std::string path = WriteLinks("recursive.assets", {1, 2});
    ConsoleCapture console;
    // The object looks up its link in the middle of its own read. The lookup must give null and
    // log once, and the outer load must carry on.
    StoredLink::s_DereferenceWhileReading = true;
    StoredLink* loaded = Load(Manager().InstanceIDForPathAndLocalID(path, 1));
    // Switched off before the checks, because the last one loads the second object, which should
    // not try a lookup of its own.
    StoredLink::s_DereferenceWhileReading = false;
    ASSERT_NE(loaded, nullptr);
    // Null, and no longer the initial marker, so the lookup did run and was refused.
    EXPECT_EQ(loaded->dereferencedWhileReading, nullptr);
    EXPECT_EQ(console.CountOf("Recursive Serialization is not supported. You can't dereference a PPtr while "
                              "loading. (Constructors of C# classes may not load objects either eg. "
                              "EditorGUIUtility.TextContent should be moved to OnEnable. See stacktrace.)"),
              1u);
    // The link itself was not damaged by the refusal: its ID still loads the object with value 20.
    EXPECT_EQ(Load(loaded->m_Other.GetInstanceID())->m_Value, 20) << "the outer load completed";
}

// Each read makes its link a placeholder, read in turn before the load
// returns, however the load began; a link already read is not produced
// again.
TEST_F(PersistentManagerTest, PlaceholdersMadeWhileReadingAreReadBeforeTheLoadReturns)
{
    const std::string path = WriteLinks("chain.assets", {1, 2, 3, 4});
    StoredLink::s_ProduceWhileReading = true;
    // A single lookup of the first object. Reading it produces the second, whose read produces the
    // third, and so on to the fourth.
    StoredLink* head = Load(Manager().InstanceIDForPathAndLocalID(path, 1));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    StoredLink* link = head;
    // Follows the chain with FindLiveObject, which loads nothing, so each object must already be
    // there. The last one links to nothing, and the loop ends with it.
    for (int value = 10; value <= 40; value += 10)
    {
        ASSERT_NE(link, nullptr) << value;
        EXPECT_EQ(link->m_Value, value);
        EXPECT_EQ(link->threadedWakes.load(), 1);
        EXPECT_EQ(link->lastWakeMode, int(kAwakeFromLoader));
        EXPECT_EQ(FindLiveObject(link->GetInstanceID()), link);
        if (value < 40)
        {
            // The pointer handed out during the read must be the object that later goes live, not
            // a temporary one.
            EXPECT_EQ(link->producedWhileReading, FindLiveObject(link->m_Other.GetInstanceID()));
        }
        link = dynamic_cast<StoredLink*>(FindLiveObject(link->m_Other.GetInstanceID()));
    }

    const std::string other = WriteLinks("subset.assets", {1, 2, 3});
    StoredLink::s_ProduceWhileReading = true;
    // Only the first of three objects is requested. The other two join the load through the links
    // and must have been read, not just produced, when it returns.
    const int64_t first[] = {1};
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ASSERT_EQ(Manager().LoadFileObjects(other, first, ids, 1, false, progress), 0);
    EXPECT_EQ(Manager().GetPendingCount(), 3u);
    for (int64_t localID = 1; localID <= 3; ++localID)
        EXPECT_NE(Manager().FindReadPendingObject(Manager().InstanceIDForPathAndLocalID(other, localID)), nullptr)
            << localID;
    Manager().IntegratePendingObjects();
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    EXPECT_EQ(dynamic_cast<StoredLink*>(FindLiveObject(Manager().InstanceIDForPathAndLocalID(other, 3)))->m_Value, 30);
}

// A whole-file load marks each object read and produces the next under one
// hold of the pending lock: each callback still comes after its object's
// read and before the next object is produced, also when a read made the
// next object a placeholder (which moves the table's entries) and when a
// listed ID is not in the file.
TEST_F(PersistentManagerTest, ProgressCallbacksComeBetweenOneObjectsReadAndTheNextProduction)
{
    // Local ID 4 is not in the file, and it comes right after the first object, so the step over a
    // missing entry is exercised as well.
    const int64_t listed[] = {1, 4, 2, 3, 5};
    struct Seen
    {
        int instanceID;
        bool read;
        int threadedWakes;
        bool nextPending;
        float done;
    };
    struct Watch
    {
        PersistentManager* manager;
        dynamic_array<int>* ids;
        ProgressTally* progress;
        std::vector<Seen> seen;

        static void Record(Object* object, void* userData)
        {
            Watch& watch = *static_cast<Watch*>(userData);
            const int id = object->GetInstanceID();
            const int* at = std::find(watch.ids->begin(), watch.ids->end(), id);
            const bool last = at + 1 == watch.ids->end();
            // Taken at the moment of the callback, because these states change as soon as the load
            // goes on. The test for the last entry comes first, so at[1] is never read past the
            // end of the IDs.
            watch.seen.push_back(Seen{id, watch.manager->FindReadPendingObject(id) == object,
                                      static_cast<StoredLink*>(object)->threadedWakes.load(),
                                      !last && watch.manager->FindPendingObject(at[1]) != nullptr,
                                      watch.progress->done});
        }
    };
    for (const bool placeholders : {false, true})
    {
        SCOPED_TRACE(placeholders ? "links made placeholders" : "no placeholders");
        // Each round writes a file of its own, so the second does not meet the IDs or pending
        // objects of the first.
        const std::string path = WriteLinks(placeholders ? "placeholders.assets" : "plain.assets", {1, 2, 3, 5});
        StoredLink::s_ProduceWhileReading = placeholders;
        dynamic_array<int> ids(kMemSerialization);
        ProgressTally progress;
        progress.total = 5;
        Watch watch{&Manager(), &ids, &progress, {}};
        progress.callbacks.push_back({&Watch::Record, &watch});
        ASSERT_EQ(Manager().LoadFileObjects(path, listed, ids, 5, false, progress), 0);
        ASSERT_EQ(ids.size(), 5u);
        // The output stays parallel to the request, so callers can match the two by index even
        // when an object is missing.
        EXPECT_NE(ids[1], 0) << "an ID the file lacks stays in the output";
        const int order[] = {ids[0], ids[2], ids[3], ids[4]};
        ASSERT_EQ(watch.seen.size(), 4u);
        // The missing object counts as done although it gets no callback, so progress jumps from 1
        // to 3 between the first two calls and still ends at the total of 5.
        const float doneAt[] = {1, 3, 4, 5};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(watch.seen[i].instanceID, order[i]) << i;
            EXPECT_TRUE(watch.seen[i].read) << i;
            EXPECT_EQ(watch.seen[i].threadedWakes, 1) << i;
            EXPECT_FLOAT_EQ(watch.seen[i].done, doneAt[i]) << i;
        }
        // Local ID 1 links to 2 (the next listed after the missing 4), 2 to 3;
        // 3 links to 5 and 5 is last.
        EXPECT_FALSE(watch.seen[0].nextPending) << "the next listed ID is the one the file lacks";
        // When object 2 reports, 3 is next in the list. It can be pending by then only if reading
        // 2 made it a placeholder; the same goes for 3 and 5.
        EXPECT_EQ(watch.seen[1].nextPending, placeholders);
        EXPECT_EQ(watch.seen[2].nextPending, placeholders);
        EXPECT_EQ(Manager().GetPendingCount(), 4u);
        Manager().IntegratePendingObjects();
        for (const int id : order)
            EXPECT_NE(FindLiveObject(id), nullptr) << id;
    }
}

// A whole-file load finds the objects of the file it reads through the
// file's own table whatever its local IDs: close together with preallocated
// IDs, far apart (they take the hash map), or IDs of the map. Every link
// read resolves to the object its ID names, and nothing is produced twice.
TEST_F(PersistentManagerTest, LinksInsideAFileResolveToItsPendingObjects)
{
    // The flag is passed on as the preallocation argument, so the first and third cases use the
    // same local IDs with two ways of assigning instance IDs.
    struct Case
    {
        const char* name;
        std::vector<int64_t> localIDs;
        bool preallocate;
    };
    const Case cases[] = {
        {"close.assets", {1, 2, 3, 4, 5}, true},
        {"apart.assets", {1, 5000, 90000}, true},
        {"mapped.assets", {1, 2, 3, 4, 5}, false},
    };
    Manager().ReserveFileInstanceIDs();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteLinks(c.name, c.localIDs);
        // On for the load only; every read then asks for the object its link names.
        StoredLink::s_ProduceWhileReading = true;
        dynamic_array<int> ids(kMemSerialization);
        ProgressTally progress;
        ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, c.preallocate, progress), 0);
        StoredLink::s_ProduceWhileReading = false;
        ASSERT_EQ(ids.size(), c.localIDs.size());
        // Each object but the first is reached twice, through the list and through its
        // predecessor's link. Equal counts mean that both ways led to one object.
        EXPECT_EQ(Manager().GetPendingCount(), ids.size()) << "no object produced twice";
        std::vector<StoredLink*> pending;
        for (int id : ids)
            pending.push_back(static_cast<StoredLink*>(Manager().FindReadPendingObject(id)));
        for (size_t i = 0; i + 1 < ids.size(); ++i)
        {
            ASSERT_NE(pending[i], nullptr) << i;
            EXPECT_EQ(pending[i]->producedWhileReading, pending[i + 1]) << i;
        }
        Manager().IntegratePendingObjects();
        EXPECT_EQ(Manager().GetPendingCount(), 0u);
        // Integration must register the same objects, so pointers taken while they were pending
        // still hold.
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ(FindLiveObject(ids[i]), pending[i]) << i;
    }
}

// IDs handed out by the map interleave between files, so the slot runs of
// two whole-file loads may overlap: each file's pending objects and the
// links between them stay its own.
TEST_F(PersistentManagerTest, FilesWhoseIDsInterleaveKeepTheirPendingObjectsApart)
{
    const std::string a = WriteLinks("a.assets", {1, 2, 3});
    const std::string b = WriteLinks("b.assets", {1, 2, 3});
    // Asking for the IDs in turn makes them alternate between the files: starting from an
    // untouched sequence, a would get 2, 6 and 10 and b 4, 8 and 12.
    for (int64_t localID = 1; localID <= 3; ++localID)
    {
        Manager().InstanceIDForPathAndLocalID(a, localID);
        Manager().InstanceIDForPathAndLocalID(b, localID);
    }
    StoredLink::s_ProduceWhileReading = true;
    dynamic_array<int> idsOfA(kMemSerialization), idsOfB(kMemSerialization);
    ProgressTally progress;
    // Preallocation is off, so the load uses the alternating IDs assigned above. The second load
    // starts while the objects of the first are still pending.
    ASSERT_EQ(Manager().LoadFileObjects(a, nullptr, idsOfA, -1, false, progress), 0);
    ASSERT_EQ(Manager().LoadFileObjects(b, nullptr, idsOfB, -1, false, progress), 0);
    StoredLink::s_ProduceWhileReading = false;
    EXPECT_EQ(Manager().GetPendingCount(), 6u) << "nothing produced twice";
    for (const dynamic_array<int>* ids : {&idsOfA, &idsOfB})
    {
        ASSERT_EQ(ids->size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            const StoredLink* link = static_cast<StoredLink*>(Manager().FindReadPendingObject((*ids)[i]));
            ASSERT_NE(link, nullptr) << i;
            // Both files store the same values, so it is the check of the link below that tells
            // their objects apart.
            EXPECT_EQ(link->m_Value, int(i + 1) * 10);
            if (i < 2)
            {
                EXPECT_EQ(link->producedWhileReading, Manager().FindPendingObject((*ids)[i + 1])) << i;
            }
        }
    }
    Manager().IntegratePendingObjects();
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
}

// An object the integration takes while its file is still being read (as
// the main thread's time slices do) is pending no more: a later link to it
// gives the live object, or, once that is destroyed, a new one read again.
TEST_F(PersistentManagerTest, AnObjectTakenDuringItsFilesLoadIsWhatLaterLinksGive)
{
    SerializedFileWriter writer;
    std::vector<StoredLink*> links{NewLink(10), NewLink(20), NewLink(30)};
    // The link points back, from the last object to the first, which WriteLinks cannot do. By the
    // time it is read, the first object has been read and taken.
    links[2]->m_Other = links[0];
    for (size_t i = 0; i < links.size(); ++i)
        EXPECT_TRUE(writer.AddObject(*links[i], int64_t(i + 1)));
    const std::string path = PathOf("back.assets");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    for (StoredLink* link : links)
        DestroyOneObject(link);
    Manager().ForgetFileReferences();

    for (const bool destroy : {false, true})
    {
        SCOPED_TRACE(destroy ? "destroyed" : "kept");
        // State shared with the callback, which captures nothing and receives it through userData.
        struct Taking
        {
            bool destroy;
            Object* taken = nullptr;
        } taking{destroy};
        ProgressTally progress;
        progress.callbacks.push_back({[](Object* object, void* userData)
                                      {
                                          Taking& state = *static_cast<Taking*>(userData);
                                          // Acts once, on the first object. In the second round
                                          // that object is destroyed and read again during the
                                          // same load, and the new one must be left alone.
                                          if (state.taken != nullptr || static_cast<StoredLink*>(object)->m_Value != 10)
                                              return;
                                          ASSERT_TRUE(
                                              GetPersistentManager()->TryTakeLoadedObject(object->GetInstanceID()));
                                          state.taken = object;
                                          if (state.destroy)
                                              DestroyOneObject(object);
                                      },
                                      &taking});
        StoredLink::s_ProduceWhileReading = true;
        dynamic_array<int> ids(kMemSerialization);
        ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
        StoredLink::s_ProduceWhileReading = false;
        // In the round that destroys the object this pointer is stale, so it may be compared with
        // null but not used.
        ASSERT_NE(taking.taken, nullptr);
        StoredLink* third = static_cast<StoredLink*>(Manager().FindReadPendingObject(ids[2]));
        ASSERT_NE(third, nullptr);
        if (!destroy)
        {
            EXPECT_EQ(FindLiveObject(ids[0]), taking.taken);
            EXPECT_EQ(third->producedWhileReading, taking.taken);
            // The first object has left the pending table, which leaves the second and the third.
            EXPECT_EQ(Manager().GetPendingCount(), 2u);
        }
        else
        {
            // The object read again is pending like the others and not live before integration,
            // hence three pending objects in this round.
            EXPECT_EQ(FindLiveObject(ids[0]), nullptr);
            StoredLink* again = static_cast<StoredLink*>(Manager().FindReadPendingObject(ids[0]));
            ASSERT_NE(again, nullptr) << "produced and read again before the load returned";
            EXPECT_EQ(third->producedWhileReading, again);
            EXPECT_EQ(again->m_Value, 10);
            EXPECT_EQ(Manager().GetPendingCount(), 3u);
        }
        Manager().IntegratePendingObjects();
        EXPECT_NE(FindLiveObject(ids[0]), nullptr);
    }
}

// The load holds the pending lock over blocks of objects; once a try of the
// time-sliced integration has found it held, the load lets go of it at the
// next read and says so, and a try then succeeds.
TEST_F(PersistentManagerTest, AWholeFileLoadLetsGoOfThePendingLockForTheIntegration)
{
    const std::string path = WriteLinks("handover.assets", {1, 2, 3, 4});
    struct Handover
    {
        int first = 0;
        bool refused = false;
        int releases = 0;
        bool taken = false;
    } handover;
    ProgressTally progress;
    progress.callbacks.push_back(
        {[](Object* object, void* userData)
         {
             Handover& state = *static_cast<Handover*>(userData);
             if (state.first != 0)
                 return;
             state.first = object->GetInstanceID();
             // The try is made from a second thread while this one holds the lock and waits in
             // join. It must be a try: a blocking call there would never return, since the lock
             // cannot be let go before the join ends.
             std::thread([&state] { state.refused = !GetPersistentManager()->TryTakeLoadedObject(state.first); })
                 .join();
         },
         &handover});
    // Called by the load when it has let go of the lock. The same try for the same object is
    // repeated from another thread and must now succeed; further calls only count.
    progress.released = [](void* userData)
    {
        Handover& state = *static_cast<Handover*>(userData);
        ++state.releases;
        if (!state.taken)
            std::thread([&state] { state.taken = GetPersistentManager()->TryTakeLoadedObject(state.first); }).join();
    };
    progress.releasedUserData = &handover;
    dynamic_array<int> ids(kMemSerialization);
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    // The refused try matters beyond this check, since it is what makes the load give way at the
    // next read.
    EXPECT_TRUE(handover.refused) << "the load held the lock over its first objects";
    EXPECT_GE(handover.releases, 1);
    EXPECT_TRUE(handover.taken);
    StoredLink* first = dynamic_cast<StoredLink*>(FindLiveObject(handover.first));
    ASSERT_NE(first, nullptr) << "integrated while the load went on";
    // A successful take does the whole integration of that object, including its wake-up, while
    // the rest of the file is still loading.
    EXPECT_EQ(first->lastWakeMode, int(kAwakeFromLoader));
    EXPECT_EQ(Manager().GetPendingCount(), 3u);
    // The rest become live objects, so the tear-down frees them.
    Manager().IntegratePendingObjects();
}

TEST_F(PersistentManagerTest, AnUnproducibleClassIsReported)
{
    SerializedFileWriter writer;
    FloatTriple* triple = NewTriple(1, 2, 3);
    ASSERT_TRUE(writer.AddObject(*triple, 1));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));
    // The stored type's class ID becomes one this build does not know.
    std::vector<uint8_t> data = ToVector(bytes);
    // 999 goes into both the stored type and the object's entry, so that the file agrees with
    // itself and opens. The failure then comes from producing the object and not from reading the
    // file.
    PutLittleEndian<int32_t>(data, writer.GetStoredTypesOffset(), 999);
    PutLittleEndian<int16_t>(data, writer.GetEntryOffset(1) + 20, 999);
    const std::string path = PathOf("unproducible.assets");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    ASSERT_EQ(Manager().DescribeOpenFailure(path), "");
    // The stored class ID can be queried without the class being known.
    EXPECT_EQ(Manager().StoredClassIDForPathAndLocalID(path, 1), 999);
    ConsoleCapture console;
    EXPECT_EQ(Load(Manager().InstanceIDForPathAndLocalID(path, 1)), nullptr);
    EXPECT_EQ(console.CountOf("Could not produce class with ID 999"), 1u) << console.Text();
    // The failed attempt must not leave an entry in the pending table.
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
}

TEST_F(PersistentManagerTest, AnObjectReadOnAnotherThreadIsTakenAtOnceAndWokenHere)
{
    const std::string path = WriteLinks("threaded.assets", {1, 2, 3});
    dynamic_array<int> ids(kMemSerialization);
    // The thread is joined before anything is checked, so no timing is involved: the objects have
    // been read, but no integration has taken place on this thread.
    std::thread loader(
        [&]
        {
            ProgressTally progress;
            Manager().LoadFileObjects(path, nullptr, ids, -1, false, progress);
        });
    loader.join();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(FindLiveObject(ids[1]), nullptr);
    // The lookup finds the object already read and integrates just this one, so the wake-up runs
    // on the thread that asked and the other two stay pending.
    StoredLink* taken = Load(ids[1]);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_Value, 20);
    EXPECT_TRUE(taken->IsPersistent());
    EXPECT_EQ(taken->lastWakeMode, int(kAwakeFromLoader));
    EXPECT_EQ(taken->wakeThread, std::this_thread::get_id());
    EXPECT_EQ(Manager().GetPendingCount(), 2u);
    // Integrates the rest, which nobody asked for by ID.
    Manager().FinishPendingLoads();
    EXPECT_EQ(Manager().GetPendingCount(), 0u);
    EXPECT_NE(FindLiveObject(ids[2]), nullptr);
}

TEST_F(PersistentManagerTest, MainThreadLookupsWhileAnotherThreadLoadsFiles)
{
    std::vector<int64_t> localIDs;
    for (int64_t i = 1; i <= 200; ++i)
        localIDs.push_back(i);
    const std::string first = WriteLinks("first.assets", localIDs);
    const std::string second = WriteLinks("second.assets", localIDs);
    dynamic_array<int> ids(kMemSerialization);
    std::atomic<bool> done{false};
    std::thread loader(
        [&]
        {
            ProgressTally progress;
            Manager().LoadFileObjects(first, nullptr, ids, -1, false, progress);
            done.store(true);
        });
    // Dereferences on this thread race the loading thread's reads.
    int found = 0;
    // Counts down while the loading thread works upwards through the first file, so the two meet
    // somewhere in between. Until then this thread asks for objects not yet loaded, and afterwards
    // for ones already read.
    for (int64_t localID = 200; localID >= 1; --localID)
    {
        // The second file is loaded by this thread alone, so its reads run alongside the other
        // thread's work on the first.
        if (Load(Manager().InstanceIDForPathAndLocalID(second, localID)) != nullptr)
            ++found;
        if (Load(Manager().InstanceIDForPathAndLocalID(first, localID)) != nullptr)
            ++found;
    }
    loader.join();
    // Two files of 200 objects: no lookup may come back empty, whichever thread did the reading.
    EXPECT_EQ(found, 400);
    // Comes after the join, when no further objects can be added to the pending table.
    Manager().IntegratePendingObjects();
    for (int64_t localID : localIDs)
        EXPECT_NE(FindLiveObject(Manager().InstanceIDForPathAndLocalID(first, localID)), nullptr);
}

TEST_F(PersistentManagerTest, OpenFailuresAreDescribed)
{
    EXPECT_EQ(Manager().DescribeOpenFailure(PathOf("missing.assets")), "");
    const std::string damaged = PathOf("damaged.assets");
    // 64 zero bytes are not a file the manager can open, and the reason given is the general one.
    std::ofstream(damaged, std::ios::binary) << std::string(64, '\0');
    EXPECT_EQ(Manager().DescribeOpenFailure(damaged), "Unknown error occurred while loading '" + damaged + "'.");
    // Asking for a class in a file that does not open gives -1, like asking for an object that is
    // not there.
    EXPECT_EQ(Manager().GetStoredClassID(Manager().InstanceIDForPathAndLocalID(damaged, 1)), -1);

    SerializedFileWriter writer;
    ASSERT_TRUE(writer.AddObject(*NewTriple(1, 2, 3), 1));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));
    std::vector<uint8_t> data = ToVector(bytes);
    // Changes one number in an otherwise well-formed file, so that it is refused for its version
    // and not as damaged.
    PutBigEndian(data, 8, 16);
    const std::string newer = PathOf("newer.assets");
    std::ofstream(newer, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    EXPECT_EQ(Manager().DescribeOpenFailure(newer), "Failed to load '" + newer +
                                                        "' because its serialized file version is higher than what "
                                                        "this version of Orvex supports.");
    // A file that failed to open must not be counted as open afterwards.
    EXPECT_FALSE(Manager().IsFileOpen(newer));
}

TEST_F(PersistentManagerTest, DestroyingALoadedObjectRecordsItsDeletion)
{
    const std::string path = WriteLinks("deleted.assets", {1, 2});
    const int id = Manager().InstanceIDForPathAndLocalID(path, 2);
    StoredLink* loaded = Load(id);
    ASSERT_NE(loaded, nullptr);
    // Destroying a persistent object does more than free it: its ID loses its mapping, and the
    // file's record marks the local ID as deleted. The checks below look at both sides.
    DestroyOneObject(loaded);
    EXPECT_EQ(Manager().GetStoredClassID(id), -1);
    EXPECT_EQ(Manager().StoredClassIDForPathAndLocalID(path, 2), -1);
    dynamic_array<int64_t> listed(kMemSerialization);
    Manager().ListLocalIDs(path, listed);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], 1);
    const int again = Manager().InstanceIDForPathAndLocalID(path, 2);
    // The old ID is not given out again for this local ID. The new one maps to the file, but the
    // deletion still keeps the object from being read.
    EXPECT_NE(again, id);
    EXPECT_EQ(Load(again), nullptr) << "never read again from this file";
    StoredLink* first = Load(Manager().InstanceIDForPathAndLocalID(path, 1));
    ASSERT_NE(first, nullptr);
    DestroyOneObject(first);
    // Emptied first, so that the check sees the new listing alone.
    listed.clear();
    Manager().ListLocalIDs(path, listed);
    EXPECT_TRUE(listed.empty());
    // The earlier deletion is still known after the second one.
    EXPECT_EQ(Manager().StoredClassIDForPathAndLocalID(path, 2), -1);

    const int highest = Manager().GetHighestFileInstanceID();
    DestroyOneObject(NewLink(3));
    EXPECT_EQ(Manager().GetHighestFileInstanceID(), highest) << "a run-time object changes nothing";
}

// The first object of a batch to wake destroys two later ones: one freed as
// the unused-asset collector frees it (its ID stays mapped), one destroyed
// for good. Neither is read again when its turn to wake comes; only an
// explicit later lookup reads the freed one again, under its old ID.
TEST_F(PersistentManagerTest, ObjectsAnEarlierWakeUpDestroysAreNotReadAgainByTheBatch)
{
    const std::string path = WriteLinks("woken.assets", {1, 2, 3});
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, false, progress), 0);
    ASSERT_EQ(ids.size(), 3u);
    // Static, because the hook is a plain function pointer and its lambda cannot capture locals.
    static int s_Freed, s_Destroyed;
    s_Freed = ids[1];
    s_Destroyed = ids[2];
    StoredLink::s_OnWake = [](StoredLink& woken)
    {
        // Only the first object's wake-up acts; the hook runs for every link that wakes.
        if (woken.m_Value != 10)
            return;
        // Relies on the whole batch being registered before its first wake-up, since
        // FindLiveObject does not load. The two calls differ in what they leave behind: this one
        // detaches the ID, and the one below keeps it mapped.
        DestroyOneObject(FindLiveObject(s_Destroyed));
        ObjectCreationLock lock;
        DestroyObjectLocked(FindLiveObject(s_Freed));
    };
    Manager().IntegratePendingObjects();
    StoredLink::s_OnWake = nullptr;
    EXPECT_EQ(FindLiveObject(s_Freed), nullptr);
    EXPECT_EQ(FindLiveObject(s_Destroyed), nullptr);
    // One read per object. A second read of 20 or 30 would mean that the batch had looked up a
    // destroyed object by its ID and loaded it again.
    EXPECT_EQ(StoredLink::s_Reads, (std::map<int, int>{{10, 1}, {20, 1}, {30, 1}}));
    EXPECT_EQ(Manager().GetPendingCount(), 0u);

    StoredLink* reread = Load(s_Freed);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->m_Value, 20);
    // A new object, with a wake count that starts afresh.
    EXPECT_EQ(reread->wakes, 1);
    EXPECT_EQ(Load(s_Destroyed), nullptr);
}

// A whole-file load whose local IDs take the map reads objects that are not
// persistent, so destroying one detaches nothing: neither the batch nor a
// later lookup may bring it back from the file.
TEST_F(PersistentManagerTest, SceneObjectsOfMappedIDsStayDestroyed)
{
    // The negative local ID sends the load through the map although preallocation is requested.
    const std::string path = WriteLinks("mapped.assets", {-3, 1, 2});
    dynamic_array<int> ids(kMemSerialization);
    ProgressTally progress;
    ASSERT_EQ(Manager().LoadFileObjects(path, nullptr, ids, -1, true, progress), 0);
    ASSERT_EQ(ids.size(), 3u);
    static int s_Victim;
    s_Victim = ids[2];
    StoredLink::s_OnWake = [](StoredLink& woken)
    {
        // -30 is the value of local ID -3, the first object of the batch; the victim is local ID
        // 2, with value 20.
        if (woken.m_Value == -30)
            DestroyOneObject(FindLiveObject(s_Victim));
    };
    Manager().IntegratePendingObjects();
    StoredLink::s_OnWake = nullptr;
    ASSERT_NE(FindLiveObject(ids[0]), nullptr);
    EXPECT_FALSE(FindLiveObject(ids[0])->IsPersistent());
    EXPECT_EQ(FindLiveObject(s_Victim), nullptr);
    // Checked before and after the lookup below: a count that stays at 1 shows that the file was
    // not read again, not merely that the lookup gave null.
    EXPECT_EQ(StoredLink::s_Reads[20], 1);
    EXPECT_EQ(Load(s_Victim), nullptr);
    EXPECT_EQ(StoredLink::s_Reads[20], 1);
}

TEST_F(PersistentManagerTest, ClosingFilesKeepsOrForgetsTheirIDs)
{
    // Three files for three outcomes: one that can be closed, one kept because an object of it was
    // destroyed, and one kept because it was opened as an external file.
    const std::string plain = WriteLinks("plain.assets", {1, 2});
    const std::string deleted = WriteLinks("deleted.assets", {1, 2});
    const std::string external = WriteLinks("external.assets", {1});
    // The file on disk is opened under another name, and from then on that name is the one to ask
    // for and to close.
    ASSERT_TRUE(Manager().OpenExternalFile("archive:/bundle/external", external, 0, 0, -1));
    EXPECT_TRUE(Manager().IsExternalFile("archive:/bundle/external"));
    {
        ConsoleCapture console;
        // A second open under the same name is refused and logged, and the first one stays in
        // place, as the later checks show.
        EXPECT_FALSE(Manager().OpenExternalFile("archive:/bundle/external", external, 0, 0, -1));
        EXPECT_EQ(console.CountOf("Tryng to load a stream which is already loaded."), 1u);
    }
    StoredLink* doomed = Load(Manager().InstanceIDForPathAndLocalID(deleted, 1));
    ASSERT_NE(doomed, nullptr);
    DestroyOneObject(doomed);
    const int plainID = Manager().InstanceIDForPathAndLocalID(plain, 2);
    StoredLink* plainObject = Load(plainID);
    ASSERT_NE(plainObject, nullptr);
    {
        ConsoleCapture console;
        Manager().CloseUnusedFiles();
        // Compares the complete console text: one file closed, and the deleted and external ones
        // still open. Having a live object did not keep the plain file open.
        EXPECT_EQ(console.Text(), "Unloading 1 Unused Serialized files (Serialized files now loaded: 2)\n");
    }
    EXPECT_FALSE(Manager().IsFileOpen(plain));
    EXPECT_TRUE(Manager().IsFileOpen(deleted));
    EXPECT_TRUE(Manager().IsExternalFile("archive:/bundle/external"));

    // The unused-asset collector destroys without detaching: the ID stays.
    DestroyObjectLocked(plainObject);
    // The ID still maps to the closed file, so the lookup opens it again and reads the object
    // anew.
    StoredLink* reread = Load(plainID);
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->m_Value, 20);
    EXPECT_TRUE(Manager().IsFileOpen(plain));

    Manager().CloseFile(plain, true);
    EXPECT_FALSE(Manager().IsFileOpen(plain));
    // Closing a file keeps its IDs, so links to its objects go on working. Dropping them is the
    // separate step below.
    EXPECT_EQ(Manager().InstanceIDForPathAndLocalID(plain, 2), plainID);
    EXPECT_TRUE(reread->IsPersistent());
    EXPECT_TRUE(Manager().ForgetFileIDs(plain));
    // After forgetting, the same path and local ID count as new and get another ID, while the live
    // object keeps its old one.
    EXPECT_NE(Manager().InstanceIDForPathAndLocalID(plain, 2), plainID);
    EXPECT_EQ(FindLiveObject(plainID), reread) << "forgetting destroys nothing";
    EXPECT_FALSE(reread->IsPersistent()) << "nothing backs it any more";
    EXPECT_FALSE(Manager().ForgetFileIDs(PathOf("never.assets")));

    Manager().CloseFile("archive:/bundle/external", true);
    EXPECT_FALSE(Manager().IsExternalFile("archive:/bundle/external"));
    EXPECT_FALSE(Manager().IsFileOpen("archive:/bundle/external"));
}

TEST_F(PersistentManagerTest, ExternalReferencesResolveThroughTheNameSpace)
{
    // other.assets holds local 7; main.assets refers to it as file 1.
    StoredLink* target = NewLink(70);
    SerializedFileWriter other;
    ASSERT_TRUE(other.AddObject(*target, 7));
    const std::string otherPath = PathOf("other.assets");
    ASSERT_TRUE(other.WriteToFile(otherPath.c_str()));

    SerializedExternalReference reference;
    reference.path = otherPath;
    SerializedFileWriter writer;
    const int fileID = writer.AddExternal(reference);
    // Tells the writer how to store a link to the target: as local ID 7 in the external file,
    // since the target is not added to this file itself.
    writer.AddExternalObject(target->GetInstanceID(), fileID, 7);
    StoredLink* source = NewLink(1);
    source->m_Other = target;
    ASSERT_TRUE(writer.AddObject(*source, 1));
    const std::string mainPath = PathOf("main.assets");
    ASSERT_TRUE(writer.WriteToFile(mainPath.c_str()));
    DestroyOneObject(source);
    DestroyOneObject(target);
    Manager().ForgetFileReferences();

    // Registers a short name for the same file, so it can be reached without giving the absolute
    // path.
    Manager().SetPathRedirect("redirected.assets", otherPath);
    StoredLink* loaded = Load(Manager().InstanceIDForPathAndLocalID(mainPath, 1));
    ASSERT_NE(loaded, nullptr);
    const int linkedID = loaded->m_Other.GetInstanceID();
    // The link was translated into the ID of the other file's object, although that file has not
    // been opened for it.
    EXPECT_EQ(linkedID, Manager().InstanceIDForPathAndLocalID(otherPath, 7));
    // An absolute path from data opens nothing; the same path registered by
    // the program does.
    EXPECT_EQ(Load(linkedID), nullptr);
    // The same stored object, reached through the redirected name, loads and has the value written
    // above.
    EXPECT_EQ(Load(Manager().InstanceIDForPathAndLocalID("redirected.assets", 7))->m_Value, 70);
}

TEST_F(PersistentManagerTest, TheGlobalManagersOfAFileAreCollectedByClass)
{
    SerializedFileWriter writer;
    // Stored with the higher class ID first and a link in between. The result must leave out the
    // link and be ordered by class ID, 337 before 338, and not by place in the file.
    ASSERT_TRUE(writer.AddObject(*NewObject<StoredManagerHigh>(), 1));
    ASSERT_TRUE(writer.AddObject(*NewLink(5), 2));
    ASSERT_TRUE(writer.AddObject(*NewObject<StoredManagerLow>(), 3));
    const std::string path = PathOf("globalgamemanagers");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));
    const ManagerList managers = CollectGlobalManagersFromFile(path);
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers[0].classID, StoredManagerLow::kClassID);
    // The list pairs each class with the instance ID of its stored object, here local ID 3.
    EXPECT_EQ(managers[0].instanceID, Manager().InstanceIDForPathAndLocalID(path, 3));
    EXPECT_EQ(managers[1].classID, StoredManagerHigh::kClassID);
    EXPECT_EQ(managers[1].instanceID, Manager().InstanceIDForPathAndLocalID(path, 1));
    // Looks the manager up by class and gives the object itself, loaded from the file and tied to
    // it.
    Object* loaded = FindManagerInList(managers, StoredManagerLow::kClassID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_TRUE(CollectGlobalManagersFromFile(PathOf("missing")).empty());
    // A file without managers makes the preload stop at the first one, number 0, and the returned
    // text says so.
    EXPECT_EQ(PreloadGlobalManagers(PathOf("missing")), "Could..... not preload global game manager #0   i=0");
}
} // namespace
} // namespace serializedtest
