#include "Runtime/ObjectModel/Transforms/Transform.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/ObjectModel/Transforms/TransformChangeReports.h"
#include "Runtime/ObjectModel/Transforms/TransformMaths.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
constexpr float kScaleKindTolerance = 1e-4f;
// Squared distance under which a deferred write is no change (1e-5 squared).
constexpr float kDeferredEpsilonSquared = 1e-10f;
constexpr int kMaxFindDepth = 2000;
constexpr float kDegreesToRadians = 0.0174533f;

// Bumped whenever links come from data or are merged; a transform whose
// stamp matches had its subtree repaired since.
uint32_t s_LinkGeneration = 1;
// Bumped with it: links from data make no subtree settled.
uint32_t s_SettledEpoch = 1;

// One counter for all lookups: relative and absolute lookups recurse into
// each other.
int s_FindDepth = 0;

// Transforms exist on the loading thread and die on the batch-delete
// thread too. A father chain without a loop holds distinct live
// transforms, so no walk up needs more steps than there are.
std::atomic<uint32_t> s_LiveTransforms{0};

// The report tags and the journal of tags reported. Only the few transforms
// whose hasChanged someone clears ever raise it again, so the table is
// looked up on those raises alone; a transform dies on the batch-delete
// thread too, hence the lock.
struct ChangeReports
{
    std::mutex lock;
    std::unordered_map<const Transform*, uint32_t> tags;
    std::vector<uint32_t> journal;
};

ChangeReports& Reports()
{
    static ChangeReports s_Reports;
    return s_Reports;
}

std::atomic<size_t> s_ReportTagCount{0};

// hasChanged has just gone up.
void ReportRaised(const Transform& transform)
{
    if (s_ReportTagCount.load(std::memory_order_relaxed) == 0)
        return;
    ChangeReports& reports = Reports();
    std::lock_guard<std::mutex> hold(reports.lock);
    const auto found = reports.tags.find(&transform);
    if (found != reports.tags.end())
        reports.journal.push_back(found->second);
}

// Sets hasChanged and reports it when it goes up.
void RaiseHasChanged(Transform& transform)
{
    if (transform.GetHasChanged())
        return;
    transform.SetHasChanged(true);
    ReportRaised(transform);
}

struct FindDepthScope
{
    FindDepthScope() { ++s_FindDepth; }
    ~FindDepthScope() { --s_FindDepth; }
    FindDepthScope(const FindDepthScope&) = delete;
    FindDepthScope& operator=(const FindDepthScope&) = delete;
};

// Unordered comparisons (NaN) count as a difference.
bool Differs(float a, float b)
{
    return !(std::fabs(a - b) <= kScaleKindTolerance);
}

bool NameEquals(const GameObject& gameObject, const char* name, size_t length)
{
    const char* own = gameObject.GetName();
    return std::strlen(own) == length && std::memcmp(own, name, length) == 0;
}

float SquaredDistance(const Vector3f& a, const Vector3f& b)
{
    return SqrMagnitude(a - b);
}

float SquaredDistance(const Quaternionf& a, const Quaternionf& b)
{
    const Quaternionf d(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    return Dot(d, d);
}

// Infinite and NaN values (all exponent bits set) become 0.
void ZeroNonFinite(float* values, int count)
{
    for (int i = 0; i < count; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof(bits));
        if ((bits & 0x7F800000u) == 0x7F800000u)
            values[i] = 0.0f;
    }
}

void SendToGameObject(Transform* transform, const MessageIdentifier& message)
{
    if (transform != nullptr)
    {
        if (GameObject* gameObject = transform->GetGameObjectPtr())
            gameObject->SendMessageToComponents(message);
    }
}
} // namespace

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalPosition(0.0f, 0.0f, 0.0f), m_ScaleKind(kNoScaleTransform),
      m_CachedScaleKind(kNoScaleTransform), m_WantsChangeMessage(false), m_HasCachedMatrix(false), m_HasChanged(true),
      m_PendingChanges(kPositionRotationScaleChanged), m_SettledEpoch(0), m_Children(label), m_Father(nullptr),
      m_RepairedGeneration(0), m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f), m_LocalScale(1.0f, 1.0f, 1.0f),
      m_FatherInstanceID(0)
{
    s_LiveTransforms.fetch_add(1, std::memory_order_relaxed);
}

