#pragma once
// What an animator or a controller playable needs of any controller: its
// block, animation set, clips, name table and state-machine behaviours. The
// base keeps the two user lists that carry change messages: the animators
// and playables using the controller, and mutual links with the user lists
// of the clips it uses.
#include <cstdint>

#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/UserList.h"

class AnimationClip;
struct MessageIdentifier;
struct StateMachineBehaviourVectorDescription;

namespace animation
{
struct AnimationSetBindings;
}

namespace animrt
{
struct ControllerConstant;
struct AnimationSet;
} // namespace animrt

constexpr int kClassIDRuntimeAnimatorController = 93;

using AnimationClipVector = dynamic_array<PPtr<AnimationClip>>;
// The behaviours are script objects, which this layer knows only as objects.
using StateMachineBehaviourVector = dynamic_array<PPtr<Object>>;

class RuntimeAnimatorController : public NamedObject
{
    ORVEX_ABSTRACT_OBJECT_CLASS(RuntimeAnimatorController, NamedObject, kClassIDRuntimeAnimatorController)
public:
    RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
        : NamedObject(label, mode), m_AnimatorControllerUsers(this), m_Dependencies(this)
    {
    }

    // Users are told first, then both lists are emptied: no animator keeps
    // a link to a controller being destroyed.
    void MainThreadCleanup() override;

    // Null when the controller holds no (valid) block.
    virtual const animrt::ControllerConstant* GetControllerConstant() = 0;
    virtual animrt::AnimationSet* GetAnimationSet() = 0;
    // The merged bindings of the clips animators bind, built on first use;
    // null without a block.
    virtual animation::AnimationSetBindings* EnsureAnimationSet() { return nullptr; }
    virtual const AnimationClipVector& GetAnimationClips() const = 0;
    // The name stored for the ID in the controller's name table; "" when absent.
    virtual EngineString StringFromID(uint32_t id) const = 0;
    virtual const StateMachineBehaviourVector& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const = 0;
    // Clips replacing the controller's own, one per clip; none here.
    virtual const AnimationClipVector* GetAnimationClipOverrides() const { return nullptr; }
    // Relinks the dependency list with the user lists of the clips that
    // resolve now; unresolvable references are skipped.
    virtual void RefreshDependencies();
    virtual void CollectAnimationClips(AnimationClipVector& clips) const = 0;

    void NotifyControllerUsers(const MessageIdentifier& message);

    UserList& GetUserList() { return m_AnimatorControllerUsers; }
    UserList& GetDependencyList() { return m_Dependencies; }

protected:
    UserList m_AnimatorControllerUsers;
    UserList m_Dependencies;
};
