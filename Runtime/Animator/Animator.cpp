/*
 * Ties an animator to its avatar, its controller or graph, and the renderers below it, and undoes
 * those ties when any of them changes. BuildBindings sets up the avatar's records first, then the
 * controller bindings that read them, then the playable that gets layer settings from those
 * bindings. The results are collected in m_EvaluationContext, which is handed to the playable
 * tree. ReleaseBindings takes everything down after waiting on m_Fence, and both setters and graph
 * changes go through the same release and bind steps. Renderer events and transform messages keep
 * the visibility and the root transform current in between.
 */
#include "Runtime/Animator/Animator.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationValueConversions.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Runtime/AvatarRootSearch.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <algorithm>

using animator::AnimationPlayable;
using animator::AnimatorControllerPlayable;
using animation::ToFloat4;
using animation::ToQuaternion;
using animation::ToVector3;

namespace
{
constexpr TransferMetaFlags kAnimatorBoolFlags = TransferMetaFlags(0x800000);
// The renderer binding kind of a material property.
constexpr int32_t kBoundRendererMaterial = 22;

// Shared by the four messages about changed or deleted assets. It only releases: nothing is
// rebuilt until a caller finds the avatar set invalid, as GetBoundAvatarConstant does.
void ReleaseBindingsMessage(Object* receiver, int, MessageData&)
{
    static_cast<Animator*>(receiver)->ReleaseBindings();
}

// The message's integer carries the change flags that OnTransformChanged tests bit by bit.
void TransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnTransformChanged(int(data.data));
}

void AddComponentMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Animator*>(receiver)->OnAddComponent(static_cast<Component*>(data.GetObject()));
}
} // namespace

// There are three allocators on the same label, and a block must go back to the one it came from.
// The avatar's records use the one in m_AvatarDataSet, the controller bindings the one in
// m_ControllerBindingSet, and the own animation set and the playable tree use m_Allocator.
Animator::Animator(MemoryLabel label, ObjectCreationMode mode)
    : DirectorPlayer(label, mode), m_Allocator(kMemAnimation), m_AvatarDataSet(kMemAnimation),
      m_ControllerBindingSet(kMemAnimation), m_AvatarNode(this), m_Users(this)
{
}

Animator::~Animator()
{
    // The clean-up released everything; an animator destroyed without it
    // still returns its records.
    ReleaseAvatarDataSet();
    // Both release methods null what they free, so after a normal clean-up they find nothing left
    // to return.
    ReleaseControllerBindingSet();
    UnregisterRenderers();
}

void Animator::InitializeClass()
{
    // The parameter kind given at registration must match what the handler reads: an integer here,
    // no payload for the asset messages, and a component object for the added component.
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &TransformChangedMessage, kMessageParamInt);
    for (const MessageIdentifier* message :
         {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidDeleteMotion, &kOnDidModifyAvatar})
        GameObject::RegisterMessageHandler(kClassID, *message, &ReleaseBindingsMessage, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &AddComponentMessage, kClassIDComponent);
    // The stored-field renames, the hash table and the humanoid curve names.
    animrt::InitializeAnimatorRuntime();
    StringToHash("");
}

// The order of the calls is the stored layout, so a field can't be moved or inserted without a
// version step. The Align calls close each run of bools and must stay behind the last bool of the
// run.
template <class TransferFunction> void Animator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    TRANSFER(m_Avatar);
    TRANSFER(m_Controller);
    TRANSFER(m_CullingMode);
    TRANSFER(m_UpdateMode);
    transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kAnimatorBoolFlags);
    transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kAnimatorBoolFlags);
    // Data up to version 2 has one bool for physics updates, and it overrides the mode transferred
    // above. For example, version 2 data with m_AnimatePhysics set ends with
    // kUpdateAnimatePhysics, and with it clear ends with kUpdateNormal. The bool is read before
    // Align because it belongs to the same run of bytes.
    if (transfer.IsVersionSmallerOrEqual(2))
    {
        bool animatePhysics = false;
        transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        m_UpdateMode = animatePhysics ? kUpdateAnimatePhysics : kUpdateNormal;
    }
    transfer.Align();
    transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kAnimatorBoolFlags);
    transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                      kAnimatorBoolFlags);
    transfer.Align();
}

ORVEX_IMPLEMENT_TRANSFER(Animator)

// ---- life cycle ----

void Animator::MainThreadCleanup()
{
    // The playable is destroyed only after ReleaseBindings, which still unbinds it and takes its
    // controller and state machine behaviours away.
    m_AvatarNode.Clear();
    m_Users.Clear();
    ReleaseBindings();
    DestroyOwnControllerPlayable();
    UnregisterRenderers();
    Super::MainThreadCleanup();
}

void Animator::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // With no active playable, CollectClips falls back to the controller's clip list.
    // SetupControllerPlayable then makes the controller playable the active one again if a
    // controller is set.
    m_ActivePlayable = nullptr;
    BuildBindings();
    RegisterRenderers();
}

