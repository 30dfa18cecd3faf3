#pragma once
// The touch pool: the OS layer's touches become 128 finger slots, aged and
// copied once per frame into the published table that scripts and the
// mouse emulation read. A slot is keyed by the touch's identifier, which
// the OS layer never hands out twice, so a finger's end cannot land in a
// later finger's slot. Main thread only, nothing locked.
//
// The pool reads the screen manager and feeds the mouse emulation, so its
// code sits above them (iOS/Engine/, library orvex_platform_ios_engine).
#include <cstdint>

class View;
class Touch;
struct TouchEvent;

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

// A pool slot: the record, the touch it follows (0: free) and the ageing.
struct TouchSlot
{
    TouchRecord record;
    uint64_t touch = 0;
    uint32_t updateFrame = 0;
    float timestamp = 0.0f;
    int32_t pendingPhase = 0;
};

// The engine view's four callbacks; each touch's own phase decides.
void SendTouchesBegan(const TouchEvent& event);
void SendTouchesMoved(const TouchEvent& event);
void SendTouchesEnded(const TouchEvent& event);
void SendTouchesCancelled(const TouchEvent& event);
void ProcessTouches(const TouchEvent& event);
// Once per running frame: deferred ends, stationary touches, publication,
// freeing; then the mouse emulation and the per-frame controller hook.
void ProcessTouchFrame();

// The number of published touches.
uint32_t GetTouchCount();
// Copies record index into out; false (out untouched) at or past the count.
bool GetTouch(uint32_t index, TouchRecord& out);
// The published records, GetTouchCount of them (valid until the next frame).
const TouchRecord* GetTouchTable();
// Records whose phase is not an end phase.
uint32_t GetActiveTouchCount();

// Mode 0: the view's touches are dropped; 1: they are measured in the main
// view; any other: neither. DropViewTouchProcessing forgets the view.
void SetViewTouchProcessing(View* view, int mode);
void DropViewTouchProcessing(View* view);
// The view whose points touches on main-view-coordinate views use.
void SetTouchMainView(View* view);

// Graphics start-up: frame counter 1, empty pool, no acceleration events.
void InitTouches();
// Every finger id its slot, both counts 0, every slot free.
void ResetTouchPool();
// The engine's clean-up: the pool and the acceleration events.
void ResetInputState();

// Screen pixels (origin bottom-left) of a point in a view's points.
void ScreenPositionFromViewPoint(float x, float y, const View* view, float out[2]);
// Force readings are used where the device reports them (off here unless a
// test says otherwise).
void SetTouchForceSupported(bool supported);

// Runs at the end of every ProcessTouchFrame (the shell's game controllers).
using TouchFrameHook = void (*)();
void SetTouchFrameHook(TouchFrameHook hook);

// The device has touches, never a mouse.
inline bool IsMousePresent()
{
    return false;
}

// Fills the player's clean-up step with ResetInputState.
void RegisterTouchInputCleanup();
