/*
 * Exercises the engine's containers and the object lookup built on them: growth, ownership and
 * element lifetime in dynamic_array, the memory behind EngineString, the table behind
 * IDToObjectMap, and changes to a CallbackList during its own run. Tests that create the global
 * map or the persistent manager, or look into the memory manager, run in a child process, so that
 * this state doesn't reach other tests. Object pointers are made-up numbers such as 0x1000; they
 * may be stored and compared but never dereferenced. The callback tests share one global call
 * record and have to clear it before each run they check.
 */
#include "Runtime/ObjectModel/Containers/CallbackList.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Memory/BaseAllocator.h"
#include "Runtime/ObjectModel/Memory/StackAllocator.h"
#include "Runtime/ObjectModel/Memory/TLSAllocator.h"
#include "Runtime/ObjectModel/Objects/IDToObjectMap.h"
#include "Runtime/ObjectModel/Objects/ObjectLookup.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

TEST(DynamicArray, PushBackDoublesFromOne)
{
    dynamic_array<int> array;
    EXPECT_EQ(array.label(), kMemDynamicArray);
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        capacities.push_back(array.capacity());
    }
    // Storage grows only when it is full: on pushes 1, 2, 3, 5 and 9, each time to twice the size,
    // starting from 1.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(array[uint32_t(i)], i);
    // Unlike std::vector, clear gives the storage back too, so the capacity drops to 0 and the
    // data pointer to null.
    array.clear();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
}

TEST(DynamicArray, AViewOfForeignMemoryCopiesOnFirstGrowth)
{
    int foreign[4] = {1, 2, 3, 4};
    {
        dynamic_array<int> view(kMemTexture);
        view.assign_external(foreign, foreign + 4);
        EXPECT_FALSE(view.owns_data());
        EXPECT_EQ(view.data(), foreign);
        EXPECT_EQ(view.capacity(), 4u);
        // The view is full with 4 of 4, so this push has to grow: the elements are copied into
        // owned storage of twice the capacity, 8.
        view.push_back(5);
        EXPECT_TRUE(view.owns_data());
        EXPECT_NE(view.data(), foreign);
        EXPECT_EQ(view.capacity(), 8u);
        EXPECT_EQ(view.size(), 5u);
        EXPECT_EQ(view[0], 1);
        EXPECT_EQ(view[4], 5);
        // Written to the array's own copy. The block then destroys the array before the foreign
        // memory is checked, so the destructor is covered as well.
        view[0] = 100;
    }
    EXPECT_EQ(foreign[0], 1);
    EXPECT_EQ(foreign[3], 4);

    // Assigning over a view or erasing from it leaves the viewed memory too.
    dynamic_array<int> view;
    view.assign_external(foreign, foreign + 4);
    // Erasing the first element moves the rest down by one. Done in place, that would write 2 into
    // foreign[0].
    view.erase(view.begin());
    EXPECT_EQ(view.size(), 3u);
    EXPECT_EQ(view[0], 2);
    EXPECT_EQ(foreign[0], 1);
    const int replacement[] = {7, 8};
    dynamic_array<int> other;
    other.assign_external(foreign, foreign + 4);
    // Two elements would fit into the viewed four, yet the array takes storage of its own; reusing
    // the room would overwrite the foreign values.
    other.assign(replacement, replacement + 2);
    EXPECT_TRUE(other.owns_data());
    EXPECT_EQ(foreign[0], 1);
    EXPECT_EQ(other[1], 8);
}

TEST(DynamicArray, InsertShiftsTheTailAndLeavesViewedMemoryAlone)
{
    int foreign[3] = {1, 2, 4};
    dynamic_array<int> array;
    array.assign_external(foreign, foreign + 3);
    array.insert(array.begin() + 2, 3); // full view: grows into its own storage
    EXPECT_TRUE(array.owns_data());
    // The argument is a reference to element 3, which the insertion itself moves. Its value, 4,
    // has to be read before the tail shifts, or another value could end up at the front.
    array.insert(array.begin(), array[3]); // the value lives in the array itself
    array.insert(array.end(), 5);
    EXPECT_EQ(std::vector<int>(array.begin(), array.end()), (std::vector<int>{4, 1, 2, 3, 4, 5}));
    EXPECT_EQ(foreign[2], 4);
}