void Animator::Reset()
{
    Super::Reset();
    m_CullingMode = kCullAlwaysAnimate;
    m_ApplyRootMotion = false;
    m_UpdateMode = kUpdateNormal;
    m_HasTransformHierarchy = true;
}

void Animator::Deactivate(DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // ReleaseBindings leaves m_AnimatedRenderers alone, so the custom properties that animation
    // put on those renderers have to be cleared here.
    ReleaseAnimatedRenderers();
    ReleaseBindings();
    UnregisterRenderers();
}

// Playback needs both a controller playable and a place in the manager, and either can come first.
// If the playable is made first, it starts here; otherwise SetupControllerPlayable starts it.
void Animator::AddToManager()
{
    if (IsAddedToManager() && m_ControllerPlayable != nullptr)
        Play(m_ControllerPlayable, nullptr);
}

void Animator::RemoveFromManager()
{
    if (!IsAddedToManager())
        Stop();
}

// The controller pass has to come before the write pass in both modes: phases 0 and 1 with
// physics, 3 and 4 without. ApplyGraphPhase repeats the first number of each pair, so the two
// methods must change together.
void Animator::GetPhaseCallbacks(std::vector<DirectorPhaseRequest>& out)
{
    const bool physics = m_UpdateMode == kUpdateAnimatePhysics;
    out.push_back(DirectorPhaseRequest{&ControllerPassCallback, physics ? 0 : 3});
    out.push_back(DirectorPhaseRequest{&WritePassCallback, physics ? 1 : 4});
}

void Animator::ApplyGraphPhase()
{
    if (m_Graph != nullptr)
        DirectorGraph::SetGraphPhase(m_Graph, m_UpdateMode == kUpdateAnimatePhysics ? 0 : 3);
}

// The release is explicit because BuildBindings returns early on a missing or inactive game
// object. Without it an inactive animator would keep records made from the previous avatar.
void Animator::SetAvatar(Avatar* avatar)
{
    m_Avatar = PPtr<Avatar>(avatar);
    ReleaseBindings();
    BuildBindings();
}

// Releases for itself for the same reason as SetAvatar: an inactive animator must not keep
// bindings to the previous controller.
void Animator::SetRuntimeAnimatorController(RuntimeAnimatorController* controller)
{
    m_Controller = PPtr<RuntimeAnimatorController>(controller);
    ReleaseBindings();
    BuildBindings();
}

Avatar* Animator::GetAvatar() const
{
    return m_Avatar;
}

RuntimeAnimatorController* Animator::GetRuntimeAnimatorController() const
{
    return m_Controller;
}

// Builds on demand, so a call can replace all the bindings as a side effect. The result is still
// null when the game object is missing or inactive, since then nothing gets bound.
const animrt::AvatarConstant* Animator::GetBoundAvatarConstant()
{
    if (!m_AvatarDataSet.m_Valid)
        BuildBindings();
    return m_AvatarDataSet.m_Constant;
}

// Reads the bound constant, not m_Avatar, so the answer is false between a release and the next
// bind.
bool Animator::IsHuman() const
{
    const animrt::AvatarConstant* constant = m_AvatarDataSet.m_Constant;
    return constant != nullptr && animrt::AvatarHasHuman(*constant);
}

// Either source is enough: a root motion bone in the avatar (-1 means none) or a root transform
// binding in the controller. The second half needs m_Bindings, so before the controller is bound
// only the avatar counts.
bool Animator::HasRootMotionSource() const
{
    const animrt::AvatarConstant* constant = m_AvatarDataSet.m_Constant;
    const bool rootBone = constant != nullptr && constant->m_RootMotionBoneIndex != -1;
    const animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings;
    return rootBone || (bindings != nullptr && animation::HasRootTransformBinding(*bindings, true));
}

// ---- bindings ----

void Animator::BuildBindings()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Starting from a full release makes the method repeatable: the records below are assigned
    // without freeing older ones. It also drops the user list links, which are then added anew.
    ReleaseBindings();
    const animrt::AvatarConstant* constant = nullptr;
    if (Avatar* avatar = m_Avatar)
    {
        constant = avatar->GetAvatarConstant();
        avatar->GetUserList().AddUser(m_AvatarNode);
    }
    // This order is fixed. CreateControllerBindings reads the avatar's constant, generic bindings
    // and output, and SetupControllerPlayable reads the layer data of the finished controller
    // bindings.
    BindAvatar(constant);
    BindController();
    SetupControllerPlayable();
    m_AnimatedRenderers.clear();
    if (const animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings)
    {
        for (uint32_t i = 0; i < bindings->m_FloatBindingCount; ++i)
        {
            const animation::BoundValue& bound = bindings->m_FloatBindings[i];
            if (bound.m_Kind != kBoundRendererMaterial || bound.m_TargetObject == nullptr ||
                !bound.m_TargetObject->IsDerivedFromClass(kClassIDRenderer))
                continue;
            Renderer* renderer = static_cast<Renderer*>(bound.m_TargetObject);
            // Only neighbours are compared, so bindings on renderers A, A, B give A, B, while A,
            // B, A keeps all three entries. ReleaseAnimatedRenderers then clears A twice.
            if (m_AnimatedRenderers.empty() || m_AnimatedRenderers.back() != renderer)
                m_AnimatedRenderers.push_back(renderer);
        }
    }
}

