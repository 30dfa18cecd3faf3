/*
 * Relays change messages to the users of a controller and ties its dependency list to the clips it
 * collects. Each refresh rebuilds the list from scratch, so the clip set may change freely between
 * two calls.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

void RuntimeAnimatorController::MainThreadCleanup()
{
    NotifyControllerUsers(kOnDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_AnimatorControllerUsers.Clear();
    NamedObject::MainThreadCleanup();
}

void RuntimeAnimatorController::RefreshDependencies()
{
    AnimationClipVector clips;
    CollectAnimationClips(clips);
    // Emptied first, so a clip that is no longer collected loses its link.
    m_Dependencies.Clear();
    m_Dependencies.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
    {
        AnimationClip* clip = reference;
        if (clip != nullptr)
            clip->AddUser(m_Dependencies);
    }
}

void RuntimeAnimatorController::NotifyControllerUsers(const MessageIdentifier& message)
{
    m_AnimatorControllerUsers.SendMessage(message);
}