Transform::~Transform()
{
    s_LiveTransforms.fetch_sub(1, std::memory_order_relaxed);
    if (s_ReportTagCount.load(std::memory_order_relaxed) != 0)
        SetTransformChangeReportTag(*this, 0);
}

void SetTransformChangeReportTag(Transform& transform, uint32_t tag)
{
    ChangeReports& reports = Reports();
    std::lock_guard<std::mutex> hold(reports.lock);
    if (tag != 0)
        reports.tags[&transform] = tag;
    else
        reports.tags.erase(&transform);
    s_ReportTagCount.store(reports.tags.size(), std::memory_order_relaxed);
}

uint32_t GetTransformChangeReportTag(const Transform& transform)
{
    ChangeReports& reports = Reports();
    std::lock_guard<std::mutex> hold(reports.lock);
    const auto found = reports.tags.find(&transform);
    return found != reports.tags.end() ? found->second : 0;
}

size_t TakeTransformChangeReports(uint32_t* out, size_t capacity)
{
    ChangeReports& reports = Reports();
    std::lock_guard<std::mutex> hold(reports.lock);
    const size_t taken = std::min(capacity, reports.journal.size());
    if (taken == 0)
        return 0;
    std::copy_n(reports.journal.begin(), taken, out);
    reports.journal.erase(reports.journal.begin(), reports.journal.begin() + std::ptrdiff_t(taken));
    return taken;
}

void SetTransformHasChanged(Transform& transform, bool changed)
{
    if (changed)
        RaiseHasChanged(transform);
    else
        transform.SetHasChanged(false);
}

uint32_t Transform::GetLiveTransformCount()
{
    return s_LiveTransforms.load(std::memory_order_relaxed);
}

void Transform::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // The whole batch is integrated by now, so every list the data holds
    // has been read: links that still disagree are damage. A game object
    // that does not hold this transform gets it back (the component's own
    // repair, which wakes it: the tree is repaired first), so it cannot be
    // destroyed leaving the transform naming it.
    if (mode == kAwakeFromLoader)
    {
        RepairHierarchyAfterLoad();
        Component::CheckConsistency();
    }
    Component::WakeAfterLoad(mode);
    if (mode != kAwakeMadeInCode)
        return;
    InvalidateWorldCache();
    UpdateScaleKind();
    NotifyChanged(kRecomputedChange | kPositionRotationScaleChanged);
}

void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    UpdateScaleKind();
    m_HasCachedMatrix = false;
    RaiseHasChanged(*this);
    if (GetGameObjectPtr() != nullptr)
        NotifyChanged(kPositionRotationScaleChanged);
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kOnTransformChanged)
               ? uint32_t(kSupportsTransformChanged)
               : 0u;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    m_WantsChangeMessage = (mask & kSupportsTransformChanged) != 0;
    if (m_WantsChangeMessage)
        Unsettle();
}

void Transform::CheckConsistency()
{
    // Before the component check: it may wake this transform, and the
    // wake-up walks the hierarchy.
    RepairHierarchyAfterLoad();
    Component::CheckConsistency();
    ZeroNonFinite(m_LocalRotation.GetPtr(), 4);
    ZeroNonFinite(m_LocalPosition.GetPtr(), 3);
    ZeroNonFinite(m_LocalScale.GetPtr(), 3);
    m_LocalRotation = NormalizeRotation(m_LocalRotation);

    // Repaired before in this generation, this transform may have lost its
    // father or its place in the father's list since.
    const bool cut = CutLooseFromDeadFather() || CutLooseFromUnlistingFather();
    RepairChildList();
    if (cut)
        InvalidateWorldCache();
}

Transform* Transform::GetLiveParent()
{
    if (m_Father != nullptr && FindLiveObject(m_FatherInstanceID) != m_Father)
        SetFatherLink(nullptr);
    return m_Father;
}

// Nothing of the father is read before the map vouches for it.
bool Transform::CutLooseFromDeadFather()
{
    if (m_Father == nullptr || GetLiveParent() != nullptr)
        return false;
    LogError("CheckConsistency: Transform parent can't be loaded; the transform is detached from it", this);
    return true;
}

bool Transform::CutLooseFromUnlistingFather()
{
    if (m_Father == nullptr || m_Father->FindChildSlot(this) != m_Father->m_Children.end())
        return false;
    LogError("CheckConsistency: Transform is not a child of its parent; the transform is detached from it", this);
    SetFatherLink(nullptr);
    return true;
}