void Animator::BindAvatar(const animrt::AvatarConstant* constant)
{
    AvatarDataSet& set = m_AvatarDataSet;
    // Without avatar data an empty constant stands in, so the record makers below get the same
    // kind of input either way. The flag tells ReleaseAvatarDataSet to free it; an avatar's own
    // constant is only borrowed.
    if (constant == nullptr)
    {
        constant = set.m_Allocator.Construct<animrt::AvatarConstant>();
        set.m_OwnsConstant = true;
    }
    set.m_Constant = constant;
    set.m_Memory = animrt::CreateAvatarMemory(constant, set.m_Allocator);
    set.m_Input = animrt::CreateAvatarInput(constant, set.m_Allocator);
    set.m_Workspace = animrt::CreateAvatarWorkspace(constant, set.m_Allocator);
    set.m_Output =
        animrt::CreateAvatarOutput(constant, m_HasTransformHierarchy, m_ApplyRootMotion, set.m_Allocator);
    // This must come before the generic bindings, which are resolved from this root. It is cached
    // until ReleaseAvatarDataSet clears it.
    m_AvatarRoot = FindAvatarRoot();
    if (Transform* root = m_AvatarRoot)
        set.m_GenericBindings = m_HasTransformHierarchy
                                    ? animation::CreateAvatarGenericBindings(*root, *constant, set.m_Allocator)
                                    : animation::CreateAvatarGenericBindingsOptimized(*root, *constant, set.m_Allocator);
    // Seeds the root transform with the world position, rotation and scale. From here on
    // OnTransformChanged updates only the parts that a message reports as changed, so it relies on
    // a complete starting value.
    if (Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObjectPtr()->GetTransform() : nullptr)
    {
        if (set.m_Memory != nullptr)
        {
            set.m_Memory->m_AvatarX.t = ToFloat4(transform->GetPosition(), 0.0f);
            set.m_Memory->m_AvatarX.q = ToFloat4(transform->GetRotation());
            set.m_Memory->m_AvatarX.s = ToFloat4(transform->GetLossyScale(), 1.0f);
        }
    }
    // The generic bindings don't count towards validity, as they can be null without a root;
    // CreateControllerBindings checks for them itself. An invalid set makes OnGraphChanged and
    // GetBoundAvatarConstant bind again.
    set.m_Valid = set.m_Memory != nullptr && set.m_Input != nullptr && set.m_Workspace != nullptr &&
                  set.m_Output != nullptr;
}

// An active playable takes priority over the controller asset, since a graph may play clips the
// controller doesn't list. Entries can be null, which is why BindController tests each clip before
// using it.
void Animator::CollectClips()
{
    m_Clips.clear();
    if (m_ActivePlayable != nullptr)
    {
        m_ActivePlayable->CollectClips(m_Clips);
        return;
    }
    if (RuntimeAnimatorController* controller = m_Controller)
        for (const PPtr<AnimationClip>& clip : controller->GetAnimationClips())
            m_Clips.push_back(clip);
}

// Picks the animation set from one of two sources. A controller lends its own set, which is
// borrowed; a graph without a controller gets a set built from its clips, which this animator
// owns. With neither, nothing is bound.
void Animator::BindController()
{
    CollectClips();
    const animrt::ControllerConstant* constant = nullptr;
    const animation::AnimationSetBindings* set = nullptr;
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        constant = controller->GetControllerConstant();
        set = controller->EnsureAnimationSet();
        // Joining the user list of the controller, or of the playable and clips in the other
        // branch, links this animator to the assets its bindings were made from. ReleaseBindings
        // clears these links.
        controller->GetUserList().AddList(m_Users);
    }
    else if (m_ActivePlayable != nullptr)
    {
        if (m_Clips.empty())
            CollectClips();
        // The old bindings go first: releasing them destroys the own set, and
        // the new own set must outlive this call.
        ReleaseControllerBindingSet();
        ControllerBindingSet& bindingSet = m_ControllerBindingSet;
        bindingSet.m_OwnAnimationSet =
            animation::CreateAnimationSetBindings(m_Clips.data(), uint32_t(m_Clips.size()), nullptr, m_Allocator);
        set = bindingSet.m_OwnAnimationSet;
        m_ActivePlayable->AddControllerUser(m_Users);
        for (AnimationClip* clip : m_Clips)
            if (clip != nullptr)
                clip->GetUsers().AddList(m_Users);
    }
    else
        return;
    if (set == nullptr)
        return;
    // The own set was stored after its branch had already released the old bindings, and a second
    // release would destroy it just before use. Only a borrowed set still needs the old bindings
    // removed here.
    if (set != m_ControllerBindingSet.m_OwnAnimationSet)
        ReleaseControllerBindingSet();
    CreateControllerBindings(constant, *set);
    FillEvaluationContext();
}

