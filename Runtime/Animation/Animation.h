#pragma once
// The legacy Animation component: plays legacy clips on its game object and
// the transforms below it through one AnimationState per clip, plus the
// clones queued play makes. The animation manager advances it every frame
// (or every fixed step when it animates physics); binding ties each clip
// curve to a value below the game object and sampling blends the playing
// states into those values by layer.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

class Transform;
class TypeTree;

constexpr int kClassIDAnimation = 111;

// Target kinds of a bound slot.
enum BoundCurveKind
{
    kBindNone = 0,
    kBindPosition = 1,
    kBindRotation = 2,
    kBindScale = 3,
    kBindFloat = 5,
    kBindBool = 6,
    kBindBlendShape = 7,
    kBindGameObjectActive = 8,
    kBindMaterialReference = 9,
    kBindSpriteReference = 10,
    kBindMaterialFloat = 11,
    kBindMaterialVectorComponent = 12,
    kBindMaterialTextureST = 13,
};

// One bound slot: where a blended value goes.
struct BoundCurve
{
    int targetInstanceID = 0;
    void* targetAddress = nullptr;
    uint32_t kind = 0; // kind in bits 0-3, the rest per kind
    uint32_t stateMask = 0;
    Object* targetObject = nullptr;

    int GetKind() const { return int(kind & 0xF); }
};

// What identifies a bound target.
struct CurveBindingKey
{
    std::string path;
    int classID = -1;
    std::string attribute;
    int scriptID = 0;
    uint32_t hash = 0;
};
uint32_t ComputeBindingHash(const std::string& path, const std::string& attribute);

bool BindCurveToComponent(int classID, Object& target, const std::string& attribute, void*& targetAddress,
                          uint32_t& kindWord);
bool SetBoundCurveFloatValue(const BoundCurve& bound, float value);

class Animation : public Behaviour
{
    ORVEX_OBJECT_CLASS(Animation, Behaviour, kClassIDAnimation)
public:
    enum PlayMode
    {
        kStopSameLayer = 0,
        kPlayQueuedMode = 1,
        kStopAll = 4,
    };
    enum QueueMode
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    static constexpr uint32_t kDirtyRebindCurves = 1;
    static constexpr uint32_t kDirtyResortStates = 2;
    static constexpr int kMaxActiveStates = 32;

    Animation(MemoryLabel label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // States.
    void BuildAnimationStates();
    AnimationClip* CheckLegacyClip(AnimationClip* clip);
    AnimationState* GetState(const std::string& name);
    AnimationState* FindStateByClip(AnimationClip* clip);
    int GetStateCount();
    AnimationState* GetStateAtIndex(int index);
    bool HasState(const AnimationState* state) const;

    bool Play(const std::string& name, int playMode);
    bool Play(AnimationState& state, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool clearQueue);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* CrossFadeQueued(AnimationState& state, float fadeLength, int queueMode, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }
    PPtr<AnimationClip> GetClip() const { return m_Animation; }

    void Stop();
    void Stop(const std::string& name);
    void Rewind(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);

    void AddClip(AnimationClip* clip, const std::string& newName, int firstFrame = INT32_MIN, int lastFrame = INT32_MAX,
                 bool addLoopFrame = false);
    void RemoveClip(const std::string& name);
    void SyncLayer(int layer) { m_SyncedLayers.push_back(layer); }

    void Sample();
    // The animation manager's step at the given time; the behaviour's own
    // per-frame slot stays visible beside it (Animation leaves it empty).
    using Behaviour::Update;
    void Update(double globalTime);

    // Visibility culling.
    void RecomputeContainedRenderers();
    void RecomputeVisibility();
    void SetVisible(bool visible);
    bool IsVisible() const { return m_Visible; }
    static void OnRendererEvent(void* userData, Object* renderer, int event);

    // Binding and sampling.
    void RebuildBoundCurves();
    void ValidateBoundCurves();
    void SampleInternal();
    void SortStates();
    bool UpdateActiveStates();
    void BlendActiveStates();
    void BlendAllStates();

    int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    int32_t m_CullingType = 0;
    PPtr<AnimationClip> m_Animation;
    dynamic_array<PPtr<AnimationClip>> m_Animations;

    const dynamic_array<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<Transform*>& GetAffectedRoots() const { return m_AffectedRoots; }
    uint32_t GetAffectedMask() const { return m_AffectedMask; }
    uint32_t GetDirtyFlags() const { return m_DirtyFlags; }
    int GetActiveStateCount() const { return m_ActiveStateCount; }
    const std::vector<AnimationState*>& GetStates() const { return m_States; }
    size_t GetQueueLength() const { return m_Queue.size(); }

    // Manager list membership.
    BehaviourListNode& GetManagerNode() { return m_ManagerNode; }

private:
    struct QueuedAnimation
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };

    AnimationState* CloneStateForQueue(AnimationState& state);
    void SyncLayerTime(int layer);
    void UpdateQueuedAnimations(bool& needsSample);
    void GetQueuedWaitTimes(int layer, float& allLayers, float& oneLayer);
    void DestroyStateAt(size_t index);
    void DestroyAllStates();
    void ReleaseBoundCurves();
    void UnregisterRenderers();
    void NotFoundError(const std::string& name);
    void NotAttachedError(const AnimationState& state);
    int DefaultWrapModeFor(AnimationClip& clip) const { return clip.m_WrapMode != 0 ? clip.m_WrapMode : m_WrapMode; }
    void CalculateWeights(AnimationState* const* states, int count, uint32_t mask, int slot, float* weights);
    void WriteSlot(size_t slot, AnimationState* const* states, const float* weights, int count, bool general,
                   Object*& lastWoken);

    bool m_Visible = false;
    std::vector<Transform*> m_AffectedRoots;
    uint32_t m_AffectedMask = 0;
    std::vector<Object*> m_ContainedRenderers;
    dynamic_array<BoundCurve> m_BoundCurves;
    // The ID maps' generation the bound curves were last found valid at (0:
    // not since they were bound).
    uint64_t m_ValidatedGeneration = 0;
    std::vector<AnimationState*> m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    uint32_t m_DirtyFlags = 0;
    BehaviourListNode m_ManagerNode{this};
    std::vector<int> m_SyncedLayers;
    std::vector<QueuedAnimation> m_Queue;
    // While Update walks the states, removals only mark them.
    bool m_Updating = false;
};

// The 12-byte record the networking module packs per state.
struct AnimationStateNetworkRecord
{
    uint8_t enabled;
    uint8_t padding[3];
    float weight;
    float time;
};
static_assert(sizeof(AnimationStateNetworkRecord) == 12);

class AnimationStateNetworkProvider
{
public:
    int GetStateCount(Animation& animation);
    void PackStates(Animation& animation, AnimationStateNetworkRecord* buffer, int count);
    // count comes from a peer: clamped to the number of states.
    void UnpackStates(Animation& animation, const AnimationStateNetworkRecord* buffer, int count);
};
