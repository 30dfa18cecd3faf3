#pragma once
// The transform every game object carries: rotation, position and scale
// relative to the father, the ordered children, the change notification
// that every change sends down the subtree, and the world-space queries
// with the cached local-to-world matrix. Main thread only.
#include "Runtime/ObjectModel/Containers/EngineStringFwd.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Transforms/TransformChildList.h"

class Matrix3x3f;
struct MessageData;
struct MessageIdentifier;

// Bits of one scale or of a whole chain's combined scale.
using TransformScaleKind = uint8_t;
enum : TransformScaleKind
{
    kNoScaleTransform = 0,
    kUniformScaleTransform = 1,
    kNonUniformScaleTransform = 2,
    kOddNegativeScaleTransform = 4, // the transform mirrors
};

// The change mask carried by "OnTransformChanged".
enum TransformChangeMask : int
{
    kPositionChanged = 0x01,
    kRotationChanged = 0x02,
    kScaleChanged = 0x08,
    kAnimationChange = 0x10, // passed through unchanged
    kParentChanged = 0x20,
    kRecomputedChange = 0x40, // after loading or a layout pass, not a user edit
    kSiblingOrderChanged = 0x80,
    kAncestorChanged = 0x100, // only an ancestor changed
    kPositionRotationScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged,
};

// Options of Transform::SetParent.
enum SetParentOption : int
{
    kWorldPositionStays = 1,
    kLocalValuesStay = 2, // what callers pass for "not 1"; no bit of its own
    kDisableTransformMessages = 8,
};