void Transform::RepairChildList()
{
    for (uint32_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            LogError("CheckConsistency: Transform child can't be loaded", this);
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            LogError("CheckConsistency: Transform child has another parent", child);
            continue;
        }
        bool removed = false;
        for (uint32_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                removed = true;
            }
            else
            {
                ++j;
            }
        }
        if (removed)
            LogError("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous "
                     "links from parent",
                     child);
        ++i;
    }
}

void Transform::HierarchyLinksChanged()
{
    if (++s_LinkGeneration == 0)
        s_LinkGeneration = 1;
    if (++s_SettledEpoch == 0)
        s_SettledEpoch = 1;
}

// Stops at the first transform that is not settled: none above it is. Each
// step clears before moving up, so even a loop of fathers ends.
void Transform::Unsettle()
{
    for (Transform* t = this; t != nullptr && t->m_SettledEpoch == s_SettledEpoch; t = t->m_Father)
        t->m_SettledEpoch = 0;
}

// Brent's cycle search over the father links, in constant memory; a
// transform repaired in this generation ends the chain (its own chain is
// known to end).
void Transform::CutFatherCycle()
{
    const uint32_t generation = s_LinkGeneration;
    auto next = [generation](Transform* t) -> Transform*
    { return t->m_RepairedGeneration == generation ? nullptr : t->m_Father; };
    Transform* tortoise = this;
    Transform* hare = next(this);
    uint32_t power = 1;
    uint32_t length = 1;
    while (hare != nullptr && hare != tortoise)
    {
        if (power == length)
        {
            tortoise = hare;
            power *= 2;
            length = 0;
        }
        hare = next(hare);
        ++length;
    }
    if (hare == nullptr)
        return;
    // The loop has `length` members; find where the chain enters it, then
    // the member whose father closes it.
    tortoise = hare = this;
    for (uint32_t i = 0; i < length; ++i)
        hare = hare->m_Father;
    while (tortoise != hare)
    {
        tortoise = tortoise->m_Father;
        hare = hare->m_Father;
    }
    Transform* last = tortoise;
    for (uint32_t i = 1; i < length; ++i)
        last = last->m_Father;
    // Its entry in the old father's list now names another parent: the list
    // repair removes it with its report.
    last->SetFatherLink(nullptr);
}

void Transform::RepairHierarchyAfterLoad()
{
    const uint32_t generation = s_LinkGeneration;
    if (m_RepairedGeneration == generation)
        return;
    // The cycle search reads every father up the chain: each must be one
    // the map still holds. A loop of live fathers ends this at the count.
    uint32_t steps = GetLiveTransformCount();
    for (Transform* t = this; t != nullptr && t->m_RepairedGeneration != generation && steps > 0;
         t = t->m_Father, --steps)
    {
        if (t->CutLooseFromDeadFather())
            break;
    }
    CutFatherCycle();
    // Every ancestor of a repaired transform is repaired too, so the walk up
    // stops at the first one. One cut loose is a root: the walk ends there.
    // Caches are cleared once the subtree below is a tree to walk.
    for (Transform* t = this; t != nullptr && t->m_RepairedGeneration != generation; t = t->m_Father)
    {
        const bool cut = t->CutLooseFromUnlistingFather();
        t->RepairSubtreeLinks();
        if (cut)
            t->InvalidateWorldCache();
    }
}

// Depth first on an explicit stack: loaded chains can be deep. Once a list
// is repaired, each entry names a transform whose father is the list's
// owner, so the entries form a tree and no transform is reached twice.
void Transform::RepairSubtreeLinks()
{
    const uint32_t generation = s_LinkGeneration;
    dynamic_array<Transform*> pending(kMemTempAlloc);
    m_RepairedGeneration = generation;
    pending.push_back(this);
    while (!pending.empty())
    {
        Transform* t = pending.back();
        pending.pop_back();
        t->RepairChildList();
        for (Transform* child : t->m_Children)
        {
            if (child->m_RepairedGeneration == generation)
                continue;
            child->m_RepairedGeneration = generation;
            pending.push_back(child);
        }
    }
}

void Transform::ForgetLinksTo(const Transform& gone)
{
    dynamic_array<Object*> transforms(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDTransform, transforms, false);
    for (Object* object : transforms)
    {
        Transform& t = *static_cast<Transform*>(object);
        if (&t == &gone)
            continue;
        if (t.m_Father == &gone)
            t.SetFatherLink(nullptr);
        for (uint32_t i = 0; i < t.m_Children.size();)
        {
            if (t.m_Children[i] == &gone)
                t.m_Children.erase(t.m_Children.begin() + i);
            else
                ++i;
        }
    }
    HierarchyLinksChanged();
}

