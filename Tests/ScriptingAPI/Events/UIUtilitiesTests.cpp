/*
 * Tests the item pool, the list recycler, the indexed collection and the tween player without a
 * running engine. The fixture's SetUp binds the runtime's internal calls to plain functions here,
 * which answer from the s_ variables or record that they were called. A test changes those
 * variables, drives the object under test and reads back s_Logged and s_Coroutines. SetUp clears
 * both records and makes the behaviour active again, but it does not restore the two delta times,
 * so a test that changes one has to put it back.
 */
#include "ScriptingAPI/Events/ItemPool.h"
#include "ScriptingAPI/Events/TweenPlayer.h"
#include "Tests/ScriptingAPI/Events/EventTestScripts.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace OrvexEngine;
using namespace OrvexEngine::UI;
using EventsTest::Receiver;
using Recorded = EventsTest::RecordedTween;

namespace
{
std::vector<std::string> s_Logged;
void RecordEntry(const char* message, const char*, int)
{
    // The vector holds its own copy of the text, so an entry outlives the caller's buffer.
    s_Logged.push_back(message);
}

// The engine answers for the behaviour and the clock.
bool s_Active = true;
// The two clocks differ so that a tween's fractions show which one it read: with a duration of 1,
// steps of 0.25 mean scaled time and steps of 0.5 unscaled time.
float s_DeltaTime = 0.25f;
float s_UnscaledDeltaTime = 0.5f;
std::vector<std::string> s_Coroutines;
// Null until SetUp makes a live object; every component then gets this same one.
GameObject* s_GameObject = nullptr;

GameObject* GameObjectOf(Component*)
{
    return s_GameObject;
}
bool ActiveInHierarchy(GameObject*)
{
    return s_Active;
}
float DeltaTime()
{
    return s_DeltaTime;
}
float UnscaledDeltaTime()
{
    return s_UnscaledDeltaTime;
}
Coroutine* StartRoutine(ZelkorBehaviour*, System::Object*)
{
    s_Coroutines.push_back("start");
    // No coroutine object exists and nothing steps the routine, so a test has to call MoveNext
    // itself.
    return nullptr;
}
void StopRoutine(ZelkorBehaviour*, System::Object*)
{
    s_Coroutines.push_back("stop");
}

class UIUtilitiesTest : public ::testing::Test
{
protected:
    // Takes RecordEntry out again, so that messages raised after the test no longer land in
    // s_Logged.
    void TearDown() override { SetLogEntryHandler(nullptr, false); }
    ConsoleCapture m_Quiet;

    void SetUp() override
    {
        zelkor_add_internal_call("OrvexEngine.Component::get_gameObject", reinterpret_cast<const void*>(&GameObjectOf));
        zelkor_add_internal_call("OrvexEngine.GameObject::get_activeInHierarchy",
                                 reinterpret_cast<const void*>(&ActiveInHierarchy));
        zelkor_add_internal_call("OrvexEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&DeltaTime));
        zelkor_add_internal_call("OrvexEngine.Time::get_unscaledDeltaTime",
                                 reinterpret_cast<const void*>(&UnscaledDeltaTime));
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto",
                                 reinterpret_cast<const void*>(&StartRoutine));
        zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StopCoroutineViaEnumerator_Auto",
                                 reinterpret_cast<const void*>(&StopRoutine));
        // Cleared before the handler goes in, so each test counts its messages from zero.
        s_Logged.clear();
        SetLogEntryHandler(&RecordEntry, false);
        s_Coroutines.clear();
        s_Active = true;
        s_GameObject = EventsTest::MakeLive<GameObject>();
    }
};

template <class T> T* Live()
{
    return EventsTest::MakeLive<T>();
}
} // namespace

