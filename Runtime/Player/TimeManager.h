#pragma once
// The clocks as the delayed calls read them: the fixed clock, the frame
// clock, which of the two is current, and the frame count. Until the time
// manager with its frame advance and fixed-step loop exists, nothing
// advances them by itself: the player loop and tests set them.

class TimeManager
{
public:
    // The current clock: the fixed clock inside a fixed step, the frame
    // clock otherwise.
    double GetCurTime() const { return m_InFixedStep ? m_FixedClockTime : m_FrameClockTime; }
    double GetFixedClockTime() const { return m_FixedClockTime; }
    double GetFrameClockTime() const { return m_FrameClockTime; }
    int GetFrameCount() const { return m_FrameCount; }
    bool IsInFixedStep() const { return m_InFixedStep; }

    void SetFixedClockTime(double time) { m_FixedClockTime = time; }
    void SetFrameClockTime(double time) { m_FrameClockTime = time; }
    void SetInFixedStep(bool inFixedStep) { m_InFixedStep = inFixedStep; }
    void SetFrameCount(int frameCount) { m_FrameCount = frameCount; }

    // Both clocks at 0, frame count 0, the frame clock current.
    void ResetTime();

private:
    double m_FixedClockTime = 0.0;
    double m_FrameClockTime = 0.0;
    int m_FrameCount = 0;
    bool m_InFixedStep = false;
};

// Never null.
TimeManager& GetTimeManager();
