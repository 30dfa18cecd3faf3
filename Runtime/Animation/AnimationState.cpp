/*
 * Plays one clip for a legacy animation component: time, wrap mode, weight, fades and event
 * firing. UpdateAnimationState advances the unwrapped time, fires the events crossed on the way,
 * stores the wrapped time, then starts or advances a fade that may stop the state. Setters that
 * move the time or change the direction mark the event cursor for a new search, which the next
 * FireEvents does; changes of clip, mixing or layer set dirty bits. The state also enters itself
 * in its clip's list, through which OnAnimationClipChanged reaches it.
 */
#include "Runtime/Animation/AnimationState.h"
#include <cstring>
#include "Platform/ScriptRuntime/Zelkor.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr float kInfinity = HUGE_VALF;

bool IsOdd(float k)
{
    // fabs makes -1 odd too, so the half-cycle just before the range start counts as a backward
    // one.
    return std::fmod(std::fabs(k), 2.0f) == 1.0f;
}

float HalfCycle(double time, std::pair<float, float> range)
{
    const double length = double(range.second - range.first);
    if (!(length > 0.0))
        return 0.0f;
    // Floor counts downwards before the start: with range 0 to 2, time 5 gives 2 and time -1 gives
    // -1.
    return std::floor(float((time - double(range.first)) / length));
}
} // namespace

float WrapTime(float t, std::pair<float, float> range, int wrapMode)
{
    const float start = range.first, stop = range.second;
    const float length = stop - start;
    if (start <= t && t < stop)
        return t;
    switch (wrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return t < start ? start : stop;
    case kWrapLoop:
    {
        if (!(length > 0.0f))
            return start;
        const float x = t - start;
        // Floor also lifts times before the start into the range: with range 1 to 3, t 0 has x -1
        // and gives 2, while t 3 gives 1.
        return start + (x - length * std::floor(x / length));
    }
    case kWrapPingPong:
    {
        if (!(length > 0.0f))
            return start;
        const float x = t - start;
        const float m = x - 2.0f * length * std::floor(x / (2.0f * length));
        // m runs over a full there-and-back cycle and is folded at length: with range 0 to 2, t 3
        // gives m 3 and the result 1.
        return start + (length - std::fabs(m - length));
    }
    default:
        return t;
    }
}

AnimationState::~AnimationState()
{
    // A script object kept past its state reads a null pointer from here on.
    if (m_ScriptHolder.handle != 0)
    {
        // The handle may no longer have a target. Otherwise the native pointer, kept right after
        // the object header, is nulled before the handle is freed.
        if (ZelkorObject* object = zelkor_gchandle_get_target(m_ScriptHolder.handle))
        {
            void* none = nullptr;
            std::memcpy(reinterpret_cast<char*>(object) + ZELKOR_OBJECT_HEADER_SIZE, &none, sizeof(none));
        }
        zelkor_gchandle_free(m_ScriptHolder.handle);
        m_ScriptHolder.handle = 0;
    }
    // Unlinking searches the clip's list, so it has to come before m_Clip is nulled.
    UnlinkClip();
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    FreeCurves();
}

void AnimationState::LinkClip(AnimationClip* clip)
{
    UnlinkClip();
    m_Clip = clip;
    if (clip != nullptr)
        clip->GetAnimationStates().push_back(this);
}

