/*
 * Merges the curve bindings of several clips into one animation set, binds that set to a transform
 * hierarchy or to an avatar's skeleton, and writes evaluated values back to the scene. Control
 * runs from CreateAnimationSetBindings to one of the two controller generators, then to the Write
 * functions each time values are applied. Bindings carry no value index of their own: a transform
 * binding's place in its value list is the number of earlier bindings of the same type, so several
 * loops repeat the same count and must keep the same order. The blocks register their own address
 * for destruction events on their targets, so they must stay where they are until their Destroy
 * function has unregistered them. Blocks and their arrays come from a caller's allocator and go
 * back through the matching Destroy function.
 */
#include "Runtime/Animation/AnimatorGenericBindings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>
#include <unordered_map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationValueConversions.h"
#include "Runtime/Animator/Runtime/AvatarRecords.h"
#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/Animator/Runtime/ValueBlending.h"
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectDefines.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/ObjectModel/Transforms/TransformMaths.h"

using animrt::Allocator;
using animrt::float4;
using animrt::ValueArray;

namespace animation
{
namespace
{
// Absolute tolerance for one component. The comparison is strict, so a difference of exactly this
// size still counts as equal.
constexpr float kConstantTolerance = 0.00001f;

// Borrows the name from the game object. A transform without one yields an empty string, which
// adds nothing to a path hash beyond the separator.
const char* TransformName(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

// Accepts null so that unresolved targets can be tested directly. The answer decides between the
// two kinds of transform write, see m_UsesSetters.
bool IsRectTransform(const Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDRectTransform);
}

// Relies on position, rotation and scale lying next to each other in the attribute enumeration. A
// Transform binding with another attribute is handled as a float or object property.
bool IsTransformBinding(const GenericBinding& b)
{
    return b.classID == kClassIDTransform && b.attribute >= kBindTransformPosition &&
           b.attribute <= kBindTransformScale;
}

// Number of consecutive curves a binding takes up in its clip, which is what the curve cursors
// advance by. A position, a rotation and a float in a row take 3 + 4 + 1 = 8 curves.
uint32_t BindingValueCount(const GenericBinding& b)
{
    if (IsTransformBinding(b))
        return b.attribute == kBindTransformRotation ? 4u : 3u;
    return 1u;
}

// Called with bound types and also with raw binding attributes, so the two enumerations have to
// number position, rotation and scale alike. Anything that is neither position nor rotation comes
// out as scale, hence callers filter the range first.
uint32_t ValueTypeOfTransform(uint32_t type)
{
    switch (type)
    {
    case kBoundPosition:
        return animrt::kPositionType;
    case kBoundRotation:
        return animrt::kQuaternionType;
    default:
        return animrt::kScaleType;
    }
}

// The i-th value of a list, null past its end or without storage.
const float4* ListValue(const animrt::OffsetPtr<float4>& list, uint32_t count, uint32_t i)
{
    return i < count && !list.IsNull() ? &list[i] : nullptr;
}

// An index beyond the list, or a list without storage, leaves the transform as it is. The setters
// flag picks the ordinary setters over the Deferred ones; GenerateControllerBindings raises it for
// the whole block once the root or one bound target is a RectTransform.
void WriteTransformValue(Transform& transform, uint32_t type, const ValueArray& values, uint32_t index, bool setters)
{
    switch (type)
    {
    case kBoundPosition:
        if (const float4* v = ListValue(values.m_PositionValues, values.m_PositionCount, index))
        {
            if (setters)
                transform.SetLocalPosition(ToVector3(*v));
            else
                transform.SetLocalPositionDeferred(ToVector3(*v));
        }
        break;
    case kBoundRotation:
        if (const float4* v = ListValue(values.m_QuaternionValues, values.m_QuaternionCount, index))
        {
            if (setters)
                transform.SetLocalRotation(ToQuaternion(*v));
            else
                transform.SetLocalRotationDeferred(ToQuaternion(*v));
        }
        break;
    case kBoundScale:
        if (const float4* v = ListValue(values.m_ScaleValues, values.m_ScaleCount, index))
        {
            if (setters)
                transform.SetLocalScale(ToVector3(*v));
            else
                transform.SetLocalScaleDeferred(ToVector3(*v));
        }
        break;
    default:
        break;
    }
}

// Listeners: a destroyed transform or target is nulled in every record.
void OnControllerTargetEvent(void* userData, Object* object, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyedEvent)
        return;
    // userData is the address Watch registered, so the block must still be alive whenever this
    // runs. DestroyControllerBindings unregisters before it frees anything for that reason.
    ControllerBindings& bindings = *static_cast<ControllerBindings*>(userData);
    for (uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
    {
        // The loop goes on after a match because one transform can own several records, for
        // example its position, rotation and scale.
        if (bindings.m_TransformBindings[i].m_Transform == object)
            bindings.m_TransformBindings[i].m_Transform = nullptr;
    }
    for (BoundValue* list : {bindings.m_FloatBindings, bindings.m_ObjectBindings})
    {
        // The count is chosen by comparing pointers. If both lists are null the comparison picks
        // the float count for both, and the null test in the loop keeps either from being read.
        const uint32_t count =
            list == bindings.m_FloatBindings ? bindings.m_FloatBindingCount : bindings.m_ObjectBindingCount;
        for (uint32_t i = 0; i < count && list != nullptr; ++i)
        {
            // The whole record is reset, not just its target, because the kind, field and handler
            // describe the object that is going away.
            if (list[i].m_TargetObject == object)
                list[i] = BoundValue();
        }
    }
}

// Clears both places an avatar block can hold a transform. The skeleton pose and the counts stay,
// so node indices keep their meaning and the writers skip the null entries.
void OnAvatarTransformEvent(void* userData, Object* object, int eventCode)
{
    if (eventCode != kObjectWillBeDestroyedEvent)
        return;
    AvatarGenericBindings& bindings = *static_cast<AvatarGenericBindings*>(userData);
    for (uint32_t i = 0; i < bindings.m_SkeletonNodeCount; ++i)
    {
        if (bindings.m_Transforms[i] == object)
            bindings.m_Transforms[i] = nullptr;
    }
    for (uint32_t i = 0; i < bindings.m_ExposedCount; ++i)
    {
        if (bindings.m_ExposedTransforms[i].m_Transform == object)
            bindings.m_ExposedTransforms[i].m_Transform = nullptr;
    }
}

// A target shared by several records is visited once for each of them. The HasEvent test keeps it
// to one registration per object, callback and block.
void Watch(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object != nullptr && !Object::HasEvent(object, callback, userData))
        Object::AddEvent(object, callback, userData);
}

// Must be given the same callback and user data as Watch, and must run while the block still
// exists, since the block's address is the registered user data.
void Unwatch(Object* object, ObjectEventCallback callback, void* userData)
{
    if (object != nullptr)
        Object::RemoveEvent(object, callback, userData);
}

// Passes on raw entries: null for unresolved targets, and the same object several times when it
// has several records. Visitors have to cope with both.
template <class Visit> void ForEachControllerTarget(ControllerBindings& bindings, Visit visit)
{
    for (uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
        visit(bindings.m_TransformBindings[i].m_Transform);
    for (uint32_t i = 0; i < bindings.m_FloatBindingCount; ++i)
        visit(bindings.m_FloatBindings[i].m_TargetObject);
    for (uint32_t i = 0; i < bindings.m_ObjectBindingCount; ++i)
        visit(bindings.m_ObjectBindings[i].m_TargetObject);
}

// Skips null, as an array may never have been made or its allocation may have failed.
template <class T> void Free(Allocator& allocator, T* pointer)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}
} // namespace

// ---------------------------------------------------------------------------
// Path hashes