TEST(DynamicArray, ElementsKeepTheirLifetime)
{
    auto counter = std::make_shared<int>(0);
    {
        dynamic_array<std::shared_ptr<int>> array;
        for (int i = 0; i < 5; ++i)
            array.push_back(counter);
        // The use count tells how many elements are alive: five in the array plus the local
        // pointer.
        EXPECT_EQ(counter.use_count(), 6);
        // The range is half open, so elements 1 and 2 go and the count falls from 6 to 4.
        array.erase(array.begin() + 1, array.begin() + 3);
        EXPECT_EQ(counter.use_count(), 4);
        array.push_back(array[0]);
        dynamic_array<std::shared_ptr<int>> copy(array);
        // The push makes 5 and the four elements of the copy make 9.
        EXPECT_EQ(counter.use_count(), 9);
        // Moving hands the elements over without adding references, and leaves the source empty.
        dynamic_array<std::shared_ptr<int>> moved(std::move(copy));
        EXPECT_EQ(copy.size(), 0u);
        array.resize_initialized(1);
        // Shrinking to one element destroys three: 9 - 3 = 6, which is the local pointer, one in
        // the array and four in the moved one.
        EXPECT_EQ(counter.use_count(), 6);
        array.emplace_back(counter);
        array.pop_back();
    }
    // Only the local pointer is left. A higher count would mean that an element was never
    // destroyed, a lower one that some element was destroyed twice.
    EXPECT_EQ(counter.use_count(), 1);
}

TEST(DynamicArray, AssignCopiesBytewiseAndReservesOnlyWhenShort)
{
    const float values[] = {1.5f, 2.5f, 3.5f};
    dynamic_array<float> array;
    array.reserve(10);
    array.assign(values, values + 3);
    // Three values fit into the reserved ten, so assigning keeps the storage instead of cutting it
    // down to 3.
    EXPECT_EQ(array.capacity(), 10u);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[2], 3.5f);
    // Only the size changes. Elements 3 to 6 have no set value, so the checks keep to the first
    // three.
    array.resize_uninitialized(7);
    EXPECT_EQ(array.size(), 7u);
    dynamic_array<float> copy = array;
    EXPECT_EQ(copy[1], 2.5f);
    dynamic_array<float> listed{4.0f, 5.0f};
    EXPECT_EQ(listed.back(), 5.0f);
}

TEST(DynamicArray, GrowthBeyondTheCapacityFieldStopsAfterTheReport)
{
    // The statement runs in a child process that has to die. The empty pattern matches whatever it
    // prints, so only the death itself is checked. 0x80000000 is one more than 31 bits can hold.
    EXPECT_DEATH(
        {
            dynamic_array<char> array;
            array.reserve(0x80000000u);
        },
        "");
}

TEST(EngineString, LongContentsLiveUnderTheStringLabel)
{
    RunInChildProcess(
        []
        {
            GetMemoryManager().AttachThread(0);
            BaseAllocator* defaultAllocator = GetMemoryManager().GetAllocator(kMemString);
            const size_t before = defaultAllocator->LiveAllocationCount();
            EngineString text("a text long enough to leave the object");
            // Exactly one more live allocation: the characters don't fit into the string object
            // and are taken under kMemString.
            EXPECT_EQ(defaultAllocator->LiveAllocationCount(), before + 1);
            TempString temp("temporary text that goes on the thread stack");
            StackAllocator* stack = GetMemoryManager().GetTempAllocator()->GetThreadStack();
            EXPECT_TRUE(stack->InBlock(temp.data()));

            EngineString copy;
            AssignStringFromOtherAllocator(copy, temp);
            EXPECT_EQ(copy, "temporary text that goes on the thread stack");
            // The copy must have memory of its own. Characters left in the thread's stack block
            // would be lost once the temporary string is gone.
            EXPECT_FALSE(stack->InBlock(copy.data()));
            std::string plain = StringFromOtherAllocator<std::string>(text);
            EXPECT_EQ(plain, "a text long enough to leave the object");
        });
}

