#pragma once
// The settings managers under test: the object engine with the real class
// list, and a platform clock the tests move by hand.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Tests/Runtime/Serialization/ObjectTransferTestSupport.h"

namespace playertest
{
using namespace transfertest;

inline double& PlatformNow()
{
    static double now = 0.0;
    return now;
}

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectEngine({});
        PlatformNow() = 0.0;
        SetTimeSinceStartupSource([] { return PlatformNow(); });
    }
    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr);
        StopObjectEngine();
    }

    // A manager made in code, in its slot.
    template <class T> T& Create(int slot)
    {
        GameManager* manager = CreateGameManager(T::kClassID);
        EXPECT_NE(manager, nullptr);
        SetGameManager(slot, manager);
        return *static_cast<T*>(manager);
    }
};
} // namespace playertest
