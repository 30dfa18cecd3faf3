#pragma once
// Drives every legacy Animation component: a frame list updated with the
// frame clock and a fixed list (components that animate physics) updated
// inside fixed steps. Its update is a plain hook for the player loop's
// module slots 9 and 10.
#include "Runtime/ObjectModel/Objects/Behaviour.h"

class Animation;
class AnimationStateNetworkProvider;

class AnimationManager
{
public:
    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

    void AddToFrameList(Animation& animation);
    void AddToFixedList(Animation& animation);
    void Update();
    size_t GetFrameListSize() const;
    size_t GetFixedListSize() const;

private:
    static void Append(BehaviourListNode& head, BehaviourListNode& node);
    BehaviourListNode m_FrameList;
    BehaviourListNode m_FixedList;
};

void InitializeAnimationManager();
void CleanupAnimationManager();
// Null before InitializeAnimationManager and after the clean-up.
AnimationManager* GetAnimationManager();
AnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
// The hook body for module slots 9 and 10: the manager's update, if any.
void AnimationManagerUpdateHook();
