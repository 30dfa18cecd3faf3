// TrackPiece: showing and hiding a piece as the camera approaches, the
// switch between fade and opaque materials, and the distance triggers.
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/PieceDefinition.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/TrackEffects.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/TrackPiece.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Mathf.h"

namespace Quenmoor
{

using Dravik::DravikLog;
using OrvexEngine::GameObject;
using OrvexEngine::Renderer;
using OrvexEngine::Vector3;
using System::String;

namespace
{

// Values of VisibilityState and ExtrasState. The coin and pick-up placement compares
// VisibilityState with a plain 1, so kShown must keep that value.
constexpr int32_t kShown = 1;
constexpr int32_t kHidden = 2;
// Values of MaterialState, which share numbers with the pair above but have nothing to do with it.
constexpr int32_t kOpaque = 1;
constexpr int32_t kFade = 2;
// A piece after one of this category takes its zone's fade amount.
constexpr int32_t kZoneChangeCategory = 7;

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// Gives log messages a printable name even for a dead object.
String* NameOf(OrvexEngine::Object* object)
{
    return Alive(object) ? object->get_name() : ZSTR("null");
}

// The one test of whether a trigger speaks for the region's fade itself.
bool IsFadeTrigger(DistanceTrigger* trigger)
{
    return zelkor::As<RegionFadeTrigger>(trigger) != nullptr;
}

} // namespace

// Fills the table that maps a renderer's hash code to its fade and opaque materials.
// ApplyVisibility and UpdateMaterials look pairs up by the same key, and a renderer without an
// entry keeps its material.
void TrackPiece::BuildFadeMaterials()
{
    if (!Layout || !Layout->Renderers)
        return;
    if (!FadeMaterials)
        FadeMaterials = FadeMaterialTable::New();
    TrackManager* manager = RegionManager::GetTrackManager();
    for (int32_t i = 0; i < Layout->Renderers->get_Count(); ++i)
    {
        Renderer* renderer = (*Layout->Renderers)[i].Get();
        if (!Alive(renderer))
        {
            DravikLog::LogError(RegionManager::LogTag(), ZSTR("{0} lists a missing renderer at {1}"),
                                NameOf(get_gameObject()), i);
            continue;
        }
        // Without a manager no pair can be found, but the loop goes on so that missing renderers
        // are still logged.
        if (!Alive(manager))
            continue;
        System::Array<OrvexEngine::Material*>* materials = renderer->get_sharedMaterials();
        const int32_t count = materials ? materials->get_Length() : 0;
        // A pair holds one fade and one opaque material, and the swap sets a single one, so a
        // renderer with several cannot take part.
        if (count > 1)
        {
            DravikLog::LogError(RegionManager::LogTag(),
                                ZSTR("Renderer {0} of {1} has {2} materials; it does not fade"), NameOf(renderer),
                                NameOf(get_gameObject()), count);
            continue;
        }
        if (count != 1)
            continue;
        FadeMaterialPair* pair = nullptr;
        // The key test lets this method run again on the same piece: Add on a key already present
        // would fail.
        if (manager->FindFadeEntry(renderer, pair) && !FadeMaterials->ContainsKey(renderer->GetHashCode()))
            FadeMaterials->Add(renderer->GetHashCode(), pair);
    }
}

void TrackPiece::SetGroupActive(GameObjectRefList* list, bool active)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (GameObject* object = (*list)[i].Get(); Alive(object))
            object->SetActive(active);
}

// Switches live entries on and off in turn, beginning with active. Dead entries do not use up a
// turn: live, dead, live, live with true gives on, off, on.
void TrackPiece::SetGroupAlternating(GameObjectRefList* list, bool active)
{
    if (!list)
        return;
    bool next = active;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        GameObject* object = (*list)[i].Get();
        if (!Alive(object))
            continue;
        object->SetActive(next);
        next = !next;
    }
}