// Hierarchy.

Transform** Transform::FindChildSlot(Transform* child)
{
    for (Transform*& slot : m_Children)
    {
        if (slot == child)
            return &slot;
    }
    return m_Children.end();
}

void Transform::EraseChild(Transform* child)
{
    Transform** slot = FindChildSlot(child);
    if (slot != m_Children.end())
        m_Children.erase(slot);
}

// The walks up stop after as many steps as there are transforms: only a
// loop of fathers (damaged data the load-time repair missed) gets that far.
Transform* Transform::GetRoot()
{
    Transform* t = this;
    for (uint32_t steps = GetLiveTransformCount(); t->m_Father != nullptr && steps > 0; --steps)
        t = t->m_Father;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const
{
    uint32_t steps = GetLiveTransformCount();
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == other)
            return true;
        if (steps-- == 0)
            break;
    }
    return false;
}

int Transform::GetAncestorCount() const
{
    const uint32_t limit = GetLiveTransformCount();
    uint32_t count = 0;
    for (const Transform* t = m_Father; t != nullptr && count < limit; t = t->m_Father)
        ++count;
    return int(count);
}

int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    for (uint32_t i = 0; i < m_Father->m_Children.size(); ++i)
    {
        if (m_Father->m_Children[i] == this)
            return int(i);
    }
    return -1;
}

bool Transform::SetParent(Transform* newParent, int options)
{
    if (newParent == m_Father)
        return true;
    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentObject = newParent != nullptr ? newParent->GetGameObjectPtr() : nullptr;
    if ((gameObject != nullptr && gameObject->IsDestroying()) ||
        (newParentObject != nullptr && newParentObject->IsDestroying()))
        return false;
    GameObject* oldParentObject = m_Father != nullptr ? m_Father->GetGameObjectPtr() : nullptr;
    if ((oldParentObject != nullptr && oldParentObject->IsActivating()) ||
        (newParentObject != nullptr && newParentObject->IsActivating()))
    {
        LogError("Cannot change GameObject hierarchy while activating or deactivating the parent.", this);
        return false;
    }
    // Only a transform with children can be above its new parent: building
    // a deep hierarchy leaf by leaf then costs no walk up per link. A stored
    // transform may be named as father by a child read after it that its
    // list does not hold (until that child's load-time repair), so it is
    // always walked.
    if (newParent == this ||
        (newParent != nullptr && (!m_Children.empty() || IsPersistent()) && newParent->IsChildOf(this)))
        return false;

    const bool sendMessages = (options & kDisableTransformMessages) == 0;
    const bool keepWorldPose = sendMessages && (options & kWorldPositionStays) != 0;
    if (sendMessages)
        NotifyBeforeParentChange();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        GetWorldRotationAndScale(worldRotationAndScale);
    }
    // A RectTransform keeps its rectangle and the world position of its
    // pivot, whatever the options; it is re-fitted below.
    RectTransform* rectTransform = GetClassID() == kClassIDRectTransform ? static_cast<RectTransform*>(this) : nullptr;
    Vector3f rectWorldPosition = Vector3f::zero;
    Rectf rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (rectTransform != nullptr)
        rectTransform->CaptureBeforeReparent(rectWorldPosition, rect);

    Transform* oldFather = m_Father;
    if (oldFather != nullptr)
        oldFather->EraseChild(this);
    if (newParent != nullptr)
    {
        newParent->m_Children.push_back(this);
        newParent->Unsettle();
    }
    SetFatherLink(newParent);

    if (sendMessages)
    {
        if (keepWorldPose)
        {
            SetPositionAndRotationSilently(worldPosition, worldRotation);
            SetWorldRotationAndScale(worldRotationAndScale);
            if (rectTransform != nullptr)
                rectTransform->RefitAfterReparent(rectWorldPosition, rect);
            NotifyChanged(kParentChanged);
        }
        else
        {
            NotifyChanged(kParentChanged | kPositionRotationScaleChanged);
        }
        SendToGameObject(oldFather, kOnTransformChildrenChanged);
        SendToGameObject(newParent, kOnTransformChildrenChanged);
    }
    InvalidateWorldCache();
    return true;
}

