#pragma once
#include <sched.h>

// The processor's hint that this thread is spinning.
inline void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// A spin that pauses on the processor first and then gives the processor
// away: when there are more busy threads than cores, the thread being
// waited for may need this one's time slice to finish.
class SpinWait
{
public:
    void Once()
    {
        if (m_Spins < kPausesBeforeYield)
        {
            ++m_Spins;
            YieldProcessor();
        }
        else
        {
            sched_yield();
        }
    }
    void Reset() { m_Spins = 0; }

private:
    static constexpr int kPausesBeforeYield = 64;
    int m_Spins = 0;
};