std::vector<TransformPathHash> GenerateTransformPathHashes(Transform& root, const animrt::AvatarConstant* avatar,
                                                           bool useSkeleton)
{
    // The result lists the hierarchy depth first, parents before children and siblings in order,
    // one entry per transform. The root hashes to 0; any other transform hashes its names below
    // the root joined by slashes. For root, Hips and Spine that gives 0, CRC of "Hips" and CRC of
    // "Hips/Spine".
    const animrt::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // Finds the node for a path hash, -1 when nothing matches. With useSkeleton the result is a
    // node index of the avatar skeleton; otherwise it is the position of the first equal entry in
    // the name ID array, so the flag also decides which numbering the caller receives.
    auto nodeOf = [&](uint32_t hash) -> int32_t
    {
        if (avatar == nullptr)
            return -1;
        if (useSkeleton)
            return skeleton != nullptr ? animrt::FindSkeletonNode(*skeleton, hash) : -1;
        const uint32_t* names = avatar->m_SkeletonNameIDArray.Get();
        for (uint32_t i = 0; names != nullptr && i < avatar->m_SkeletonNameIDCount; ++i)
        {
            if (names[i] == hash)
                return int32_t(i);
        }
        return -1;
    };

    // One transform still to be visited. Keeping the unfinished CRC state lets a child extend its
    // parent's path without hashing the ancestors again.
    struct Pending
    {
        Transform* transform;
        uint32_t state; // the CRC state of the path so far
        bool isRoot;
    };
    std::vector<TransformPathHash> out;
    // A list of its own: hierarchies from data may be deeper than the stack.
    std::vector<Pending> stack{{&root, CRC32Begin(), true}};
    while (!stack.empty())
    {
        // Copied before the pop, because pushing the children below may reallocate the stack and
        // would leave a reference dangling.
        const Pending entry = stack.back();
        stack.pop_back();
        // The root's hash is set to 0 outright and not computed from its name, so renaming the
        // root changes no path.
        const uint32_t hash = entry.isRoot ? 0u : CRC32Finish(entry.state);
        out.push_back(TransformPathHash{hash, entry.transform, nodeOf(hash)});
        // Children are pushed last to first so that they are popped first to last. The order
        // matters when two siblings share a name: callers keep the first transform of a hash,
        // which is then the earlier sibling.
        for (uint32_t i = entry.transform->GetChildrenCount(); i-- > 0;)
        {
            Transform* child = entry.transform->GetChild(i);
            uint32_t state = entry.state;
            // No separator goes before a direct child of the root, so paths do not start with a
            // slash.
            if (!entry.isRoot)
                state = CRC32Update(state, "/", 1);
            const char* name = TransformName(*child);
            state = CRC32Update(state, name, int(std::strlen(name)));
            stack.push_back(Pending{child, state, false});
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Writers

bool HasRootTransformBinding(const ControllerBindings& bindings, bool rootMotionApplied)
{
    // Mirrors WriteRootTransformValues: with root motion applied only the scale is written there,
    // so position and rotation bindings do not count here. Change the two together.
    if (rootMotionApplied)
        return bindings.m_RootScaleIndex != -1;
    return bindings.m_RootPositionIndex != -1 || bindings.m_RootRotationIndex != -1 || bindings.m_RootScaleIndex != -1;
}

void WriteTransformValues(const ControllerBindings& bindings, const ValueArray& values, const Transform* excluded)
{
    // One counter per value type, indexed by the type itself. Records of position, rotation,
    // position read position 0, rotation 0 and position 1.
    uint32_t next[4] = {};
    for (uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
    {
        const BoundTransform& record = bindings.m_TransformBindings[i];
        if (record.m_Type < kBoundPosition || record.m_Type > kBoundScale)
            continue;
        // Counted before the target is looked at, because the value array keeps a slot for missing
        // targets too. With three positions and the second transform destroyed, the third must
        // still read slot 2; counting later would give it slot 1.
        const uint32_t index = next[record.m_Type]++;
        if (record.m_Transform == nullptr || record.m_Transform == excluded)
            continue;
        WriteTransformValue(*record.m_Transform, record.m_Type, values, index, bindings.m_UsesSetters);
    }
}

void WriteRootTransformValues(const ControllerBindings& bindings, const ValueArray& values, Transform& root,
                              bool rootMotionApplied)
{
    const bool setters = bindings.m_UsesSetters;
    // The scale is written in both modes. Root motion takes over position and rotation only, which
    // is why the early return comes after this step.
    if (bindings.m_RootScaleIndex != -1)
        WriteTransformValue(root, kBoundScale, values, uint32_t(bindings.m_RootScaleIndex), setters);
    if (rootMotionApplied)
        return;
    if (bindings.m_RootPositionIndex != -1)
        WriteTransformValue(root, kBoundPosition, values, uint32_t(bindings.m_RootPositionIndex), setters);
    if (bindings.m_RootRotationIndex != -1)
        WriteTransformValue(root, kBoundRotation, values, uint32_t(bindings.m_RootRotationIndex), setters);
}

void WriteFloatValues(const ControllerBindings& bindings, const ValueArray& values)
{
    if (values.m_FloatValues.IsNull())
        return;
    // Takes the smaller of the two counts, so a value array laid out for fewer floats than there
    // are bindings is not read past its end.
    WriteFloatValues(bindings.m_FloatBindings, std::min(bindings.m_FloatBindingCount, values.m_FloatCount),
                     values.m_FloatValues.Get());
}

void WriteObjectValues(const ControllerBindings& bindings, const ValueArray& values)
{
    if (values.m_IntValues.IsNull())
        return;
    // Wakes each changed target once per run of neighbouring records, not once per value. With
    // changes on targets A, A, B, A is woken when B is reached and B after the loop. For A, B, A
    // the first object is woken twice, which costs time but loses no change.
    const uint32_t count = std::min(bindings.m_ObjectBindingCount, values.m_IntCount);
    Object* lastChanged = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const BoundValue& bound = bindings.m_ObjectBindings[i];
        Object* target = bound.m_TargetObject;
        // The target test comes before the write, as a record whose object was destroyed has
        // nothing to write to. An unchanged value skips the rest and so neither starts nor ends a
        // run.
        if (target == nullptr || bound.m_Kind == kUnbound || !SetBoundObject(bound, values.m_IntValues[i]))
            continue;
        if (target != lastChanged)
        {
            if (lastChanged != nullptr)
                lastChanged->WakeAfterLoad(AwakeFromLoadMode(16));
            lastChanged = target;
        }
    }
    // The last run has no following target to trigger its wake-up, so it is done here.
    if (lastChanged != nullptr)
        lastChanged->WakeAfterLoad(AwakeFromLoadMode(16));
}

void WriteSkeletonPoseToTransforms(const AvatarGenericBindings& bindings, const animrt::SkeletonPose& pose,
                                   uint32_t fromNode)
{
    // Bounded by both the block and the pose, whose node counts may differ. Nodes before fromNode
    // are left alone, and scale is not written here at all.
    const uint32_t count = std::min(bindings.m_SkeletonNodeCount, pose.m_Count);
    if (pose.m_X.IsNull())
        return;
    for (uint32_t node = fromNode; node < count; ++node)
    {
        Transform* transform = bindings.m_Transforms[node];
        if (transform == nullptr)
            continue;
        const animrt::xform& x = pose.m_X[node];
        transform->SetLocalPositionDeferred(ToVector3(x.t));
        // Normalised first, since blending can leave a quaternion slightly off unit length.
        transform->SetLocalRotationDeferred(NormalizeRotation(ToQuaternion(x.q)));
    }
}

void WriteGlobalPoseToExposedTransforms(const AvatarGenericBindings& avatarBindings, const ControllerBindings& bindings,
                                        const animrt::SkeletonPose& globalPose)
{
    if (globalPose.m_X.IsNull())
        return;
    // The loop index serves two parallel arrays, the exposed transforms and the scale flags. They
    // match when the controller bindings were generated from this same avatar block.
    for (uint32_t i = 0; i < avatarBindings.m_ExposedCount; ++i)
    {
        const ExposedTransform& exposed = avatarBindings.m_ExposedTransforms[i];
        // A negative node means the transform's path matched nothing in the skeleton, so the pose
        // has no entry for it.
        if (exposed.m_Transform == nullptr || exposed.m_SkeletonNode < 0 ||
            uint32_t(exposed.m_SkeletonNode) >= globalPose.m_Count)
            continue;
        const animrt::xform& x = globalPose.m_X[exposed.m_SkeletonNode];
        exposed.m_Transform->SetPositionAndRotation(ToVector3(x.t), ToQuaternion(x.q));
        const bool scaled =
            i < bindings.m_ExposedCount && bindings.m_ExposedScaleFlags != nullptr && bindings.m_ExposedScaleFlags[i];
        if (!scaled)
            continue;
        // The node's scale is divided by the parent's local scale so that the product of both
        // gives the node's scale again. A node scale of 2 under a parent scale of 0.5 becomes 4; a
        // parent of 0 on one axis leaves that axis at its present value.
        const Transform* parent = exposed.m_Transform->GetParent();
        const Vector3f parentScale = parent != nullptr ? parent->GetLocalScale() : Vector3f(1, 1, 1);
        Vector3f scale = exposed.m_Transform->GetLocalScale();
        // A flattened parent has no inverse: that component keeps its value.
        const float node[3] = {x.s.x, x.s.y, x.s.z};
        const float by[3] = {parentScale.x, parentScale.y, parentScale.z};
        float* out[3] = {&scale.x, &scale.y, &scale.z};
        for (int c = 0; c < 3; ++c)
        {
            if (by[c] != 0.0f)
                *out[c] = node[c] / by[c];
        }
        exposed.m_Transform->SetLocalScale(scale);
    }
}

void FlushTransformChanges(Transform& root)
{
    root.FlushPendingChanges();
}

// ---------------------------------------------------------------------------
// Animation set

namespace
{
// Transform bindings order before all others.
using BindingKey = std::tuple<int, uint32_t, uint32_t, uint16_t, uint8_t, uint8_t, int>;
// Two bindings with equal keys are the same property and share one value in the set. The leading 0
// or 1 sorts transforms first; path and attribute follow, so the bindings of one path come out
// next to each other within their group.
BindingKey KeyOf(const GenericBinding& b)
{
    return BindingKey(IsTransformBinding(b) ? 0 : 1, b.path, b.attribute, b.classID, b.customType, b.isPPtrCurve,
                      b.script.instanceID);
}

// One unique binding with what the clips say about it. The constant array is meaningful only while
// hasConstant is set, and just its first 3 or 4 floats count. Once animated is set it is not
// cleared again. Both flags stay false for bindings that are not transforms.
struct MergedBinding
{
    GenericBinding binding;
    bool animated = false;
    bool hasConstant = false;
    float constant[4] = {};
};

// Where a set binding's value lands: its value type and index in that list.
struct SetValue
{
    uint32_t type = 0;
    uint32_t index = 0;
};

// Fixes the order of a clip's five index maps: position, quaternion, scale, float, then int for
// everything else. The slot counts in CreateAnimationSetBindings and the reads in
// GetAnimationSetClipBindings use the same order.
int ClipBindingSlot(uint32_t valueType)
{
    switch (valueType)
    {
    case animrt::kPositionType:
        return 0;
    case animrt::kQuaternionType:
        return 1;
    case animrt::kScaleType:
        return 2;
    case animrt::kFloatType:
        return 3;
    default:
        return 4;
    }
}

// Both passes over the clips use this one test, so a clip left out of the merge is also left out
// when index maps are built. Otherwise the second pass would look up keys that were never
// inserted.
const animrt::Clip* UsableClip(const AnimationSetClipSource& source)
{
    if (source.m_Clip == nullptr || source.m_Bindings == nullptr || source.m_BindingCount == 0)
        return nullptr;
    return source.m_Clip->m_Clip.Get();
}

// Borrowed pointer pair that lets a clip's binding array be used in a range-based for. It owns
// nothing and is valid as long as the source array.
struct BindingList
{
    const GenericBinding* b;
    const GenericBinding* e;
    const GenericBinding* begin() const { return b; }
    const GenericBinding* end() const { return e; }
};
BindingList ClipBindingList(const AnimationSetClipSource& source)
{
    return BindingList{source.m_Bindings, source.m_Bindings + source.m_BindingCount};
}

// The layers of a controller block, none without one.
uint32_t LayerCountOf(const animrt::ControllerConstant* controller)
{
    // Giving 0 for a null controller is what allows the layer loops to dereference the controller
    // without testing it again.
    return controller != nullptr && !controller->m_LayerArray.IsNull() ? controller->m_LayerCount : 0;
}

// A layer without a skeleton mask takes every value.
bool LayerTakesValue(const animrt::ControllerConstant& controller, uint32_t layer, uint32_t id)
{
    const animrt::SkeletonMask* mask =
        controller.m_LayerArray[layer].IsNull() ? nullptr : controller.m_LayerArray[layer]->m_SkeletonMask.Get();
    // ID 0, the root path, passes whatever the mask says. With a mask present, any other path
    // needs an entry with a weight above zero; a path the mask does not list is blocked just like
    // one listed with weight 0.
    if (mask == nullptr || mask->m_Data.IsNull() || id == 0)
        return true;
    for (uint32_t i = 0; i < mask->m_Count; ++i)
    {
        if (mask->m_Data[i].m_Weight > 0.0f && mask->m_Data[i].m_PathHash == id)
            return true;
    }
    return false;
}

// An index past the mask, or a mask without storage, is ignored without notice, so callers need
// not check their counts.
void SetMaskFlag(animrt::OffsetPtr<uint8_t>& flags, uint32_t count, uint32_t i, bool on)
{
    if (i < count && !flags.IsNull())
        flags[i] = on ? 1 : 0;
}

// Sends the flag to the list of its value type, the index being relative to that list. Types not
// handled here are ignored.
void SetValueMaskFlag(animrt::ValueArrayMask& mask, uint32_t valueType, uint32_t index, bool on)
{
    switch (valueType)
    {
    case animrt::kPositionType:
        SetMaskFlag(mask.m_PositionValues, mask.m_PositionCount, index, on);
        break;
    case animrt::kQuaternionType:
        SetMaskFlag(mask.m_QuaternionValues, mask.m_QuaternionCount, index, on);
        break;
    case animrt::kScaleType:
        SetMaskFlag(mask.m_ScaleValues, mask.m_ScaleCount, index, on);
        break;
    case animrt::kFloatType:
        SetMaskFlag(mask.m_FloatValues, mask.m_FloatCount, index, on);
        break;
    case animrt::kIntType:
        SetMaskFlag(mask.m_IntValues, mask.m_IntCount, index, on);
        break;
    default:
        break;
    }
}
} // namespace

// Lays the set out as animated transforms, constant transforms, floats, then object references,
// and gives every binding an index within its value type. Returns null if the set itself cannot be
// allocated, and a set without value data if the inner animation set cannot. The inner set keeps
// pointers to the source clips, so these must outlive it. Free the result with
// DestroyAnimationSetBindings and the same allocator.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetClipSource* clips, uint32_t count,
                                                 const animrt::ControllerConstant* controller, Allocator& allocator)
{
    // 1. The unique bindings of every clip, constant transform values kept.
    std::map<BindingKey, uint32_t> order;
    // The map stores positions in this vector, not pointers, because the vector reallocates as it
    // grows.
    std::vector<MergedBinding> merged;
    for (uint32_t c = 0; c < count; ++c)
    {
        const animrt::Clip* clip = UsableClip(clips[c]);
        if (clip == nullptr)
            continue;
        const float* constants = clip->m_ConstantClip.data.Get();
        // A clip numbers its curves streamed first, then dense, then constant. With 10 streamed
        // and 4 dense curves the constants begin at 14, so curve 17 is constants[3].
        const uint32_t constantBegin = clip->m_StreamedClip.curveCount + clip->m_DenseClip.m_CurveCount;
        const uint32_t curveCount = animrt::GetClipCurveCount(*clip);
        uint32_t curve = 0;
        for (const GenericBinding& b : ClipBindingList(clips[c]))
        {
            const uint32_t n = BindingValueCount(b);
            // For a key already known, emplace changes nothing and returns the existing entry. For
            // a new one the stored index is the size before the push below, which is exactly where
            // the binding lands.
            auto [it, inserted] = order.emplace(KeyOf(b), uint32_t(merged.size()));
            if (inserted)
                merged.push_back(MergedBinding{b});
            MergedBinding& entry = merged[it->second];
            if (IsTransformBinding(b) && !entry.animated)
            {
                // All components must lie in the constant range. With constants from 14 and 21
                // curves in total, a position at curve 14 ends at 17 and is constant; one at curve
                // 12 starts in the dense range and is animated.
                const bool constant = constants != nullptr && curve >= constantBegin && curve + n <= curveCount;
                if (!constant)
                    entry.animated = true;
                else if (!entry.hasConstant)
                {
                    // The first clip's constant is remembered and later clips are compared with it
                    // byte for byte. Two clips holding different constants make the binding
                    // animated, because blending them gives changing values. Bytes also tell 0.0
                    // from -0.0, which merely costs the optimisation. Clips lacking the binding
                    // have no say.
                    std::memcpy(entry.constant, constants + (curve - constantBegin), n * sizeof(float));
                    entry.hasConstant = true;
                }
                else if (std::memcmp(entry.constant, constants + (curve - constantBegin), n * sizeof(float)) != 0)
                    entry.animated = true;
            }
            // Advanced for every binding whatever its kind, since the clip stores its curves in
            // binding order without gaps.
            curve += n;
        }
    }
    // Map order is set order: transforms first.
    std::vector<uint32_t> transformsAnimated, transformsConstant, floats, objects;
    // Splitting keeps the key order inside each of the four lists, so the same clips give the same
    // set regardless of how each clip orders its bindings.
    for (const auto& [key, index] : order)
    {
        const MergedBinding& entry = merged[index];
        if (IsTransformBinding(entry.binding))
            (entry.animated ? transformsAnimated : transformsConstant).push_back(index);
        else if (entry.binding.isPPtrCurve != 0)
            objects.push_back(index);
        else
            floats.push_back(index);
    }

    AnimationSetBindings* set = allocator.Construct<AnimationSetBindings>();
    if (set == nullptr)
        return nullptr;
    // 2. and 3. The lists.
    const uint32_t transformCount = uint32_t(transformsAnimated.size() + transformsConstant.size());
    set->m_TransformBindingCount = transformCount;
    set->m_TransformBindings = allocator.ConstructArray<AnimationSetTransformBinding>(transformCount);
    // The split point of the list: bindings below this index are animated, those from it on are
    // constant. Dropping constants later relies on them forming the tail.
    set->m_AnimatedTransformCount = uint32_t(transformsAnimated.size());
    uint32_t constantValues = 0;
    for (uint32_t index : transformsConstant)
        constantValues += BindingValueCount(merged[index].binding);
    // Constants are packed without padding. A constant position, rotation and scale take 3 + 4 + 3
    // = 10 floats at offsets 0, 3 and 7.
    set->m_ConstantValueCount = constantValues;
    set->m_ConstantValues = allocator.ConstructArray<float>(constantValues);
    std::vector<uint32_t> transforms = transformsAnimated;
    transforms.insert(transforms.end(), transformsConstant.begin(), transformsConstant.end());
    uint32_t written = 0;
    for (uint32_t i = 0; i < transformCount && set->m_TransformBindings != nullptr; ++i)
    {
        const MergedBinding& entry = merged[transforms[i]];
        set->m_TransformBindings[i] = AnimationSetTransformBinding{entry.binding.path, entry.binding.attribute};
        // Only the constant tail has stored values. They are written in list order because
        // KeptTransformBindings walks them with the same running offset.
        if (i >= set->m_AnimatedTransformCount && set->m_ConstantValues != nullptr)
        {
            const uint32_t n = BindingValueCount(entry.binding);
            std::memcpy(set->m_ConstantValues + written, entry.constant, n * sizeof(float));
            written += n;
        }
    }
    set->m_FloatBindingCount = uint32_t(floats.size());
    set->m_FloatBindings = allocator.ConstructArray<GenericBinding>(set->m_FloatBindingCount);
    for (uint32_t i = 0; i < set->m_FloatBindingCount && set->m_FloatBindings != nullptr; ++i)
        set->m_FloatBindings[i] = merged[floats[i]].binding;
    set->m_ObjectBindingCount = uint32_t(objects.size());
    set->m_ObjectBindings = allocator.ConstructArray<GenericBinding>(set->m_ObjectBindingCount);
    for (uint32_t i = 0; i < set->m_ObjectBindingCount && set->m_ObjectBindings != nullptr; ++i)
        set->m_ObjectBindings[i] = merged[objects[i]].binding;

    // 4. The value-array constant and each clip's index maps.
    const uint32_t layerCount = LayerCountOf(controller);
    // Sized for all clips, the unusable ones included, so that a clip's index in the set equals
    // its index in the source list.
    animrt::AnimationSet* animationSet = animrt::CreateAnimationSet(count, layerCount, 0, allocator);
    set->m_AnimationSet = animationSet;
    if (animationSet == nullptr)
        return set;
    const uint32_t valueCount = transformCount + set->m_FloatBindingCount + set->m_ObjectBindingCount;
    animrt::ValueArrayConstant* constant = animrt::CreateValueArrayConstant(animrt::kFloatType, valueCount, allocator);
    animationSet->m_DynamicFullValuesConstant = constant;
    // Indexed by position in merged, so that the clip pass can go from a key to its value type and
    // slot.
    std::vector<SetValue> where(merged.size());
    uint32_t typeCounts[animrt::kLastType] = {};
    // Gives a value the next free index of its type and describes it in the constant. A position
    // and rotation on one path followed by a second position get indices 0, 0 and 1. The slot is
    // recorded before the null test, so the clip maps come out right even if the constant could
    // not be allocated.
    auto declare = [&](uint32_t valueIndex, uint32_t mergedIndex, uint32_t type, uint32_t id)
    {
        where[mergedIndex] = SetValue{type, typeCounts[type]++};
        if (constant == nullptr || constant->m_ValueArray.IsNull())
            return;
        animrt::ValueConstant& value = constant->m_ValueArray[valueIndex];
        value.m_ID = id;
        value.m_TypeID = merged[mergedIndex].binding.classID;
        value.m_Type = type;
        value.m_Index = where[mergedIndex].index;
    };
    uint32_t valueIndex = 0;
    // Transforms and object references use their path as the ID, while floats use their attribute.
    // That difference matters for the layer masks below, which compare IDs with path hashes.
    for (uint32_t index : transforms)
        declare(valueIndex++, index, ValueTypeOfTransform(merged[index].binding.attribute), merged[index].binding.path);
    for (uint32_t index : floats)
        declare(valueIndex++, index, animrt::kFloatType, merged[index].binding.attribute);
    for (uint32_t index : objects)
        declare(valueIndex++, index, animrt::kIntType, merged[index].binding.path);

    // Must list the counts in the order ClipBindingSlot numbers the slots, as they size the maps
    // by slot.
    const uint32_t slotCounts[5] = {typeCounts[animrt::kPositionType], typeCounts[animrt::kQuaternionType],
                                    typeCounts[animrt::kScaleType], typeCounts[animrt::kFloatType],
                                    typeCounts[animrt::kIntType]};
    for (uint32_t c = 0; c < count && animationSet->m_ClipConstant != nullptr; ++c)
    {
        const animrt::Clip* clip = UsableClip(clips[c]);
        if (clip == nullptr)
            continue;
        animrt::AnimationSetClip& entry = animationSet->m_ClipConstant[c];
        entry.m_Clip = clips[c].m_Clip;
        entry.m_TotalUsedCurves = animrt::GetClipCurveCount(*clip);
        int16_t* maps[5] = {};
        for (int slot = 0; slot < 5; ++slot)
        {
            // Each map is as long as the set's whole list of that type, not just the part this
            // clip animates, so one value index works for every clip.
            maps[slot] = allocator.ConstructArray<int16_t>(slotCounts[slot]);
            // -1 marks a value this clip has no curve for. If the set has positions A and B and
            // the clip animates only B at curve 0, its position map is -1, 0.
            if (maps[slot] != nullptr)
                std::fill(maps[slot], maps[slot] + slotCounts[slot], int16_t(-1));
            entry.m_Arrays[slot] = maps[slot];
        }
        uint32_t curve = 0;
        for (const GenericBinding& b : ClipBindingList(clips[c]))
        {
            // The lookup cannot fail: the first pass inserted the key of every binding of every
            // usable clip.
            const SetValue value = where[order.at(KeyOf(b))];
            const int slot = ClipBindingSlot(value.type);
            // The maps hold 16-bit curve indices: curves past them stay unread.
            if (maps[slot] != nullptr && curve <= uint32_t(INT16_MAX))
                maps[slot][value.index] = int16_t(curve);
            // Advances even when the entry was not stored, otherwise every later binding of the
            // clip would point at the wrong curve.
            curve += BindingValueCount(b);
        }
    }

    // 5. Per layer, the values its skeleton mask lets through.
    for (uint32_t layer = 0; layer < layerCount && animationSet->m_LayerMaskArray != nullptr; ++layer)
    {
        animrt::ValueArrayMask* mask = animrt::CreateValueArrayMask(constant, allocator);
        // Stored before it is checked, so the layer's entry holds whatever was made even when the
        // filling below is skipped.
        animationSet->m_LayerMaskArray[layer] = mask;
        if (mask == nullptr || constant == nullptr || constant->m_ValueArray.IsNull())
            continue;
        for (uint32_t i = 0; i < constant->m_Count; ++i)
        {
            const animrt::ValueConstant& value = constant->m_ValueArray[i];
            if (value.m_Type == animrt::kBoolType)
                continue;
            // Floats pass in every layer because their ID is an attribute, which cannot be
            // compared with the mask's path hashes.
            const bool on = value.m_Type == animrt::kFloatType || LayerTakesValue(*controller, layer, value.m_ID);
            SetValueMaskFlag(*mask, value.m_Type, value.m_Index, on);
        }
    }
    return set;
}

// Gathers each clip's data and bindings, then calls the overload above. The binding arrays are
// read only during the call, but the set goes on pointing at the clips' muscle data.
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count,
                                                 const animrt::ControllerConstant* controller, Allocator& allocator)
{
    std::vector<AnimationSetClipSource> sources(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // A missing clip keeps an empty source instead of being removed, so the clips after it
        // keep their index.
        if (clips[i] == nullptr || clips[i]->GetMuscleClip() == nullptr)
            continue;
        const dynamic_array<GenericBinding>& bindings = clips[i]->GetBindingConstant().genericBindings;
        sources[i] = AnimationSetClipSource{clips[i]->GetMuscleClip(), bindings.data(), uint32_t(bindings.size())};
    }
    return CreateAnimationSetBindings(sources.data(), count, controller, allocator);
}

AnimationSetBindings* CreateAnimationSetBindingsForController(const animrt::ControllerConstant& controller,
                                                              const PPtr<AnimationClip>* clips, uint32_t count,
                                                              Allocator& allocator)
{
    std::vector<AnimationClip*> resolved(count);
    // A reference that resolves to null is passed on as null and ends as an empty entry, which
    // preserves the numbering of the controller's clip list.
    for (uint32_t i = 0; i < count; ++i)
        resolved[i] = clips[i].Dereference();
    return CreateAnimationSetBindings(resolved.data(), count, &controller, allocator);
}

void DestroyAnimationSetBindings(AnimationSetBindings* set, Allocator& allocator)
{
    if (set == nullptr)
        return;
    // The parts go before the block, since the block holds the only pointers to them used here.
    animrt::DestroyAnimationSet(set->m_AnimationSet, allocator);
    Free(allocator, set->m_ObjectBindings);
    Free(allocator, set->m_FloatBindings);
    Free(allocator, set->m_ConstantValues);
    Free(allocator, set->m_TransformBindings);
    allocator.Deallocate(set);
}

// Returns default bindings for a clip index out of range or a set without value data. The maps are
// borrowed from the set and become invalid when it is destroyed.
animrt::ClipBindings GetAnimationSetClipBindings(const AnimationSetBindings& set, uint32_t clip)
{
    animrt::ClipBindings out;
    const animrt::AnimationSet* animationSet = set.m_AnimationSet;
    if (animationSet == nullptr || animationSet->m_ClipConstant == nullptr || clip >= animationSet->m_ClipCount)
        return out;
    void* const* maps = animationSet->m_ClipConstant[clip].m_Arrays;
    out.m_PositionIndex = static_cast<const int16_t*>(maps[0]);
    out.m_QuaternionIndex = static_cast<const int16_t*>(maps[1]);
    out.m_ScaleIndex = static_cast<const int16_t*>(maps[2]);
    out.m_FloatIndex = static_cast<const int16_t*>(maps[3]);
    out.m_IntIndex = static_cast<const int16_t*>(maps[4]);
    return out;
}

// ---------------------------------------------------------------------------
// Controller bindings

namespace
{
const animrt::Skeleton* AvatarSkeleton(const animrt::AvatarConstant* avatar)
{
    return avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
}

// The node is driven by the human pose.
bool IsHumanBone(const animrt::AvatarConstant* avatar, int32_t node)
{
    if (avatar == nullptr || node < 0 || avatar->m_Human.IsNull() || avatar->m_Human->m_Skeleton.IsNull())
        return false;
    // The reverse index goes from an avatar node to a human skeleton node, with -1 for nodes
    // outside the human. A node beyond the array counts as not human.
    const int32_t* reverse = avatar->m_HumanSkeletonReverseIndexArray.Get();
    return reverse != nullptr && uint32_t(node) < avatar->m_HumanSkeletonReverseIndexCount && reverse[node] != -1;
}

// Reads the transform's present local value in the layout of the value arrays. The unused fourth
// lane is 0 for a position and 1 for a scale, the same as ReadDefaultValues stores for the
// optimised form. Any type other than position or rotation reads the scale.
float4 CurrentValue(const Transform& transform, uint32_t type)
{
    switch (type)
    {
    case kBoundPosition:
    {
        const Vector3f& p = transform.GetLocalPosition();
        return animrt::MakeFloat4(p.x, p.y, p.z, 0);
    }
    case kBoundRotation:
    {
        const Quaternionf& q = transform.GetLocalRotation();
        return animrt::MakeFloat4(q.x, q.y, q.z, q.w);
    }
    default:
    {
        const Vector3f& s = transform.GetLocalScale();
        return animrt::MakeFloat4(s.x, s.y, s.z, 1);
    }
    }
}

// Counterpart of CurrentValue for a skeleton pose. The fourth lane is copied as it stands, which
// does no harm where the value is compared, as only three lanes are read for positions and scales.
float4 PoseValue(const animrt::xform& x, uint32_t type)
{
    return type == kBoundPosition ? x.t : type == kBoundRotation ? x.q : x.s;
}

// Compares lane by lane over the first n. Against a constant of 1, a value of 1.000005 is equal
// and 1.0001 differs. A quaternion and its negation are the same rotation but differ here, so such
// a binding is kept although it could have been dropped.
bool DiffersFromConstant(const float4& current, const float* constant, uint32_t n)
{
    const float lanes[4] = {current.x, current.y, current.z, current.w};
    for (uint32_t i = 0; i < n; ++i)
    {
        if (std::fabs(lanes[i] - constant[i]) > kConstantTolerance)
            return true;
    }
    return false;
}

// How many transform bindings stay: the constant ones after the last that
// differs from the scene would write what it already holds.
uint32_t KeptTransformBindings(const AnimationSetBindings& set, bool optimization,
                               const std::function<bool(uint32_t, float4&)>& current)
{
    if (!optimization)
        return set.m_TransformBindingCount;
    // The result is the length of a prefix, so bindings are dropped from the end only; removing
    // one from the middle would shift the value index of those after it. With 5 animated bindings
    // and constants at 5, 6 and 7 of which only 6 differs, 7 are kept: number 5 stays although
    // equal and number 7 goes.
    uint32_t kept = set.m_AnimatedTransformCount;
    uint32_t offset = 0;
    for (uint32_t i = set.m_AnimatedTransformCount; i < set.m_TransformBindingCount; ++i)
    {
        const uint32_t type = set.m_TransformBindings[i].m_Type;
        const uint32_t n = type == kBoundRotation ? 4u : 3u;
        float4 value;
        // When the callback returns false there is no target or node to compare with, and the
        // binding does not count as different, so it may be dropped.
        if (set.m_ConstantValues != nullptr && offset + n <= set.m_ConstantValueCount && current(i, value) &&
            DiffersFromConstant(value, set.m_ConstantValues + offset, n))
            kept = i + 1;
        // The offset moves on for equal and unresolved bindings as well, because their values
        // still occupy the packed array.
        offset += n;
    }
    return kept;
}

// The parts every form shares: lists, value data and layer flags.
ControllerBindings* NewControllerBindings(const AnimationSetBindings& set, const animrt::AvatarConstant* avatar,
                                          const animrt::ControllerConstant* controller, Allocator& allocator)
{
    ControllerBindings* bindings = allocator.Construct<ControllerBindings>();
    if (bindings == nullptr)
        return nullptr;
    // Counts follow the allocations: a list that could not be made gets count 0, so loops over it
    // do nothing. The transform records are left to the caller, as just one of the two generators
    // uses them.
    bindings->m_FloatBindingCount = set.m_FloatBindingCount;
    bindings->m_FloatBindings = allocator.ConstructArray<BoundValue>(set.m_FloatBindingCount);
    if (bindings->m_FloatBindings == nullptr)
        bindings->m_FloatBindingCount = 0;
    bindings->m_ObjectBindingCount = set.m_ObjectBindingCount;
    bindings->m_ObjectBindings = allocator.ConstructArray<BoundValue>(set.m_ObjectBindingCount);
    if (bindings->m_ObjectBindings == nullptr)
        bindings->m_ObjectBindingCount = 0;

    ControllerBindingValueData& data = bindings->m_ValueData;
    const animrt::ValueArrayConstant* constant =
        set.m_AnimationSet != nullptr ? set.m_AnimationSet->m_DynamicFullValuesConstant : nullptr;
    // Both are laid out from the set's full constant, so their indices also cover bindings that
    // are dropped later.
    data.m_DefaultValues = animrt::CreateValueArray(constant, allocator);
    data.m_ValueMask = animrt::CreateValueArrayMask(constant, allocator);
    const animrt::Skeleton* skeleton = AvatarSkeleton(avatar);
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    data.m_PositionIndex = allocator.ConstructArray<int32_t>(nodes);
    data.m_RotationIndex = allocator.ConstructArray<int32_t>(nodes);
    data.m_ScaleIndex = allocator.ConstructArray<int32_t>(nodes);
    // One count guards three lists. If any of them is missing it is 0, and a test against it is
    // enough before reading any list.
    data.m_SkeletonNodeCount =
        data.m_PositionIndex != nullptr && data.m_RotationIndex != nullptr && data.m_ScaleIndex != nullptr ? nodes : 0;
    // Filled with the skeleton's own node count, not the guarded one, since every list that exists
    // has that length. -1 means that no binding drives this part of the node.
    for (int32_t* list : {data.m_PositionIndex, data.m_RotationIndex, data.m_ScaleIndex})
    {
        if (list != nullptr)
            std::fill(list, list + nodes, -1);
    }
    // The per-node indices, by the binding's path hash among the node IDs.
    uint32_t next[4] = {};
    for (uint32_t i = 0; i < set.m_TransformBindingCount && set.m_TransformBindings != nullptr; ++i)
    {
        const AnimationSetTransformBinding& b = set.m_TransformBindings[i];
        if (b.m_Type < kBoundPosition || b.m_Type > kBoundScale)
            continue;
        // Taken before the node lookup, so a binding without a node still uses up its value slot
        // and later indices stay in line with the set.
        const uint32_t index = next[b.m_Type]++;
        const int32_t node = skeleton != nullptr ? animrt::FindSkeletonNode(*skeleton, b.m_PathHash) : -1;
        // Also covers the case where the index lists could not be allocated, as the count is then
        // 0.
        if (node < 0 || uint32_t(node) >= data.m_SkeletonNodeCount)
            continue;
        int32_t* list = b.m_Type == kBoundPosition   ? data.m_PositionIndex
                        : b.m_Type == kBoundRotation ? data.m_RotationIndex
                                                     : data.m_ScaleIndex;
        list[node] = int32_t(index);
    }

    const uint32_t layers = LayerCountOf(controller);
    data.m_LayerHasRoot = allocator.ConstructArray<bool>(layers);
    data.m_LayerCount = data.m_LayerHasRoot != nullptr ? layers : 0;
    const int32_t rootNode = avatar != nullptr ? avatar->m_RootMotionBoneIndex : -1;
    // Falls back to 0 when the avatar names no usable root motion node. LayerTakesValue accepts 0
    // for every layer, so each layer then counts as having the root.
    const uint32_t rootID =
        skeleton != nullptr && rootNode >= 0 && uint32_t(rootNode) < skeleton->m_Count && !skeleton->m_ID.IsNull()
            ? skeleton->m_ID[rootNode]
            : 0u;
    for (uint32_t i = 0; i < data.m_LayerCount; ++i)
        data.m_LayerHasRoot[i] = LayerTakesValue(*controller, i, rootID);
    return bindings;
}

// Binds floats and object references with a path lookup supplied by the caller: the hierarchy for
// the normal form, the exposed transforms for the optimised one. A path that resolves to nothing
// leaves its record unbound but in place, because record i corresponds to value i.
void BindPropertyLists(ControllerBindings& bindings, const AnimationSetBindings& set,
                       const std::function<Transform*(uint32_t)>& transformOf)
{
    GenericAnimationBindingCache& cache = GenericAnimationBindingCache::Get();
    for (uint32_t i = 0; i < bindings.m_FloatBindingCount; ++i)
    {
        const GenericBinding& b = set.m_FloatBindings[i];
        if (Transform* transform = transformOf(b.path))
            BindGenericBinding(cache, b, *transform, bindings.m_FloatBindings[i]);
    }
    for (uint32_t i = 0; i < bindings.m_ObjectBindingCount; ++i)
    {
        const GenericBinding& b = set.m_ObjectBindings[i];
        // Engine fields hold no object references the animator may set.
        if (b.customType == 0 && b.classID != kClassIDZelkorBehaviour)
            continue;
        if (Transform* transform = transformOf(b.path))
            BindGenericBinding(cache, b, *transform, bindings.m_ObjectBindings[i]);
    }
}

// The last step of both generators. It reads the finished records to set the value mask, register
// for destruction and sample defaults, so anything bound after it would be neither flagged,
// watched nor sampled.
void FinishControllerBindings(ControllerBindings& bindings, const animrt::AvatarConstant* avatar, bool optimized)
{
    ControllerBindingValueData& data = bindings.m_ValueData;
    if (data.m_ValueMask != nullptr)
    {
        // Same per-type count as in WriteTransformValues, so a mask flag and the written value
        // share an index. The optimised generator makes no transform records, and no transform
        // flag is set here for it.
        uint32_t next[4] = {};
        for (uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
        {
            const BoundTransform& record = bindings.m_TransformBindings[i];
            if (record.m_Type < kBoundPosition || record.m_Type > kBoundScale)
                continue;
            const uint32_t index = next[record.m_Type]++;
            if (record.m_Transform != nullptr)
                SetValueMaskFlag(*data.m_ValueMask, ValueTypeOfTransform(record.m_Type), index, true);
        }
        for (uint32_t i = 0; i < bindings.m_FloatBindingCount; ++i)
            SetValueMaskFlag(*data.m_ValueMask, animrt::kFloatType, i, bindings.m_FloatBindings[i].m_Kind != kUnbound);
        for (uint32_t i = 0; i < bindings.m_ObjectBindingCount; ++i)
            SetValueMaskFlag(*data.m_ValueMask, animrt::kIntType, i, bindings.m_ObjectBindings[i].m_Kind != kUnbound);
    }
    // Registers the address of the block itself, which is why it has to exist in its final place
    // before this call.
    ForEachControllerTarget(bindings, [&](Object* target) { Watch(target, &OnControllerTargetEvent, &bindings); });
    ReadDefaultValues(bindings, avatar, optimized);
}
} // namespace

ControllerBindings* GenerateControllerBindings(const AnimationSetBindings& set, Transform& root,
                                               const animrt::AvatarConstant* avatar,
                                               const animrt::ControllerConstant* controller,
                                               bool constantClipOptimization, Allocator& allocator)
{
    // 1. The hierarchy, first transform of each hash.
    const std::vector<TransformPathHash> hashes = GenerateTransformPathHashes(root, avatar, true);
    // Holds pointers into the hashes vector, which is not modified afterwards. emplace ignores a
    // hash already present, so of two transforms with the same path the first one visited is
    // bound.
    std::unordered_map<uint32_t, const TransformPathHash*> byHash;
    for (const TransformPathHash& entry : hashes)
        byHash.emplace(entry.m_PathHash, &entry);

    // 2. Each transform binding's transform; human bones are left to the pose.
    std::vector<Transform*> targets(set.m_TransformBindingCount, nullptr);
    for (uint32_t i = 0; i < set.m_TransformBindingCount && set.m_TransformBindings != nullptr; ++i)
    {
        // A target stays null when the path is not in the hierarchy or belongs to a human bone.
        // Its slot is still counted later on, it is simply never written.
        auto it = byHash.find(set.m_TransformBindings[i].m_PathHash);
        if (it != byHash.end() && !IsHumanBone(avatar, it->second->m_SkeletonNode))
            targets[i] = it->second->m_Transform;
    }

    ControllerBindings* bindings = NewControllerBindings(set, avatar, controller, allocator);
    if (bindings == nullptr)
        return nullptr;

    // 3. Constant bindings equal to the scene are dropped.
    const uint32_t kept = KeptTransformBindings(set, constantClipOptimization,
                                                [&](uint32_t i, float4& value)
                                                {
                                                    if (targets[i] == nullptr)
                                                        return false;
                                                    value =
                                                        CurrentValue(*targets[i], set.m_TransformBindings[i].m_Type);
                                                    return true;
                                                });
    // True when no constant binding is left, which includes a set that had none to begin with.
    bindings->m_AllConstant = kept == set.m_AnimatedTransformCount;

    // 4. The records, the root's own and whether setters are needed.
    bindings->m_TransformBindings = allocator.ConstructArray<BoundTransform>(kept);
    bindings->m_TransformBindingCount = bindings->m_TransformBindings != nullptr ? kept : 0;
    // One flag for the whole block: a single RectTransform among the root and the bound targets
    // switches every transform write to the ordinary setters.
    bindings->m_UsesSetters = IsRectTransform(&root);
    uint32_t next[4] = {};
    for (uint32_t i = 0; i < bindings->m_TransformBindingCount; ++i)
    {
        const uint32_t type = set.m_TransformBindings[i].m_Type;
        bindings->m_TransformBindings[i] = BoundTransform{type, targets[i]};
        if (type < kBoundPosition || type > kBoundScale)
            continue;
        // Advanced before the null test, for the same reason as in WriteTransformValues.
        const int32_t index = int32_t(next[type]++);
        if (targets[i] == nullptr)
            continue;
        bindings->m_BoundMask |= kBoundTransformsMask | (type == kBoundScale ? kBoundScaleMask : 0u);
        bindings->m_UsesSetters |= IsRectTransform(targets[i]);
        // Remembers the root's value slots so that WriteRootTransformValues can write them on its
        // own. The root also keeps its ordinary record, so WriteTransformValues writes it too
        // unless the caller passes it as excluded.
        if (targets[i] == &root)
        {
            int32_t& slot = type == kBoundPosition   ? bindings->m_RootPositionIndex
                            : type == kBoundRotation ? bindings->m_RootRotationIndex
                                                     : bindings->m_RootScaleIndex;
            slot = index;
        }
    }

    // 5. Properties against the transform with their path hash.
    BindPropertyLists(*bindings, set,
                      [&](uint32_t path) -> Transform*
                      {
                          // Looks at the hierarchy directly and not at targets, so properties on
                          // human bones are bound even though the bones' transform values are left
                          // to the pose.
                          auto it = byHash.find(path);
                          return it != byHash.end() ? it->second->m_Transform : nullptr;
                      });
    // 6. Value data, watching, defaults.
    FinishControllerBindings(*bindings, avatar, false);
    return bindings;
}

// For a hierarchy whose skeleton transforms are mostly absent. Transform values go to skeleton
// nodes through the per-node index lists, and no transform records are made. Float and object
// properties still need a real transform and can be bound only on the root or an exposed
// transform.
ControllerBindings* GenerateControllerBindingsOptimized(const AnimationSetBindings& set, Transform& root,
                                                        const animrt::AvatarConstant& avatar,
                                                        const animrt::ControllerConstant* controller,
                                                        const AvatarGenericBindings& avatarBindings,
                                                        bool constantClipOptimization, Allocator& allocator)
{
    ControllerBindings* bindings = NewControllerBindings(set, &avatar, controller, allocator);
    if (bindings == nullptr)
        return nullptr;
    const animrt::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const animrt::SkeletonPose* defaults = avatar.m_DefaultPose.Get();
    const uint32_t kept = KeptTransformBindings(
        set, constantClipOptimization,
        [&](uint32_t i, float4& value)
        {
            // The avatar's default pose stands in for the scene here, as a node has no transform
            // to read a current value from.
            const int32_t node =
                skeleton != nullptr ? animrt::FindSkeletonNode(*skeleton, set.m_TransformBindings[i].m_PathHash) : -1;
            if (node < 0 || defaults == nullptr || defaults->m_X.IsNull() || uint32_t(node) >= defaults->m_Count)
                return false;
            value = PoseValue(defaults->m_X[node], set.m_TransformBindings[i].m_Type);
            return true;
        });
    bindings->m_AllConstant = kept == set.m_AnimatedTransformCount;
    // The dropped ones drive no node either.
    ControllerBindingValueData& data = bindings->m_ValueData;
    // NewControllerBindings mapped every binding of the set to its node, so the mappings of
    // dropped bindings are undone here. Counting starts at the first binding, not at the first
    // dropped one, to arrive at the same indices.
    uint32_t next[4] = {};
    for (uint32_t i = 0; i < set.m_TransformBindingCount && set.m_TransformBindings != nullptr; ++i)
    {
        const AnimationSetTransformBinding& b = set.m_TransformBindings[i];
        if (b.m_Type < kBoundPosition || b.m_Type > kBoundScale)
            continue;
        const uint32_t index = next[b.m_Type]++;
        if (i < kept)
            continue;
        const int32_t node = skeleton != nullptr ? animrt::FindSkeletonNode(*skeleton, b.m_PathHash) : -1;
        if (node < 0 || uint32_t(node) >= data.m_SkeletonNodeCount)
            continue;
        int32_t* list = b.m_Type == kBoundPosition   ? data.m_PositionIndex
                        : b.m_Type == kBoundRotation ? data.m_RotationIndex
                                                     : data.m_ScaleIndex;
        // Cleared only if the entry still holds this binding's index, so a different binding
        // mapped to the same node is left in place.
        if (list[node] == int32_t(index))
            list[node] = -1;
    }
    // Worked out before the mask is set, because a scale on any one node turns on the scale bit
    // for the whole block.
    bool anyScale = false;
    for (uint32_t node = 0; node < data.m_SkeletonNodeCount; ++node)
        anyScale |= data.m_ScaleIndex[node] != -1;
    for (uint32_t node = 0; node < data.m_SkeletonNodeCount; ++node)
    {
        if (data.m_PositionIndex[node] != -1 || data.m_RotationIndex[node] != -1 || data.m_ScaleIndex[node] != -1)
            bindings->m_BoundMask |= kBoundTransformsMask | (anyScale ? kBoundScaleMask : 0u);
    }

    // Properties against the exposed transform of the binding's node; the
    // root stays in the optimised hierarchy and answers for path 0.
    BindPropertyLists(*bindings, set,
                      [&](uint32_t path) -> Transform*
                      {
                          if (path == 0)
                              return &root;
                          const int32_t node = skeleton != nullptr ? animrt::FindSkeletonNode(*skeleton, path) : -1;
                          // Scans for the first exposed transform with this node. A node that is
                          // not exposed gives null, and the property stays unbound.
                          for (uint32_t i = 0; node >= 0 && i < avatarBindings.m_ExposedCount; ++i)
                          {
                              if (avatarBindings.m_ExposedTransforms[i].m_SkeletonNode == node)
                                  return avatarBindings.m_ExposedTransforms[i].m_Transform;
                          }
                          return nullptr;
                      });

    // A scale on the exposed node or an ancestor below the human bones.
    bindings->m_ExposedScaleFlags = allocator.ConstructArray<uint8_t>(avatarBindings.m_ExposedCount);
    bindings->m_ExposedCount = bindings->m_ExposedScaleFlags != nullptr ? avatarBindings.m_ExposedCount : 0;
    for (uint32_t i = 0; i < bindings->m_ExposedCount; ++i)
    {
        bindings->m_ExposedScaleFlags[i] = 0;
        int32_t node = avatarBindings.m_ExposedTransforms[i].m_SkeletonNode;
        // Walks from the exposed node towards the skeleton root. The step limit of the node count
        // ends the walk even if the parent links form a loop. The scale test comes before the
        // human bone test, so the first human bone reached still counts with its own scale, while
        // nodes above it do not.
        for (uint32_t steps = 0; node >= 0 && uint32_t(node) < data.m_SkeletonNodeCount && steps <= skeleton->m_Count;
             ++steps)
        {
            if (data.m_ScaleIndex[node] != -1)
            {
                bindings->m_ExposedScaleFlags[i] = 1;
                break;
            }
            if (IsHumanBone(&avatar, node) || skeleton->m_Node.IsNull())
                break;
            node = skeleton->m_Node[node].m_ParentId;
        }
    }
    FinishControllerBindings(*bindings, &avatar, true);
    return bindings;
}

void DestroyControllerBindings(ControllerBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Unregistering comes first, while the lists naming the targets still exist. After the block
    // is freed a destruction event would reach a dangling address.
    ForEachControllerTarget(*bindings, [&](Object* target) { Unwatch(target, &OnControllerTargetEvent, bindings); });
    ControllerBindingValueData& data = bindings->m_ValueData;
    Free(allocator, data.m_LayerHasRoot);
    Free(allocator, data.m_ScaleIndex);
    Free(allocator, data.m_RotationIndex);
    Free(allocator, data.m_PositionIndex);
    animrt::DestroyValueArrayMask(data.m_ValueMask, allocator);
    animrt::DestroyValueArray(data.m_DefaultValues, allocator);
    Free(allocator, bindings->m_ExposedScaleFlags);
    Free(allocator, bindings->m_ObjectBindings);
    Free(allocator, bindings->m_FloatBindings);
    Free(allocator, bindings->m_TransformBindings);
    allocator.Deallocate(bindings);
}

// Stores what each bound target holds at this moment as its default. Slots without a target keep
// the value they had. Transform defaults come from the avatar's default pose in the optimised form
// and from the scene transforms otherwise.
void ReadDefaultValues(ControllerBindings& bindings, const animrt::AvatarConstant* avatar, bool optimized)
{
    ValueArray* values = bindings.m_ValueData.m_DefaultValues;
    if (values == nullptr)
        return;
    // Checks the index and the storage of the list concerned, so both branches below can store
    // without testing the array's size.
    auto store = [&](uint32_t type, uint32_t index, const float4& value)
    {
        switch (type)
        {
        case kBoundPosition:
            if (index < values->m_PositionCount && !values->m_PositionValues.IsNull())
                values->m_PositionValues[index] = value;
            break;
        case kBoundRotation:
            if (index < values->m_QuaternionCount && !values->m_QuaternionValues.IsNull())
                values->m_QuaternionValues[index] = value;
            break;
        case kBoundScale:
            if (index < values->m_ScaleCount && !values->m_ScaleValues.IsNull())
                values->m_ScaleValues[index] = value;
            break;
        default:
            break;
        }
    };
    if (optimized)
    {
        const ControllerBindingValueData& data = bindings.m_ValueData;
        const animrt::SkeletonPose* pose = avatar != nullptr ? avatar->m_DefaultPose.Get() : nullptr;
        // A missing pose gives 0 nodes, which skips the transform part and leaves those defaults
        // as they were created.
        const uint32_t nodes =
            pose != nullptr && !pose->m_X.IsNull() ? std::min(pose->m_Count, data.m_SkeletonNodeCount) : 0;
        for (uint32_t node = 0; node < nodes; ++node)
        {
            const animrt::xform& x = pose->m_X[node];
            if (data.m_PositionIndex[node] != -1)
                store(kBoundPosition, uint32_t(data.m_PositionIndex[node]), animrt::MakeFloat4(x.t.x, x.t.y, x.t.z, 0));
            if (data.m_RotationIndex[node] != -1)
                store(kBoundRotation, uint32_t(data.m_RotationIndex[node]), x.q);
            if (data.m_ScaleIndex[node] != -1)
                store(kBoundScale, uint32_t(data.m_ScaleIndex[node]), animrt::MakeFloat4(x.s.x, x.s.y, x.s.z, 1));
        }
    }
    else
    {
        uint32_t next[4] = {};
        for (uint32_t i = 0; i < bindings.m_TransformBindingCount; ++i)
        {
            const BoundTransform& record = bindings.m_TransformBindings[i];
            if (record.m_Type < kBoundPosition || record.m_Type > kBoundScale)
                continue;
            // Counts along the records exactly as the writers do, so a default ends up in the slot
            // its transform is later written from.
            const uint32_t index = next[record.m_Type]++;
            if (record.m_Transform != nullptr)
                store(record.m_Type, index, CurrentValue(*record.m_Transform, record.m_Type));
        }
    }
    // Bounded by the value array as well as the records. Unbound entries are left alone, since
    // there is no target to read from.
    for (uint32_t i = 0; i < bindings.m_FloatBindingCount && i < values->m_FloatCount; ++i)
    {
        if (bindings.m_FloatBindings[i].m_TargetObject != nullptr && !values->m_FloatValues.IsNull())
            values->m_FloatValues[i] = GetBoundFloat(bindings.m_FloatBindings[i]);
    }
    for (uint32_t i = 0; i < bindings.m_ObjectBindingCount && i < values->m_IntCount; ++i)
    {
        if (bindings.m_ObjectBindings[i].m_TargetObject != nullptr && !values->m_IntValues.IsNull())
            values->m_IntValues[i] = GetBoundObject(bindings.m_ObjectBindings[i]);
    }
}

// ---------------------------------------------------------------------------
// Avatar bindings

namespace
{
// The part shared by both forms: a cleared transform list with one entry per skeleton node, the
// root's game object ID and a working pose. Without a skeleton the node count is 0 and no pose is
// made.
AvatarGenericBindings* NewAvatarBindings(Transform& root, const animrt::AvatarConstant& avatar, Allocator& allocator)
{
    AvatarGenericBindings* bindings = allocator.Construct<AvatarGenericBindings>();
    if (bindings == nullptr)
        return nullptr;
    const animrt::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Count : 0;
    bindings->m_Transforms = allocator.ConstructArray<Transform*>(nodes);
    bindings->m_SkeletonNodeCount = bindings->m_Transforms != nullptr ? nodes : 0;
    // Cleared explicitly because null means that a node has no transform, and both the writers and
    // the duplicate test in CreateAvatarGenericBindings depend on it.
    for (uint32_t i = 0; i < bindings->m_SkeletonNodeCount; ++i)
        bindings->m_Transforms[i] = nullptr;
    const GameObject* gameObject = root.GetGameObjectPtr();
    bindings->m_RootGameObjectInstanceID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    if (skeleton != nullptr)
        bindings->m_SkeletonPose = animrt::CreateSkeletonPose(*skeleton, allocator);
    return bindings;
}

// To be called when the lists are complete. Transforms entered later would not be watched and
// could be left dangling once destroyed.
void WatchAvatarTransforms(AvatarGenericBindings& bindings)
{
    for (uint32_t i = 0; i < bindings.m_SkeletonNodeCount; ++i)
        Watch(bindings.m_Transforms[i], &OnAvatarTransformEvent, &bindings);
    for (uint32_t i = 0; i < bindings.m_ExposedCount; ++i)
        Watch(bindings.m_ExposedTransforms[i].m_Transform, &OnAvatarTransformEvent, &bindings);
}
} // namespace

// Binds just the nodes the human pose needs: the human's own nodes and the ancestors of its first
// node. The pose starts from the scene's current positions and rotations. Returns null if the
// block cannot be allocated.
AvatarGenericBindings* CreateAvatarGenericBindings(Transform& root, const animrt::AvatarConstant& avatar,
                                                   Allocator& allocator)
{
    AvatarGenericBindings* bindings = NewAvatarBindings(root, avatar, allocator);
    if (bindings == nullptr)
        return nullptr;
    const animrt::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = bindings->m_SkeletonNodeCount;
    // The human's nodes and the ancestors of the first of them.
    std::vector<bool> wanted(nodes, false);
    const int32_t* human = avatar.m_HumanSkeletonIndexArray.Get();
    for (uint32_t i = 0; human != nullptr && i < avatar.m_HumanSkeletonIndexCount; ++i)
    {
        if (human[i] >= 0 && uint32_t(human[i]) < nodes)
            wanted[human[i]] = true;
    }
    // Requiring the first human node to lie below the node count also shows that the skeleton
    // exists, since the count is 0 without one.
    if (human != nullptr && avatar.m_HumanSkeletonIndexCount > 0 && human[0] >= 0 && uint32_t(human[0]) < nodes &&
        !skeleton->m_Node.IsNull())
    {
        // Each step must go to a lower index (parents precede their
        // children), so a loop in the parent links from data ends the walk.
        int32_t child = human[0];
        // With parents 5 to 2 to 0 to -1 and a first human node of 5, nodes 2 and 0 are marked. A
        // parent index equal to or above its child's stops the walk.
        for (int32_t node = skeleton->m_Node[child].m_ParentId; node >= 0 && node < child;
             child = node, node = skeleton->m_Node[node].m_ParentId)
            wanted[node] = true;
    }
    for (const TransformPathHash& entry : GenerateTransformPathHashes(root, &avatar, true))
    {
        const int32_t node = entry.m_SkeletonNode;
        // The first transform found for a node wins, matching the choice
        // GenerateControllerBindings makes for duplicate paths.
        if (node < 0 || uint32_t(node) >= nodes || !wanted[node] || bindings->m_Transforms[node] != nullptr)
            continue;
        bindings->m_Transforms[node] = entry.m_Transform;
        bindings->m_BoundMask = kBoundTransformsMask;
    }
    animrt::SkeletonPose* pose = bindings->m_SkeletonPose;
    // Only nodes with a transform are overwritten. Scales and all other nodes keep what
    // CreateSkeletonPose gave them.
    for (uint32_t node = 0; pose != nullptr && !pose->m_X.IsNull() && node < std::min(nodes, pose->m_Count); ++node)
    {
        if (Transform* transform = bindings->m_Transforms[node])
        {
            pose->m_X[node].t = CurrentValue(*transform, kBoundPosition);
            pose->m_X[node].q = CurrentValue(*transform, kBoundRotation);
        }
    }
    WatchAvatarTransforms(*bindings);
    return bindings;
}

// Lists the root's direct children as exposed transforms. The per-node transform list stays
// entirely null in this form, so only the exposed entries are watched.
AvatarGenericBindings* CreateAvatarGenericBindingsOptimized(Transform& root, const animrt::AvatarConstant& avatar,
                                                            Allocator& allocator)
{
    AvatarGenericBindings* bindings = NewAvatarBindings(root, avatar, allocator);
    if (bindings == nullptr)
        return nullptr;
    const animrt::Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    std::vector<ExposedTransform> exposed;
    for (const TransformPathHash& entry : GenerateTransformPathHashes(root, &avatar, true))
    {
        // Drops the root itself as well as deeper descendants. The comparison uses the real
        // parent, not the path, so children with equal names are all listed.
        if (entry.m_Transform->GetParent() != &root)
            continue;
        // Defaults to the first node of a non-empty skeleton. For a skinned mesh it becomes the
        // position of the mesh's root bone hash in the name ID array; a hash that is not found
        // leaves the default.
        int32_t second = skeleton != nullptr && skeleton->m_Count > 0 ? 0 : -1;
        GameObject* gameObject = entry.m_Transform->GetGameObjectPtr();
        SkinnedMeshRenderer* skin =
            gameObject != nullptr
                ? static_cast<SkinnedMeshRenderer*>(gameObject->FindComponent(SkinnedMeshRenderer::kClassID))
                : nullptr;
        const Mesh* mesh = skin != nullptr ? skin->GetMesh() : nullptr;
        if (mesh != nullptr && mesh->GetRootBoneNameHash() != 0)
        {
            const uint32_t* names = avatar.m_SkeletonNameIDArray.Get();
            for (uint32_t i = 0; names != nullptr && i < avatar.m_SkeletonNameIDCount; ++i)
            {
                if (names[i] == mesh->GetRootBoneNameHash())
                {
                    second = int32_t(i);
                    break;
                }
            }
        }
        // Stays -1 only with an empty or missing skeleton and no root bone match. The node found
        // by path is not tested, so a child whose path matches no node is listed too.
        if (second != -1)
            exposed.push_back(ExposedTransform{entry.m_Transform, entry.m_SkeletonNode, second});
    }
    bindings->m_ExposedTransforms = allocator.ConstructArray<ExposedTransform>(uint32_t(exposed.size()));
    bindings->m_ExposedCount = bindings->m_ExposedTransforms != nullptr ? uint32_t(exposed.size()) : 0;
    // Copies by the stored count, which is 0 if the array could not be allocated, so nothing is
    // then written through the null pointer.
    std::copy(exposed.begin(), exposed.begin() + bindings->m_ExposedCount, bindings->m_ExposedTransforms);
    WatchAvatarTransforms(*bindings);
    return bindings;
}

void DestroyAvatarGenericBindings(AvatarGenericBindings* bindings, Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    // Both lists are unregistered before anything is freed, as they are the record of which
    // transforms were watched.
    for (uint32_t i = 0; i < bindings->m_SkeletonNodeCount; ++i)
        Unwatch(bindings->m_Transforms[i], &OnAvatarTransformEvent, bindings);
    for (uint32_t i = 0; i < bindings->m_ExposedCount; ++i)
        Unwatch(bindings->m_ExposedTransforms[i].m_Transform, &OnAvatarTransformEvent, bindings);
    animrt::DestroySkeletonPose(bindings->m_SkeletonPose, allocator);
    Free(allocator, bindings->m_ExposedTransforms);
    Free(allocator, bindings->m_Transforms);
    allocator.Deallocate(bindings);
}

// ---------------------------------------------------------------------------
// Object references

int32_t GetBoundObject(const BoundValue& bound)
{
    // A script field's reference (kind 9) is read back through the bridge.
    if (bound.m_Kind == kBoundObjectReference)
    {
        // Gives instance ID 0, meaning no object, when the record has no field or the bridge
        // supplies no reader.
        const ScriptFieldAccess& access = GetScriptFieldAccess();
        return bound.m_Field != nullptr && access.referencedInstanceID != nullptr
                   ? access.referencedInstanceID(bound.m_Field)
                   : 0;
    }
    // Other kinds are read through their handler. An unbound record gives 0 just like an empty
    // reference.
    if (bound.m_Kind != kUnbound && bound.m_Handler != nullptr)
        return bound.m_Handler->GetObject(bound);
    return 0;
}

// Returns true only when a script field really changed, which is the signal WriteObjectValues uses
// to wake the target. An instance ID of 0 clears the field.
bool SetBoundObject(const BoundValue& bound, int32_t instanceID)
{
    if (bound.m_Kind == kBoundObjectReference)
    {
        if (bound.m_Field == nullptr)
            return false;
        // An ID that no longer resolves is treated like 0: the field is set to null instead of
        // keeping its old reference.
        Object* object = instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
        ScriptingObjectPtr value = object != nullptr ? GetScriptBridgeHooks().getOrCreateScriptObject(object) : nullptr;
        ScriptingObjectPtr& field = *static_cast<ScriptingObjectPtr*>(bound.m_Field);
        // Compared before the store, so writing the same reference on every update reports no
        // change and wakes nobody.
        const bool changed = field != value;
        field = value;
        return changed;
    }
    if (bound.m_Kind != kUnbound && bound.m_Handler != nullptr)
        bound.m_Handler->SetObject(bound, instanceID);
    // False also after a handler has stored a value, so properties written through a handler do
    // not cause a wake-up in WriteObjectValues.
    return false;
}
} // namespace animation