TEST_F(UIUtilitiesTest, PoolCountsAndReleaseChecks)
{
    int gets = 0;
    int releases = 0;
    auto* onGet = Events::EventCallback<Receiver*>::Create([&gets](Receiver*) { ++gets; });
    auto* onRelease = Events::EventCallback<Receiver*>::Create([&releases](Receiver*) { ++releases; });
    auto* pool = zelkor::New<ItemPool<Receiver>>(onGet, onRelease);
    Receiver* first = pool->Get();
    pool->Get();
    pool->Get();
    pool->Release(first);
    // countAll counts the elements made, wherever they are now: 2 in use plus 1 waiting.
    EXPECT_EQ(pool->get_countAll(), 3);
    EXPECT_EQ(pool->get_countActive(), 2);
    EXPECT_EQ(pool->get_countInactive(), 1);
    EXPECT_EQ(gets, 3);
    EXPECT_EQ(releases, 1);
    EXPECT_TRUE(s_Logged.empty());

    // The same element on top again: logged, still taken back.
    pool->Release(first);
    ASSERT_EQ(s_Logged.size(), 1u);
    EXPECT_EQ(s_Logged[0].rfind("Release of an element that is already in the pool", 0), 0u);
    // The element now sits in the pool twice, so 1 waiting becomes 2 although no element was
    // added.
    EXPECT_EQ(pool->get_countInactive(), 2);
    EXPECT_EQ(pool->Get(), first); // last in, first out
    // The Get above reused a waiting element, so nothing new was made.
    EXPECT_EQ(pool->get_countAll(), 3);
}

TEST_F(UIUtilitiesTest, RecycledListsComeBackEmptyWithTheirCapacity)
{
    using Recycler = ListRecycler<int32_t>;
    auto* list = Recycler::Get();
    for (int32_t i = 0; i < 20; ++i)
        list->Add(i);
    // Read before the release: the recycler empties the list but has to keep the storage that
    // these 20 adds made it grow to.
    const int32_t capacity = list->get_Capacity();
    Recycler::Release(list);
    auto* again = Recycler::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->Count(), 0);
    EXPECT_EQ(again->get_Capacity(), capacity);
    Recycler::Release(again);
    // The second release in a row is the one that logs, as with ItemPool.
    Recycler::Release(again);
    EXPECT_EQ(s_Logged.size(), 1u);
}

TEST_F(UIUtilitiesTest, IndexedCollectionKeepsIndicesThroughRemovalAndSort)
{
    auto* items = zelkor::New<IndexedCollection<Receiver*>>();
    Receiver* a = Live<Receiver>();
    Receiver* b = Live<Receiver>();
    Receiver* c = Live<Receiver>();
    items->Add(a);
    items->Add(b);
    items->Add(c);
    items->Add(a); // present: nothing changes
    EXPECT_EQ(items->get_Count(), 3);
    // Removal moves the last element into the gap instead of shifting the rest: [a, b, c] becomes
    // [c, b]. The order is therefore not kept, and the stored index of the moved element has to
    // change with it.
    EXPECT_TRUE(items->Remove(a));
    EXPECT_FALSE(items->Remove(a));
    ASSERT_EQ(items->get_Count(), 2);
    EXPECT_EQ(items->get_Item(0), c);
    EXPECT_EQ(items->get_Item(1), b);
    EXPECT_EQ(items->IndexOf(c), 0);
    EXPECT_EQ(items->IndexOf(b), 1);
    EXPECT_EQ(items->IndexOf(a), -1);
    EXPECT_FALSE(items->Contains(a));

    items->set_Item(1, a); // b leaves, a takes its place
    EXPECT_FALSE(items->Contains(b));
    EXPECT_EQ(items->IndexOf(a), 1);

    auto* numbers = zelkor::New<IndexedCollection<int32_t>>();
    for (int32_t value : {5, 3, 9, 1, 7})
        numbers->Add(value);
    // 9 and 7 go, which leaves 5, 3 and 1 in whatever order the removal produced; the sort then
    // gives 1, 3, 5.
    numbers->RemoveAll([](int32_t value) { return value > 6; });
    numbers->Sort([](int32_t x, int32_t y) { return x - y; });
    std::vector<int32_t> order;
    for (int32_t i = 0; i < numbers->get_Count(); ++i)
    {
        order.push_back(numbers->get_Item(i));
        // The lookup by value has to agree with the position after the sort, or a later removal
        // would hit the wrong slot.
        EXPECT_EQ(numbers->IndexOf(numbers->get_Item(i)), i);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{1, 3, 5}));
    // Three values from offset 1 just fill the four slots, so index 1 holds 1 and index 3 holds 5.
    auto* copy = System::Array<int32_t>::New(4);
    numbers->CopyTo(copy, 1);
    EXPECT_EQ(copy->Data()[1], 1);
    EXPECT_EQ(copy->Data()[3], 5);

    auto raises = [](auto call) -> std::string
    {
        try
        {
            call();
        }
        catch (const zelkor::Thrown<System::Exception>& thrown)
        {
            // Gives the name of the exception's runtime type, because the catch above takes in
            // every subclass and would not tell them apart.
            return thrown.Exception()->GetType()->get_Name()->ToUtf8();
        }
        return "(nothing)";
    };
    EXPECT_EQ(raises([&] { numbers->Insert(0, 4); }), "NotSupportedException");
    EXPECT_EQ(raises([&] { numbers->GetEnumerator(); }), "NotImplementedException");
    // The valid indices are 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(raises([&] { numbers->get_Item(3); }), "ArgumentOutOfRangeException");
    numbers->Clear();
    EXPECT_EQ(numbers->get_Count(), 0);
    EXPECT_FALSE(numbers->Contains(1));
}