TEST(EngineString, LengthIsLimited)
{
    EngineString text;
    EXPECT_EQ(text.max_size(), 0x7FFFFFEFu);
    // One more than the maximum. The exception leaves the string usable, as the assignments that
    // follow show.
    EXPECT_THROW(text.resize(0x7FFFFFF0u), std::length_error);
    text = "abc";
    // Assigning a string to itself keeps it (written through a reference, as
    // a plain self-assignment is a compile warning).
    const EngineString& same = text;
    text = same;
    text.append("def");
    EXPECT_EQ(text, "abcdef");
}

TEST(EngineString, ToLowerChangesOnlyAsciiCapitals)
{
    // 0xC4 is a capital letter in Latin-1 but lies outside ASCII, so it has to come through
    // unchanged, as does the hyphen.
    const std::string input = std::string("B-z") + char(0xC4) + "QUIET";
    const std::string expected = std::string("b-z") + char(0xC4) + "quiet";
    EXPECT_EQ(ToLower(input), expected);
    EXPECT_EQ(ToLower(EngineString("MiXeD")), EngineString("mixed"));
}

TEST(IDToObjectMap, HashOfKnownIDs)
{
    InstanceIDHash hash;
    // Values of the 32-bit integer hash, computed independently.
    EXPECT_EQ(hash(0), 0x6B4ED927u);
    EXPECT_EQ(hash(1), 0xB48681B6u);
    // A negative ID is hashed by its 32-bit pattern, here 0xFFFFFFFE.
    EXPECT_EQ(hash(-2), 0x7E1DCAC2u);
    EXPECT_EQ(hash(10000), 0xF4D2674Du);
}

TEST(IDToObjectMap, KeysAndBuckets)
{
    IDToObjectMap map;
    EXPECT_EQ(map.bucket_count(), 32u);
    // These two keys mark buckets that are empty or erased, so neither can serve as the ID of an
    // object.
    EXPECT_EQ(map.empty_key(), -1);
    EXPECT_EQ(map.deleted_key(), -2);
    Object* first = reinterpret_cast<Object*>(uintptr_t(0x1000));
    Object* second = reinterpret_cast<Object*>(uintptr_t(0x2000));
    EXPECT_TRUE(map.insert({-10000, first}).second);
    // Inserting a key that is already there changes nothing: the first pointer stays, as the
    // lookup below confirms.
    EXPECT_FALSE(map.insert({-10000, second}).second);
    EXPECT_EQ(map.Find(-10000)->second, first);
    EXPECT_EQ(map.Find(42), map.end());
    for (int id = 2; id < 200; id += 2)
        map.insert({id, second});
    // 99 even IDs from 2 to 198, plus -10000 from above.
    EXPECT_EQ(map.size(), 100u);
    EXPECT_EQ(map.bucket_count(), 256u);
    for (int id = 2; id < 200; id += 2)
        map.erase(id);
    // The insertion comes before the bucket count is read, so that a resize put off until the next
    // insertion would show.
    map.insert({7, first});
    // Erasing never shrinks the table: a scene's objects come and go without
    // regrowing it. Nor do the erased buckets grow it: they are purged at
    // the same size.
    EXPECT_EQ(map.bucket_count(), 256u);
    EXPECT_EQ(map.size(), 2u);
    for (int cycle = 0; cycle < 50; ++cycle)
    {
        // Each cycle uses 50 fresh IDs: 1000 to 1049, then 1050 to 1099, and so on. 2500 keys pass
        // through 256 buckets, though at most 52 are present at once; without the purge the erased
        // marks would use up the table.
        for (int id = 1000; id < 1050; ++id)
            map.insert({id + cycle * 50, second});
        for (int id = 1000; id < 1050; ++id)
            map.erase(id + cycle * 50);
    }
    EXPECT_EQ(map.bucket_count(), 256u);
    EXPECT_EQ(map.size(), 2u);
}