// Removes the state from the clip's list but leaves m_Clip set; callers overwrite it next.
void AnimationState::UnlinkClip()
{
    if (m_Clip == nullptr)
        return;
    ClipStateList& states = m_Clip->GetAnimationStates();
    auto found = std::find(states.begin(), states.end(), this);
    if (found != states.end())
        states.erase(found);
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode,
                          bool queuedClone)
{
    m_QueuedClone = queuedClone;
    m_ClipHasEvents = false;
    LinkClip(clip);
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_Name = name;
        m_ClipHasEvents = !clip->GetEvents().empty();
    }
    m_Weight = 0.0f;
    m_StopFadeLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_EventCursor = -1;
    m_Time = 0.0;
    m_LastGlobalTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0f;
    m_PlaybackSpeed = 1.0f;
    m_Fading = m_Enabled = m_StopWhenFaded = m_AutoRemove = m_EndFadeStarted = m_MarkedForRemoval = false;
    m_CursorState = kCursorReseek;
    // Needs the range and speed set above, because it derives the wrapped time and the stop time
    // from them.
    SetWrapMode(wrapMode);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_CursorState = kCursorReseek;
    m_DirtyMask = kDirtyBindings | kDirtyLayer;
}

void AnimationState::ClipChanged(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        m_Range = clip->GetRange();
        m_ClipHasEvents = !clip->GetEvents().empty();
    }
    else
    {
        // The clip is going away: the state is not taken out of the list here, because the caller
        // is iterating that list and clears it afterwards.
        m_Clip = nullptr;
        m_ClipHasEvents = false;
    }
    m_DirtyMask |= kDirtyBindings;
}

void AnimationState::SetTime(float time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time, m_Range, m_WrapMode);
    m_CursorState = kCursorReseek;
}

void AnimationState::UpdateStopTime()
{
    // These modes end at the edge they run towards: with range 0 to 2 that is 2 forwards and 0
    // backwards. The other modes have no end, which an infinite stop time expresses.
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed < 0.0f ? m_Range.first : m_Range.second;
    else
        m_StopTime = m_Speed < 0.0f ? -kInfinity : kInfinity;
}

void AnimationState::SetSpeed(float speed)
{
    auto sign = [](float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); };
    if (m_CursorState == kCursorHalted)
    {
        // A halted cursor still rests on the event that has already fired. Setting off again steps
        // past it so it does not fire twice; a zero speed stays halted.
        if (speed != 0.0f)
        {
            int direction = speed > 0.0f ? 1 : -1;
            // In an odd half-cycle, positive speed moves backwards through the events.
            if (m_WrapMode == kWrapPingPong && IsOdd(HalfCycle(m_Time, m_Range)))
                direction = -direction;
            m_EventCursor += direction;
            m_CursorState = kCursorValid;
        }
    }
    else if (sign(speed) != sign(m_Speed))
    {
        m_CursorState = kCursorReseek;
    }
    m_Speed = m_PlaybackSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(float(m_Time), m_Range, wrapMode);
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // A state enabled after a pause starts with a zero step.
    if (enabled && !m_Enabled)
        m_LastGlobalTime = GetCurTime();
    m_Enabled = enabled;
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_DirtyMask |= kDirtyLayer;
}

void AnimationState::ForceWeight(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    m_Fading = false;
    m_EndFadeStarted = false;
    m_StopWhenFaded = stopWhenFaded;
}

void AnimationState::SetupFading(float targetWeight, float fadeLength, bool stopWhenFaded)
{
    const float difference = targetWeight - m_Weight;
    // Compared as floats, so a fade given as 0.001 counts as instant.
    const float candidate = fadeLength > 0.001f ? difference / fadeLength : difference * 100000.0f;
    // A repeated fade to the same target can speed up the running one but not slow it down, so
    // asking for it every frame does not stretch the fade.
    if (m_Fading && std::fabs(m_TargetWeight - targetWeight) <= 0.0001f)
    {
        if (!(std::fabs(m_FadeSpeed) > std::fabs(candidate)))
            m_FadeSpeed = candidate;
    }
    else
    {
        m_FadeSpeed = candidate;
    }
    // With the target already reached the speed would be 0 and the fade would never finish; a
    // large positive speed overshoots and ends it at the next forward time step.
    if (std::fabs(m_FadeSpeed) <= 0.0001f)
        m_FadeSpeed = 100000.0f;
    m_TargetWeight = targetWeight;
    m_Fading = true;
    m_EndFadeStarted = false;
    m_StopWhenFaded = stopWhenFaded;
}