void Animator::CreateControllerBindings(const animrt::ControllerConstant* constant,
                                        const animation::AnimationSetBindings& set)
{
    ControllerBindingSet& bindingSet = m_ControllerBindingSet;
    AvatarDataSet& avatar = m_AvatarDataSet;
    bindingSet.m_AnimationSet = &set;
    // On this early return m_AnimationSet is set but m_Bindings stays null. FillEvaluationContext
    // treats that as unbound and clears the context.
    Transform* root = FindAvatarRoot();
    if (root == nullptr || avatar.m_Constant == nullptr)
        return;
    // The optimized variant dereferences the avatar's generic bindings, so it is used only when
    // there is no transform hierarchy and those bindings exist. All other cases take the general
    // path.
    if (m_HasTransformHierarchy || avatar.m_GenericBindings == nullptr)
        bindingSet.m_Bindings =
            animation::GenerateControllerBindings(set, *root, avatar.m_Constant, constant,
                                                  m_AllowConstantClipSamplingOptimization, bindingSet.m_Allocator);
    else
        bindingSet.m_Bindings = animation::GenerateControllerBindingsOptimized(
            set, *root, *avatar.m_Constant, constant, *avatar.m_GenericBindings,
            m_AllowConstantClipSamplingOptimization, bindingSet.m_Allocator);
    animation::ControllerBindings* bindings = bindingSet.m_Bindings;
    if (bindings == nullptr)
        return;
    animation::ReadDefaultValues(*bindings, avatar.m_Constant, !m_HasTransformHierarchy);
    if (set.m_AnimationSet != nullptr)
        bindingSet.m_Memory = animrt::CreateAnimationSetMemory(set.m_AnimationSet, 1, bindingSet.m_Allocator);

    // The per-node triples the jobs read; for a human, which avatar nodes
    // its skeleton drives.
    const animation::ControllerBindingValueData& valueData = bindings->m_ValueData;
    // An index array that is missing gives -1 for that channel, so each skeleton node has an entry
    // even if nothing animates it.
    bindingSet.m_SkeletonBindings.assign(valueData.m_SkeletonNodeCount, animrt::SkeletonBinding());
    for (uint32_t i = 0; i < valueData.m_SkeletonNodeCount; ++i)
        bindingSet.m_SkeletonBindings[i] = animrt::SkeletonBinding{
            valueData.m_PositionIndex != nullptr ? valueData.m_PositionIndex[i] : -1,
            valueData.m_RotationIndex != nullptr ? valueData.m_RotationIndex[i] : -1,
            valueData.m_ScaleIndex != nullptr ? valueData.m_ScaleIndex[i] : -1};
    // Inverts the avatar's table, which goes from human node to skeleton node. With the table {4,
    // -1, 2} and five skeleton nodes, entry 4 becomes 0, entry 2 becomes 2 and the others stay -1.
    // Indices outside the skeleton are skipped, and if two human nodes name the same skeleton node
    // the later one wins.
    bindingSet.m_HumanNodes.assign(valueData.m_SkeletonNodeCount, -1);
    if (IsHuman() && avatar.m_Constant->m_HumanSkeletonIndexArray.Get() != nullptr)
        for (uint32_t i = 0; i < avatar.m_Constant->m_HumanSkeletonIndexCount; ++i)
        {
            const int32_t node = avatar.m_Constant->m_HumanSkeletonIndexArray.Get()[i];
            if (node >= 0 && uint32_t(node) < valueData.m_SkeletonNodeCount)
                bindingSet.m_HumanNodes[size_t(node)] = int32_t(i);
        }

    animrt::AvatarOutput* output = avatar.m_Output;
    if (output == nullptr)
        return;
    // The motion output is decided again here because HasRootMotionSource can only see the
    // controller's root bindings now. The old one is freed first, so binding a controller again on
    // the same avatar records doesn't leak it.
    if (output->m_MotionOutput != nullptr)
    {
        avatar.m_Allocator.Deallocate(output->m_MotionOutput);
        output->m_MotionOutput = nullptr;
    }
    if (IsHuman() || HasRootMotionSource())
    {
        output->m_MotionOutput = avatar.m_Allocator.Construct<animrt::MotionOutput>();
        if (output->m_MotionOutput != nullptr)
            animrt::MotionOutputInit(output->m_MotionOutput);
    }
    // These arrays are shaped by the animation set, so they can't be kept when the set changes.
    // They belong to the avatar's output and therefore use the avatar's allocator, not the one of
    // the controller bindings.
    animrt::DestroyValueArray(output->m_DynamicValuesOutput, avatar.m_Allocator);
    animrt::DestroyValueArrayMask(output->m_DynamicValuesMask, avatar.m_Allocator);
    output->m_DynamicValuesOutput = nullptr;
    output->m_DynamicValuesMask = nullptr;
    const animrt::ValueArrayConstant* values =
        set.m_AnimationSet != nullptr ? set.m_AnimationSet->m_DynamicFullValuesConstant : nullptr;
    if (values != nullptr)
    {
        output->m_DynamicValuesOutput = animrt::CreateValueArray(values, avatar.m_Allocator);
        output->m_DynamicValuesMask = animrt::CreateValueArrayMask(values, avatar.m_Allocator);
        // Starting from the defaults gives every value a defined content before the first
        // evaluation writes to it.
        if (output->m_DynamicValuesOutput != nullptr && bindings->m_ValueData.m_DefaultValues != nullptr)
            animrt::CopyValueArray(*bindings->m_ValueData.m_DefaultValues, *output->m_DynamicValuesOutput);
    }
}

