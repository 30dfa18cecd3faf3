// The GUI event queue: what it drops, order, owned command names, removal
// in the middle, clearing, and the start-up instance the player clears.
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// The command name is copied to the heap, with one byte more for the terminating zero, so the
// event does not depend on the caller's string. Without a command the name stays as Event sets it.
Event MakeEvent(int type, float x, const char* command = nullptr)
{
    Event event;
    event.type = type;
    event.mousePosition = Vector2f(x, 0.0f);
    if (command != nullptr)
    {
        event.commandName = new char[std::strlen(command) + 1];
        std::strcpy(event.commandName, command);
    }
    return event;
}
} // namespace

TEST(GUIEventManager, QueuesInOrderAndDropsNewAndIgnoredEvents)
{
    GUIEventManager queue;
    // Neither a default-constructed event nor one of the ignored type enters the queue.
    queue.QueueEvent(Event());
    queue.QueueEvent(MakeEvent(kEventTypeIgnoredInQueue, 1));
    EXPECT_EQ(queue.GetEventCount(), 0);

    // The output is filled beforehand to show that popping an empty queue returns false and leaves
    // its type and command alone.
    Event out = MakeEvent(7, 99, "kept");
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(out.type, 7);
    EXPECT_STREQ(out.commandName, "kept");

    {
        // The queue owns copies: the originals go before the pops.
        Event first = MakeEvent(0, 1, "Copy");
        Event second = MakeEvent(1, 2);
        Event third = MakeEvent(3, 3, "Paste");
        queue.QueueEvent(first);
        queue.QueueEvent(second);
        queue.QueueEvent(third);
    }
    ASSERT_EQ(queue.GetEventCount(), 3);
    const struct
    {
        int type;
        float x;
        const char* command;
    } expected[] = {{0, 1, "Copy"}, {1, 2, nullptr}, {3, 3, "Paste"}};
    for (const auto& e : expected)
    {
        ASSERT_TRUE(queue.PopEvent(out));
        EXPECT_EQ(out.type, e.type);
        EXPECT_EQ(out.mousePosition.x, e.x);
        // The same output is reused for each pop. The second event has no command, so the name
        // left by the first must be replaced by null rather than stay "Copy".
        if (e.command == nullptr)
            EXPECT_EQ(out.commandName, nullptr);
        else
            EXPECT_STREQ(out.commandName, e.command);
    }
    EXPECT_EQ(queue.GetEventCount(), 0);
}

TEST(GUIEventManager, RemovingKeepsTheOthersInOrderAndClearEmpties)
{
    GUIEventManager queue;
    // The temporary string lives until the end of this statement, long enough for MakeEvent to
    // copy its characters.
    for (int i = 0; i < 3; ++i)
        queue.QueueEvent(MakeEvent(i, float(i), ("c" + std::to_string(i)).c_str()));
    // Removing the front moves the others down one place, so c1 is now at index 0.
    queue.RemoveEvent(0);
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_STREQ(queue.GetEvent(0).commandName, "c1");
    EXPECT_STREQ(queue.GetEvent(1).commandName, "c2");

    // The GUI used the middle one of three: the first and third stay.
    queue.QueueEvent(MakeEvent(3, 3, "c3"));
    queue.RemoveEvent(1);
    ASSERT_EQ(queue.GetEventCount(), 2);
    EXPECT_STREQ(queue.GetEvent(0).commandName, "c1");
    EXPECT_STREQ(queue.GetEvent(1).commandName, "c3");

    queue.Clear();
    EXPECT_EQ(queue.GetEventCount(), 0);
    // A cleared queue goes on taking events.
    queue.QueueEvent(MakeEvent(0, 5));
    EXPECT_EQ(queue.GetEventCount(), 1);
}

TEST(GUIEventManager, StartUpMakesTheInstanceAndThePlayerClearsItEachFrame)
{
    // Runs in a child process because the start-up passes and the module registration change
    // process-wide state.
    RunInChildProcess(
        []
        {
            EXPECT_EQ(GetGUIEventManager(), nullptr);
            RunStartupInitPass();
            GUIEventManager* queue = GetGUIEventManager();
            ASSERT_NE(queue, nullptr);
            RegisterTexturesModule();
            // Registering the module must fill the step under the owner name that the step's own
            // info gives.
            EXPECT_STREQ(GetPlayerSteps().GetFilledBy(PlayerStep::kGUIEventsClear),
                         GetPlayerStepInfo(PlayerStep::kGUIEventsClear).owner);
            queue->QueueEvent(MakeEvent(0, 1));
            // The event is removed by running the player step; the test does not call Clear on the
            // queue itself.
            CallPlayerStep(PlayerStep::kGUIEventsClear);
            EXPECT_EQ(queue->GetEventCount(), 0);
            RunStartupCleanupPass();
            // The pointer fetched earlier is not used after the cleanup pass; the getter is asked
            // again and must give null.
            EXPECT_EQ(GetGUIEventManager(), nullptr);
        });
}