// Brings the placed props, renderers, game object, extras and quality groups into line with one
// visible flag, and resets the triggers on showing. Both states are stored at the end, so a
// repeated call with the same result returns early.
void TrackPiece::ApplyVisibility(bool visible)
{
    TrackManager* owner = Owner.Get();
    // The extras need a visible piece as well as the flag source's yes; an unset source counts as
    // no. A changed answer alone makes the whole method run again on a piece already shown.
    const bool decorations = visible && owner && owner->RunnerFlagSource && owner->RunnerFlagSource->Invoke();
    const int32_t wanted = visible ? kShown : kHidden;
    const int32_t extras = decorations ? kShown : kHidden;
    if (VisibilityState == wanted && ExtrasState == extras)
        return;
    for (int32_t i = 0; i < PlacedObjects->get_Count(); ++i)
        if (TrackObject* placed = (*PlacedObjects)[i].Get(); Alive(placed))
            placed->SetVisible(visible);
    if (Layout && Layout->Renderers && Layout->Renderers->get_Count() > 0 && FadeMaterials)
    {
        // A piece is shown with its fade materials, and recording that here lets UpdateMaterials
        // notice when opaque ones are wanted. On hiding, no material is swapped, as the next
        // showing sets the fade one anyway.
        MaterialState = kFade;
        for (int32_t i = 0; i < Layout->Renderers->get_Count(); ++i)
        {
            Renderer* renderer = (*Layout->Renderers)[i].Get();
            if (!Alive(renderer))
                continue;
            if (visible)
            {
                FadeMaterialPair* pair = nullptr;
                if (FadeMaterials->TryGetValue(renderer->GetHashCode(), pair) && pair)
                    renderer->set_sharedMaterial(pair->Fade.Get());
            }
            // Renderers without a fade pair are switched too, so those with several materials
            // still show and hide with the piece.
            renderer->set_enabled(visible);
        }
    }
    get_gameObject()->SetActive(visible);
    if (visible && Layout)
    {
        SetGroupActive(Layout->ExtrasA, decorations);
        SetGroupActive(Layout->ExtrasB, decorations);
        // Levels 0 and 1 turn both groups off, 2 turns on the low one, and 3 turns on both. Any
        // other level leaves the groups as they are.
        switch (static_cast<int32_t>(DeviceSettings::GetWorldDetailLevel()))
        {
        case 0:
        case 1:
            SetGroupActive(Layout->QualityGroupLow, false);
            SetGroupActive(Layout->QualityGroupHigh, false);
            break;
        case 2:
            SetGroupActive(Layout->QualityGroupLow, true);
            SetGroupActive(Layout->QualityGroupHigh, false);
            break;
        case 3:
            SetGroupActive(Layout->QualityGroupLow, true);
            SetGroupActive(Layout->QualityGroupHigh, true);
            break;
        default:
            break;
        }
        if (owner && owner->UseRunnerDistanceForEvents && Layout->Triggers && Layout->Triggers->get_Count() > 0)
        {
            TrackPiece* previous = Previous.Get();
            // The distance builds on the previous piece, which must have its own value first. With
            // the previous piece at -20 and 50 long, this one gets 30, and a trigger with offset
            // 10 then has 20 remaining.
            RunnerDistance = Alive(previous) ? previous->RunnerDistance + previous->GetPathLength(0) : 0.0f;
            for (int32_t i = 0; i < Layout->Triggers->get_Count(); ++i)
                if (DistanceTrigger* trigger = (*Layout->Triggers)[i].Get(); Alive(trigger))
                {
                    trigger->Remaining = RunnerDistance - trigger->Offset;
                    trigger->Reached = false;
                }
        }
    }
    VisibilityState = wanted;
    ExtrasState = extras;
}