// The context only borrows pointers from the avatar and controller sets. It has to be filled again
// after either set is bound or released, or the playables would read freed memory.
void Animator::FillEvaluationContext()
{
    AnimationEvaluationContext& context = m_EvaluationContext;
    const animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings;
    const animation::AnimationSetBindings* set = m_ControllerBindingSet.m_AnimationSet;
    if (bindings == nullptr || set == nullptr || set->m_AnimationSet == nullptr)
    {
        context.m_Values = nullptr;
        context.m_DefaultValues = nullptr;
        context.m_SkeletonNodeValueIndices = nullptr;
        context.m_Avatar = nullptr;
        context.m_Clips = nullptr;
        context.m_ClipCount = 0;
        context.m_GravityWeightIndex = -1;
        return;
    }
    const animrt::AnimationSet& animationSet = *set->m_AnimationSet;
    context.m_Values = animationSet.m_DynamicFullValuesConstant;
    context.m_DefaultValues = bindings->m_ValueData.m_DefaultValues;
    context.m_SkeletonNodeValueIndices = bindings->m_ValueData.m_PositionIndex;
    context.m_Avatar = m_AvatarDataSet.m_Constant;
    context.m_Clips = animationSet.m_ClipConstant;
    context.m_ClipCount = animationSet.m_ClipCount;
    context.m_GravityWeightIndex = animationSet.m_GravityWeightIndex;
    const bool human = IsHuman();
    const animrt::AvatarConstant* constant = m_AvatarDataSet.m_Constant;
    context.m_Human = human;
    // Human avatars never use generic motion. For a non-human one, a root motion bone index of 3
    // is enough, and with an index of -1 it depends on the animation set's flag.
    context.m_GenericMotion =
        !human && ((constant != nullptr && constant->m_RootMotionBoneIndex != -1) || animationSet.m_Flag);
}

void Animator::SetupControllerPlayable()
{
    if (RuntimeAnimatorController* controller = m_Controller)
    {
        // The playable is made once and kept across rebinds. ReleasePlayableSide takes its
        // controller away, so the controller must be set again each time.
        if (m_ControllerPlayable == nullptr)
            m_ControllerPlayable = animator::CreateAnimatorControllerPlayable();
        m_ControllerPlayable->SetAnimatorController(controller);
        if (IsAddedToManager())
            Play(m_ControllerPlayable, nullptr);
        animator::AnimationLayerMixerPlayable* layers = m_ControllerPlayable->GetLayerMixer();
        const animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings;
        const animation::AnimationSetBindings* set = m_ControllerBindingSet.m_AnimationSet;
        if (layers != nullptr && layers->GetInputCount() > 0 && bindings != nullptr && set != nullptr &&
            set->m_AnimationSet != nullptr)
        {
            const animrt::AnimationSet& animationSet = *set->m_AnimationSet;
            for (int i = 0; i < layers->GetLayerSettingsCount(); ++i)
            {
                animator::AnimationLayerSettings* settings = layers->GetLayerSettings(i);
                if (settings == nullptr)
                    continue;
                // Both tables are checked against their own layer count, because the mixer's
                // number of layers may differ from either. A layer past the end of a table keeps
                // its present setting.
                if (uint32_t(i) < bindings->m_ValueData.m_LayerCount && bindings->m_ValueData.m_LayerHasRoot)
                    settings->m_RootMotion = bindings->m_ValueData.m_LayerHasRoot[i];
                if (uint32_t(i) < animationSet.m_LayerCount && animationSet.m_LayerMaskArray != nullptr)
                    settings->m_ValueMask = animationSet.m_LayerMaskArray[i];
            }
        }
        m_ActivePlayable = m_ControllerPlayable;
    }
    FillEvaluationContext();
    if (m_ActivePlayable != nullptr)
    {
        // Also runs for a graph that plays without a controller, since m_ActivePlayable may have
        // been set elsewhere. The context was refilled just above, so the tree is bound to current
        // pointers.
        m_ActivePlayable->CreateStateMachineBehaviours(this);
        AnimationPlayable::BindTree(m_ActivePlayable, m_EvaluationContext);
    }
}