void Transform::RemoveFromParent(int notify)
{
    if (m_Father == nullptr)
        return;
    const bool sendMessages = notify == 1 && GetGameObjectPtr() != nullptr;
    if (sendMessages)
        NotifyBeforeParentChange();
    TransformChildList& siblings = m_Father->m_Children;
    if (!siblings.empty() && siblings.back() == this)
        siblings.pop_back();
    else
        m_Father->EraseChild(this);
    if (sendMessages)
    {
        NotifyChanged(kParentChanged);
        SendToGameObject(m_Father, kOnTransformChildrenChanged);
    }
}

void Transform::CutFromParent()
{
    if (GetLiveParent() == nullptr)
        return;
    m_Father->EraseChild(this);
    SetFatherLink(nullptr);
    InvalidateWorldCache();
}

void Transform::SetSiblingIndex(unsigned index, int notify)
{
    if (m_Father == nullptr)
        return;
    TransformChildList& siblings = m_Father->m_Children;
    const unsigned count = siblings.size();
    if (index < count && siblings[index] == this)
        return;
    if (count == 0)
        index = 0;
    else if (index > count - 1)
        index = count - 1;
    m_Father->EraseChild(this);
    siblings.insert(siblings.begin() + index, this);
    if (notify == 1)
        NotifyChanged(kSiblingOrderChanged);
}

// Children that SetParent refuses are stepped over, so the loop ends; the
// entry is re-read after each call because handlers may change the list.
void Transform::DetachChildren()
{
    uint32_t index = 0;
    while (index < m_Children.size())
    {
        Transform* child = m_Children[index];
        if (child == nullptr || !child->SetParent(nullptr, kWorldPositionStays))
        {
            ++index;
            continue;
        }
        if (index < m_Children.size() && m_Children[index] == child)
            ++index;
    }
}

Transform* Transform::Find(const char* path, bool activeOnly)
{
    FindDepthScope depth;
    if (s_FindDepth > kMaxFindDepth)
        return nullptr;
    if (path[0] == '\0')
        return this;
    if (std::strcmp(path, "..") == 0)
        return m_Father;
    if (std::strncmp(path, "../", 3) == 0)
        return m_Father != nullptr ? m_Father->Find(path + 3, false) : nullptr;
    if (path[0] == '/')
        return FindTransformByAbsolutePath(path);

    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? size_t(separator - path) : std::strlen(path);
    for (uint32_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i];
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (activeOnly && (childObject == nullptr || !childObject->IsActive()))
            continue;
        if (childObject == nullptr || !NameEquals(*childObject, path, length))
            continue;
        if (separator == nullptr)
            return child;
        if (Transform* found = child->Find(separator + 1, false))
            return found;
    }
    return nullptr;
}

Transform* FindTransformByAbsolutePath(const char* path)
{
    const bool rooted = path[0] == '/';
    if (rooted)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? size_t(separator - path) : std::strlen(path);
    const char* rest = separator != nullptr ? separator + 1 : "";

    for (bool tagged : {true, false})
    {
        const GameObjectListNode* head = GetActiveGameObjectList(tagged);
        if (head == nullptr)
            continue;
        for (const GameObjectListNode* node = head->next; node != head; node = node->next)
        {
            GameObject* gameObject = node->owner;
            if (!NameEquals(*gameObject, path, length))
                continue;
            Transform* transform = gameObject->GetTransform();
            if (transform == nullptr || (rooted && transform->GetParent() != nullptr))
                continue;
            if (Transform* found = transform->Find(rest, true))
                return found;
        }
    }
    return nullptr;
}

EngineString BuildTransformPath(Transform* t, Transform* root)
{
    EngineString path;
    bool first = true;
    for (uint32_t steps = Transform::GetLiveTransformCount(); t != nullptr && t != root && steps > 0;
         t = t->GetParent(), --steps)
    {
        const GameObject* gameObject = t->GetGameObjectPtr();
        EngineString name(gameObject != nullptr ? gameObject->GetName() : "");
        if (!first)
        {
            name += '/';
            name += path;
        }
        path.swap(name);
        first = false;
    }
    return path;
}

// Local setters.

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    NotifyChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    SetLocalRotationRaw(NormalizeRotation(rotation));
}

