/*
 * Keeps an animation clip's curves, events and muscle clip in step with each other and with
 * whoever plays the clip. The time range comes from the keyed curves and events, while average
 * speeds, duration and looping come from the muscle clip, so the two halves can differ. Edits and
 * loading end in SendModified, which messages the users, marks the cached range stale and calls
 * the installed callback. The muscle clip lives in the clip's own allocator and is dropped
 * together with the bindings that describe it. Transfer moves fields in stream order, and some
 * later steps depend on fields moved earlier.
 */
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/HumanoidCurveNames.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
// The inverted pair (kInfinity, -kInfinity) marks a range that is not computed yet; any real time
// narrows it from both sides.
constexpr float kInfinity = HUGE_VALF;
// One callback shared by all clips; null until one is installed.
ClipChangedCallback s_ClipChanged = nullptr;

constexpr TransferMetaFlags kListFlags = TransferMetaFlags(1);
constexpr TransferMetaFlags kHiddenFlags = TransferMetaFlags(16);

// Root motion names that old data stored under the motion prefix.
const char* const kRootRenames[][2] = {{"MotionT.x", "RootT.x"}, {"MotionT.y", "RootT.y"}, {"MotionT.z", "RootT.z"},
                                       {"MotionQ.x", "RootQ.x"}, {"MotionQ.y", "RootQ.y"}, {"MotionQ.z", "RootQ.z"},
                                       {"MotionQ.w", "RootQ.w"}};
} // namespace

AnimationClip::~AnimationClip()
{
    m_AnimationStates.clear();
    ReleaseMuscleClip();
}

void AnimationClip::ReleaseMuscleClip()
{
    // The block lives in the allocator's chunks: released as a whole.
    m_MuscleClip = nullptr;
    // GetMuscleClip tests the size as well as the pointer, so the two are reset together.
    m_MuscleClipSize = 0;
    m_MuscleClipAllocator.Release();
    // The bindings describe values of the released block, and DeriveGenericBindings appends, so
    // old entries must not stay behind.
    m_ClipBindingConstant.genericBindings.clear();
    m_ClipBindingConstant.pptrCurveMapping.clear();
}

void AnimationClip::SetMuscleClip(const std::function<animrt::ClipMuscleConstant*(animrt::Allocator&)>& build)
{
    // Must come before the build: both blocks use the same allocator, and a later release would
    // free the new one. The old block is therefore gone even when the build returns null.
    ReleaseMuscleClip();
    m_MuscleClip = build(m_MuscleClipAllocator);
    if (m_MuscleClip == nullptr)
        return;
    // Until the size is set, GetMuscleClip still answers null. No change message is sent from
    // here; to announce the new block call ClipWasModified(false), as true would release it again.
    m_MuscleClipSize = animrt::MeasureClipMuscleConstantBlock(*m_MuscleClip);
    DeriveGenericBindings(*m_MuscleClip, m_ClipBindingConstant.genericBindings);
}

void AnimationClip::InitializeClass()
{
    RegisterAllowedFieldRename("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowedFieldRename("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}

void AnimationClip::SetClipChangedCallback(ClipChangedCallback callback)
{
    s_ClipChanged = callback;
}

void AnimationClip::SendModified()
{
    // Goes only to the users' lists; the legacy states are reached through the callback below.
    m_Users.SendMessage(kOnDidModifyMotion);
    // Reset before the callback runs, so a GetRange call from there computes the new range.
    m_CachedRange = {kInfinity, -kInfinity};
    if (s_ClipChanged != nullptr)
        s_ClipChanged(this, m_AnimationStates);
}

void AnimationClip::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Motion::WakeAfterLoad(mode);
    // Reading fills the curves without passing through ClipWasModified. This first marking also
    // replaces the initial (0, 0), which GetRange would otherwise return as a finished result.
    SendModified();
}

void AnimationClip::MainThreadCleanup()
{
    // The states that played this clip must forget it: they get the list
    // (not an emptied one) so none keeps a pointer to the destroyed clip.
    ClipStateList states;
    std::swap(states, m_AnimationStates);
    if (s_ClipChanged != nullptr)
        s_ClipChanged(nullptr, states);
    else
        OnAnimationClipChanged(nullptr, states);
    // Has to precede the base cleanup, which clears m_Users and would leave nobody to tell.
    m_Users.SendMessage(kOnDidDeleteMotion);
    Motion::MainThreadCleanup();
}