void Animator::ReleaseAvatarDataSet()
{
    AvatarDataSet& set = m_AvatarDataSet;
    animrt::Allocator& allocator = set.m_Allocator;
    animrt::DestroyAvatarInput(set.m_Input, allocator);
    animrt::DestroyAvatarOutput(set.m_Output, allocator);
    animrt::DestroyAvatarMemory(set.m_Memory, allocator);
    animrt::DestroyAvatarWorkspace(set.m_Workspace, allocator);
    animation::DestroyAvatarGenericBindings(set.m_GenericBindings, allocator);
    // The const_cast is limited to a constant that BindAvatar constructed. One that came from an
    // avatar asset is merely forgotten.
    if (set.m_OwnsConstant && set.m_Constant != nullptr)
        allocator.Deallocate(const_cast<animrt::AvatarConstant*>(set.m_Constant));
    set.m_Constant = nullptr;
    set.m_Input = nullptr;
    set.m_Output = nullptr;
    set.m_Memory = nullptr;
    set.m_Workspace = nullptr;
    set.m_GenericBindings = nullptr;
    set.m_OwnsConstant = false;
    set.m_Valid = false;
    m_AvatarRoot = nullptr;
}

void Animator::ReleaseControllerBindingSet()
{
    ControllerBindingSet& set = m_ControllerBindingSet;
    animrt::DestroyAnimationSetMemory(set.m_Memory, set.m_Allocator);
    animation::DestroyControllerBindings(set.m_Bindings, set.m_Allocator);
    set.m_Memory = nullptr;
    set.m_Bindings = nullptr;
    set.m_AnimationSet = nullptr;
    set.m_SkeletonBindings.clear();
    set.m_HumanNodes.clear();
    // Goes after the controller bindings, which were generated from this set. It is returned to
    // m_Allocator, where BindController created it, unlike the other members of the set.
    if (set.m_OwnAnimationSet != nullptr)
        animation::DestroyAnimationSetBindings(set.m_OwnAnimationSet, m_Allocator);
    set.m_OwnAnimationSet = nullptr;
}

// Unbinds the active tree but keeps the playable objects. A controller playable without a
// controller is the mark of the released state, which OnGraphChanged checks first.
void Animator::ReleasePlayableSide()
{
    if (m_ActivePlayable != nullptr)
        m_ActivePlayable->Unbind();
    if (m_ControllerPlayable != nullptr)
    {
        m_ControllerPlayable->ReleaseScriptHandle();
        m_ControllerPlayable->SetAnimatorController(nullptr);
    }
}

void Animator::DestroyOwnControllerPlayable()
{
    if (m_ControllerPlayable == nullptr)
        return;
    // The active playable is often the same object, and it would dangle once the tree is
    // destroyed.
    if (m_ActivePlayable == m_ControllerPlayable)
        m_ActivePlayable = nullptr;
    AnimationPlayable::ReleaseTreeHandles(m_ControllerPlayable);
    m_ControllerPlayable->DestroyTree(m_Allocator);
    m_ControllerPlayable = nullptr;
}

// Takes down everything BuildBindings made and can be called when nothing is bound. The playables
// survive, so a later BuildBindings can use them again.
void Animator::ReleaseBindings()
{
    Object::InvokeEvent(this, 3);
    // Jobs may still be working on the avatar and controller records. They have to finish before
    // the first record is freed, so nothing may be released above this line.
    SyncFence(m_Fence);
    ReleaseAvatarDataSet();
    m_Clips.clear();
    ReleaseControllerBindingSet();
    // With m_Bindings now null this takes the clearing branch, which removes the pointers into the
    // memory just freed.
    FillEvaluationContext();
    m_PendingEvents.clear();
    m_ControllerPlayables.clear();
    ReleasePlayableSide();
    if (m_ActivePlayable != nullptr)
        m_ActivePlayable->DestroyStateMachineBehaviours();
    if (!IsAddedToManager())
        Stop();
    m_Users.Clear();
    m_AvatarNode.Clear();
}

// Has two levels of repair. A changed topology renews only the controller side and keeps the
// avatar's records; an invalid avatar set or missing controller bindings leads to a full
// BuildBindings. If neither applies, the tree is simply bound to the current context.
void Animator::OnGraphChanged(DirectorFrameData&, Playable*, int)
{
    if (m_ControllerPlayable != nullptr && m_ControllerPlayable->GetAnimatorController() == nullptr)
        return;
    if (m_ActivePlayable == nullptr)
        return;
    if (m_ActivePlayable->HasTopologyChanged())
    {
        // The defaults and the targets they are written to live in the controller bindings, so
        // they must be restored before those are released. Otherwise properties the new graph no
        // longer animates would keep their last animated value.
        RestoreDefaultValues();
        ReleaseControllerBindingSet();
        ReleasePlayableSide();
        BindController();
        SetupControllerPlayable();
    }
    else if (!m_AvatarDataSet.m_Valid || m_ControllerBindingSet.m_Bindings == nullptr)
    {
        RestoreDefaultValues();
        BuildBindings();
    }
    if (m_ActivePlayable != nullptr)
        AnimationPlayable::BindTree(m_ActivePlayable, m_EvaluationContext);
}

