#pragma once
// The component that animates a game object and the transforms below it
// from an avatar and a controller. The director calls it twice a frame: the
// controller pass advances the state machines and evaluates into the
// avatar's records on the job workers, sends events and state messages and
// handles root motion; the write pass runs humanoid IK and writes the pose
// into the scene. Scripts set parameters and read states through it.
#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animator/Playables/AnimationPlayable.h"
#include "Runtime/Animator/Runtime/AvatarEvaluation.h"
#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Runtime/Director/Director.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

#include <cstdint>
#include <vector>

class AnimationClip;
class Avatar;
class Component;
class Renderer;
class RuntimeAnimatorController;
class Transform;

namespace animator
{
class AnimatorControllerPlayable;
}

constexpr int kClassIDAnimator = 95;

// The engine's record of a layer's state (the script side shares it).
using AnimatorStateInfo = animrt::AnimatorStateInfo;

class Animator : public DirectorPlayer
{
    ORVEX_OBJECT_CLASS(Animator, DirectorPlayer, kClassIDAnimator)
public:
    enum CullingMode
    {
        kCullAlwaysAnimate = 0,
        kCullUpdateTransforms = 1,
        kCullCompletely = 2,
    };
    enum UpdateMode
    {
        kUpdateNormal = 0,
        kUpdateAnimatePhysics = 1,
        kUpdateUnscaledTime = 2,
    };
    // Setter results (bits), combined over the controller playables.
    enum ParameterResult
    {
        kParameterStored = 1,
        kParameterTypeMismatch = 2,
        kParameterMissing = 4,
        kParameterNoController = 8,
        kParameterCurveDriven = 16,
        kParameterNoPlayable = 64,
    };

    Animator(MemoryLabel label, ObjectCreationMode mode);
    ~Animator() override;