TEST(IDToObjectMap, TheGlobalMapStartsWithItsFullSize)
{
    RunInChildProcess(
        []
        {
            EXPECT_EQ(GetGlobalIDToObjectMap(), nullptr);
            CreateGlobalIDToObjectMap();
            ASSERT_NE(GetGlobalIDToObjectMap(), nullptr);
            EXPECT_EQ(GetGlobalIDToObjectMap()->bucket_count(), kGlobalIDToObjectMapBuckets);
            // Objects made and destroyed leave it at its size.
            IDToObjectMap& map = *GetGlobalIDToObjectMap();
            Object* object = reinterpret_cast<Object*>(uintptr_t(0x1000));
            for (int cycle = 0; cycle < 3; ++cycle)
            {
                // 1000 even IDs, from -12 to -2010. Each cycle moves them down by 2000, so no ID
                // comes back.
                for (int id = -12; id > -2012; id -= 2)
                    map.insert({id - cycle * 2000, object});
                for (int id = -12; id > -2012; id -= 2)
                    map.erase(id - cycle * 2000);
                // This one stays in the map, and like the insertion in the previous test it brings
                // out a resize that was waiting.
                map.insert({10000 + cycle, object});
                EXPECT_EQ(map.bucket_count(), kGlobalIDToObjectMapBuckets) << cycle;
            }
            DestroyGlobalIDToObjectMap();
            EXPECT_EQ(GetGlobalIDToObjectMap(), nullptr);
        });
}

TEST(ObjectLookup, MapFirstThenThePersistentManager)
{
    RunInChildProcess(
        []
        {
            // Without the map everything goes to the persistent manager, which
            // knows no files.
            EXPECT_EQ(PPtrDereference(12), nullptr);
            EXPECT_EQ(PPtrDereference(-12), nullptr);
            CreateGlobalIDToObjectMap();
            Object* runtimeObject = reinterpret_cast<Object*>(uintptr_t(0x3000));
            Object* loadedObject = reinterpret_cast<Object*>(uintptr_t(0x4000));
            GetGlobalIDToObjectMap()->insert({-10002, runtimeObject});
            GetGlobalIDToObjectMap()->insert({8, loadedObject});
            // ID 0 is the null reference.
            EXPECT_EQ(PPtrDereference(0), nullptr);
            EXPECT_EQ(PPtrDereference(-10002), runtimeObject);
            // A negative ID belongs to an object made at run time. Missing from the map, it can't
            // be loaded from a file either, so the result is null.
            EXPECT_EQ(PPtrDereference(-10004), nullptr);
            EXPECT_EQ(PPtrDereference(8), loadedObject);
            EXPECT_EQ(ResolveInstanceIDForRead(8, true), loadedObject);
            EXPECT_EQ(ResolveInstanceIDForRead(-10002, false), runtimeObject);
            EXPECT_EQ(GetPersistentManager(), nullptr) << "no manager until start-up creates one";
            // A positive ID missing from the map would have to be loaded. With no manager the
            // lookup gives null instead of failing.
            EXPECT_EQ(PPtrDereference(10), nullptr);
            EXPECT_EQ(ResolveInstanceIDForRead(10, true), nullptr);
            CreatePersistentManager();
            EXPECT_EQ(GetPersistentManager()->LoadObject(-10002), nullptr) << "run-time objects are never loaded";
            const FileAndPathID where = GetPersistentManager()->InstanceIDToFileAndLocalID(8);
            // An ID the manager doesn't know gives the pair 0, 0, and in the other direction an
            // unknown pair gives ID 0.
            EXPECT_EQ(where.fileID, 0);
            EXPECT_EQ(where.pathID, 0);
            EXPECT_EQ(GetPersistentManager()->FileAndLocalIDToInstanceID(FileAndPathID{1, 5}), 0);
            DestroyPersistentManager();
            DestroyGlobalIDToObjectMap();
        });
}

