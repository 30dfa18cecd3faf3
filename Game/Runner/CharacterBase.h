#pragma once
// CharacterBase: what the two characters on the track (the runner and the
// chaser) share: their transform, model, legacy animation and renderers, with
// showing, hiding, material swaps, tints and clip replacement. The last eight
// fields are the character's place on the track; the base declares them and
// leaves them to the subclasses.
#include "Game/Settings/Behaviours/GameBehaviour.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Animation;
class AnimationClip;
class GameObject;
class Material;
class Renderer;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class QMGameRunner;
class TrackManager;
class TrackPiece;

// A clip to put on a character, under its own name when name is null or
// empty.
class ClipEntry final : public System::Object
{
    ZELKOR_CLASS(ClipEntry, System::Object)

    System::String* ResolvedName();

    zelkor::EngineRef<OrvexEngine::AnimationClip> clip;
    System::String* name;
};

// The component a model's tint material sits on.
class ModelTint : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ModelTint, OrvexEngine::ZelkorBehaviour)

    zelkor::EngineRef<OrvexEngine::Material> material;
};

class CharacterBase : public GameBehaviour
{
    ZELKOR_CLASS(CharacterBase, GameBehaviour)

    using ClipEntryList = System::Collections::Generic::List<ClipEntry*>;

    // The device tint mode under which SetModelTint acts.
    static constexpr int32_t kTintModeMaterial = 2;

    void Ctor();
    void Awake();
    // The wake-up step subclasses run first from their own Awake.
    void WakeUp();

    OrvexEngine::Transform* GetTransform() { return characterTransform.Get(); }
    OrvexEngine::Animation* GetAnimation() { return characterAnimation.Get(); }
    bool IsAlternateMaterial() { return useAlternateMaterial; }

    void SetActive(bool on);
    virtual void SetVisible(bool on);
    void SetMaterial(OrvexEngine::Renderer* renderer, bool useAlternate, OrvexEngine::Material* defaultMaterial,
                     OrvexEngine::Material* preferredMaterial, OrvexEngine::Material* alternateMaterial,
                     bool forceDefault);
    static void SetModelTint(OrvexEngine::GameObject* gameObject, OrvexEngine::Color colour);
    void ReplaceClips(ClipEntryList* entries);
    void RestoreClips(ClipEntryList* entries, OrvexEngine::GameObject* source);
    void Remove();

    // Hooks for the subclasses.
    virtual void OnActiveChanged(bool) {}
    virtual void OnClipsChanged() {}
    virtual void OnGamePaused() {}
    virtual void OnGameResumed() {}
    virtual void OnRunStarted() {}
    // The model's set-up from the selected character.
    virtual void SetUpModel() {}

    zelkor::EngineRef<OrvexEngine::Transform> characterTransform;
    zelkor::EngineRef<OrvexEngine::GameObject> model;
    zelkor::EngineRef<OrvexEngine::Animation> characterAnimation;
    zelkor::EngineRef<OrvexEngine::Transform> modelTransform;
    zelkor::EngineRef<OrvexEngine::Renderer> mainRenderer;
    System::Array<OrvexEngine::Renderer*>* renderers;
    bool useAlternateMaterial;
    zelkor::EngineRef<QMGameRunner> gameController;
    zelkor::EngineRef<TrackManager> trackManager;
    zelkor::EngineRef<TrackPiece> currentPiece;
    int32_t pathIndex;
    float pieceDistance;
    OrvexEngine::Vector3 pathPoint;
    OrvexEngine::Vector3 pathDirection;
    float advanceResult;
};

} // namespace Quenmoor
