#pragma once
// The state-machine controller asset: the controller block, the table that
// maps its IDs back to names, the clips its blend-tree leaves play and the
// behaviours of its states. Block and animation set live in one arena that
// goes with the controller's data.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimatorGenericBindings.h"
#include "Runtime/Animator/Runtime/BehaviourMessages.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"

constexpr int kClassIDAnimatorController = 91;

class AnimatorController : public RuntimeAnimatorController
{
    ORVEX_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController, kClassIDAnimatorController)
public:
    AnimatorController(MemoryLabel label, ObjectCreationMode mode);
    ~AnimatorController() override;

    static void InitializeClass();
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    const animrt::ControllerConstant* GetControllerConstant() override { return m_Controller; }
    animrt::AnimationSet* GetAnimationSet() override;
    const AnimationClipVector& GetAnimationClips() const override { return m_AnimationClips; }
    EngineString StringFromID(uint32_t id) const override;
    const StateMachineBehaviourVector& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const override
    {
        return &m_StateMachineBehaviourVectorDescription;
    }
    void CollectAnimationClips(AnimationClipVector& clips) const override;

    // Builds the animation set once there is a block; null without one.
    animation::AnimationSetBindings* EnsureAnimationSet() override;
    // The set as built (null until EnsureAnimationSet).
    animation::AnimationSetBindings* GetAnimationSetBindings() const { return m_AnimationSetBindings; }
    // Drops the block, the animation set, the name table and the lists.
    void ClearControllerData();

    uint32_t GetControllerSize() const { return m_ControllerSize; }
    const std::map<uint32_t, EngineString>& GetTOS() const { return m_TOS; }
    animrt::ChainedAllocator& GetBlockAllocator() { return m_Allocator; }

    // For code that builds controllers (tools, tests): replaces the block
    // with one built in the controller's arena, with its measured size.
    // The block is checked as a read block is; false when refused.
    bool SetControllerConstant(const std::function<animrt::ControllerConstant*(animrt::Allocator&)>& build);
    std::map<uint32_t, EngineString>& GetTOSForWriting() { return m_TOS; }
    AnimationClipVector& GetAnimationClipsForWriting() { return m_AnimationClips; }
    StateMachineBehaviourVector& GetStateMachineBehavioursForWriting() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescriptionForWriting()
    {
        return m_StateMachineBehaviourVectorDescription;
    }

private:
    static void OnMotionChanged(Object* receiver, int messageID, MessageData& data);
    // The checks after a read (taken on the read's own where it vouched
    // for the block); a refused block is dropped with one error.
    void AcceptBlock(const char* readError, const animrt::ControllerReadChecks* readChecks = nullptr);
    void DropBlock();

    AnimationClipVector m_AnimationClips;
    animrt::ChainedAllocator m_Allocator;
    animrt::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    animation::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    std::map<uint32_t, EngineString> m_TOS;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    StateMachineBehaviourVector m_StateMachineBehaviours;
};
