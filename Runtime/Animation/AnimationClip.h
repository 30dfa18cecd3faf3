#pragma once
// Motion, the base of everything an animator state can play, and
// AnimationClip, its one implementation: keyed curves, events, sample rate,
// wrap mode and bounds. Legacy clips play on the Animation component; the
// others carry a muscle clip for the Animator.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animator/Runtime/ClipMuscleConstant.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class AnimationState;
class AnimationClip;

constexpr int kClassIDMotion = 207;
constexpr int kClassIDAnimationClip = 74;

class Motion : public NamedObject
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Motion, NamedObject, kClassIDMotion)
public:
    Motion(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

    virtual float GetAverageDuration() = 0;
    virtual float GetAverageAngularSpeed() = 0;
    virtual Vector3f GetAverageSpeed() = 0;
    virtual float GetApparentSpeed() = 0;
    virtual bool IsHumanMotion() = 0;
    virtual bool IsLooping() = 0;
    virtual bool IsLegacy() = 0;
    void AddUser(UserList& user) { m_Users.AddList(user); }
    virtual dynamic_array<PPtr<AnimationClip>> GetAnimationClips() = 0;

    void MainThreadCleanup() override { m_Users.Clear(); }
    UserList& GetUsers() { return m_Users; }

protected:
    UserList m_Users;
};

// The legacy states that play a clip.
using ClipStateList = dynamic_array<AnimationState*>;
// Installed by the legacy animation module: (clip, its states) after a
// change, (null, its states) when the clip is cleaned up.
using ClipChangedCallback = void (*)(AnimationClip* clip, ClipStateList& states);

class AnimationClip : public Motion
{
    ORVEX_OBJECT_CLASS(AnimationClip, Motion, kClassIDAnimationClip)
public:
    // Standard vectors: the records hold strings, which dynamic_array's
    // byte-wise moves would break.
    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using PPtrCurves = std::vector<PPtrCurve>;
    using Events = std::vector<AnimationEvent>;
    using CompressedCurves = std::vector<CompressedAnimationCurve>;

    // Writing leaves the compressed rotation curves out.
    static constexpr uint32_t kOptionSkipCompressedCurves = 0x2000000;

    ~AnimationClip() override;

    static void InitializeClass();
    static void SetClipChangedCallback(ClipChangedCallback callback);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void SetName(const char* name) override;

    float GetAverageDuration() override;
    float GetAverageAngularSpeed() override;
    Vector3f GetAverageSpeed() override;
    float GetApparentSpeed() override;
    bool IsHumanMotion() override;
    bool IsLooping() override;
    bool IsLegacy() override { return m_Legacy; }
    dynamic_array<PPtr<AnimationClip>> GetAnimationClips() override;

    // (start, stop), computed once per change; (0, 0) until first marked.
    std::pair<float, float> GetRange();
    float GetLength();
    // Null without a muscle clip or when its stored size is 0.
    const animrt::ClipMuscleConstant* GetMuscleClip() const
    {
        return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
    }
    const AnimationClipBindingConstant& GetBindingConstant() const { return m_ClipBindingConstant; }
    // A muscle clip made in code (a content tool's): `build` places the block
    // in the clip's own allocator; the clip then measures it and derives its
    // bindings. Replaces the block held; a null result leaves none.
    void SetMuscleClip(const std::function<animrt::ClipMuscleConstant*(animrt::Allocator&)>& build);

    void AddEvent(const AnimationEvent& event);
    void FireAnimationEvents(float fromTime, float toTime, Component& target, const void* stateInfo,
                             const void* clipInfo, bool reverse);
    void ClearCurves();
    void ClipWasModified(bool dropMuscleData = false);
    void CompressRotationCurves(CompressedCurves& destination);
    void DecompressRotationCurves(const CompressedCurves& source);

    // A sample rate fit to divide by: non-positive and non-finite ones count as 60.
    float GetUsableSampleRate() const;

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    PPtrCurves& GetPPtrCurves() { return m_PPtrCurves; }
    Events& GetEvents() { return m_Events; }
    ClipStateList& GetAnimationStates() { return m_AnimationStates; }

    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_WrapMode = 0;
    bool m_Legacy = false;
    AABB m_Bounds = AABB::zero;
    uint32_t m_MuscleClipSize = 0;

private:
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);
    template <class TransferFunction> void TransferMuscleClip(TransferFunction& transfer);
    void SendModified();

    animrt::ChainedAllocator m_MuscleClipAllocator{animrt::ChainedAllocator::kDefaultChunkSize};
    ClipStateList m_AnimationStates;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    PPtrCurves m_PPtrCurves;
    Events m_Events;
    void ReleaseMuscleClip();

    animrt::ClipMuscleConstant* m_MuscleClip = nullptr;
    AnimationClipBindingConstant m_ClipBindingConstant;
    std::pair<float, float> m_CachedRange{0.0f, 0.0f};
};
