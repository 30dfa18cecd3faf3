/*
 * Gives the track characters their shared handling of visibility, materials, tints and animation
 * clips. WakeUp caches the transform and the renderers that SetVisible later switches, while the
 * model, animation and main renderer are used here but not assigned. ReplaceClips and RestoreClips
 * are a pair: both find clips by the entry's resolved name, and both end by telling the subclass
 * through OnClipsChanged. References that may be missing are tested first; required ones raise the
 * null reference failure.
 */
#include "Game/Runner/CharacterBase.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Pooling/ObjectRelease.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ClipEntry, "", "ClipEntry", "Game")
{
    using Quenmoor::ClipEntry;
    b.Sealed();
    // A zone's runner clips come from content.
    b.Serializable();
    ZELKOR_FIELD(clip, Public);
    ZELKOR_FIELD(name, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ModelTint, "", "ModelTint", "Game")
{
    using Quenmoor::ModelTint;
    ZELKOR_FIELD(material, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterBase, "", "CharacterBase", "Game")
{
    using Quenmoor::CharacterBase;
    // The fields registered here are runtime state, so none of them is serialized.
    ZELKOR_FIELD(characterTransform, Public).NotSerialized();
    ZELKOR_FIELD(model, Public).NotSerialized();
    ZELKOR_FIELD(characterAnimation, Public).NotSerialized();
    ZELKOR_FIELD(modelTransform, Public).NotSerialized();
    ZELKOR_FIELD(mainRenderer, Public).NotSerialized();
    ZELKOR_FIELD(renderers, Public).NotSerialized();
    ZELKOR_FIELD(useAlternateMaterial, Public).NotSerialized();
    ZELKOR_FIELD(gameController, Public).NotSerialized();
    ZELKOR_FIELD(trackManager, Public).NotSerialized();
    ZELKOR_FIELD(currentPiece, Public).NotSerialized();
    ZELKOR_FIELD(pathIndex, Public).NotSerialized();
    ZELKOR_FIELD(pieceDistance, Public).NotSerialized();
    ZELKOR_FIELD(pathPoint, Public).NotSerialized();
    ZELKOR_FIELD(pathDirection, Public).NotSerialized();
    ZELKOR_FIELD(advanceResult, Public).NotSerialized();
    ZELKOR_METHOD(GetTransform);
    ZELKOR_METHOD(GetAnimation);
    ZELKOR_METHOD(IsAlternateMaterial);
    ZELKOR_METHOD(SetActive);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(SetMaterial);
    ZELKOR_METHOD(SetModelTint);
    ZELKOR_METHOD(ReplaceClips);
    ZELKOR_METHOD(RestoreClips);
    ZELKOR_METHOD(Remove);
}

namespace Quenmoor
{

namespace
{

// The tolerant counterpart of Live: a null or destroyed object gives false instead of a failure,
// which lets SetMaterial fall back to another material.
bool Alive(OrvexEngine::Object* object)
{
    return zelkor::EngineRef<OrvexEngine::Object>(object).IsAlive();
}

// An engine object that must be there: null or destroyed raises the null
// reference failure.
template <class T> T* Live(T* object)
{
    return zelkor::EngineRef<T>(object).operator->();
}

} // namespace

// The clip is needed only when no name was given. ReplaceClips and RestoreClips both go through
// here, so a clip added under a name is removed under the same one.
System::String* ClipEntry::ResolvedName()
{
    if (name && name->get_Length() > 0)
        return name;
    return clip->get_name();
}

void CharacterBase::Ctor()
{
    GameBehaviour::Ctor();
    pathIndex = 0;
    pieceDistance = 0.0f;
    advanceResult = 0.0f;
}

void CharacterBase::Awake()
{
    WakeUp();
}

void CharacterBase::WakeUp()
{
    characterTransform = get_transform();
    // SetVisible walks this array as it was filled here; a renderer added to the model later is
    // not in it until the array is filled again.
    renderers = GetComponentsInChildrenIncludeInactive<OrvexEngine::Renderer>(false);
}

void CharacterBase::SetActive(bool on)
{
    // The hook runs before the component's enabled state changes, so an override still sees the
    // old state. The game object itself stays active either way.
    OnActiveChanged(on);
    set_enabled(on);
}

void CharacterBase::SetVisible(bool on)
{
    // The main renderer is optional, but the entries of the array are not: a destroyed one raises
    // the failure and leaves those after it unswitched.
    if (mainRenderer)
        mainRenderer->set_enabled(on);
    if (!renderers)
        return;
    for (int32_t i = 0; i < renderers->get_Length(); ++i)
        Live((*renderers)[i])->set_enabled(on);
}

void CharacterBase::SetMaterial(OrvexEngine::Renderer* renderer, bool useAlternate,
                                OrvexEngine::Material* defaultMaterial, OrvexEngine::Material* preferredMaterial,
                                OrvexEngine::Material* alternateMaterial, bool forceDefault)
{
    // Records what was asked for, not what was applied: it is true even if the alternate material
    // turns out to be missing.
    useAlternateMaterial = useAlternate;
    OrvexEngine::Material* chosen = preferredMaterial;
    // The default stands in when it is forced or when the preferred material is gone. If the
    // default is gone too, the renderer keeps the material it has.
    if (forceDefault || !Alive(chosen))
        chosen = defaultMaterial;
    if (!Alive(chosen))
        return;
    // Applied last, so a live alternate wins even over forceDefault.
    if (useAlternate && Alive(alternateMaterial))
        chosen = alternateMaterial;
    // Assigning the shared material avoids making a separate copy for this renderer.
    Live(renderer)->set_sharedMaterial(chosen);
}

void CharacterBase::SetModelTint(OrvexEngine::GameObject* gameObject, OrvexEngine::Color colour)
{
    if (DeviceSettings::tintMode != kTintModeMaterial)
        return;
    auto* tints = Live(gameObject)->GetComponentsInChildren<ModelTint>(false);
    if (!tints || tints->get_Length() == 0)
        return;
    // Only the first tint component found is used. The colour is set on the material itself, so
    // whatever else uses that material changes with it.
    ModelTint* tint = (*tints)[0];
    if (tint->material)
        tint->material->set_color(colour);
}

void CharacterBase::ReplaceClips(ClipEntryList* entries)
{
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    for (ClipEntry* entry : *zelkor::NotNull(entries))
    {
        System::String* clipName = zelkor::NotNull(entry)->ResolvedName();
        // A clip already under this name is removed first, so the name stands for the new clip
        // alone. If two entries share a name, the later one wins; clips with other names stay.
        if (animation->GetClip(clipName))
            animation->RemoveClip(clipName);
        animation->AddClip(entry->clip.Get(), clipName);
    }
    OnClipsChanged();
}

// Undoes ReplaceClips when given the same entries, taking the originals from the first animation
// found under source. A name that source does not have is just removed, as are all the listed
// names when source has no animation.
void CharacterBase::RestoreClips(ClipEntryList* entries, OrvexEngine::GameObject* source)
{
    OrvexEngine::Animation* animation = Live(characterAnimation.Get());
    auto* sources = Live(source)->GetComponentsInChildren<OrvexEngine::Animation>(true);
    OrvexEngine::Animation* original = sources && sources->get_Length() > 0 ? (*sources)[0] : nullptr;
    for (ClipEntry* entry : *zelkor::NotNull(entries))
    {
        System::String* clipName = zelkor::NotNull(entry)->ResolvedName();
        animation->RemoveClip(clipName);
        if (!original)
            continue;
        if (OrvexEngine::AnimationClip* clip = original->GetClip(clipName))
            animation->AddClip(clip, clipName);
    }
    // Called once after the whole list, so a subclass refreshing what it holds of the clips sees
    // the finished set.
    OnClipsChanged();
}

void CharacterBase::Remove()
{
    // The hook comes first, while the game object has not yet been released.
    OnRemoveHook();
    Dravik::ObjectRelease::Release(get_gameObject());
}

} // namespace Quenmoor
