#pragma once
// Wall-clock seconds between two readings of the steady clock.
#include <chrono>

inline double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}
