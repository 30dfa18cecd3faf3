#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <ostream>
#include <random>
#include <sparsehash/dense_hash_map>
#include <utility>
#include <vector>

namespace
{
// The map's placement is the hash library's dense map with the engine's size
// policy (never shrinking on erase); that map, driven alongside, is the
// reference for bucket counts, lookups and iteration order.
class Reference
{
public:
    explicit Reference(size_t bucketCount) : m_Map(bucketCount / 2 - 1)
    {
        m_Map.set_empty_key(IDToObjectMap::kEmptyKey);
        m_Map.set_deleted_key(IDToObjectMap::kDeletedKey);
    }
    bool Insert(int id, Object* value) { return m_Map.insert({id, value}).second; }
    size_t Erase(int id)
    {
        const size_t erased = m_Map.erase(id);
        m_Map.min_load_factor(m_Map.min_load_factor()); // drops the pending shrink
        return erased;
    }
    void EraseAt(int id)
    {
        m_Map.erase(m_Map.find(id));
        m_Map.min_load_factor(m_Map.min_load_factor());
    }
    void Resize(size_t count) { m_Map.resize(count); }
    const google::dense_hash_map<int, Object*, InstanceIDHash>& Map() const { return m_Map; }

private:
    google::dense_hash_map<int, Object*, InstanceIDHash> m_Map;
};

Object* ValueFor(int id)
{
    return reinterpret_cast<Object*>(uintptr_t(0x10000) + uintptr_t(uint32_t(id)) * 16);
}

void ExpectSame(const IDToObjectMap& map, const Reference& reference, const char* where)
{
    SCOPED_TRACE(where);
    ASSERT_EQ(map.bucket_count(), reference.Map().bucket_count());
    ASSERT_EQ(map.size(), reference.Map().size());
    std::vector<std::pair<int, Object*>> ours, theirs;
    for (const auto& [id, object] : map)
        ours.emplace_back(id, object);
    for (const auto& [id, object] : reference.Map())
        theirs.emplace_back(id, object);
    ASSERT_EQ(ours, theirs) << "iteration order";
    for (const auto& [id, object] : theirs)
    {
        const IDToObjectMap::const_iterator found = map.Find(id);
        ASSERT_NE(found, map.end());
        ASSERT_EQ(found->second, object);
    }
}

struct Workload
{
    const char* name;
    size_t buckets;
    int rounds;
    int insertsPerRound;
    // Share of each round's entries erased again (per mille), the rest kept.
    int erasedPerMille;
    // Fresh IDs each round, as the run-time counter hands them out, or IDs
    // drawn again from a small range (re-inserts of present keys).
    bool freshIDs;
};

void PrintTo(const Workload& workload, std::ostream* out)
{
    *out << workload.name;
}

class IDToObjectMapPlacement : public testing::TestWithParam<Workload>
{
};

// Purges at the same size (erased buckets filling the table), purges that
// double instead, growth from the smallest table and inserts of present
// keys near the growth point, each compared with the reference after every
// round.
TEST_P(IDToObjectMapPlacement, MatchesTheLibrarysMapThroughGrowthAndPurges)
{
    const Workload& workload = GetParam();
    IDToObjectMap map(workload.buckets);
    Reference reference(workload.buckets);
    ExpectSame(map, reference, "new");
    std::mt19937 random(1234);
    int nextID = -10000;
    std::vector<int> live;
    for (int round = 0; round < workload.rounds; ++round)
    {
        std::vector<int> added;
        for (int i = 0; i < workload.insertsPerRound; ++i)
        {
            int id;
            if (workload.freshIDs)
            {
                id = nextID;
                nextID -= 2;
            }
            else
            {
                id = int(random() % 4000) + 1;
            }
            ASSERT_EQ(map.insert({id, ValueFor(id)}).second, reference.Insert(id, ValueFor(id))) << id;
            added.push_back(id);
        }
        ExpectSame(map, reference, "after inserts");
        for (int id : added)
        {
            if (int(random() % 1000) >= workload.erasedPerMille)
                continue;
            // Both erase forms, and erases of IDs gone already.
            if (id % 4 == 0)
            {
                IDToObjectMap::iterator found = map.find(id);
                if (found != map.end())
                {
                    map.erase(found);
                    reference.EraseAt(id);
                }
            }
            else
            {
                ASSERT_EQ(map.erase(id), reference.Erase(id)) << id;
            }
        }
        ExpectSame(map, reference, "after erases");
    }
}

// The workloads both the placement and the live-list checks run.
const Workload kWorkloads[] = {{"CreateDestroyCycles", 1024, 40, 700, 1000, true},
                               {"SurvivorsAmongCycles", 1024, 40, 600, 900, true},
                               {"GrowingWithChurn", 32, 30, 400, 500, true},
                               {"PresentKeysAgain", 256, 30, 300, 600, false}};

std::string WorkloadName(const testing::TestParamInfo<Workload>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Workloads, IDToObjectMapPlacement, testing::ValuesIn(kWorkloads), WorkloadName);

// Reserving is the library's resize: the same buckets and placement, with
// erased buckets among the entries and without; reserving what fits
// already changes nothing, and the entries it made room for arrive without
// a rebuild.
TEST(IDToObjectMap, ReservingIsTheLibrarysResize)
{
    for (const bool withErased : {false, true})
    {
        for (const size_t extra : {size_t(0), size_t(20), size_t(300), size_t(5000)})
        {
            SCOPED_TRACE(testing::Message() << (withErased ? "erased buckets, " : "") << extra << " more");
            IDToObjectMap map(256);
            Reference reference(256);
            int nextID = -12;
            for (int i = 0; i < 100; ++i, nextID -= 2)
            {
                map.insert({nextID, ValueFor(nextID)});
                reference.Insert(nextID, ValueFor(nextID));
            }
            if (withErased)
            {
                for (int id = -12; id > nextID; id -= 6)
                {
                    map.erase(id);
                    reference.Erase(id);
                }
            }
            map.Reserve(map.size() + extra);
            reference.Resize(reference.Map().size() + extra);
            ExpectSame(map, reference, "reserved");
            const size_t buckets = map.bucket_count();
            for (size_t i = 0; i < extra; ++i, nextID -= 2)
            {
                map.insert({nextID, ValueFor(nextID)});
                reference.Insert(nextID, ValueFor(nextID));
            }
            ExpectSame(map, reference, "filled");
            if (!withErased)
            {
                EXPECT_EQ(map.bucket_count(), buckets) << "no growth after reserving";
            }
        }
    }
}

// The live list against the buckets: its entries, ordered by the bucket
// each slot names, are the map's iteration; fresh IDs keep the order they
// were inserted in; holes never outnumber the entries by much.
void ExpectLiveListMatches(const IDToObjectMap& map, bool insertionOrdered)
{
    std::vector<std::pair<int, Object*>> iterated;
    for (const auto& [id, object] : map)
        iterated.emplace_back(id, object);
    std::vector<IDToObjectMap::LiveSlot> slots;
    for (size_t i = 0; i < map.LiveSlotCount(); ++i)
    {
        const IDToObjectMap::LiveSlot& slot = map.LiveSlotAt(i);
        if (slot.instanceID == IDToObjectMap::kDeletedKey)
            continue;
        if (insertionOrdered && !slots.empty())
        {
            ASSERT_LT(slot.instanceID, slots.back().instanceID) << "insertion order";
        }
        slots.push_back(slot);
    }
    ASSERT_LE(map.LiveSlotCount(), 2 * map.size() + 32);
    std::sort(slots.begin(), slots.end(),
              [](const IDToObjectMap::LiveSlot& a, const IDToObjectMap::LiveSlot& b) { return a.bucket < b.bucket; });
    std::vector<std::pair<int, Object*>> listed;
    for (const IDToObjectMap::LiveSlot& slot : slots)
        listed.emplace_back(slot.instanceID, slot.object);
    ASSERT_EQ(listed, iterated);
}

class IDToObjectMapLiveList : public testing::TestWithParam<Workload>
{
};

// Through growth, purges in place, erases of both forms, compactions and
// the ring wrapping round.
TEST_P(IDToObjectMapLiveList, NamesEveryEntryAndItsBucket)
{
    const Workload& workload = GetParam();
    IDToObjectMap map(workload.buckets);
    std::mt19937 random(99);
    int nextID = -10000;
    for (int round = 0; round < workload.rounds; ++round)
    {
        std::vector<int> added;
        for (int i = 0; i < workload.insertsPerRound; ++i)
        {
            const int id = workload.freshIDs ? nextID : int(random() % 4000) + 1;
            nextID -= 2;
            map.insert({id, ValueFor(id)});
            added.push_back(id);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, workload.freshIDs));
        // Every other round oldest first (the ring's head moves on and its
        // slots wrap round), else from anywhere in the list.
        if (round % 2 == 0)
            std::shuffle(added.begin(), added.end(), random);
        for (int id : added)
        {
            if (int(random() % 1000) >= workload.erasedPerMille)
                continue;
            if (id % 4 == 0)
            {
                IDToObjectMap::iterator found = map.find(id);
                if (found != map.end())
                    map.erase(found);
            }
            else
            {
                map.erase(id);
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, workload.freshIDs));
    }
    for (const int id : {-3, -5})
    {
        map.insert({id, nullptr});
        map.erase(id);
    }
    ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, false));
}