void Transform::SetLocalRotationRaw(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    NotifyChanged(kRotationChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    SetLocalRotation(EulerToQuaternion(degrees * kDegreesToRadians));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    UpdateScaleKind();
    NotifyChanged(kPositionRotationScaleChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeRotation(rotation);
    const bool scaleDiffers = scale != m_LocalScale;
    if (normalized == m_LocalRotation && position == m_LocalPosition && !scaleDiffers)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    int mask = kPositionChanged | kRotationChanged;
    if (scaleDiffers)
    {
        m_LocalScale = scale;
        mask = kPositionRotationScaleChanged;
    }
    UpdateScaleKind();
    NotifyChanged(mask);
}

void Transform::CopyLocalTRS(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_ScaleKind = source.m_ScaleKind;
}

void Transform::SetLocalPositionDeferred(const Vector3f& position)
{
    if (SquaredDistance(position, m_LocalPosition) <= kDeferredEpsilonSquared)
        return;
    m_LocalPosition = position;
    m_PendingChanges |= kPositionChanged;
    Unsettle();
}

void Transform::SetLocalRotationDeferred(const Quaternionf& rotation)
{
    const Quaternionf& q = m_LocalRotation;
    if (SquaredDistance(rotation, q) <= kDeferredEpsilonSquared ||
        SquaredDistance(rotation, Quaternionf(-q.x, -q.y, -q.z, -q.w)) <= kDeferredEpsilonSquared)
        return;
    m_LocalRotation = rotation;
    m_PendingChanges |= kRotationChanged;
    Unsettle();
}

void Transform::SetLocalScaleDeferred(const Vector3f& scale)
{
    if (SquaredDistance(scale, m_LocalScale) <= kDeferredEpsilonSquared)
        return;
    m_LocalScale = scale;
    m_PendingChanges |= kScaleChanged;
    Unsettle();
    UpdateScaleKind();
}

namespace
{
// Pre-order over a subtree on a list of its own, children in sibling order:
// hierarchies from data may be deeper than the stack. visit answers whether
// to go below the transform.
template <class Visit> void WalkSubtree(Transform& root, Visit visit)
{
    // Most subtrees fit the in-place slots; animators flush every frame, and
    // a heap block per flush was most of the flush's cost.
    constexpr size_t kInPlace = 32;
    Transform* inPlace[kInPlace];
    std::vector<Transform*> spill;
    size_t count = 0;
    const auto push = [&](Transform* t)
    {
        if (count < kInPlace)
            inPlace[count] = t;
        else
            spill.push_back(t);
        ++count;
    };
    const auto pop = [&]
    {
        --count;
        if (count < kInPlace)
            return inPlace[count];
        Transform* t = spill.back();
        spill.pop_back();
        return t;
    };
    push(&root);
    while (count > 0)
    {
        Transform* transform = pop();
        if (!visit(*transform))
            continue;
        for (uint32_t i = transform->GetChildrenCount(); i-- > 0;)
        {
            if (Transform* child = transform->GetChild(i))
                push(child);
        }
    }
}
} // namespace

void Transform::FlushPendingChanges()
{
    WalkSubtree(*this,
                [](Transform& transform)
                {
                    if (transform.m_PendingChanges == 0)
                        return true;
                    transform.NotifyChanged(transform.m_PendingChanges);
                    return false;
                });
}

void Transform::UpdateScaleKind()
{
    const Vector3f& s = m_LocalScale;
    if (Differs(s.x, s.y) || Differs(s.y, s.z))
        m_ScaleKind =
            s.x * s.y * s.z < 0.0f ? kNonUniformScaleTransform | kOddNegativeScaleTransform : kNonUniformScaleTransform;
    else if (std::fabs(s.x - 1.0f) <= kScaleKindTolerance)
        m_ScaleKind = kNoScaleTransform;
    else if (s.x >= 0.0f)
        m_ScaleKind = kUniformScaleTransform;
    else
        m_ScaleKind = kNonUniformScaleTransform | kOddNegativeScaleTransform;
}

// Notification. Children are visited by index, re-reading the count, since
// a message handler may change the list.

namespace
{
// One transform of a notification walk: the mask its children get, the
// next child to visit and the child count on entry (what a quiet walk goes
// by, see NotifyChanged).
struct NotifyFrame
{
    Transform* transform;
    int childMask;
    uint32_t nextChild;
    uint32_t enteredChildCount;
};

// How many levels ahead the way back up of a notification fetches.
constexpr uint32_t kLeavePrefetchDistance = 24;
// How many levels of a chain ahead the way down fetches.
constexpr uintptr_t kEnterPrefetchDistance = 16;

// Fetches the line `offset` bytes past address, wherever that lies.
inline void PrefetchAhead(const void* address, uintptr_t offset)
{
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) + offset), 1, 3);
}

