#pragma once
// One clip's run-time state inside a legacy Animation component: its clock
// over the clip's range with a wrap mode, its weight and fade, its layer,
// its mixing transforms and a cursor over the clip's events, which it fires
// as its time passes them.
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ObjectModel/Containers/dynamic_array.h"

class AnimationClip;
class Component;
class Transform;

enum AnimationWrapMode
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// The clip time for t over [start, stop) in a wrap mode; a zero-length
// range maps every looping time to its start.
float WrapTime(float t, std::pair<float, float> range, int wrapMode);

class AnimationState
{
public:
    enum CursorState
    {
        kCursorValid = 0,
        kCursorReseek = 1,
        kCursorSought = 2,
        kCursorHalted = 3,
    };
    static constexpr uint32_t kDirtyBindings = 1;
    static constexpr uint32_t kDirtyLayer = 2;

    AnimationState() = default;
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool queuedClone);

    void SetTime(float time);
    float GetTime() const { return float(m_Time); }
    double GetTimeDouble() const { return m_Time; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetPlaybackSpeed() const { return m_PlaybackSpeed; }
    void SetPlaybackSpeed(float speed) { m_PlaybackSpeed = speed; }
    void SetWrapMode(int wrapMode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    bool IsFading() const { return m_Fading; }
    void SetLayer(int layer);
    int GetLayer() const { return m_Layer; }
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetLength() const { return m_Range.second; }
    std::pair<float, float> GetRange() const { return m_Range; }
    float GetStopTime() const { return m_StopTime; }

    void ForceWeight(float weight, bool stopWhenFaded);
    void SetupFading(float targetWeight, float fadeLength, bool stopWhenFaded);
    // True when the fade ended and stopped the state.
    bool UpdateFading(float deltaTime, bool snap);
    void Stop();
    void SetStopFadeLength(float length) { m_StopFadeLength = length; }
    // True when a fade stopped the state during this step.
    bool UpdateAnimationState(double globalTime, Component& component);

    void AddMixingTransform(Transform& transform, bool recursive);
    bool ShouldMixTransform(Transform& transform) const;
    bool HasMixingTransforms() const { return !m_MixingTransforms.empty(); }

    void BeginFinalSample();
    void EndFinalSample();

    // One entry per bound slot: the address of the clip curve feeding it,
    // or null.
    void AllocateCurves(size_t count);
    void ShareCurves(AnimationState& other);
    void FreeCurves();
    const void** GetCurves() const { return m_Curves; }
    bool OwnsCurves() const { return m_OwnsCurves; }

    AnimationClip* GetClip() const { return m_Clip; }
    // Leaves the clip's list of states for good (the owner is being
    // destroyed): the clip is no longer this state's.
    void LeaveClip()
    {
        UnlinkClip();
        m_Clip = nullptr;
    }
    // The clip changed (still) or went away (null).
    void ClipChanged(AnimationClip* clip);
    const std::string& GetName() const { return m_Name; }
    // The script object of this state, made on demand by the bindings; the
    // state clears its pointer to the holder when it goes away.
    struct ScriptHolder : TrackedScriptHolder
    {
        AnimationState* owner = nullptr;
    };
    ScriptHolder* GetScriptHolder()
    {
        m_ScriptHolder.owner = this;
        return &m_ScriptHolder;
    }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }

    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void SetDirtyMask(uint32_t mask) { m_DirtyMask = mask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }

    bool IsQueuedClone() const { return m_QueuedClone; }
    void SetAutoRemove(bool autoRemove) { m_AutoRemove = autoRemove; }
    bool GetAutoRemove() const { return m_AutoRemove; }
    void SetMarkedForRemoval() { m_MarkedForRemoval = true; }
    bool IsMarkedForRemoval() const { return m_MarkedForRemoval; }
    int GetEventCursor() const { return m_EventCursor; }
    CursorState GetCursorState() const { return m_CursorState; }

private:
    // The clip time x an event was passed at, as an unwrapped time.
    struct EventMoment
    {
        double offset = 0.0; // moment = x + offset, when not ping-ponging
        bool pingPong = false;
    };
    // True when the firing ran to its end; false when a callback re-timed
    // the state.
    bool FireEvents(float toTime, bool forward, Component& component, const EventMoment& moment);
    double PingPongMoment(float eventTime) const;
    void UpdateStopTime();
    void LinkClip(AnimationClip* clip);
    void UnlinkClip();

    const void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastGlobalTime = 0.0;
    int m_Layer = 0;
    float m_Speed = 0.0f;
    float m_PlaybackSpeed = 0.0f;
    float m_StopTime = 0.0f;
    float m_StopFadeLength = 0.0f;
    float m_TargetWeight = 0.0f;
    bool m_Fading = false;
    bool m_Enabled = false;
    bool m_StopWhenFaded = false;
    bool m_AutoRemove = false;
    bool m_OwnsCurves = false;
    bool m_EndFadeStarted = false;
    bool m_MarkedForRemoval = false;
    bool m_ClipHasEvents = false;
    bool m_QueuedClone = false;
    CursorState m_CursorState = kCursorValid;
    int m_EventCursor = 0;
    uint32_t m_DirtyMask = 0;
    int m_WrapMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StoppedTime = 0.0f;
    float m_StoppedWeight = 0.0f;
    std::pair<float, float> m_Range{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    ScriptHolder m_ScriptHolder;
    std::string m_Name;
    std::string m_ParentName;
    // (transform instance ID, recursive), ordered and unique by ID.
    std::vector<std::pair<int, bool>> m_MixingTransforms;
};

// The process-wide clip-changed callback the module installs.
void OnAnimationClipChanged(AnimationClip* clip, dynamic_array<AnimationState*>& states);
