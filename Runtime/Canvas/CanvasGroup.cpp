/*
 * Fades a branch of canvas UI: alpha is clamped in CheckConsistency and SetAlpha, a change is
 * broadcast down the branch, and GroupAlpha multiplies the values on the way up. The parent-change
 * handler, the load hook and SetAlpha all end in NotifyGroupChanged, which stays silent for an
 * inactive or dying GameObject.
 */
#include "Runtime/Canvas/CanvasGroup.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

#include <cmath>

namespace
{
float ClampAlpha(float alpha)
{
    // The negated test also catches NaN, for which a plain alpha <= 0 would be false.
    if (!(alpha > 0.0f))
        return 0.0f;
    return alpha > 1.0f ? 1.0f : alpha;
}

void OnParentChanged(Object* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyGroupChanged();
}
} // namespace

CanvasGroup::CanvasGroup(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void CanvasGroup::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformParentChanged, &OnParentChanged, kMessageParamNone);
}

void CanvasGroup::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // Skipped only when bits 0x1 and 0x4 are both set: mode 5 sends nothing here, modes 1 and 4
    // do.
    if ((int(mode) & 0x1) == 0 || (int(mode) & 0x4) == 0)
        NotifyGroupChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    m_Alpha = ClampAlpha(m_Alpha);
}

template <class TransferFunction> void CanvasGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Alpha);
    TRANSFER(m_Interactable);
    TRANSFER(m_BlocksRaycasts);
    TRANSFER(m_IgnoreParentGroups);
    transfer.Align();
}

ORVEX_IMPLEMENT_TRANSFER(CanvasGroup)

void CanvasGroup::NotifyGroupChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || gameObject->IsDestroying())
        return;
    Transform* transform = gameObject->GetTransform();
    MessageData none;
    if (transform != nullptr)
        transform->BroadcastToHierarchy(kOnCanvasGroupChanged, none);
    else
        gameObject->SendMessageToComponents(kOnCanvasGroupChanged, none);
}

void CanvasGroup::SetAlpha(float alpha)
{
    // Compared before clamping, so 2.0 on a group already at 1.0 stores 1.0 again and still
    // notifies.
    if (alpha == m_Alpha)
        return;
    m_Alpha = ClampAlpha(alpha);
    NotifyGroupChanged();
}

// With group alphas 0.5 then 0.4 and base 0.8 the result is 0.16; if the first group ignores its
// parents, it is 0.5.
float GroupAlpha(Transform* from, Transform* stop, float base)
{
    float product = 1.0f;
    for (Transform* t = from; t != nullptr && t != stop; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        if (gameObject == nullptr)
            continue;
        auto* group = static_cast<CanvasGroup*>(gameObject->FindComponentExact(kClassIDCanvasGroup));
        // A disabled group is passed over entirely, so its ignore flag does not end the walk
        // either.
        if (group == nullptr || !group->GetEnabled())
            continue;
        product *= group->m_Alpha;
        if (group->m_IgnoreParentGroups)
            return product;
    }
    return base * product;
}

void RegisterCanvasGroupClass()
{
    RegisterClassInitCallbacks(CanvasGroup::kClassID, &CanvasGroup::RegisterClassWithBases,
                               &CanvasGroup::InitializeClass, nullptr, nullptr);
}