// The walk's stack: the first levels in place, deeper ones in memory of
// the walk's own. A recursion would keep a machine frame per level, which
// for a long chain is megabytes of stack traffic, and more than the
// thread's stack for hierarchies from data. The spill starts at 64 frames
// and is indexed directly: over a dynamic_array growing from one frame the
// walk of a 1,000-level chain took half as long again.
class NotifyFrames
{
public:
    NotifyFrames() = default;
    ~NotifyFrames()
    {
        if (m_Spill != nullptr)
            FreeMemory(m_Spill, kMemTempAlloc);
    }
    NotifyFrames(const NotifyFrames&) = delete;
    NotifyFrames& operator=(const NotifyFrames&) = delete;

    bool Empty() const { return m_Count == 0; }
    NotifyFrame& Back() { return At(m_Count - 1); }
    void Push(const NotifyFrame& frame)
    {
        if (m_Count == kInline + m_SpillCapacity)
            GrowSpill();
        At(m_Count++) = frame;
    }
    void Pop() { --m_Count; }
    // The transform `distance` frames below the top, or null.
    Transform* Below(uint32_t distance) { return distance < m_Count ? At(m_Count - 1 - distance).transform : nullptr; }
    template <class Function> void ForEach(Function function)
    {
        for (uint32_t i = 0; i < m_Count; ++i)
            function(At(i));
    }

private:
    NotifyFrame& At(uint32_t index) { return index < kInline ? m_Inline[index] : m_Spill[index - kInline]; }

    [[gnu::noinline]] void GrowSpill()
    {
        const uint32_t capacity = m_SpillCapacity == 0 ? 64 : m_SpillCapacity * 2;
        if (capacity > (uint32_t(1) << 30))
            AbortOnContainerOutOfMemory();
        const size_t bytes = size_t(capacity) * sizeof(NotifyFrame);
        void* memory = m_Spill == nullptr ? AllocateMemory(bytes, alignof(NotifyFrame), kMemTempAlloc,
                                                           kAllocateOptionNone, __FILE__, __LINE__)
                                          : ReallocateMemory(m_Spill, bytes, alignof(NotifyFrame), kMemTempAlloc,
                                                             kAllocateOptionNone, __FILE__, __LINE__);
        if (memory == nullptr)
            AbortOnContainerOutOfMemory();
        m_Spill = static_cast<NotifyFrame*>(memory);
        m_SpillCapacity = capacity;
    }

    static constexpr uint32_t kInline = 16;
    NotifyFrame m_Inline[kInline];
    NotifyFrame* m_Spill = nullptr;
    uint32_t m_SpillCapacity = 0;
    uint32_t m_Count = 0;
};
} // namespace

