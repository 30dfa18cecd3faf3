#pragma once
// UITools: the kit's static helpers for the object hierarchy. Screens show
// and hide through SetActive (activating also gives every widget below a
// panel), build lists with AddChild, and keep widgets in front or behind
// with the depth helpers. Layer cameras and the interface sound come with
// the event system; their stand-ins are under Game/Seams/.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class BoxCollider;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UITools final : public System::Object
{
    ZELKOR_CLASS(UITools, System::Object)

    // Activation and visibility.
    static void SetActive(OrvexEngine::GameObject* target, bool state) { SetActive(target, state, true); }
    static void SetActive(OrvexEngine::GameObject* target, bool state, bool compatibilityMode);
    static void ActivateHierarchy(OrvexEngine::Transform* t, bool compatibilityMode = false);
    static void DeactivateObject(OrvexEngine::Transform* t);
    static void CreateWidgetPanels(OrvexEngine::Transform* t);
    static void SetChildrenActive(OrvexEngine::GameObject* target, bool state);
    static void SetSelfActive(OrvexEngine::GameObject* target, bool state);
    static bool GetActive(OrvexEngine::GameObject* target);
    static bool GetActive(OrvexEngine::Behaviour* behaviour);
    [[deprecated("Use UITools.GetActive instead")]] static bool IsActive(OrvexEngine::Behaviour* behaviour)
    {
        return GetActive(behaviour);
    }

    // Hierarchy and layers.
    static OrvexEngine::GameObject* AddChild(OrvexEngine::GameObject* parent, OrvexEngine::GameObject* prefab);
    static OrvexEngine::GameObject* AddChild(OrvexEngine::GameObject* parent);
    static void Destroy(OrvexEngine::Object* target);
    static void DestroyImmediateInEditor(OrvexEngine::Object* target);
    static bool IsDescendant(OrvexEngine::Transform* parent, OrvexEngine::Transform* child);
    static OrvexEngine::GameObject* TopmostObject(OrvexEngine::GameObject* target);
    static void SetLayerRecursively(OrvexEngine::GameObject* target, int32_t layer);
    static void SetDescendantsLayer(OrvexEngine::Transform* t, int32_t layer);
    static void NotifyParentChanged(OrvexEngine::GameObject* target);
    static void SnapToPixels(OrvexEngine::Transform* t);
    static OrvexEngine::Vector3 RoundVector(OrvexEngine::Vector3 v);

    // Depth management.
    static int32_t GetHitDepth(OrvexEngine::GameObject* target);
    static int32_t NextFreeDepth(OrvexEngine::GameObject* target) { return NextFreeDepth(target, false); }
    static int32_t NextFreeDepth(OrvexEngine::GameObject* target, bool ignoreChildrenWithColliders);
    // 0 nothing changed, 1 panels shifted, 2 widgets shifted.
    static int32_t ShiftDepth(OrvexEngine::GameObject* target, int32_t adjustment);
    static int32_t RaiseToFront(OrvexEngine::GameObject* target);
    static int32_t LowerToBack(OrvexEngine::GameObject* target);
    static void CompactDepths();
    static int32_t CompactWidgetDepths();
    static int32_t CompactWidgetDepths(OrvexEngine::GameObject* target);
    static int32_t CompactPanelDepths();

    // Widget colliders.
    static void AttachWidgetCollider(OrvexEngine::GameObject* target, bool considerInactive = false);
    static void FitWidgetCollider(OrvexEngine::GameObject* target, bool considerInactive = false);
    static void FitWidgetCollider(OrvexEngine::BoxCollider* box, bool considerInactive);

    // Small helpers.
    static int32_t RandomInclusive(int32_t min, int32_t max);
    static void MarkEditorDirty(OrvexEngine::Object*) {}
    static void NoteEditorUndo(OrvexEngine::Object*, System::String*) {}

    // ---- the interface sound volume (its stand-in: Game/Seams/UIKitParts.cpp) ----
    static void SetSoundVolume(float volume);
    static float soundVolume;

private:
    static int32_t ShiftResultCompacted(int32_t shifted);
};

} // namespace Quenmoor