void AnimationClip::SetName(const char* name)
{
    // A copy, not the pointer, because the name's storage may change in SetName. Setting the same
    // name again sends nothing.
    const std::string previous = GetName();
    Motion::SetName(name);
    if (previous != GetName())
        m_Users.SendMessage(kOnDidModifyMotion);
}

float AnimationClip::GetAverageDuration()
{
    const animrt::ClipMuscleConstant* muscle = GetMuscleClip();
    // Measured between the muscle clip's own limits: a start of 0.5 and a stop of 2 give 1.5,
    // whatever GetRange says.
    return muscle != nullptr ? muscle->m_StopTime - muscle->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed()
{
    const animrt::ClipMuscleConstant* muscle = GetMuscleClip();
    return muscle != nullptr ? muscle->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed()
{
    const animrt::ClipMuscleConstant* muscle = GetMuscleClip();
    if (muscle == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(muscle->m_AverageSpeed.x, muscle->m_AverageSpeed.y, muscle->m_AverageSpeed.z);
}

float AnimationClip::GetApparentSpeed()
{
    const Vector3f speed = GetAverageSpeed();
    // The speed's length is scaled by 1 + (angular / 2)^2. A speed of (3, 0, 4) has length 5; with
    // an angular speed of 2 the result is 5 * (1 + 1) = 10. Turning on the spot gives 0, since the
    // length is a factor.
    const double angular = double(GetAverageAngularSpeed()) * 0.5;
    const double length = std::sqrt(double(speed.x) * speed.x + double(speed.y) * speed.y + double(speed.z) * speed.z);
    return float(length * (1.0 + angular * angular));
}

bool AnimationClip::IsHumanMotion()
{
    animrt::BuildHumanoidCurveNames();
    // Slots 0 to 13 are the motion and root names, which generic clips have too.
    constexpr int32_t kLastRootSlot = 13;
    // A class 95 curve counts only from slot 14 up, so a clip that keys nothing but root motion is
    // not human by its curves.
    for (const FloatCurve& curve : m_FloatCurves)
        if (curve.classID == 95 &&
            animrt::FindHumanoidCurveSlot(animrt::ValueNameID(curve.attribute.c_str())) > kLastRootSlot)
            return true;
    // Here the class ID alone decides; no slot is looked up.
    if (GetMuscleClip() != nullptr)
        for (const GenericBinding& binding : m_ClipBindingConstant.genericBindings)
            if (binding.classID == 95)
                return true;
    return false;
}

bool AnimationClip::IsLooping()
{
    const animrt::ClipMuscleConstant* muscle = GetMuscleClip();
    // m_WrapMode plays no part in this answer.
    return muscle != nullptr && muscle->m_LoopTime;
}

dynamic_array<PPtr<AnimationClip>> AnimationClip::GetAnimationClips()
{
    dynamic_array<PPtr<AnimationClip>> clips;
    clips.push_back(PPtr<AnimationClip>(this));
    return clips;
}

float AnimationClip::GetUsableSampleRate() const
{
    return std::isfinite(m_SampleRate) && m_SampleRate > 0.0f ? m_SampleRate : 60.0f;
}

std::pair<float, float> AnimationClip::GetRange()
{
    // Both ends must hold the marker for a new computation; anything else is the cached result.
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    float start = kInfinity, stop = -kInfinity;
    auto widen = [&](std::pair<float, float> range)
    {
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (QuaternionCurve& curve : m_RotationCurves)
        widen(curve.curve.GetRange());
    for (Vector3Curve& curve : m_PositionCurves)
        widen(curve.curve.GetRange());
    for (Vector3Curve& curve : m_ScaleCurves)
        widen(curve.curve.GetRange());
    for (FloatCurve& curve : m_FloatCurves)
        widen(curve.curve.GetRange());
    for (PPtrCurve& curve : m_PPtrCurves)
    {
        // Guards the reads of the first and last key. Those two are taken as the extremes, so keys
        // must be in time order. With a last key at 2 and a rate of 50, the curve ends at 2.02.
        if (curve.curve.empty())
            continue;
        // The last reference holds for one sample.
        widen({curve.curve[0].time, curve.curve[curve.curve.size() - 1].time + 1.0f / GetUsableSampleRate()});
    }
    // The first and last events bound the list only while it is sorted by time, an order AddEvent
    // maintains.
    if (!m_Events.empty())
        widen({m_Events[0].time, m_Events[m_Events.size() - 1].time});
    // Nothing widened the range, so the clip counts as one second long. Storing (0, 1) also
    // replaces the marker, which keeps later calls from searching again.
    if (start == kInfinity && stop == -kInfinity)
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

float AnimationClip::GetLength()
{
    // The stop time, counted from 0 and not from the first key: keys from 2 to 5 give 5.
    return GetRange().second;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Finds the first event that is not earlier, so a new event goes before those of equal time.
    // Adding 1 to the times 0, 1, 2 inserts at index 1.
    auto position = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                                     [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(position, event);
    // The muscle clip stays, but the range must be recomputed because the event may lie outside
    // it.
    ClipWasModified(false);
}

void AnimationClip::FireAnimationEvents(float from, float to, Component& target, const void* stateInfo,
                                        const void* clipInfo, bool reverse)
{
    if (from == to)
        return;
    // A fired script may change the events: send a copy and re-read the
    // list's length after every call.
    auto fire = [&](size_t index)
    {
        AnimationEvent event = m_Events[index];
        SendAnimationEvent(event, target, nullptr, stateInfo, clipInfo);
    };
    if (!reverse)
    {
        // Plain forward step: the start is excluded and the end included, so adjoining steps do
        // not fire an event twice. From 0.5 to 1, an event at 1 fires and one at 0.5 does not.
        if (from < to)
        {
            for (size_t i = 0; i < m_Events.size(); ++i)
            {
                // Events are in time order, so none further on can be due.
                if (m_Events[i].time > to)
                    break;
                if (m_Events[i].time > from)
                    fire(i);
            }
        }
        else
        {
            // Playing forward with a smaller end time means the clip wrapped: the tail fires
            // first, then the head. From 1.8 to 0.2, an event at 1.9 comes before one at 0.1.
            for (size_t i = 0; i < m_Events.size(); ++i)
                if (m_Events[i].time > from)
                    fire(i);
            for (size_t i = 0; i < m_Events.size(); ++i)
                if (m_Events[i].time < to)
                    fire(i);
        }
        return;
    }
    if (to < from)
    {
        // The test looks at i before lowering it, so the unsigned index reaches 0 and stops
        // without wrapping around.
        for (size_t i = m_Events.size(); i-- > 0;)
        {
            // A fired script may have shortened the list below the index; step down until it is
            // valid again.
            if (i >= m_Events.size())
                continue;
            // Kept in a local because the event may be gone after fire, and the stop test below
            // still needs its time.
            const float time = m_Events[i].time;
            // Mirror of the forward step: from 1 down to 0.5, an event at 0.5 fires and one at 1
            // does not.
            if (time < from && time >= to)
                fire(i);
            if (time <= to)
                break;
        }
    }
    else
    {
        // Reverse playback that wrapped past the start: first the events below the old time,
        // downwards, then those from the clip's end. From 0.2 to 1.8, 0.1 fires before 1.9.
        for (size_t i = m_Events.size(); i-- > 0;)
            if (i < m_Events.size() && m_Events[i].time < from)
                fire(i);
        for (size_t i = m_Events.size(); i-- > 0;)
            if (i < m_Events.size() && m_Events[i].time > to)
                fire(i);
    }
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    // The muscle clip goes along with the curves, so the average values drop to 0. Events are kept
    // and alone decide the range from then on.
    ClipWasModified(true);
}

void AnimationClip::ClipWasModified(bool dropMuscleData)
{
    if (dropMuscleData)
    {
        // Released before the message goes out, so receivers already find GetMuscleClip null.
        ReleaseMuscleClip();
    }
    SendModified();
}

void AnimationClip::CompressRotationCurves(CompressedCurves& destination)
{
    destination.clear();
    destination.resize(m_RotationCurves.size());
    bool logged = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& source = m_RotationCurves[i];
        // Only the first key is checked, which suffices for keys in time order. The tolerance lets
        // rounding such as -0.000005 pass. The warning comes once per call, and the curve is
        // compressed all the same.
        if (!logged && !source.curve.m_Curve.empty() && source.curve.m_Curve[0].time < -1e-5f)
        {
            const std::string message = std::string("Animation Clip ") + GetName() +
                                        " contains negative time keys. This may cause your animation to look wrong, "
                                        "as negative time keys are not supported in compressed animation clips!";
            LogScriptLog(message.c_str(), this);
            logged = true;
        }
        CompressQuatCurve(source, destination[i]);
    }
}

void AnimationClip::DecompressRotationCurves(const CompressedCurves& source)
{
    // Cleared first so that each curve is decompressed into a fresh record, not over old keys.
    m_RotationCurves.clear();
    m_RotationCurves.resize(source.size());
    for (size_t i = 0; i < source.size(); ++i)
        DecompressQuatCurve(source[i], m_RotationCurves[i]);
}

// Needs m_Compressed to be settled already, as it picks the list that carries the data. The other
// list is still transferred, empty or discarded, to keep the stream's layout the same.
template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    const bool skipCompressed = (transfer.GetFlags() & kOptionSkipCompressedCurves) != 0;
    if constexpr (TransferFunction::IsReading())
    {
        if (m_Compressed)
        {
            // Read only to move past the field; the curves come from the compressed list.
            QuaternionCurves discarded;
            transfer.Transfer(discarded, "m_RotationCurves", kListFlags);
            if (!skipCompressed)
            {
                CompressedCurves compressed;
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kListFlags);
                // A type-checked read can find the field absent. The curves held are then left
                // alone instead of being replaced by an empty list.
                bool present = true;
                if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
                    present = transfer.DidReadLastField();
                if (present)
                    DecompressRotationCurves(compressed);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kListFlags);
            CompressedCurves discarded;
            transfer.Transfer(discarded, "m_CompressedRotationCurves", kListFlags);
        }
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // Rotation curves hold no references; the compression still runs
        // as for writing.
        if (m_Compressed && !skipCompressed)
        {
            CompressedCurves compressed;
            CompressRotationCurves(compressed);
        }
    }
    else
    {
        if (m_Compressed)
        {
            QuaternionCurves empty;
            transfer.Transfer(empty, "m_RotationCurves", kListFlags);
            if (!skipCompressed)
            {
                CompressedCurves compressed;
                // A type tree describes the fields and not their contents, so the compression work
                // is skipped.
                if (!kIsTypeTreeTransfer<TransferFunction>)
                    CompressRotationCurves(compressed);
                transfer.Transfer(compressed, "m_CompressedRotationCurves", kListFlags);
            }
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kListFlags);
            CompressedCurves empty;
            transfer.Transfer(empty, "m_CompressedRotationCurves", kListFlags);
        }
    }
}

template <class TransferFunction> void AnimationClip::TransferMuscleClip(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // The block holds no references; the bindings' scripts and the
        // object-reference mapping do.
        TRANSFER(m_ClipBindingConstant);
    }
    else
    {
        // After a failed transfer the zero size makes GetMuscleClip answer null, even if the
        // pointer is set.
        if (!animrt::TransferClipMuscleBlock(transfer, m_MuscleClipSize, m_MuscleClip, m_MuscleClipAllocator,
                                             GetName()))
            m_MuscleClipSize = 0;
        TRANSFER(m_ClipBindingConstant);
        if constexpr (std::is_same_v<TransferFunction, TypeCheckedReadTransfer>)
        {
            // DidReadLastField refers to the binding constant just above, so no other transfer may
            // come between. Data without stored bindings gets them from the muscle clip's values.
            if (!transfer.DidReadLastField() && m_MuscleClip != nullptr)
                DeriveGenericBindings(*m_MuscleClip, m_ClipBindingConstant.genericBindings);
        }
    }
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    TRANSFER(m_Legacy);
    transfer.Transfer(m_Compressed, "m_Compressed", kHiddenFlags);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kHiddenFlags);
    // Pads after the single-byte flags, so the curve lists begin on an aligned position.
    transfer.Align();
    // Must follow m_Compressed, which selects the branch taken inside.
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kListFlags);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kListFlags);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kListFlags);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kListFlags);
    TRANSFER(m_SampleRate);
    TRANSFER(m_WrapMode);
    TRANSFER(m_Bounds);

    // Runs after the float curves are in, because both the human test and the renaming read them.
    // In a non-human clip a class 95 curve "MotionT.x" becomes "RootT.x"; human clips keep their
    // motion names.
    if (transfer.IsVersionSmallerOrEqual(4) && !IsHumanMotion())
    {
        for (FloatCurve& curve : m_FloatCurves)
        {
            if (curve.classID != 95)
                continue;
            for (const auto& rename : kRootRenames)
                if (curve.attribute == rename[0])
                {
                    curve.attribute = rename[1];
                    break;
                }
        }
    }
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        // Overrides the m_Legacy read above. The preset 1 stays when the field is absent, making
        // such a clip legacy; a stored 2 makes it non-legacy.
        int32_t animationType = 1;
        transfer.Transfer(animationType, "m_AnimationType");
        m_Legacy = animationType == 1;
    }

    TransferMuscleClip(transfer);
    transfer.Transfer(m_Events, "m_Events", kListFlags);
}

ORVEX_IMPLEMENT_TRANSFER(AnimationClip)