TEST_F(UIUtilitiesTest, TweensStartStopAndJumpToTheEndWhenInactive)
{
    std::vector<float> applied;
    auto* player = zelkor::New<TweenPlayer<EventsTest::RecordedTween>>();
    player->StartTween({&applied, 1.0f, false, true});
    ASSERT_EQ(s_Logged.size(), 1u); // no container yet
    EXPECT_EQ(s_Logged[0].rfind("The tween player has no coroutine container", 0), 0u);

    auto* behaviour = Live<ZelkorBehaviour>();
    player->Init(behaviour);
    // An inactive object cannot run a coroutine, so the start applies the end value 1.0 at once
    // and asks for none.
    s_Active = false;
    player->StartTween({&applied, 1.0f, false, true});
    EXPECT_EQ(applied, (std::vector<float>{1.0f}));
    EXPECT_TRUE(s_Coroutines.empty());

    // Active: a coroutine; a second start stops the first before it applied anything.
    applied.clear();
    s_Active = true;
    player->StartTween({&applied, 1.0f, false, true});
    player->StartTween({&applied, 1.0f, false, true});
    EXPECT_EQ(s_Coroutines, (std::vector<std::string>{"start", "stop", "start"}));
    EXPECT_TRUE(applied.empty());

    // The routine itself: one frame's delta already in the first fraction.
    auto run = [](System::Collections::IEnumerator* routine)
    {
        int frames = 0;
        while (routine->MoveNext())
            ++frames;
        return frames;
    };
    // With a duration of 1 and steps of 0.25, four MoveNext calls apply 0.25 up to 1.0 and yield;
    // the fifth applies the end value once more and returns false. Hence 4 frames but 5 values.
    EXPECT_EQ(run(player->get_runningTween()), 4);
    EXPECT_EQ(applied, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    applied.clear();
    EXPECT_EQ(run(TweenPlayer<EventsTest::RecordedTween>::Start({&applied, 1.0f, true, true})), 2); // unscaled time
    EXPECT_EQ(applied, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    applied.clear();
    s_DeltaTime = 0.0f; // time stands still: an unscaled tween still ends
    EXPECT_EQ(run(TweenPlayer<EventsTest::RecordedTween>::Start({&applied, 1.0f, true, true})), 2);
    s_DeltaTime = 0.25f;
    applied.clear();
    // A duration of 0 does not yield: the first MoveNext applies 1.0 and ends.
    EXPECT_EQ(run(TweenPlayer<EventsTest::RecordedTween>::Start({&applied, 0.0f, false, true})), 0);
    EXPECT_EQ(applied, (std::vector<float>{1.0f}));
    applied.clear();
    // With the last field false the tween applies nothing, not even the end value, and ends at
    // once.
    EXPECT_EQ(run(TweenPlayer<EventsTest::RecordedTween>::Start({&applied, 1.0f, false, false})), 0);
    EXPECT_TRUE(applied.empty());
}
