#pragma once
// UITools: the kit's static helpers for the object hierarchy. Screens show
// and hide through SetActive (activating also gives every widget below a
// panel), build lists with AddChild, and keep widgets in front or behind
// with the depth helpers. The interface sound, byte files and the clipboard
// are in UIToolsSound.cpp; interface roots made from code, the layer camera,
// camera view points and 2D widget colliders in UIToolsCreation.cpp.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class AudioClip;
class AudioListener;
class AudioSource;
class BoxCollider;
class BoxCollider2D;
class Camera;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;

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

    // ---- interface sound, interface creation, camera points and files (UIToolsSound.cpp, UIToolsCreation.cpp) ----
    static constexpr float kDefaultEffectsVolume = 0.75f;
    static constexpr float kSoundRepeatSeconds = 0.1f;
    static float get_uiSoundVolume();
    static void set_uiSoundVolume(float value);
    static System::String* UiSoundVolumeKey();
    // The game's saved sound-effects volume; 0.75 without a data manager or
    // its save data.
    static float SavedEffectsVolume();
    static OrvexEngine::AudioSource* PlayUiSound(OrvexEngine::AudioClip* clip, float volume, float pitch);
    static OrvexEngine::AudioSource* PlayUiSound(OrvexEngine::AudioClip* clip, float volume)
    {
        return PlayUiSound(clip, volume, 1.0f);
    }
    static OrvexEngine::AudioSource* PlaySound(OrvexEngine::AudioClip* clip, float volume)
    {
        return PlayUiSound(clip, volume, 1.0f);
    }
    static bool get_canAccessFiles();
    // Under the persistent data folder; a name with a separator, "..", an
    // absolute path or NUL is refused. A save goes through a temporary file
    // renamed over the old one; no bytes deletes the file.
    static bool SaveBytes(System::String* fileName, System::Array<uint8_t>* bytes);
    static System::Array<uint8_t>* LoadBytes(System::String* fileName);
    static OrvexEngine::Camera* FindCameraSeeingLayer(int32_t layer);
    static UIPanel* EnsureUiPanel(OrvexEngine::Transform* transform, bool advanced3D, int32_t layer);
    static UIPanel* EnsureUiPanel(bool advanced3D) { return EnsureUiPanel(nullptr, advanced3D, -1); }
    static UIPanel* EnsureUiPanel(bool advanced3D, int32_t layer) { return EnsureUiPanel(nullptr, advanced3D, layer); }
    // One shared array of four points: the next call of either overwrites it.
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera);
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera, float depth);
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera,
                                                                 OrvexEngine::Transform* relativeTo);
    static System::Array<OrvexEngine::Vector3>* CameraSidePoints(OrvexEngine::Camera* camera, float depth,
                                                                 OrvexEngine::Transform* relativeTo);
    static System::Array<OrvexEngine::Vector3>* CameraCornerPoints(OrvexEngine::Camera* camera);
    static System::Array<OrvexEngine::Vector3>* CameraCornerPoints(OrvexEngine::Camera* camera, float depth);
    static System::Array<OrvexEngine::Vector3>* CameraCornerPoints(OrvexEngine::Camera* camera, float depth,
                                                                   OrvexEngine::Transform* relativeTo);
    static OrvexEngine::Vector2 get_screenPixelSize();
    static OrvexEngine::Color PremultiplyAlpha(OrvexEngine::Color c);
    static System::String* get_clipboardText();
    static void set_clipboardText(System::String* value);
    static void BroadcastToAll(System::String* message);
    static void BroadcastToAll(System::String* message, System::Object* argument);
    static void BuildDrawCallsNow(OrvexEngine::GameObject* root);
    static void ResetSoundForTests();
    // A 2D box (a trigger, fitted) when the event camera of the object's
    // layer casts in 2D; false, adding nothing, otherwise.
    static bool AttachFlatWidgetCollider(OrvexEngine::GameObject* target, bool considerInactive);
    static void FitWidgetCollider(OrvexEngine::BoxCollider2D* box, bool considerInactive);

    static zelkor::EngineRef<OrvexEngine::AudioListener> audioListener;
    static bool uiSoundVolumeLoaded;
    static float uiSoundVolumeValue;
    static float lastSoundTime;
    static OrvexEngine::AudioClip* lastSoundClip;

private:
    static int32_t ShiftResultCompacted(int32_t shifted);
};

} // namespace Quenmoor
