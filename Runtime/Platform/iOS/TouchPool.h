#pragma once
// The published touch table: the touches of the current frame as scripts
// see them. Main thread only; rewritten between frames, never while scripts
// run. Until the platform's touch pool feeds it, the table is filled through
// PublishTouchTable (tests and replays act as the touch source).
#include <cstdint>

constexpr uint32_t kTouchTableSize = 128;

// Touch phases as the platform numbers them; ended and canceled end a touch.
enum TouchPhaseCode : int32_t
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// The script-visible part of a touch slot, copied whole into the script
// side's touch value: twelve 32-bit words, phase in the tenth.
struct TouchRecord
{
    int32_t fingerId = 0;
    float position[2] = {};      // screen pixels, origin bottom-left, y up
    float rawPosition[2] = {};   // view points, origin top-left
    float deltaPosition[2] = {}; // screen pixels since the last publication
    float deltaTime = 0.0f;
    int32_t tapCount = 0;
    int32_t phase = kTouchCanceled;
    float pressure = 1.0f;
    float maximumPossiblePressure = 1.0f;
};
static_assert(sizeof(TouchRecord) == 48, "the script side copies twelve words");

// The number of published touches.
uint32_t GetTouchCount();
// Copies record index into out; false (out untouched) at or past the count.
bool GetTouch(uint32_t index, TouchRecord& out);
// Records whose phase is not an end phase.
uint32_t GetActiveTouchCount();

// Replaces the table with count records (at most kTouchTableSize are kept);
// a null array publishes none.
void PublishTouchTable(const TouchRecord* records, uint32_t count);
// Empties the table.
void ResetTouchPool();

// The device has touches, never a mouse.
inline bool IsMousePresent()
{
    return false;
}