// Pre-order messages, then each child by index (re-reading the count),
// then whether the subtree is settled: a depth-first walk on a stack of
// its own, in the order a recursion over the children would take.
//
// Until the first message goes out (or a transform that wants one is
// entered) the walk is quiet: no handler has run, so the child lists are as
// they were on entry and every transform entered ends settled (no listener,
// no pending change, no cached matrix, hasChanged set, its children
// settled). A quiet walk marks each transform settled as it enters it and
// goes back up by its own stack alone, without reading the transforms
// again. Before the first message the marks of the transforms still on the
// stack, whose subtrees are not done, are taken back, so no handler finds
// an unfinished subtree settled; from there on each transform is checked
// after its children, as the walk always did.
void Transform::NotifyChanged(int mask)
{
    // Nothing would change and nobody would hear of it.
    if (m_SettledEpoch == s_SettledEpoch && (mask & (kParentChanged | kSiblingOrderChanged)) == 0)
        return;
    NotifyFrames frames;
    bool quiet = true;
    // The messages of a transform entered; the first ends the quiet part.
    // clang-format off
    auto send = [&frames, &quiet](Transform& t, int sent) __attribute__((noinline))
    // clang-format on
    {
        if (quiet)
        {
            quiet = false;
            frames.ForEach([](NotifyFrame& frame) { frame.transform->m_SettledEpoch = 0; });
        }
        if (GameObject* gameObject = t.GetGameObjectPtr())
        {
            if (t.m_WantsChangeMessage)
            {
                MessageData data = MessageData::Int(sent);
                gameObject->SendMessageToComponents(kOnTransformChanged, data);
            }
            if ((sent & (kParentChanged | kSiblingOrderChanged)) != 0)
            {
                gameObject->TransformParentHasChanged();
                gameObject->SendMessageToComponents(kOnTransformParentChanged);
            }
        }
    };
    // A transform's part before its children; false when its subtree is
    // settled and nothing would change or be heard.
    auto enter = [&send, &quiet](Transform& t, int changes, int& childMask)
    {
        if (t.m_SettledEpoch == s_SettledEpoch && (changes & (kParentChanged | kSiblingOrderChanged)) == 0)
            return false;
        const int pending = t.m_PendingChanges;
        t.m_PendingChanges = 0;
        t.m_HasCachedMatrix = false;
        RaiseHasChanged(t);
        const int combined = pending | changes;
        childMask = combined | kAncestorChanged | kPositionChanged;
        const int sent = pending != 0 ? combined & ~kAncestorChanged : combined;
        // The game object is another object's memory: read only to send.
        if (!t.m_WantsChangeMessage && (sent & kParentChanged) == 0)
        {
            if (quiet)
                t.m_SettledEpoch = s_SettledEpoch;
        }
        else
        {
            send(t, sent);
        }
        return true;
    };
    // After the children: read after the walk, since handlers may have
    // changed anything below.
    auto leave = [](Transform& t)
    {
        bool settled = !t.m_WantsChangeMessage && t.m_PendingChanges == 0 && !t.m_HasCachedMatrix && t.m_HasChanged;
        for (uint32_t i = 0; settled && i < t.m_Children.size(); ++i)
        {
            const Transform* child = t.m_Children[i];
            settled = child == nullptr || child->m_SettledEpoch == s_SettledEpoch;
        }
        t.m_SettledEpoch = settled ? s_SettledEpoch : 0;
    };

    int childMask = 0;
    enter(*this, mask, childMask);
    frames.Push(NotifyFrame{this, childMask, 0, m_Children.size()});
    while (!frames.Empty())
    {
        NotifyFrame& top = frames.Back();
        Transform* t = top.transform;
        if (top.nextChild < (quiet ? top.enteredChildCount : t->m_Children.size()))
        {
            Transform* child = t->m_Children[top.nextChild++];
            // The way down is a chase from each transform to the next. A
            // chain made in one go lies at a steady stride (the heap hands
            // out a class's blocks in address order), so the transform some
            // levels below is guessed from it; a wrong guess costs a fetch.
            if (child != nullptr)
            {
                const uintptr_t ahead =
                    (reinterpret_cast<uintptr_t>(child) - reinterpret_cast<uintptr_t>(t)) * kEnterPrefetchDistance;
                // The first and the last byte the enter step reads.
                PrefetchAhead(&child->m_WantsChangeMessage, ahead);
                PrefetchAhead(reinterpret_cast<const char*>(&child->m_Children + 1) - 1, ahead);
            }
            int grandchildMask = 0;
            if (child != nullptr && enter(*child, top.childMask, grandchildMask))
                frames.Push(NotifyFrame{child, grandchildMask, 0, child->m_Children.size()});
            continue;
        }
        if (quiet)
        {
            // Marked on the way down.
            frames.Pop();
            continue;
        }
        leave(*t);
        frames.Pop();
        // On the way back up the next transforms are known: in a deep chain
        // they were visited long ago and are out of the caches by now.
        if (Transform* ahead = frames.Below(kLeavePrefetchDistance))
        {
            // The first and the last byte the leave step reads.
            __builtin_prefetch(&ahead->m_WantsChangeMessage, 1, 3);
            __builtin_prefetch(reinterpret_cast<const char*>(&ahead->m_Children + 1) - 1, 1, 3);
        }
    }
}

void Transform::InvalidateWorldCache()
{
    WalkSubtree(*this,
                [](Transform& transform)
                {
                    if (transform.m_SettledEpoch == s_SettledEpoch)
                        return false;
                    transform.m_HasCachedMatrix = false;
                    RaiseHasChanged(transform);
                    return true;
                });
}

void Transform::NotifyBeforeParentChange()
{
    MessageData none;
    BroadcastToHierarchy(kOnBeforeTransformParentChanged, none);
}

void Transform::BroadcastToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    WalkSubtree(*this,
                [&](Transform& transform)
                {
                    if (GameObject* gameObject = transform.GetGameObjectPtr())
                        gameObject->SendMessageToComponents(message, data);
                    return true;
                });
}