void Animator::RestoreDefaultValues()
{
    animation::ControllerBindings* bindings = m_ControllerBindingSet.m_Bindings;
    animrt::AvatarOutput* output = m_AvatarDataSet.m_Output;
    if (bindings == nullptr || bindings->m_ValueData.m_DefaultValues == nullptr)
        return;
    const animrt::ValueArray& defaults = *bindings->m_ValueData.m_DefaultValues;
    if (output != nullptr && output->m_DynamicValuesOutput != nullptr)
        animrt::CopyValueArray(defaults, *output->m_DynamicValuesOutput);
    if (IsHuman() && output != nullptr && output->m_HumanPoseOutput != nullptr)
        animrt::HumanPoseSetIdentity(output->m_HumanPoseOutput);
    Transform* root = FindAvatarRoot();
    // Without a transform hierarchy the skeleton has no transforms to write, but the float and
    // object values below are restored in either mode.
    if (m_HasTransformHierarchy && root != nullptr)
    {
        animation::WriteTransformValues(*bindings, defaults, nullptr);
        animation::FlushTransformChanges(*root);
    }
    animation::WriteFloatValues(*bindings, defaults);
    animation::WriteObjectValues(*bindings, defaults);
}

// Falls back to the animator's own transform when there is no avatar skeleton or the search finds
// no match. Null therefore means only that the game object or its transform is missing.
Transform* Animator::FindAvatarRoot()
{
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return nullptr;
    Avatar* avatar = m_Avatar;
    const animrt::AvatarConstant* constant = avatar != nullptr ? avatar->GetAvatarConstant() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return transform;
    Transform* found = animrt::FindAvatarRootTransform(*constant->m_AvatarSkeleton,
                                                       constant->m_SkeletonNameIDArray.Get(),
                                                       constant->m_SkeletonNameIDCount, *transform,
                                                       m_HasTransformHierarchy);
    return found != nullptr ? found : transform;
}

animrt::SkeletonPose* Animator::GetGlobalSkeletonPose()
{
    const AvatarDataSet& set = m_AvatarDataSet;
    if (set.m_Output == nullptr || set.m_Output->m_SkeletonPoseOutput == nullptr || set.m_Memory == nullptr ||
        set.m_Constant == nullptr)
        return nullptr;
    // A finished evaluation's pose is returned directly and stays owned by the avatar output.
    // Otherwise a new pose is computed from the avatar's defaults, and the caller has to give that
    // one back.
    if (set.m_Memory->m_SkeletonPoseOutputReady)
        return set.m_Output->m_SkeletonPoseOutput;
    const animrt::Skeleton* skeleton = set.m_Constant->m_AvatarSkeleton.Get();
    const animrt::SkeletonPose* defaults = set.m_Constant->m_DefaultPose.Get();
    if (skeleton == nullptr || defaults == nullptr)
        return nullptr;
    animrt::KinetraAllocator temporary(kMemTempAlloc);
    animrt::SkeletonPose* local = animrt::CreateSkeletonPose(*skeleton, temporary);
    // The result comes from the avatar's allocator because ReleaseSkeletonPose frees it there. The
    // local pose is needed only during this call and uses temporary memory.
    animrt::SkeletonPose* global = animrt::CreateSkeletonPose(*skeleton, m_AvatarDataSet.m_Allocator);
    // An empty skeleton is refused because the root entry, index 0, is written below.
    if (local == nullptr || global == nullptr || local->m_Count == 0)
    {
        animrt::DestroySkeletonPose(local, temporary);
        animrt::DestroySkeletonPose(global, m_AvatarDataSet.m_Allocator);
        return nullptr;
    }
    animrt::CopySkeletonPose(*defaults, *local);
    // The root's default is replaced by the animator's world transform, so the global pose starts
    // from where the object stands in the scene.
    local->m_X[0] = set.m_Memory->m_AvatarX;
    animrt::SkeletonPoseLocalToGlobal(*skeleton, local->m_X.Get(), global->m_X.Get());
    animrt::DestroySkeletonPose(local, temporary);
    return global;
}

// Takes any result of GetGlobalSkeletonPose, null included, and frees only one made for the call.
// It recognises the shared pose by comparing with the current output, so the bindings must not be
// released or rebuilt between the two calls.
void Animator::ReleaseSkeletonPose(animrt::SkeletonPose* pose)
{
    if (pose == nullptr || (m_AvatarDataSet.m_Output != nullptr && pose == m_AvatarDataSet.m_Output->m_SkeletonPoseOutput))
        return;
    animrt::DestroySkeletonPose(pose, m_AvatarDataSet.m_Allocator);
}

// ---- renderers ----