// Decides whether this piece shows, applies it, then does the same for the pieces after it. The
// argument show is the previous piece's result, forkCount grows with forks and same-side turns,
// side is the last branch or turn direction, and hideAll hides this piece and those beyond it.
void TrackPiece::RefreshVisibility(bool show, bool fromRoot, int32_t forkCount, int32_t side, bool hideAll,
                                   int32_t depth)
{
    TrackManager* owner = Owner.Get();
    if (!Alive(owner))
        return;
    bool visible = false;
    bool childHide = false;
    int32_t childCount = forkCount;
    int32_t childSide = side;
    if (hideAll)
    {
        // The walk goes on although the result is known, because the later pieces must be hidden
        // one by one.
        childHide = true;
    }
    else if (fromRoot)
    {
        // The root takes the caller's word, with no distance test, and hands its fork count on
        // unchanged.
        visible = show;
    }
    else
    {
        WorldPath* path = GetFirstWorldPath();
        // Measures to the start of the piece's path, whereas UpdateMaterials measures to its end.
        // A piece without points uses its transform.
        ReferencePoint = path && path->Points->get_Count() > 0 ? (*path->Points)[0] : get_transform()->get_position();
        CameraPoint = owner->PositionSource ? owner->PositionSource->Invoke() : Vector3(0, 0, 0);
        CameraOffset = CameraPoint - ReferencePoint;
        // Compares squares, which saves a root. A piece beyond the limit is hidden together with
        // the ones after it.
        if (CameraOffset.get_sqrMagnitude() > owner->FadeStartDistanceSq)
        {
            childHide = true;
        }
        else if (show)
        {
            const int32_t next = forkCount + 1;
            TrackPiece* previous = Previous.Get();
            PieceDefinition* before = Alive(previous) ? previous->Definition : nullptr;
            const bool inherited =
                Definition && Definition->HasVisibilityFlag() && before && before->HasVisibilityFlag();
            int32_t count = forkCount;
            // A first fork raises the count from 0 to 1 and its branches may show. A second one
            // makes it 2, so that fork still shows but the pieces after it do not.
            if (Definition && Definition->IsFork())
                count = next;
            else if (Definition && (Definition->IsTurn() || (inherited && depth > 3)))
            {
                if (Definition->TurnA || Definition->VisibilityFlagA)
                {
                    // A turn towards the same side as before adds to the count; one to the other
                    // side sets it back to 1. With count 1 and side 1, another turn of this kind
                    // gives 2 and hides what follows, while coming from side 0 gives 1.
                    count = side == 1 ? next : 1;
                    childSide = 1;
                }
                else
                {
                    // Mirror of the case above: here side 0 is the same side, and any other value
                    // resets the count.
                    count = side != 0 ? 1 : next;
                    childSide = 0;
                }
            }
            childCount = count;
            childHide = count > 1;
            visible = true;
        }
        else
        {
            childHide = forkCount > 1;
        }
    }
    // Only a piece that shows may set the region's fade amount. It does so right after a zone
    // change piece, unless it has a fade trigger to do that itself, or when it shares its zone
    // with the current piece.
    if (visible)
    {
        TrackPiece* previous = Previous.Get();
        bool hasFadeTrigger = false;
        if (Layout && Layout->Triggers)
            for (int32_t i = 0; i < Layout->Triggers->get_Count() && !hasFadeTrigger; ++i)
                hasFadeTrigger = IsFadeTrigger((*Layout->Triggers)[i].Get());
        const bool afterZoneChange = Alive(previous) && previous->Definition &&
                                     previous->Definition->Category == kZoneChangeCategory && !hasFadeTrigger;
        TrackPiece* current = owner->GetCurrentPiece();
        const bool sameZoneAsCurrent = Alive(current) && current->Definition && current->GetZoneId() == GetZoneId();
        if (afterZoneChange || sameZoneAsCurrent)
            if (ZoneRecord* zone = owner->FindZone(GetZoneId()); Alive(zone))
                owner->SetRegionFadeAmount(zone->FadeAmount);
    }
    // Must come before the loop below, since the next pieces read this one's RunnerDistance when
    // they set up their triggers.
    ApplyVisibility(visible);
    const bool fork = Definition && Definition->IsFork();
    for (int32_t i = 0; i < NextPieces->get_Count(); ++i)
    {
        TrackPiece* next = (*NextPieces)[i].Get();
        if (!Alive(next))
            continue;
        // After a fork the first branch gets side 1 and the others side 0; elsewhere the side
        // worked out above is passed on.
        const int32_t nextSide = fork ? (i == 0 ? 1 : 0) : childSide;
        next->RefreshVisibility(visible, false, childCount, nextSide, childHide, depth + 1);
    }
}