bool AnimationState::UpdateFading(float deltaTime, bool snap)
{
    m_Weight += m_FadeSpeed * deltaTime;
    const bool ended =
        snap || (m_FadeSpeed > 0.0f && m_Weight > m_TargetWeight) || (m_FadeSpeed <= 0.0f && m_Weight < m_TargetWeight);
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    m_Fading = false;
    m_EndFadeStarted = false;
    if (!m_StopWhenFaded)
        return false;
    // Saved before Stop rewinds the time, so that BeginFinalSample can bring back the moment at
    // which the state ended.
    m_StoppedTime = m_WrappedTime;
    Stop();
    return true;
}

void AnimationState::Stop()
{
    if (m_Enabled && m_AutoRemove)
        m_MarkedForRemoval = true;
    m_Enabled = false;
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0f, m_Range, m_WrapMode);
    m_Fading = false;
    m_StopWhenFaded = false;
    m_CursorState = kCursorReseek;
}

double AnimationState::PingPongMoment(float eventTime) const
{
    const float start = m_Range.first, length = m_Range.second - m_Range.first;
    const float k = HalfCycle(m_Time, m_Range);
    // With range 0 to 2 and time 3, k is 1 and base 2, so an event at 1.5 on the way back belongs
    // to time 2.5.
    const double base = double(start) + double(k) * double(length);
    // Forward half-cycles run from start, backward ones from stop.
    return IsOdd(k) ? base + double(m_Range.second - eventTime) : base + double(eventTime - start);
}