void Animator::RegisterRenderers()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return;
    // Makes repeated calls possible, such as the one for each added renderer, without listing a
    // renderer or its event handler twice.
    UnregisterRenderers();
    // In this mode visibility doesn't matter, so no renderer is tracked and the animator counts as
    // visible at all times.
    if (m_CullingMode == kCullAlwaysAnimate)
    {
        m_Visible = true;
        return;
    }
    // Depth first, parents before children.
    std::vector<Transform*> pending;
    if (Transform* root = gameObject->GetTransform())
        pending.push_back(root);
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        GameObject& owner = transform->GetGameObject();
        for (uint32_t i = 0; i < owner.GetComponentCount(); ++i)
        {
            Object* component = owner.GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFromClass(kClassIDRenderer))
                continue;
            Renderer* renderer = static_cast<Renderer*>(component);
            m_Renderers.push_back(renderer);
            Object::AddEvent(renderer, &Animator::OnRendererEvent, this);
        }
        // Children are pushed in reverse because the stack returns the last one first. With
        // children A and B, B is pushed before A, so A and its whole subtree are visited before B.
        for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
            pending.push_back(transform->GetChild(i));
    }
    // With nothing to see, the animator counts as hidden. If renderers were found, m_Visible keeps
    // its value until one of their events arrives.
    if (m_Renderers.empty())
        m_Visible = false;
}

// The function and user data must be the same pair that RegisterRenderers passed to AddEvent, as
// they identify the handler to remove.
void Animator::UnregisterRenderers()
{
    for (Renderer* renderer : m_Renderers)
        Object::RemoveEvent(renderer, &Animator::OnRendererEvent, this);
    m_Renderers.clear();
}

void Animator::ReleaseAnimatedRenderers()
{
    for (Renderer* renderer : m_AnimatedRenderers)
        renderer->ClearCustomProperties();
    m_AnimatedRenderers.clear();
}

// A renderer counts only if it is in a scene (its handle isn't -1) and is marked visible there.
bool Animator::AnyRendererVisible() const
{
    for (const Renderer* renderer : m_Renderers)
        if (renderer->GetSceneHandle() != -1 && renderer->m_VisibleInScene)
            return true;
    return false;
}

void Animator::OnRendererEvent(void* userData, Object* sender, int event)
{
    Animator& animator = *static_cast<Animator*>(userData);
    switch (event)
    {
    case 0:
        animator.OnVisibilityChanged(true);
        break;
    case 1:
        // One renderer going out of sight doesn't hide the animator while another is still
        // visible, so the whole list is asked again.
        animator.OnVisibilityChanged(animator.AnyRendererVisible());
        break;
    case 2:
    {
        // The sender leaves the list before the visibility check, so it is neither counted nor
        // touched there. The last entry fills its place, which changes the order: removing A from
        // A, B, C leaves C, B.
        std::vector<Renderer*>& renderers = animator.m_Renderers;
        auto found = std::find(renderers.begin(), renderers.end(), static_cast<Renderer*>(sender));
        if (found != renderers.end())
        {
            *found = renderers.back();
            renderers.pop_back();
        }
        animator.OnVisibilityChanged(animator.AnyRendererVisible());
        break;
    }
    default:
        break;
    }
}

// Scans the whole hierarchy again instead of appending the one renderer, which keeps the culling
// mode rule and the order in a single place.
void Animator::OnAddComponent(Component* component)
{
    if (component != nullptr && component->IsDerivedFromClass(kClassIDRenderer))
        RegisterRenderers();
}

// Does nothing until the avatar set is valid; BindAvatar reads the full transform then, so no
// change is lost.
void Animator::OnTransformChanged(int flags)
{
    animrt::AvatarMemory* memory = m_AvatarDataSet.m_Memory;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (!m_AvatarDataSet.m_Valid || memory == nullptr || transform == nullptr)
        return;
    const bool position = (flags & kPositionChanged) != 0;
    const bool rotation = (flags & kRotationChanged) != 0;
    // When both have changed they are fetched with a single call; otherwise only the changed part
    // is read and the other keeps its stored value. Scale is handled on its own below, as it can
    // come with any combination.
    if (position && rotation)
    {
        Vector3f p;
        Quaternionf q;
        transform->GetPositionAndRotation(p, q);
        memory->m_AvatarX.t = ToFloat4(p, 0.0f);
        memory->m_AvatarX.q = ToFloat4(q);
    }
    else if (position)
        memory->m_AvatarX.t = ToFloat4(transform->GetPosition(), 0.0f);
    else if (rotation)
        memory->m_AvatarX.q = ToFloat4(transform->GetRotation());
    if ((flags & kScaleChanged) != 0)
        memory->m_AvatarX.s = ToFloat4(transform->GetLossyScale(), 1.0f);
}

void RegisterAnimatorComponentClass()
{
    RegisterClassInitCallbacks(Animator::kClassID, &Animator::RegisterClassWithBases, &Animator::InitializeClass,
                               nullptr, nullptr);
}
