#include "Game/Settings/Characters/CharacterRig.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Quaternion.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationClipEntry, "", "AnimationClipEntry", "Game")
{
    using Quenmoor::AnimationClipEntry;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(clipName, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationClipTable, "", "AnimationClipTable", "Game")
{
    using Quenmoor::AnimationClipTable;
    ZELKOR_FIELD(clips, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CharacterRig, "", "CharacterRig", "Game")
{
    using Quenmoor::CharacterRig;
    ZELKOR_FIELD(pivotNameA, Public);
    ZELKOR_FIELD(pivotNameB, Public);
    ZELKOR_FIELD(turnAround, Public);
    ZELKOR_FIELD(renderers, Public).NotSerialized();
    ZELKOR_FIELD(model, Public).NotSerialized();
    ZELKOR_FIELD(pivotOffsetA, Public).NotSerialized();
    ZELKOR_FIELD(pivotOffsetB, Public).NotSerialized();
    ZELKOR_FIELD(pivotsMeasured, Public).NotSerialized();
    ZELKOR_FIELD(animation, Public).NotSerialized();
    ZELKOR_FIELD(clipTable, Public).NotSerialized();
    ZELKOR_FIELD(leanRoot, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(FindAnimation);
    ZELKOR_METHOD(GetLeanRoot);
    ZELKOR_METHOD(AttachTo);
    ZELKOR_METHOD(Detach);
    ZELKOR_METHOD(SetVisible);
    ZELKOR_METHOD(IsActive);
    ZELKOR_METHOD(ClipNameFor);
    ZELKOR_METHOD(PlayKind);
    ZELKOR_METHOD(PlayClip);
    ZELKOR_METHOD(ApplyQualityTo);
}

namespace Quenmoor
{

using OrvexEngine::Animation;
using OrvexEngine::PlayMode;
using OrvexEngine::Quaternion;
using OrvexEngine::QueueMode;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;
using System::String;

String* CharacterRig::LogTag()
{
    return ZSTR("CharacterRig");
}

void AnimationClipTable::Ctor()
{
    ZelkorBehaviour::Ctor();
    clips = System::Collections::Generic::List<AnimationClipEntry*>::New();
}

void CharacterRig::Ctor()
{
    ZelkorBehaviour::Ctor();
    pivotNameA = String::Empty();
    pivotNameB = String::Empty();
}

void CharacterRig::Awake()
{
    renderers = GetComponentsInChildrenActiveOnly<OrvexEngine::Renderer>();
    model = get_transform();
    FindAnimation();
    if (!leanRoot)
        leanRoot = get_transform();
}

void CharacterRig::FindAnimation()
{
    clipTable = GetComponent<AnimationClipTable>();
    if (!clipTable)
        return;
    auto* clips = clipTable->clips;
    if (!clips || clips->get_Count() == 0 || !(*clips)[0])
        return;
    String* first = (*clips)[0]->clipName;
    if (String::IsNullOrEmpty(first))
        return;
    System::Array<Animation*>* found = GetComponentsInChildrenIncludeInactive<Animation>(true);
    for (int32_t i = 0; found && i < found->get_Length(); ++i)
    {
        zelkor::EngineRef<Animation> candidate((*found)[i]);
        if (candidate && candidate->GetState(first))
        {
            animation = candidate;
            return;
        }
    }
}

void CharacterRig::AttachTo(Transform* parent)
{
    Transform* t = model.operator->();
    if (!parent)
    {
        t->SetParent(nullptr);
        return;
    }
    t->SetParent(parent);
    t->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
    t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    t->set_localRotation(Quaternion::get_identity());
    if (turnAround != 0.0f)
        t->set_localRotation(Quaternion(0.0f, turnAround, 0.0f, 0.0f));
    if (pivotsMeasured)
        return;
    const Vector3 root = t->get_root()->get_position();
    OrvexEngine::GameObject* self = get_gameObject();
    if (OrvexEngine::GameObject* a = Dravik::GameObjectUtil::FindChildRecursive(pivotNameA, self))
        pivotOffsetA = root - a->get_transform()->get_position();
    OrvexEngine::GameObject* b = Dravik::GameObjectUtil::FindChildRecursive(pivotNameB, self);
    if (b)
        pivotOffsetB = root - b->get_transform()->get_position();
    pivotsMeasured = true;
}

void CharacterRig::Detach()
{
    model->SetParent(nullptr);
}

void CharacterRig::SetModelPosition(const Vector3& position)
{
    model->set_position(position);
}

void CharacterRig::Lean(Transform* t, float target, float& current)
{
    if (target == current)
        return;
    zelkor::NotNull(t);
    const float delta = target - current;
    const Vector3 root = t->get_root()->get_position();
    Vector3 pivot;
    const bool sideA = target < kPivotALean;
    const bool wasSideA = current < kPivotALean;
    if (sideA != wasSideA)
    {
        // Changing side: upright first, then tilt about the other point.
        t->set_localRotation(Quaternion::get_identity());
        t->set_position(root);
    }
    pivot = root - (sideA ? pivotOffsetA : pivotOffsetB);
    t->RotateAround(pivot, t->get_forward(), delta * kLeanDegrees);
    current = target;
}

void CharacterRig::LerpTint(OrvexEngine::Color colour, float t)
{
    System::Array<OrvexEngine::Renderer*>* list = zelkor::NotNull(renderers);
    for (int32_t i = 0; i < list->get_Length(); ++i)
    {
        OrvexEngine::Material* material = zelkor::NotNull((*list)[i])->get_material();
        zelkor::NotNull(material)->set_color(OrvexEngine::Color::Lerp(material->get_color(), colour, t));
    }
}

void CharacterRig::SetVisible(bool visible)
{
    Dravik::GameObjectUtil::SetActive(get_gameObject(), visible);
}

String* CharacterRig::ClipNameFor(int32_t kind)
{
    if (!clipTable || !clipTable->clips)
        return nullptr;
    auto* clips = clipTable->clips;
    for (int32_t i = 0; i < clips->get_Count(); ++i)
    {
        AnimationClipEntry* entry = (*clips)[i];
        if (entry && entry->kind == kind)
            return entry->clipName;
    }
    return nullptr;
}

bool CharacterRig::HasAnimation()
{
    if (animation)
        return true;
    Dravik::DravikLog::LogError(LogTag(), ZSTR("{0} has no animation to play"), get_gameObject()->get_name());
    return false;
}

void CharacterRig::Replay(String* name)
{
    if (animation->IsPlaying(name))
        animation->Rewind(name);
    animation->Play(name, PlayMode::StopAll);
}

void CharacterRig::PlayKind(int32_t kind, bool queued, bool crossFade, float fadeLength)
{
    if (!HasAnimation())
        return;
    String* name = ClipNameFor(kind);
    if (String::IsNullOrEmpty(name))
        return;
    if (queued)
    {
        if (crossFade)
            animation->CrossFadeQueued(name, fadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
        else
            animation->PlayQueued(name, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
    }
    else if (crossFade)
    {
        animation->CrossFade(name, fadeLength, PlayMode::StopAll);
    }
    else
    {
        Replay(name);
    }
}

void CharacterRig::PlayClip(AnimationClipEntry* entry)
{
    if (!HasAnimation())
        return;
    if (!entry || String::IsNullOrEmpty(entry->clipName))
        return;
    Replay(entry->clipName);
}

void CharacterRig::ApplyQualityTo()
{
    if (QualityMaterialSwitcher* switcher = GetComponent<QualityMaterialSwitcher>())
        switcher->ApplyQualityTo(false);
}

} // namespace Quenmoor
