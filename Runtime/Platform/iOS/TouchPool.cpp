/*
 * Keeps the published touch table: a publication replaces the records and the count together, and
 * readers see only the entries below that count.
 */
#include "Runtime/Platform/iOS/TouchPool.h"

#include <algorithm>

namespace
{
TouchRecord g_Published[kTouchTableSize];
uint32_t g_PublishedCount = 0;

bool IsEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}
} // namespace

uint32_t GetTouchCount()
{
    return g_PublishedCount;
}

bool GetTouch(uint32_t index, TouchRecord& out)
{
    if (index >= g_PublishedCount)
        return false;
    out = g_Published[index];
    return true;
}

uint32_t GetActiveTouchCount()
{
    return static_cast<uint32_t>(std::count_if(g_Published, g_Published + g_PublishedCount,
                                               [](const TouchRecord& touch) { return !IsEndPhase(touch.phase); }));
}

void PublishTouchTable(const TouchRecord* records, uint32_t count)
{
    // With count 0 the copy below has an empty range, so null records publish an empty table.
    if (!records)
        count = 0;
    count = std::min(count, kTouchTableSize);
    std::copy(records, records + count, g_Published);
    g_PublishedCount = count;
}

void ResetTouchPool()
{
    // Old records stay in the array but are out of reach, because readers stop at the count.
    g_PublishedCount = 0;
}