INSTANTIATE_TEST_SUITE_P(Workloads, IDToObjectMapLiveList, testing::ValuesIn(kWorkloads), WorkloadName);

// The oldest entries erased, the ring's slots wrap round its end; growing
// it then keeps every entry's slot findable from its bucket.
TEST(IDToObjectMap, TheLiveListGrowsWhileItsSlotsWrapRound)
{
    IDToObjectMap map(1024);
    int nextID = -100;
    std::vector<int> live;
    for (const auto& [inserted, erased] : {std::pair{48, 40}, std::pair{50, 30}, std::pair{200, 100}})
    {
        for (int i = 0; i < inserted; ++i, nextID -= 2)
        {
            map.insert({nextID, ValueFor(nextID)});
            live.push_back(nextID);
        }
        for (int i = 0; i < erased; ++i)
            ASSERT_EQ(map.erase(live[size_t(i)]), 1u);
        live.erase(live.begin(), live.begin() + erased);
        ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, true));
        ASSERT_EQ(map.LiveSlotCount(), live.size()) << "no holes left at either end";
    }
    std::mt19937 random(5);
    std::shuffle(live.begin(), live.end(), random);
    for (const int id : live)
        ASSERT_EQ(map.erase(id), 1u);
    EXPECT_EQ(map.LiveSlotCount(), 0u);
}