namespace
{
// Record of the calls. CallbackA stores the value and CallbackB its negative, so the list shows
// which function ran and in what order.
std::vector<int> g_Calls;
void CallbackA(int value)
{
    g_Calls.push_back(value);
}
void CallbackB(int value)
{
    g_Calls.push_back(-value);
}
} // namespace

TEST(CallbackList, RegisterRunUnregister)
{
    CallbackList<void (*)(int)> list;
    list.Register(&CallbackA);
    list.Register(&CallbackB);
    // The same function may be registered more than once, and then runs once for each entry.
    list.Register(&CallbackA);
    g_Calls.clear();
    list.Invoke(3);
    EXPECT_EQ(g_Calls, (std::vector<int>{3, -3, 3}));
    // Takes out the first match only and closes the gap: A, B, A becomes B, A.
    list.Unregister(&CallbackA);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list[0], &CallbackB);
    EXPECT_EQ(list[1], &CallbackA);
    list.Unregister(&CallbackB);
    // The second call finds no entry and changes nothing; the count stays 1.
    list.Unregister(&CallbackB);
    EXPECT_EQ(list.GetCount(), 1u);
}

namespace
{
// Global because the callbacks are plain function pointers that capture nothing and still need to
// reach the list they run from. Their factors 10, 100 and 1000 identify them in the record.
CallbackList<void (*)(int)> g_Running;
void UnregistersItself(int value)
{
    g_Calls.push_back(value * 10);
    g_Running.Unregister(&UnregistersItself);
}
void RegistersAnother(int value)
{
    g_Calls.push_back(value * 100);
    g_Running.Register(&CallbackA);
}
void UnregistersB(int value)
{
    g_Calls.push_back(value * 1000);
    g_Running.Unregister(&CallbackB);
}
} // namespace

// Module clean-ups take themselves off the list they run from: the ones after
// them must still run, and one added meanwhile waits for the next run.
TEST(CallbackList, AFunctionChangingTheListWhileItRunsSkipsNoOther)
{
    g_Running = {};
    g_Running.Register(&UnregistersItself);
    g_Running.Register(&CallbackB);
    g_Running.Register(&RegistersAnother);
    g_Calls.clear();
    g_Running.Invoke(1);
    // Removing the first entry moves CallbackB into its place, yet B still runs. The CallbackA
    // added during the run would have stored a 1, which is absent.
    EXPECT_EQ(g_Calls, (std::vector<int>{10, -1, 100}));
    ASSERT_EQ(g_Running.GetCount(), 3u);
    EXPECT_EQ(g_Running[0], &CallbackB);
    EXPECT_EQ(g_Running[2], &CallbackA);
    g_Calls.clear();
    g_Running.Invoke(2);
    // The CallbackA from the first run now runs last. RegistersAnother adds another one here,
    // which again has to wait.
    EXPECT_EQ(g_Calls, (std::vector<int>{-2, 200, 2}));

    // One taken off by an earlier function of the same run is not called.
    g_Running = {};
    g_Running.Register(&UnregistersB);
    g_Running.Register(&CallbackB);
    g_Running.Register(&CallbackA);
    g_Calls.clear();
    g_Running.Invoke(3);
    // CallbackB was next in line when it was removed: no -3 appears, and CallbackA still runs.
    EXPECT_EQ(g_Calls, (std::vector<int>{3000, 3}));
}

TEST(CallbackList, TheThirtyThirdRegistrationFails)
{
    ConsoleCapture console;
    CallbackList<void (*)(int)> list;
    for (int i = 0; i < kMaxCallback; ++i)
        EXPECT_TRUE(list.Register(&CallbackA));
    EXPECT_EQ(console.Text(), "");
    // With all 32 places taken the call returns false, logs one error and leaves the entries as
    // they are.
    EXPECT_FALSE(list.Register(&CallbackB));
    EXPECT_EQ(list.GetCount(), 32u);
    EXPECT_EQ(list[31], &CallbackA);
    const auto entries = console.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, kLogTypeError);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // more text may follow the message.
    EXPECT_EQ(entries[0].text.rfind("Callback registration failed. Increase kMaxCallback.\n", 0), 0u);
}