    static void InitializeClass();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}
    void Reset() override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    uint32_t GetSupportedMessages() override { return 0; }

    void GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out) override;
    void OnGraphChanged(DirectorFrameData& frame, Playable* root, int outputIndex) override;
    int GetTimeKind() override { return m_UpdateMode == kUpdateUnscaledTime ? 2 : 1; }
    void ApplyGraphPhase() override;

    // ---- bindings ----
    void BuildBindings();
    void ReleaseBindings();
    void RestoreDefaultValues();
    Transform* FindAvatarRoot();
    // Null without a skeleton pose; a pose made for the call comes back
    // through ReleaseSkeletonPose.
    animrt::SkeletonPose* GetGlobalSkeletonPose();
    void ReleaseSkeletonPose(animrt::SkeletonPose* pose);
    Avatar* GetAvatar() const;
    const animrt::AvatarConstant* GetBoundAvatarConstant();
    RuntimeAnimatorController* GetRuntimeAnimatorController() const;
    JobFence& GetFence() { return m_Fence; }

    // ---- renderers ----
    void RegisterRenderers();
    void UnregisterRenderers();
    void ReleaseAnimatedRenderers();
    bool AnyRendererVisible() const;
    void OnVisibilityChanged(bool visible);
    void OnTransformChanged(int flags);
    void OnAddComponent(Component* component);

    // ---- update ----
    // The phase callbacks' routine and the scripting API's manual step.
    static void UpdateBatch(const std::vector<DirectorBindingEntry>& entries, bool controllerPass, bool writePass,
                            bool manual);
    void ManualUpdate(float deltaTime);
    bool PrepareForUpdate();

    // ---- parameters and states ----
    // The standard CRC-32 of the text up to its first NUL; null and "" give 0.
    static uint32_t StringToHash(const char* name);
    int SetFloatID(uint32_t id, float value);
    int SetBoolID(uint32_t id, bool value);
    int SetIntegerID(uint32_t id, int32_t value);
    int SetTriggerID(uint32_t id);
    int ResetTriggerID(uint32_t id);
    bool GetAnimatorStateInfo(int layer, int which, AnimatorStateInfo& out);
    void PlayState(int layer, uint32_t stateHash, float normalizedTime, float transitionDuration,
                   float transitionTime);

    // ---- settings ----
    void SetAvatar(Avatar* avatar);
    void SetRuntimeAnimatorController(RuntimeAnimatorController* controller);
    int GetCullingMode() const { return m_CullingMode; }
    void SetCullingMode(int mode) { m_CullingMode = mode; }
    int GetUpdateMode() const { return m_UpdateMode; }
    void SetUpdateMode(int mode) { m_UpdateMode = mode; }
    bool GetApplyRootMotion() const { return m_ApplyRootMotion; }
    void SetApplyRootMotion(bool apply) { m_ApplyRootMotion = apply; }
    bool GetLinearVelocityBlending() const { return m_LinearVelocityBlending; }
    void SetLinearVelocityBlending(bool linear) { m_LinearVelocityBlending = linear; }
    bool HasTransformHierarchy() const { return m_HasTransformHierarchy; }
    void SetHasTransformHierarchy(bool has) { m_HasTransformHierarchy = has; }
    bool GetAllowConstantClipSamplingOptimization() const { return m_AllowConstantClipSamplingOptimization; }

    // ---- state, for the bindings, the interface and tests ----
    bool IsVisible() const { return m_Visible; }
    bool IsAvatarSetValid() const { return m_AvatarDataSet.m_Valid; }
    bool HasControllerBindings() const { return m_ControllerBindingSet.m_Bindings != nullptr; }
    const animrt::AvatarMemory* GetAvatarMemory() const { return m_AvatarDataSet.m_Memory; }
    animrt::AvatarMemory* GetAvatarMemory() { return m_AvatarDataSet.m_Memory; }
    const animrt::AvatarOutput* GetAvatarOutput() const { return m_AvatarDataSet.m_Output; }
    const animrt::AvatarWorkspace* GetAvatarWorkspace() const { return m_AvatarDataSet.m_Workspace; }
    const animation::ControllerBindings* GetControllerBindings() const { return m_ControllerBindingSet.m_Bindings; }
    const animator::AnimationEvaluationContext& GetEvaluationContext() const { return m_EvaluationContext; }
    animator::AnimatorControllerPlayable* GetControllerPlayable() const { return m_ControllerPlayable; }
    animator::AnimationPlayable* GetActivePlayable() const { return m_ActivePlayable; }
    const std::vector<Renderer*>& GetTrackedRenderers() const { return m_Renderers; }
    const Vector3f& GetDeltaPosition() const { return m_DeltaPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetAngularVelocity() const { return m_AngularVelocity; }

private:
    using AnimationEvaluationContext = animator::AnimationEvaluationContext;

    struct AvatarDataSet
    {
        explicit AvatarDataSet(MemoryLabel label) : m_Allocator(label) {}
        animrt::KinetraAllocator m_Allocator;
        const animrt::AvatarConstant* m_Constant = nullptr;
        animrt::AvatarInput* m_Input = nullptr;
        animrt::AvatarOutput* m_Output = nullptr;
        animrt::AvatarMemory* m_Memory = nullptr;
        animrt::AvatarWorkspace* m_Workspace = nullptr;
        animation::AvatarGenericBindings* m_GenericBindings = nullptr;
        bool m_OwnsConstant = false;
        bool m_Valid = false;
    };
    struct ControllerBindingSet
    {
        explicit ControllerBindingSet(MemoryLabel label) : m_Allocator(label) {}
        animrt::KinetraAllocator m_Allocator;
        animation::ControllerBindings* m_Bindings = nullptr;
        const animation::AnimationSetBindings* m_AnimationSet = nullptr;
        // Made from the clip list when a graph plays without a controller.
        animation::AnimationSetBindings* m_OwnAnimationSet = nullptr;
        animrt::AnimationSetMemory* m_Memory = nullptr;
        // Per avatar skeleton node: the value indices that drive it, and the
        // human skeleton node it maps to (-1 for none).
        std::vector<animrt::SkeletonBinding> m_SkeletonBindings;
        std::vector<int32_t> m_HumanNodes;
    };

    static void OnRendererEvent(void* userData, Object* sender, int event);
    static void ControllerPassCallback(const std::vector<DirectorBindingEntry>& entries);
    static void WritePassCallback(const std::vector<DirectorBindingEntry>& entries);
    static void EvaluationJob(void* data, unsigned index);
    static void IKPrepareJob(void* data, unsigned index);
    static void IKJob(void* data, unsigned index);
    static void WriteJob(void* data, unsigned index);

    void BindAvatar(const animrt::AvatarConstant* constant);
    void BindController();
    void CreateControllerBindings(const animrt::ControllerConstant* constant,
                                  const animation::AnimationSetBindings& set);
    void CollectClips();
    void SetupControllerPlayable();
    void FillEvaluationContext();
    void ReleaseAvatarDataSet();
    void ReleaseControllerBindingSet();
    void ReleasePlayableSide();
    void DestroyOwnControllerPlayable();
    void CollectControllerPlayablesIfEmpty();

    bool IsHuman() const;
    bool HasRootMotionSource() const;
    void SetActivePlayable(animator::AnimationPlayable* playable);
    void PrepareControllerStep(float deltaTime);
    void StepOwnControllerPlayable(float deltaTime);
    void EvaluateAndComputeRootMotion();
    void SendPendingEvents();
    bool SendStateMachineMessages(uint32_t mask);
    void ProcessRootMotion();
    void ApplyBuiltinRootMotion();
    void SendIKCallbacks(int layer);
    void WriteValuesIntoScene(float deltaTime);
    // Catch-up update once the animator shows again.
    void UpdateOnBecomingVisible();

    AnimationEvaluationContext m_EvaluationContext;
    // Found when the avatar is bound, so jobs need not search for it.
    Transform* m_AvatarRoot = nullptr;
    bool m_Visible = false;
    int32_t m_CullingMode = kCullAlwaysAnimate;
    int32_t m_UpdateMode = kUpdateNormal;
    PPtr<Avatar> m_Avatar;
    PPtr<RuntimeAnimatorController> m_Controller;
    animrt::KinetraAllocator m_Allocator;
    AvatarDataSet m_AvatarDataSet;
    ControllerBindingSet m_ControllerBindingSet;
    JobFence m_Fence;
    Vector3f m_DeltaPosition = Vector3f(0, 0, 0);
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    Vector3f m_AngularVelocity = Vector3f(0, 0, 0);
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    std::vector<Renderer*> m_Renderers;
    std::vector<Renderer*> m_AnimatedRenderers;
    UserListNode m_AvatarNode;
    UserList m_Users;
    bool m_AllowConstantClipSamplingOptimization = true;
    bool m_HasTransformHierarchy = true;
    std::vector<animator::AnimationClipEventRange> m_PendingEvents;
    std::vector<animator::AnimationPlayable*> m_ControllerPlayables;
    std::vector<AnimationClip*> m_Clips;
    animator::AnimatorControllerPlayable* m_ControllerPlayable = nullptr;
    animator::AnimationPlayable* m_ActivePlayable = nullptr;
};

// The animator (95) after its bases.
void RegisterAnimatorComponentClass();
