/*
 * Tracks touches in a fixed pool of slots and publishes them once per frame. The SendTouches
 * functions feed platform events into ProcessTouches, which finds or allocates a slot per touch
 * and merges several events of one frame into one record. ProcessTouchFrame then ages the slots,
 * copies their records to the published table, advances the frame counter and runs the mouse
 * emulation and the hook. Readers see only the published table, so input arriving between frames
 * does not change what they read.
 */
#include "Runtime/Platform/iOS/TouchPool.h"

#include "Platform/OS/Touches.h"
#include "Platform/OS/Views.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/MouseEmulation.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <vector>

namespace
{
TouchSlot g_Pool[kTouchTableSize];
// One past the highest slot in use, not the number of touches: freed slots below it stay as gaps,
// so every loop must skip slots whose touch is 0.
uint32_t g_PoolCount = 0;
// The published records alone: readers never see the ageing fields.
TouchRecord g_Published[kTouchTableSize];
uint32_t g_PublishedCount = 0;
uint32_t g_PublishedActive = 0;
std::vector<const View*> g_IgnoredViews;
std::vector<const View*> g_MainCoordinateViews;
View* g_MainView = nullptr;
bool g_ForceSupported = false;
TouchFrameHook g_FrameHook = nullptr;

bool IsEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool Contains(const std::vector<const View*>& views, const View* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const View*>& views, const View* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// Clears what accumulates within a frame and drops a pending end. The finger id, position and
// timestamp survive, as the next delta time needs the old timestamp.
void ResetSlot(TouchSlot& slot, int32_t phase)
{
    TouchRecord& record = slot.record;
    record.deltaPosition[0] = record.deltaPosition[1] = 0.0f;
    record.deltaTime = 0.0f;
    record.tapCount = 0;
    record.phase = phase;
    record.pressure = 1.0f;
    record.maximumPossiblePressure = 1.0f;
    slot.pendingPhase = 0;
}

// Skips a slot whose touch has already ended in this frame or has an end pending. If the platform
// reuses the identifier right away, the new touch gets its own slot and the end of the old one is
// still published.
TouchSlot* FindSlot(uint64_t touch, uint32_t frame)
{
    for (uint32_t i = 0; i < g_PoolCount; ++i)
    {
        TouchSlot& slot = g_Pool[i];
        if (slot.touch == touch && !IsEndPhase(slot.pendingPhase) &&
            (slot.updateFrame < frame || !IsEndPhase(slot.record.phase)))
            return &slot;
    }
    return nullptr;
}

// Zero marks a free slot, so a touch identifier must not be 0. The lowest free index is taken, and
// with it that slot's fixed finger id; when the pool is full the touch is logged and dropped.
TouchSlot* AllocateSlot(uint64_t touch)
{
    for (uint32_t i = 0; i < kTouchTableSize; ++i)
    {
        if (g_Pool[i].touch != 0)
            continue;
        g_Pool[i].touch = touch;
        g_PoolCount = std::max(g_PoolCount, i + 1);
        return &g_Pool[i];
    }
    LogError("Out of free touches!");
    return nullptr;
}

void UpdateSlot(TouchSlot& slot, const Touch& touch, uint32_t frame)
{
    const int32_t phase = int32_t(touch.GetPhase());
    TouchRecord& record = slot.record;
    // Three cases: a new touch starts with its own timestamp, so its delta time is 0; the first
    // event of a frame starts the sums afresh; later events of the same frame only merge their
    // phase. A move after a begin leaves the phase at began.
    if (phase == kTouchBegan)
    {
        slot.timestamp = float(touch.GetTimestamp());
        ResetSlot(slot, phase);
    }
    else if (slot.updateFrame < frame)
        ResetSlot(slot, phase);
    else if (IsEndPhase(phase))
    {
        // A touch that began this frame is published as began first.
        if (record.phase == kTouchBegan)
            slot.pendingPhase = phase;
        else
            record.phase = phase;
    }
    else if (phase == kTouchMoved && record.phase == kTouchStationary)
        record.phase = kTouchMoved;

    // Views registered for main coordinates report their touches relative to the main view, not to
    // themselves.
    const View* coordinates = Contains(g_MainCoordinateViews, touch.GetView()) ? g_MainView : touch.GetView();
    const TouchPoint location = touch.LocationInView(coordinates);
    const TouchPoint previous = touch.PreviousLocationInView(coordinates);
    float now[2], before[2];
    ScreenPositionFromViewPoint(location.x, location.y, coordinates, now);
    ScreenPositionFromViewPoint(previous.x, previous.y, coordinates, before);
    record.position[0] = now[0];
    record.position[1] = now[1];
    record.rawPosition[0] = location.x;
    record.rawPosition[1] = location.y;
    // Deltas add up over the frame: moves of 3 and 5 units between two frames publish as 8.
    record.deltaPosition[0] += now[0] - before[0];
    record.deltaPosition[1] += now[1] - before[1];
    record.tapCount = touch.GetTapCount();
    // The stored time is a rounded float, so the difference could come out slightly negative; it
    // is held at zero.
    record.deltaTime += float(std::max(0.0, touch.GetTimestamp() - double(slot.timestamp)));
    slot.timestamp = float(touch.GetTimestamp());
    slot.updateFrame = frame;
    if (g_ForceSupported)
    {
        record.pressure = touch.GetForce();
        record.maximumPossiblePressure = touch.GetMaximumPossibleForce();
    }
    else
        record.pressure = record.maximumPossiblePressure = 1.0f;
    record.deltaTime = std::max(0.0f, record.deltaTime);
    slot.timestamp = std::max(0.0f, slot.timestamp);
}
} // namespace

void ProcessTouches(const TouchEvent& event)
{
    const uint32_t frame = GetInputFrameCounter();
    // Only the changed touches update slots; the full list serves the stale check further down.
    for (const Touch* touch : event.changed)
    {
        if (touch == nullptr || Contains(g_IgnoredViews, touch->GetView()))
            continue;
        TouchSlot* slot = FindSlot(touch->GetIdentifier(), frame);
        if (slot == nullptr)
            slot = AllocateSlot(touch->GetIdentifier());
        if (slot != nullptr)
            UpdateSlot(*slot, *touch, frame);
    }
    // A live slot whose touch is absent from the event's full list missed its end. It is marked
    // cancelled here, published once more by the next ProcessTouchFrame and then freed, instead of
    // staying down forever.
    for (uint32_t i = 0; i < g_PoolCount; ++i)
    {
        TouchSlot& slot = g_Pool[i];
        if (slot.touch == 0 || IsEndPhase(slot.record.phase) || IsEndPhase(slot.pendingPhase))
            continue;
        const bool present =
            std::any_of(event.all.begin(), event.all.end(),
                        [&](const Touch* touch) { return touch != nullptr && touch->GetIdentifier() == slot.touch; });
        if (!present)
        {
            slot.record.phase = kTouchCanceled;
            LogError("Stale touch detected!");
        }
    }
}

void SendTouchesBegan(const TouchEvent& event)
{
    ProcessTouches(event);
}

void SendTouchesMoved(const TouchEvent& event)
{
    ProcessTouches(event);
}

void SendTouchesEnded(const TouchEvent& event)
{
    ProcessTouches(event);
}

void SendTouchesCancelled(const TouchEvent& event)
{
    ProcessTouches(event);
}

// A tap that begins and ends within frame 5 is published as began in frame 5. In frame 6 its slot
// counts as not updated, takes the pending end, is published as ended and is freed.
void ProcessTouchFrame()
{
    const uint32_t frame = GetInputFrameCounter();
    uint32_t count = g_PoolCount;
    uint32_t published = 0, active = 0;
    // One pass: age the slots not updated this frame (a deferred end first,
    // else stationary), publish, and free the slots that ended.
    for (uint32_t i = 0; i < count; ++i)
    {
        TouchSlot& slot = g_Pool[i];
        if (slot.touch == 0)
            continue;
        TouchRecord& record = slot.record;
        // Copied before the ageing writes, which go to both: reading the
        // record back right after writing part of it stalls the copy.
        TouchRecord& out = g_Published[published++];
        out = record;
        if (slot.updateFrame < frame && !IsEndPhase(record.phase))
        {
            if (IsEndPhase(slot.pendingPhase))
            {
                record.phase = slot.pendingPhase;
                slot.pendingPhase = 0;
            }
            else
                record.phase = kTouchStationary;
            out.phase = record.phase;
            record.deltaPosition[0] = record.deltaPosition[1] = 0.0f;
            out.deltaPosition[0] = out.deltaPosition[1] = 0.0f;
            slot.updateFrame = frame;
        }
        // An ended touch is already in the table for this frame, so it counts as published but not
        // as active.
        if (IsEndPhase(record.phase))
            slot.touch = 0;
        else
            ++active;
    }
    g_PublishedCount = published;
    g_PublishedActive = active;
    SetInputFrameCounter(frame + 1);
    // Only trailing free slots are trimmed: with slots 0 and 2 in use the count is 3, and freeing
    // slot 2 brings it down to 1.
    while (count > 0 && g_Pool[count - 1].touch == 0)
        --count;
    g_PoolCount = count;
    // Runs after the counts are set, because the emulation reads the published table and the
    // active count.
    EmulateMouseFromTouches();
    if (g_FrameHook != nullptr)
        g_FrameHook();
}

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

// Only the first GetTouchCount() entries are valid; later ones may hold records of earlier frames,
// and the next ProcessTouchFrame overwrites the table.
const TouchRecord* GetTouchTable()
{
    return g_Published;
}

uint32_t GetActiveTouchCount()
{
    return g_PublishedActive;
}

void SetViewTouchProcessing(View* view, int mode)
{
    // Removing first keeps a view in one list at most and prevents duplicates. A mode other than 0
    // or 1 thus restores ordinary handling.
    DropViewTouchProcessing(view);
    if (mode == 0)
        g_IgnoredViews.push_back(view);
    else if (mode == 1)
        g_MainCoordinateViews.push_back(view);
}

// Views are matched by address alone, so one that goes away must be dropped, or a later view at
// the same address would inherit its mode.
void DropViewTouchProcessing(View* view)
{
    Remove(g_IgnoredViews, view);
    Remove(g_MainCoordinateViews, view);
}

void SetTouchMainView(View* view)
{
    g_MainView = view;
}

void InitTouches()
{
    // Slots are reset to update frame 0, so starting at 1 makes the first event count as the first
    // of its frame.
    SetInputFrameCounter(1);
    ResetTouchPool();
    ClearAccelerationEvents();
}

void ResetTouchPool()
{
    g_PoolCount = 0;
    g_PublishedCount = 0;
    g_PublishedActive = 0;
    for (uint32_t i = 0; i < kTouchTableSize; ++i)
    {
        TouchSlot& slot = g_Pool[i];
        slot.record.fingerId = int32_t(i);
        slot.touch = 0;
        slot.updateFrame = 0;
        // Free slots carry an end phase, so nothing takes them for live touches.
        slot.record.phase = kTouchCanceled;
        slot.pendingPhase = 0;
    }
}

void ResetInputState()
{
    ResetTouchPool();
    ClearAccelerationEvents();
}

// Scales from view to screen size and flips y, as views count from the top: on a 320 x 480 view
// and a 640 x 960 screen, (80, 120) becomes (160, 720).
void ScreenPositionFromViewPoint(float x, float y, const View* view, float out[2])
{
    const LayerSize bounds = view != nullptr ? view->GetBoundsSize() : LayerSize{};
    const ScreenManager* screen = GetScreenManagerPtr();
    const float width = screen != nullptr ? float(screen->GetWidth()) : 0.0f;
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    // A view without size maps nothing (no division by zero).
    out[0] = bounds.width > 0.0f ? width * (x / bounds.width) : 0.0f;
    out[1] = bounds.height > 0.0f ? height * (1.0f - y / bounds.height) : 0.0f;
}

void SetTouchForceSupported(bool supported)
{
    g_ForceSupported = supported;
}

void SetTouchFrameHook(TouchFrameHook hook)
{
    g_FrameHook = hook;
}

void RegisterTouchInputCleanup()
{
    GetPlayerSteps().Fill(PlayerStep::kCleanupPlatformInput, &ResetInputState, "orvex_platform_ios");
}