class alignas(16) Transform : public Component
{
    ORVEX_OBJECT_CLASS(Transform, Component, kClassIDTransform)
public:
    Transform(MemoryLabel label, ObjectCreationMode mode);
    // Frees the child list only: the destroy path detaches first.
    ~Transform() override;

    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Makes the hierarchy around this transform a tree first (see
    // RepairHierarchyAfterLoad), then repairs non-finite values, the
    // rotation's length and the child links.
    void CheckConsistency() override;
    void Reset() override;
    // kSupportsTransformChanged when a component of the game object handles
    // "OnTransformChanged".
    uint32_t GetSupportedMessages() override;
    void SupportedMessagesDidChange(uint32_t mask) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Hierarchy.
    Transform* GetParent() const { return m_Father; }
    // The father when the instance-ID map still holds it under the ID it
    // had when linked; otherwise the link is dropped and null returned. A
    // dead father is never read: for paths that must not trust damaged
    // links (destruction, the load-time repair).
    Transform* GetLiveParent();
    uint32_t GetChildrenCount() const { return m_Children.size(); }
    Transform* GetChild(uint32_t index) const { return m_Children[index]; }
    // False when refused: a game object involved is being destroyed, is
    // activating (logged), or newParent lies in this transform's subtree.
    // Without options the local values stay.
    bool SetParent(Transform* newParent, int options = kLocalValuesStay);
    // Out of the father's list; m_Father stays (the caller destroys this
    // transform). notify 1 sends the parent-change messages.
    void RemoveFromParent(int notify);
    // Out of the father's list and the father cleared, nothing sent: a
    // transform that outlives a destroyed father must not keep its address.
    // A father already gone is only forgotten.
    void CutFromParent();
    // Indices past the end (negative ones too) move to the last place.
    void SetSiblingIndex(unsigned index, int notify);
    int GetSiblingIndex() const;
    // Every child that can be re-parented to the root with its world pose;
    // a refused child stays.
    void DetachChildren();
    // The walks up take at most as many steps as there are live
    // transforms, so a loop of fathers ends them (at an arbitrary member
    // of the loop, not found, or at the step count).
    Transform* GetRoot();
    // True for this transform and its ancestors.
    bool IsChildOf(const Transform* other) const;
    int GetAncestorCount() const;
    // Transforms constructed and not yet destroyed (on any thread).
    static uint32_t GetLiveTransformCount();
    // Relative path lookup: "a/b", "..", "../a", "" (this), "/root/a".
    Transform* Find(const char* path, bool activeOnly);
    // The entry holding child, or the end of the array; the erase sends nothing.
    Transform** FindChildSlot(Transform* child);
    void EraseChild(Transform* child);
    // Data can make a transform its own ancestor, list itself or list
    // children that belong elsewhere; walking such links never ends. This
    // cuts every father chain that loops back on itself, on the way from
    // this transform to its root, cuts loose (with an error) a transform on
    // that chain whose father is not live or does not list it, then
    // repairs (as CheckConsistency does) the child lists of every subtree
    // hanging from that chain, so walks up and down from here stay in one
    // tree whose links all agree. Done once per tree until links are read
    // from data or merged again. Runs when a loaded transform wakes, after
    // its whole batch is in the instance-ID map: while one transform is
    // read, its father's list may not hold it yet.
    void RepairHierarchyAfterLoad();
    // Links were set from data or merged: trees are checked again.
    static void HierarchyLinksChanged();
    // Clears every link to a transform that is about to be destroyed from
    // all live transforms (a repair path: it visits every object).
    static void ForgetLinksTo(const Transform& gone);
    // Cuts the link that closes a loop in the father chain from here, if
    // any; the transform whose father was cut becomes a root.
    void CutFatherCycle();

    // Cloning links a copied hierarchy as it builds it: child goes last,
    // nothing is notified.
    void AppendClonedChild(Transform& child)
    {
        m_Children.push_back(&child);
        child.SetFatherLink(this);
        Unsettle();
    }

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    TransformScaleKind GetScaleKind() const { return m_ScaleKind; }
    void SetLocalPosition(const Vector3f& position);
    // Normalised first; a rotation shorter than 1e-5 becomes the identity.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationRaw(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Without notification.
    void CopyLocalTRS(const Transform& source);

    // Deferred writes (animation): record the change in m_PendingChanges,
    // send nothing; FlushPendingChanges notifies.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void FlushPendingChanges();
    // For writers of the public local values (animation).
    void AddPendingChanges(int mask)
    {
        m_PendingChanges = uint8_t(m_PendingChanges | mask);
        if (m_PendingChanges != 0)
            Unsettle();
    }
    int GetPendingChanges() const { return m_PendingChanges; }

    // Notification of this transform and its whole subtree.
    void NotifyChanged(int mask);
    // No messages.
    void InvalidateWorldCache();
    void NotifyBeforeParentChange();
    // Pre-order over the subtree in sibling order.
    void BroadcastToHierarchy(const MessageIdentifier& message, MessageData& data);
    void UpdateScaleKind();
    bool GetHasChanged() const { return m_HasChanged; }
    void SetHasChanged(bool changed)
    {
        m_HasChanged = changed;
        if (!changed)
            Unsettle();
    }

    // World-space queries; every one except the local-to-world matrix walks
    // the father chain.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    TransformScaleKind GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const;
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    void GetWorldRotationAndScale(Matrix3x3f& out) const;
    void GetWorldScale(Matrix3x3f& out) const;
    Vector3f GetLossyScale() const;

    // Matrices: the local-to-world one is cached per transform.
    TransformScaleKind GetLocalToWorldMatrixAndType(Matrix4x4f& out)
    {
        if (!m_HasCachedMatrix)
            return CacheLocalToWorld(out);
        out = m_CachedLocalToWorld;
        return m_CachedScaleKind;
    }
    void GetLocalToWorldMatrix(Matrix4x4f& out);
    void GetWorldToLocalMatrix(Matrix4x4f& out) const;
    void GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const;
    void GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const;
    TransformScaleKind GetWorldScaleMatrix(Matrix4x4f& out);

    // World setters.
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationRaw(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation);
    // Store without notification and without pending changes: the caller
    // notifies (the canvas).
    void SetPositionSilently(const Vector3f& position);
    void SetRotationSilently(const Quaternionf& rotation);
    // Only the local scale changes (the diagonal: shear is dropped); kept
    // as it was when the chain cannot be inverted.
    void SetWorldRotationAndScale(const Matrix3x3f& target);
    void RotateAround(const Vector3f& worldAxis, float angleRadians);

protected:
    // A settled subtree is one a change notification would leave exactly as
    // it is: every transform in it has no cached matrix, has changed, has
    // no pending change and no listener. Notification stops there. Whatever
    // breaks that for a transform (a cached matrix, hasChanged cleared, a
    // pending change, a listener, a new child) unsettles it and its
    // ancestors; a settled transform's children are all settled.
    void Unsettle();

private:
    friend class GameObject; // merges transforms while repairing a loaded game object

    // Every write of m_Father goes through here: the father's instance ID
    // is kept with it, so a dead father can be told without reading it.
    void SetFatherLink(Transform* father)
    {
        m_Father = father;
        m_FatherInstanceID = father != nullptr ? father->GetInstanceID() : 0;
    }
    // A father the instance-ID map does not hold (not loaded, or gone), or
    // one that does not list this transform: the link is cut with an error.
    // True when it was. The second reads the father: check the first
    // before.
    bool CutLooseFromDeadFather();
    bool CutLooseFromUnlistingFather();
    // The child-list part of the consistency check.
    void RepairChildList();
    void RepairSubtreeLinks();

    void LocalFromWorldPosition(const Vector3f& world, Vector3f& local) const;
    void LocalFromWorldRotation(const Quaternionf& world, Quaternionf& local) const;
    // Fills the invalid caches from this transform up and copies its own.
    TransformScaleKind CacheLocalToWorld(Matrix4x4f& out);
    TransformScaleKind CacheLocalToWorldLevel(Matrix4x4f& out);
    void CacheLocalToWorldUnbounded();

    // The fields are in two groups. First what a local write, a change
    // notification and a walk through the hierarchy read, together in about
    // one cache line right after the component part, with the first child
    // in place: a notification running down a long chain or along many
    // transforms touches one line per transform. What the notification's
    // way down reads (flags, settle stamp, child list) are 24 bytes at a
    // 16-byte boundary, and a local write reads the position and the stamp,
    // so at 16-byte placements either crosses a line at one in four. Then
    // what only the world queries and the matrix cache read.
public:
    // Animation writes these directly, adds the matching pending bit and
    // runs UpdateScaleKind.
    Vector3f m_LocalPosition;

private:
    TransformScaleKind m_ScaleKind;
    TransformScaleKind m_CachedScaleKind;

protected:
    bool m_WantsChangeMessage;

private:
    bool m_HasCachedMatrix;
    bool m_HasChanged;
    uint8_t m_PendingChanges;
    // Equal to the current settle epoch while the subtree is settled.
    uint32_t m_SettledEpoch;
    TransformChildList m_Children;
    Transform* m_Father;
    // The link generation in which this subtree was last repaired.
    uint32_t m_RepairedGeneration;

public:
    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;

private:
    // The instance ID m_Father had when linked (0 without a father); read
    // only by the paths that check the link. In the padding before the
    // matrix.
    int32_t m_FatherInstanceID;
    // On a 16-byte boundary: its four columns are stored and read whole,
    // none across a cache line.
    alignas(16) Matrix4x4f m_CachedLocalToWorld;
};

// The first path component names an active game object (a root one when
// the path begins with "/").
Transform* FindTransformByAbsolutePath(const char* path);
// The game-object names from just below root down to t, joined by "/";
// empty when t is root.
EngineString BuildTransformPath(Transform* t, Transform* root);
