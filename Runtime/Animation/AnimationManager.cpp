/*
 * Keeps legacy animation components in two circular intrusive lists and updates one of them per
 * call, the fixed list inside a fixed step and the frame list otherwise. A component's single node
 * sits in at most one list, so adding it to one takes it out of the other. The manager and the
 * network provider are created and deleted together, and the update hook does nothing while no
 * manager exists.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;
AnimationStateNetworkProvider* s_Provider = nullptr;

size_t ListSize(const BehaviourListNode& head)
{
    size_t count = 0;
    for (const BehaviourListNode* node = head.next; node != &head; node = node->next)
        ++count;
    return count;
}
} // namespace

AnimationManager::AnimationManager()
{
    // Empty circular lists around heads that own nothing.
    m_FrameList.previous = m_FrameList.next = &m_FrameList;
    m_FixedList.previous = m_FixedList.next = &m_FixedList;
}

AnimationManager::~AnimationManager()
{
    for (BehaviourListNode* head : {&m_FrameList, &m_FixedList})
    {
        // Nodes belong to the animations and may outlive the manager, so none may be left linked
        // to a head.
        while (head->next != head)
            head->next->RemoveFromList();
        head->previous = head->next = nullptr;
    }
}

void AnimationManager::Append(BehaviourListNode& head, BehaviourListNode& node)
{
    node.RemoveFromList();
    // The list is circular, so the slot before the head is its tail and update order follows the
    // order of adding.
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void AnimationManager::AddToFrameList(Animation& animation)
{
    Append(m_FrameList, animation.GetManagerNode());
}

void AnimationManager::AddToFixedList(Animation& animation)
{
    Append(m_FixedList, animation.GetManagerNode());
}

size_t AnimationManager::GetFrameListSize() const
{
    return ListSize(m_FrameList);
}

size_t AnimationManager::GetFixedListSize() const
{
    return ListSize(m_FixedList);
}

void AnimationManager::Update()
{
    BehaviourListNode& list = IsInFixedStep() ? m_FixedList : m_FrameList;
    const double time = GetCurTime();
    // Move everything to a local list and put each node back before its
    // update: components that leave (or remove others) are not revisited.
    BehaviourListNode pending;
    pending.previous = pending.next = &pending;
    if (list.next != &list)
    {
        // The whole chain is spliced over: its outer nodes must point at pending before the source
        // head is reset to empty.
        pending.next = list.next;
        pending.previous = list.previous;
        pending.next->previous = &pending;
        pending.previous->next = &pending;
        list.next = list.previous = &list;
    }
    while (pending.next != &pending)
    {
        BehaviourListNode* node = pending.next;
        Append(list, *node);
        static_cast<Animation*>(node->owner)->Update(time);
    }
    pending.previous = pending.next = nullptr;
}

void InitializeAnimationManager()
{
    // A repeated call keeps the existing objects.
    if (s_Manager != nullptr)
        return;
    s_Manager = new AnimationManager();
    s_Provider = new AnimationStateNetworkProvider();
}

void CleanupAnimationManager()
{
    delete s_Manager;
    s_Manager = nullptr;
    delete s_Provider;
    s_Provider = nullptr;
}

AnimationManager* GetAnimationManager()
{
    return s_Manager;
}

AnimationStateNetworkProvider* GetAnimationStateNetworkProvider()
{
    return s_Provider;
}

void AnimationManagerUpdateHook()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}