// Sends events from the cursor up to and including toTime, which is in wrapped time. False means
// that the clip died or a callback moved the time or turned the direction, and the caller must
// then skip a second leg.
bool AnimationState::FireEvents(float toTime, bool forward, Component& component, const EventMoment& moment)
{
    if (m_Clip == nullptr)
        return true;
    const float startWrapped = m_WrappedTime;
    const bool startedForward = m_PlaybackSpeed >= 0.0f;
    AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = int(events.size());
    // The search relies on events sorted by time. It takes the next one in the direction of
    // travel, and one exactly at the current time counts.
    if (m_CursorState == kCursorReseek)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count; ++i)
                if (events[i].time >= startWrapped)
                {
                    found = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (events[i].time <= startWrapped)
                {
                    found = i;
                    break;
                }
        }
        if (found >= 0)
        {
            m_EventCursor = found;
            m_CursorState = kCursorValid;
        }
        else
        {
            m_CursorState = kCursorSought;
        }
    }
    if (m_EventCursor < 0)
        return true;
    const int clipID = m_Clip->GetInstanceID();
    // The list is re-read after every call: a callback may edit the events.
    while (m_Clip != nullptr && m_EventCursor < int(m_Clip->GetEvents().size()))
    {
        // A copy, since the callback may change the list while the event is in use.
        AnimationEvent event = m_Clip->GetEvents()[size_t(m_EventCursor)];
        if (forward ? event.time > toTime : event.time < toTime)
            return true;
        SendAnimationEvent(event, component, this, nullptr, nullptr);
        if (FindLiveObject(clipID) == nullptr)
            return false;
        if (m_CursorState == kCursorReseek)
        {
            const bool nowForward = m_PlaybackSpeed >= 0.0f;
            if (nowForward != startedForward && m_WrappedTime == startWrapped)
            {
                // The callback only reversed the direction: resume from the
                // event's neighbour on the other side.
                m_Time = moment.pingPong ? PingPongMoment(event.time) : double(event.time) + moment.offset;
                // The time goes back to the event itself, so the part of the step beyond it is
                // dropped.
                m_WrappedTime = event.time;
                if (m_PlaybackSpeed != 0.0f)
                {
                    m_EventCursor += forward ? -1 : 1;
                    m_CursorState = kCursorValid;
                }
                else
                {
                    m_CursorState = kCursorHalted;
                }
            }
            return false;
        }
        m_EventCursor += forward ? 1 : -1;
        if (m_EventCursor == -1)
            return true;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double globalTime, Component& component)
{
    const float deltaTime = float(globalTime - m_LastGlobalTime);
    // Moved on even when the speed is 0, so a pause adds no jump later.
    m_LastGlobalTime = globalTime;
    const float step = m_PlaybackSpeed * deltaTime;
    bool stopped = false;
    if (step != 0.0f)
    {
        const double timeBefore = m_Time;
        m_Time += double(step);
        const float startWrapped = m_WrappedTime;
        const float stepped = startWrapped + step;
        const float start = m_Range.first, stop = m_Range.second;
        const double length = double(stop - start);
        const bool forward = m_PlaybackSpeed >= 0.0f;
        float wrapped = stepped;
        EventMoment moment;
        switch (m_WrapMode)
        {
        case kWrapDefault:
            if (m_ClipHasEvents)
                FireEvents(stepped, forward, component, moment);
            break;
        case kWrapOnce:
        case kWrapClampForever:
            wrapped = m_Time < double(start) ? start : (m_Time > double(stop) ? stop : float(m_Time));
            if (m_ClipHasEvents)
                FireEvents(float(m_Time), forward, component, moment);
            break;
        case kWrapLoop:
        {
            const bool wrappedPast = stepped >= stop || stepped < start;
            if (wrappedPast)
            {
                const double x = m_Time - double(start);
                wrapped = length > 0.0 ? float(double(start) + (x - length * std::floor(x / length))) : start;
            }
            // The distance from wrapped to running time; added to an event's clip time, it gives
            // the moment of that event.
            const double offset = m_Time - double(wrapped);
            if (!m_ClipHasEvents)
                break;
            if (stepped >= stop)
            {
                // The first leg still belongs to the cycle before. With range 0 to 2, a step from
                // 5.5 to 6.5 has wrapped 0.5 and offset 6; the leg up to 2 uses offset 4, so an
                // event at 1.8 falls at 5.8.
                moment.offset = offset - length;
                if (FireEvents(stop, forward, component, moment))
                {
                    // Set by hand, because m_WrappedTime still holds the time before the step and
                    // a search would begin from there.
                    m_EventCursor = 0;
                    m_CursorState = kCursorValid;
                    moment.offset = offset;
                    FireEvents(wrapped, forward, component, moment);
                }
            }
            else if (stepped < start)
            {
                moment.offset = offset + length;
                if (FireEvents(start, forward, component, moment))
                {
                    // Mirrors the forward case: the second leg enters from the end of the list,
                    // and -1 with no events makes FireEvents return at once.
                    m_EventCursor = int(m_Clip != nullptr ? m_Clip->GetEvents().size() : 0) - 1;
                    m_CursorState = kCursorValid;
                    moment.offset = offset;
                    FireEvents(wrapped, forward, component, moment);
                }
            }
            else
            {
                moment.offset = offset;
                FireEvents(stepped, forward, component, moment);
            }
            break;
        }
        case kWrapPingPong:
        {
            wrapped = WrapTime(float(m_Time), m_Range, m_WrapMode);
            if (!m_ClipHasEvents)
                break;
            moment.pingPong = true;
            const float before = HalfCycle(timeBefore, m_Range);
            const float after = HalfCycle(m_Time, m_Range);
            // Odd half-cycles run against the sign of the speed.
            const bool runsForward = (m_PlaybackSpeed >= 0.0f) != IsOdd(after);
            if (before == after)
            {
                FireEvents(wrapped, runsForward, component, moment);
            }
            else if (runsForward)
            {
                if (FireEvents(start, false, component, moment))
                {
                    const AnimationClip::Events& events = m_Clip->GetEvents();
                    // An event exactly on the turning point was sent by the first leg, so the
                    // second one starts after it.
                    m_EventCursor = !events.empty() && events[0].time == start ? 1 : 0;
                    m_CursorState = kCursorValid;
                    FireEvents(wrapped, true, component, moment);
                }
            }
            else
            {
                if (FireEvents(stop, true, component, moment))
                {
                    const AnimationClip::Events& events = m_Clip->GetEvents();
                    const int count = int(events.size());
                    m_EventCursor = count > 0 && events[size_t(count - 1)].time == stop ? count - 2 : count - 1;
                    m_CursorState = kCursorValid;
                    FireEvents(wrapped, false, component, moment);
                }
            }
            break;
        }
        default:
            LogError("Unknown wrapMode");
            break;
        }
        // Unless a callback re-timed the state meanwhile.
        if (m_WrappedTime == startWrapped)
            m_WrappedTime = wrapped;
    }

    if ((m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce) && !m_EndFadeStarted)
    {
        // How far the time is past the start of the end fade: stop time 2, fade length 0.5 and
        // time 1.6 give 0.1. That excess is handed to the fade as its first step.
        const float over = m_Speed >= 0.0f ? float(m_Time - double(m_StopTime - m_StopFadeLength))
                                           : float(double(m_StopTime + m_StopFadeLength) - m_Time);
        if (over > 0.0f)
        {
            SetupFading(0.0f, m_StopFadeLength, true);
            // SetupFading clears this flag, so it is set afterwards.
            m_EndFadeStarted = true;
            stopped = UpdateFading(over, m_StopFadeLength == 0.0f) || stopped;
        }
    }
    if (m_Fading)
        stopped = UpdateFading(deltaTime, false) || stopped;
    return stopped;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    const int id = transform.GetInstanceID();
    auto position = std::lower_bound(m_MixingTransforms.begin(), m_MixingTransforms.end(), id,
                                     [](const std::pair<int, bool>& entry, int key) { return entry.first < key; });
    // The list stays sorted by ID for this lookup, and an ID already present keeps its recursive
    // flag.
    if (position == m_MixingTransforms.end() || position->first != id)
        m_MixingTransforms.insert(position, {id, recursive});
    m_DirtyMask |= kDirtyBindings;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (m_MixingTransforms.empty())
        return true;
    for (const auto& [id, recursive] : m_MixingTransforms)
    {
        if (!recursive)
        {
            if (transform.GetInstanceID() == id)
                return true;
            continue;
        }
        // Held by ID, as the transform may have been destroyed since it was added.
        Object* object = FindLiveObject(id);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDTransform) &&
            transform.IsChildOf(static_cast<Transform*>(object)))
            return true;
    }
    return false;
}

