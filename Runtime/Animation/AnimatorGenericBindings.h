#pragma once
// The animator's side of the generic bindings: the merged bindings of a
// controller's clips (the animation set bindings), their match against a
// transform hierarchy and the avatar skeleton by path hashes, the default
// values read back from the scene, and the writers that put evaluated
// values into transforms and properties. Main thread only.
#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimationClipBindingConstant.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animator/Runtime/ClipSampling.h"
#include "Runtime/Animator/Runtime/ControllerConstant.h"

class AnimationClip;
class Transform;
template <class T> class PPtr;

namespace animrt
{
class Allocator;
struct AnimationSet;
struct AvatarConstant;
struct SkeletonPose;
struct ValueArray;
struct ValueArrayMask;
} // namespace animrt

namespace animation
{
// Transform binding types, as GenericBinding's attribute names them.
enum BoundTransformType : uint32_t
{
    kBoundPosition = 1,
    kBoundRotation = 2,
    kBoundScale = 3,
};

struct TransformPathHash
{
    uint32_t m_PathHash = 0; // CRC-32 of the path below the root, "/" between names
    Transform* m_Transform = nullptr;
    int32_t m_SkeletonNode = -1;
};

// Depth first from root (the root, then each child in child order). With
// useSkeleton the node is looked up among the avatar skeleton's node IDs,
// else among its name IDs.
std::vector<TransformPathHash> GenerateTransformPathHashes(Transform& root, const animrt::AvatarConstant* avatar,
                                                           bool useSkeleton);

struct AnimationSetTransformBinding
{
    uint32_t m_PathHash = 0;
    uint32_t m_Type = 0; // BoundTransformType
};

// The merged bindings of a controller's (or a clip list's) clips. The
// value-array constant declares, in this order, one value per transform
// binding (position, quaternion or scale, ID the path hash), one float per
// float binding (ID the attribute) and one int per object-reference binding
// (ID the path hash). Each clip's entry in the animation set holds its
// index maps in the order of animrt::ClipBindings.
struct AnimationSetBindings
{
    uint32_t m_TransformBindingCount = 0;
    AnimationSetTransformBinding* m_TransformBindings = nullptr; // animated first
    uint32_t m_AnimatedTransformCount = 0;
    // 3 per position or scale, 4 per rotation, for the constant bindings.
    uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint32_t m_ObjectBindingCount = 0;
    GenericBinding* m_ObjectBindings = nullptr;
    animrt::AnimationSet* m_AnimationSet = nullptr;
};

// A clip as the set builder reads it: its muscle clip and the bindings of
// its curves, in curve order.
struct AnimationSetClipSource
{
    const animrt::ClipMuscleConstant* m_Clip = nullptr;
    const GenericBinding* m_Bindings = nullptr;
    uint32_t m_BindingCount = 0;
};

// Clips without a muscle clip or bindings (or null) are skipped; controller
// may be null.
AnimationSetBindings* CreateAnimationSetBindings(const AnimationSetClipSource* clips, uint32_t count,
                                                 const animrt::ControllerConstant* controller,
                                                 animrt::Allocator& allocator);
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t count,
                                                 const animrt::ControllerConstant* controller,
                                                 animrt::Allocator& allocator);
// Unresolvable references give null clips. Every layer gets a value mask.
AnimationSetBindings* CreateAnimationSetBindingsForController(const animrt::ControllerConstant& controller,
                                                              const PPtr<AnimationClip>* clips, uint32_t count,
                                                              animrt::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* set, animrt::Allocator& allocator);
// The index maps of clip i, as WriteClipValues reads them.
animrt::ClipBindings GetAnimationSetClipBindings(const AnimationSetBindings& set, uint32_t clip);

struct ExposedTransform
{
    Transform* m_Transform = nullptr;
    int32_t m_SkeletonNode = -1;
    int32_t m_RootBoneNode = -1; // of its skinned mesh's root bone, else the first node
};

struct AvatarGenericBindings
{
    uint32_t m_SkeletonNodeCount = 0;
    Transform** m_Transforms = nullptr; // per node, null when unbound
    uint32_t m_BoundMask = 0;
    int32_t m_RootGameObjectInstanceID = 0;
    uint32_t m_ExposedCount = 0;
    ExposedTransform* m_ExposedTransforms = nullptr;
    animrt::SkeletonPose* m_SkeletonPose = nullptr;
};

AvatarGenericBindings* CreateAvatarGenericBindings(Transform& root, const animrt::AvatarConstant& avatar,
                                                   animrt::Allocator& allocator);