// A hint naming the entry's bucket erases it there; any other (another
// entry's bucket, an erased one, one past the table) only leaves the erase
// to its lookup.
TEST(IDToObjectMap, EraseHintsAreCheckedBeforeUse)
{
    IDToObjectMap map;
    for (int id = 1; id <= 12; ++id)
        map.insert({id, ValueFor(id)});
    const auto bucketOf = [&](int id)
    {
        for (size_t i = 0; i < map.LiveSlotCount(); ++i)
        {
            if (map.LiveSlotAt(i).instanceID == id)
                return size_t(map.LiveSlotAt(i).bucket);
        }
        return ~size_t(0);
    };
    const size_t erasedBucket = bucketOf(1);
    map.HintNextErase(erasedBucket);
    EXPECT_EQ(map.erase(1), 1u);
    map.HintNextErase(bucketOf(3));
    EXPECT_EQ(map.erase(2), 1u) << "another entry's bucket";
    EXPECT_NE(map.Find(3), map.end());
    map.HintNextErase(erasedBucket);
    EXPECT_EQ(map.erase(IDToObjectMap::kDeletedKey), 0u) << "an erased bucket holds no entry";
    map.HintNextErase(erasedBucket);
    EXPECT_EQ(map.erase(1), 0u) << "erased already";
    map.HintNextErase(map.bucket_count() + 5);
    map.PrefetchLiveSlotOfBucket(map.bucket_count() + 5);
    map.PrefetchLiveSlotOfBucket(erasedBucket);
    EXPECT_EQ(map.erase(4), 1u);
    EXPECT_EQ(map.size(), 9u);
    for (const int id : {1, 2, 4})
        EXPECT_EQ(map.Find(id), map.end()) << id;
    ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, false));
}

TEST(IDToObjectMap, MarkerKeysAreNeverStoredOrFound)
{
    IDToObjectMap map;
    Object* value = ValueFor(1);
    EXPECT_FALSE(map.insert({IDToObjectMap::kEmptyKey, value}).second);
    EXPECT_FALSE(map.insert({IDToObjectMap::kDeletedKey, value}).second);
    EXPECT_TRUE(map.empty());
    map.insert({5, value});
    map.erase(5);
    map.insert({7, value});
    EXPECT_EQ(map.Find(IDToObjectMap::kEmptyKey), map.end());
    EXPECT_EQ(map.Find(IDToObjectMap::kDeletedKey), map.end()) << "an erased bucket is no entry";
    EXPECT_EQ(map.erase(IDToObjectMap::kDeletedKey), 0u);
    EXPECT_EQ(map.size(), 1u);
}
} // namespace

// Inserts and erases fetch the buckets of the run-time IDs that follow
// (lower ones); at the bottom of the ID range there are none to fetch.
TEST(IDToObjectMap, IDsAtTheEdgesOfTheRangeAreStoredAndErased)
{
    IDToObjectMap map;
    const int ids[] = {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, INT32_MIN + 3, INT32_MIN + 4, -4, -3, 0, 1, INT32_MAX};
    for (int id : ids)
        ASSERT_TRUE(map.insert({id, ValueFor(id)}).second) << id;
    for (int id : ids)
    {
        const IDToObjectMap::const_iterator found = map.Find(id);
        ASSERT_NE(found, map.end()) << id;
        EXPECT_EQ(found->second, ValueFor(id)) << id;
        EXPECT_EQ(map.erase(id), 1u) << id;
        EXPECT_EQ(map.Find(id), map.end()) << id;
    }
    EXPECT_TRUE(map.empty());
}

// Reserving rebuilds through the same path as growth: the live list still
// names every entry's bucket, before and after the entries it made room for.
TEST(IDToObjectMap, ReservingKeepsTheLiveList)
{
    for (const bool withErased : {false, true})
    {
        SCOPED_TRACE(withErased ? "erased buckets" : "no erased buckets");
        IDToObjectMap map(256);
        int nextID = -12;
        for (int i = 0; i < 100; ++i, nextID -= 2)
            map.insert({nextID, ValueFor(nextID)});
        if (withErased)
        {
            for (int id = -12; id > nextID; id -= 6)
                map.erase(id);
        }
        map.Reserve(map.size() + 5000);
        ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, false));
        for (int i = 0; i < 5000; ++i, nextID -= 2)
            map.insert({nextID, ValueFor(nextID)});
        ASSERT_NO_FATAL_FAILURE(ExpectLiveListMatches(map, false));
    }
}
