#pragma once
// CharacterRig: the runner's model. The runner attaches it to its mount,
// leans it about one of two contact points (pivot A for leans below -0.1,
// pivot B otherwise, 22 degrees a unit, upright again when the side
// changes), tints its materials, shows or hides it and plays its clips by
// kind through the clip table beside it.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

// A clip name for an animation kind (the runner's animation slot).
class AnimationClipEntry final : public System::Object
{
    ZELKOR_CLASS(AnimationClipEntry, System::Object)

    int32_t kind;
    System::String* clipName;
};

class AnimationClipTable : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AnimationClipTable, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::Collections::Generic::List<AnimationClipEntry*>* clips;
};

class CharacterRig : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CharacterRig, OrvexEngine::ZelkorBehaviour)

    static constexpr float kLeanDegrees = -22.0f;
    // Leans below this use pivot A.
    static constexpr float kPivotALean = -0.1f;

    static System::String* LogTag();

    void Ctor();
    void Awake();
    void FindAnimation();
    OrvexEngine::Transform* GetLeanRoot() { return leanRoot.Get(); }
    void AttachTo(OrvexEngine::Transform* parent);
    void Detach();
    void SetModelPosition(const OrvexEngine::Vector3& position);
    void Lean(OrvexEngine::Transform* t, float target, float& current);
    void LerpTint(OrvexEngine::Color colour, float t);
    void SetVisible(bool visible);
    bool IsActive() { return get_isActiveAndEnabled(); }
    // Null for a kind the table does not name.
    System::String* ClipNameFor(int32_t kind);
    void PlayKind(int32_t kind, bool queued, bool crossFade, float fadeLength);
    void PlayClip(AnimationClipEntry* entry);
    void ApplyQualityTo();

    System::String* pivotNameA;
    System::String* pivotNameB;
    float turnAround;
    System::Array<OrvexEngine::Renderer*>* renderers;
    zelkor::EngineRef<OrvexEngine::Transform> model;
    OrvexEngine::Vector3 pivotOffsetA;
    OrvexEngine::Vector3 pivotOffsetB;
    bool pivotsMeasured;
    zelkor::EngineRef<OrvexEngine::Animation> animation;
    zelkor::EngineRef<AnimationClipTable> clipTable;
    zelkor::EngineRef<OrvexEngine::Transform> leanRoot;

private:
    // An error line without an animation; false then.
    bool HasAnimation();
    void Replay(System::String* name);
};

} // namespace Quenmoor