AvatarGenericBindings* CreateAvatarGenericBindingsOptimized(Transform& root, const animrt::AvatarConstant& avatar,
                                                            animrt::Allocator& allocator);
void DestroyAvatarGenericBindings(AvatarGenericBindings* bindings, animrt::Allocator& allocator);

struct BoundTransform
{
    uint32_t m_Type = 0; // BoundTransformType
    Transform* m_Transform = nullptr;
};

struct ControllerBindingValueData
{
    animrt::ValueArray* m_DefaultValues = nullptr;
    animrt::ValueArrayMask* m_ValueMask = nullptr; // the values something is bound to
    // Per skeleton node, the value indices that drive it (-1 when none).
    uint32_t m_SkeletonNodeCount = 0;
    int32_t* m_PositionIndex = nullptr;
    int32_t* m_RotationIndex = nullptr;
    int32_t* m_ScaleIndex = nullptr;
    // Per controller layer: its skeleton mask lets the root-motion bone through.
    uint32_t m_LayerCount = 0;
    bool* m_LayerHasRoot = nullptr;
};

// Bound masks.
constexpr uint32_t kBoundTransformsMask = 3;
constexpr uint32_t kBoundScaleMask = 8;

struct ControllerBindings
{
    // The i-th record of a type reads the i-th value of that type.
    uint32_t m_TransformBindingCount = 0;
    BoundTransform* m_TransformBindings = nullptr;
    uint32_t m_FloatBindingCount = 0;
    BoundValue* m_FloatBindings = nullptr;
    uint32_t m_ObjectBindingCount = 0;
    BoundValue* m_ObjectBindings = nullptr;
    uint32_t m_ExposedCount = 0;
    uint8_t* m_ExposedScaleFlags = nullptr;
    uint32_t m_BoundMask = 0;
    // A RectTransform among them: writes go through the setters.
    bool m_UsesSetters = false;
    ControllerBindingValueData m_ValueData;
    bool m_AllConstant = false;
    // Within the position, rotation and scale lists; -1 when none.
    int32_t m_RootPositionIndex = -1;
    int32_t m_RootRotationIndex = -1;
    int32_t m_RootScaleIndex = -1;
};

// avatar and controller may be null (a generic animator without avatar or
// layers). The bound targets are watched until DestroyControllerBindings.
ControllerBindings* GenerateControllerBindings(const AnimationSetBindings& set, Transform& root,
                                               const animrt::AvatarConstant* avatar,
                                               const animrt::ControllerConstant* controller, bool constantClipOptimization,
                                               animrt::Allocator& allocator);
ControllerBindings* GenerateControllerBindingsOptimized(const AnimationSetBindings& set, Transform& root,
                                                        const animrt::AvatarConstant& avatar,
                                                        const animrt::ControllerConstant* controller,
                                                        const AvatarGenericBindings& avatarBindings,
                                                        bool constantClipOptimization, animrt::Allocator& allocator);
void DestroyControllerBindings(ControllerBindings* bindings, animrt::Allocator& allocator);

// The scene's current values into the bindings' defaults; records without
// a target keep what the array holds.
void ReadDefaultValues(ControllerBindings& bindings, const animrt::AvatarConstant* avatar, bool optimized);

int32_t GetBoundObject(const BoundValue& bound);
// True when the field's reference changed (kind 9 only).
bool SetBoundObject(const BoundValue& bound, int32_t instanceID);

bool HasRootTransformBinding(const ControllerBindings& bindings, bool rootMotionApplied);
// Every bound transform but excluded.
void WriteTransformValues(const ControllerBindings& bindings, const animrt::ValueArray& values,
                          const Transform* excluded);
// The root's own bindings: scale always, position and rotation only without
// root motion.
void WriteRootTransformValues(const ControllerBindings& bindings, const animrt::ValueArray& values, Transform& root,
                              bool rootMotionApplied);
void WriteFloatValues(const ControllerBindings& bindings, const animrt::ValueArray& values);
void WriteObjectValues(const ControllerBindings& bindings, const animrt::ValueArray& values);
// From node on, the pose's local position and normalised rotation.
void WriteSkeletonPoseToTransforms(const AvatarGenericBindings& bindings, const animrt::SkeletonPose& pose,
                                   uint32_t fromNode);
// Exposed transforms take their node's world position and rotation; with
// the scale flag the node's scale over the parent's local scale.
void WriteGlobalPoseToExposedTransforms(const AvatarGenericBindings& avatarBindings, const ControllerBindings& bindings,
                                        const animrt::SkeletonPose& globalPose);
// The change notifications of the direct writes below root.
void FlushTransformChanges(Transform& root);
} // namespace animation
