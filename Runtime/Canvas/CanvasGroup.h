#pragma once
// Fades and gates a branch of canvas UI: its alpha multiplies the alpha of
// every canvas renderer and nested canvas below it; the interaction flags
// are read by the canvas UI through the scripting natives. Changes are
// announced to the branch with "OnCanvasGroupChanged". Main thread only.
#include "Runtime/ObjectModel/Objects/Behaviour.h"

class Transform;

constexpr int kClassIDCanvasGroup = 225;

class CanvasGroup : public Behaviour
{
    ORVEX_OBJECT_CLASS(CanvasGroup, Behaviour, kClassIDCanvasGroup)
public:
    CanvasGroup(MemoryLabel label, ObjectCreationMode mode);
    static void InitializeClass();

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Alpha clamped to 0..1 (NaN becomes 0).
    void CheckConsistency() override;
    void AddToManager() override { NotifyGroupChanged(); }
    void RemoveFromManager() override { NotifyGroupChanged(); }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Sends "OnCanvasGroupChanged" over the branch while active.
    void NotifyGroupChanged();

    float GetAlpha() const { return m_Alpha; }
    // Ignored when equal; clamped to 0..1, then the branch hears of it.
    void SetAlpha(float alpha);
    bool GetInteractable() const { return m_Interactable; }
    bool GetBlocksRaycasts() const { return m_BlocksRaycasts; }
    bool GetIgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool value) { m_IgnoreParentGroups = value; }

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

// The product of the enabled groups' alphas from `from` up to, not
// including, `stop` (the top when null), times base; a group ignoring its
// parents ends the walk and drops base.
float GroupAlpha(Transform* from, Transform* stop, float base);

void RegisterCanvasGroupClass();
