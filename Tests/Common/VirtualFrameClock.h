#pragma once
// Drives the real time manager from a virtual platform clock, frame by
// frame, the way the player loop will: the frame advance, then every fixed
// step that is due.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/TimeManager.h"

class VirtualFrameClock
{
public:
    // Creates the time manager in slot 7 (unless one is there) and puts the
    // platform clock at 0.
    void Start()
    {
        Now() = 0.0;
        SetTimeSinceStartupSource(&Read);
        m_Time = GetTimeManager();
        if (m_Time == nullptr)
        {
            m_Time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
            SetGameManager(kTimeManager, m_Time);
        }
        m_Time->ResetTime();
    }
    void Stop() { SetTimeSinceStartupSource(nullptr); }

    // One frame of `seconds`, then every due fixed step through `fixedStep`.
    template <class FixedStep> int Frame(double seconds, FixedStep fixedStep)
    {
        Now() += seconds;
        m_Time->Update();
        int steps = 0;
        while (m_Time->StepFixedTime())
        {
            fixedStep();
            ++steps;
        }
        return steps;
    }
    // A frame with no fixed step due.
    void Frame(double seconds)
    {
        Now() += seconds;
        m_Time->Update();
        while (m_Time->StepFixedTime())
        {
        }
    }

    TimeManager& Time() { return *m_Time; }

private:
    static double& Now()
    {
        static double now = 0.0;
        return now;
    }
    static double Read() { return Now(); }

    TimeManager* m_Time = nullptr;
};