// Counts down the runner's distance and swaps between fade and opaque materials when the camera's
// distance to the end of the piece crosses the switch limit.
void TrackPiece::UpdateMaterials()
{
    TrackManager* owner = Owner.Get();
    if (!Alive(owner))
        return;
    // Does not count while time stands still. With UseRunnerDistanceForEvents on, this is skipped
    // and ApplyVisibility sets the distance instead.
    if (!owner->UseRunnerDistanceForEvents && OrvexEngine::Time::get_deltaTime() > 0.0f && owner->RunnerAdvanceSource)
        RunnerDistance -= owner->RunnerAdvanceSource->Invoke();
    // Pieces at least as long as the fade distance keep the materials they have. The test follows
    // the countdown so that their RunnerDistance still moves.
    if (GetPathLength(0) >= owner->FadeStartDistance)
        return;
    int32_t wanted = kOpaque;
    TrackPiece* runnerPiece = owner->RunnerPieceSource ? owner->RunnerPieceSource->Invoke() : nullptr;
    // The piece under the runner is opaque whatever the camera's distance.
    if (runnerPiece != this)
    {
        WorldPath* path = GetFirstWorldPath();
        ReferencePoint = path && path->Points->get_Count() > 1 ? (*path->Points)[path->Points->get_Count() - 1]
                                                               : get_transform()->get_position();
        CameraPoint = owner->PositionSource ? owner->PositionSource->Invoke() : Vector3(0, 0, 0);
        CameraOffset = CameraPoint - ReferencePoint;
        RegionRecord* region = owner->GetRegion();
        const float opaque = Alive(region) ? region->OpaqueSwitchDistance : RegionRecord::kDefaultOpaqueSwitchDistance;
        // The limit itself counts as fade: with a switch distance of 10, a squared offset of 100
        // gives fade and 99 gives opaque.
        wanted = CameraOffset.get_sqrMagnitude() >= opaque * opaque ? kFade : kOpaque;
    }
    // Renderers are touched only on a change. When there is nothing to swap, MaterialState keeps
    // its old value, so it does not claim a swap that was not made.
    if (wanted == MaterialState || !Layout || !Layout->Renderers || Layout->Renderers->get_Count() == 0 ||
        !FadeMaterials)
        return;
    MaterialState = wanted;
    for (int32_t i = 0; i < Layout->Renderers->get_Count(); ++i)
    {
        Renderer* renderer = (*Layout->Renderers)[i].Get();
        FadeMaterialPair* pair = nullptr;
        if (!Alive(renderer) || !FadeMaterials->TryGetValue(renderer->GetHashCode(), pair) || !pair)
            continue;
        renderer->set_sharedMaterial(wanted == kFade ? pair->Fade.Get() : pair->Opaque.Get());
    }
}

// Hands the present RunnerDistance to the triggers that are not cancelled. To include this frame's
// countdown, UpdateMaterials has to run first.
void TrackPiece::UpdateTriggers(float a, float b)
{
    if (!Layout || !Layout->Triggers)
        return;
    for (int32_t i = 0; i < Layout->Triggers->get_Count(); ++i)
    {
        DistanceTrigger* trigger = (*Layout->Triggers)[i].Get();
        if (Alive(trigger) && !trigger->IsCancelled())
            trigger->UpdateDistance(RunnerDistance, a, b, TriggerDirection);
    }
}

namespace
{
// Finds the effect on the same game object as the given component, searching this piece's children
// with inactive ones included. A component from outside the piece gives null, and the callers then
// play nothing.
AnimatedTrackObject* FindLayoutEffect(TrackPiece* piece, OrvexEngine::Component* object)
{
    if (!Alive(object))
        return nullptr;
    System::Array<AnimatedTrackObject*>* effects =
        piece->get_gameObject()->GetComponentsInChildren<AnimatedTrackObject>(true);
    for (int32_t i = 0; effects && i < effects->get_Length(); ++i)
        if (AnimatedTrackObject* effect = (*effects)[i];
            Alive(effect) && effect->get_gameObject() == object->get_gameObject())
            return effect;
    return nullptr;
}
} // namespace

void TrackPiece::PlayLayoutEffect(OrvexEngine::Component* object, float speed)
{
    if (AnimatedTrackObject* effect = FindLayoutEffect(this, object))
        effect->Play(LayoutEffectSpeed(speed));
}

void TrackPiece::PlayLayoutEffect(OrvexEngine::Component* object)
{
    if (AnimatedTrackObject* effect = FindLayoutEffect(this, object))
        effect->Play(1.0f);
}

// Blends from 1 towards 2, using the speed as the blend factor: 0 gives 1, 0.5 gives 1.5 and 1
// gives 2. Above 1 the target becomes twice the speed.
float TrackPiece::LayoutEffectSpeed(float speed)
{
    return OrvexEngine::Mathf::Lerp(1.0f, speed > 1.0f ? 2.0f * speed : 2.0f, speed);
}

bool TrackPiece::IsMarkerObject(OrvexEngine::Object* object)
{
    // The life test comes first, so a destroyed marker does not count as one.
    return Alive(object) && zelkor::As<TrackMarker>(object) != nullptr;
}

} // namespace Quenmoor