// Brings back the time at which the state stopped, with a tiny weight and enabled, for one last
// sample. EndFinalSample must follow: its second swap restores the rewound time.
void AnimationState::BeginFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_StoppedWeight = m_Weight;
    m_Weight = 0.0001001f;
    m_Enabled = true;
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_StoppedTime);
    m_Weight = m_StoppedWeight;
    m_Enabled = false;
}

void AnimationState::AllocateCurves(size_t count)
{
    FreeCurves();
    m_Curves = count != 0 ? new const void*[count]() : nullptr;
    m_OwnsCurves = true;
}

// Borrows the other state's array, which has to stay allocated while it is used here.
void AnimationState::ShareCurves(AnimationState& other)
{
    FreeCurves();
    m_Curves = other.m_Curves;
    m_OwnsCurves = false;
}

void AnimationState::FreeCurves()
{
    // A borrowed array is left to its owner.
    if (m_OwnsCurves)
        delete[] m_Curves;
    m_Curves = nullptr;
    m_OwnsCurves = false;
}

void OnAnimationClipChanged(AnimationClip* clip, dynamic_array<AnimationState*>& states)
{
    for (AnimationState* state : states)
        state->ClipChanged(clip);
    // Cleared after the loop; the states have already dropped their clip pointer.
    if (clip == nullptr)
        states.clear();
}
