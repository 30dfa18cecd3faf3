/*
 * Keeps a collider's library fixtures in line with its component state: active, enabled, offset,
 * size and transform. Changes that affect the shape go through Recreate, which destroys the
 * fixtures and calls the subclass's Create; that picks a body, builds a shape in the body's space
 * and hands it to CreateFixtures. CreateFixtures stores the matrix and body scale it used, and
 * OnTransformChanged compares against them to see whether a rebuild is needed. Old fixtures have
 * to be destroyed before new ones are made, since CreateFixtures only clears the list.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <algorithm>
#include <cmath>

namespace
{
// Used per matrix element, and squared when compared with a squared distance, which spares the
// square root.
constexpr float kChangeEpsilon = 1e-5f;
constexpr float kMinBoxSize = 0.0001f;

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float DistanceSquared(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool IsFinite(const Vector2f& value)
{
    return std::isfinite(value.x) && std::isfinite(value.y);
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}

Quaternionf ZRotation(float angle)
{
    // A quaternion holds the sine and cosine of half the angle, hence the factor 0.5; a turn of pi
    // gives z = 1 and w = 0.
    return Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
}

// Gives the local scale of the rigidbody's object, or (1, 1, 1) for a null or static body. Only
// the user data of a non-static body is read as a Rigidbody2D.
Vector3f BodyScaleOf(b2Body* body)
{
    if (body != nullptr && body->GetType() != b2_staticBody)
    {
        auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
        if (rigidbody != nullptr && rigidbody->GetGameObjectPtr() != nullptr)
            return rigidbody->GetGameObject().GetTransform()->GetLocalScale();
    }
    return Vector3f(1.0f, 1.0f, 1.0f);
}

void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(receiver)->OnTransformChanged(data.GetInt());
}

void OnLayersChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<Collider2D*>(receiver)->OnLayersChanged();
}
} // namespace

// A quaternion and its negation are the same rotation, so the sign is chosen to keep w from being
// negative and the angle within -pi to pi. With z = 0.707 and w = -0.707 the result is -pi/2,
// where the unflipped values would give 3*pi/2.
float ZAngleOf(const Quaternionf& rotation)
{
    const float sign = rotation.w < 0.0f ? -1.0f : 1.0f;
    return 2.0f * std::atan2(rotation.z * sign, rotation.w * sign);
}

// Tells in advance whether the points make a polygon the library can build, since
// b2PolygonShape::Set asserts on degenerate input. It merges close points, wraps a hull around the
// rest and measures its area; the caller's points are not changed.
bool IsValidPolygon(const b2Vec2* points, int count)
{
    if (count < 3 || count > b2_maxPolygonVertices)
        return false;
    b2Vec2 kept[b2_maxPolygonVertices];
    int keptCount = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!Box2DAdapter::IsFinite(points[i]))
            return false;
        bool unique = true;
        for (int j = 0; j < keptCount; ++j)
        {
            // Points closer than half the linear slop count as one, so a very thin box can drop
            // below three points here although its corners differ.
            if (b2DistanceSquared(points[i], kept[j]) < 0.5f * b2_linearSlop * (0.5f * b2_linearSlop))
            {
                unique = false;
                break;
            }
        }
        if (unique)
            kept[keptCount++] = points[i];
    }
    if (keptCount < 3)
        return false;

    // Gift wrapping from the rightmost point, the lowest on ties.
    int start = 0;
    for (int i = 1; i < keptCount; ++i)
    {
        if (kept[i].x > kept[start].x || (kept[i].x == kept[start].x && kept[i].y < kept[start].y))
            start = i;
    }
    int hull[b2_maxPolygonVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // Bounds the hull array in case rounding keeps the wrap from returning to its start.
        if (hullCount >= b2_maxPolygonVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < keptCount; ++j)
        {
            // The candidate may not be the current point itself, as the edge would have no length;
            // the next index takes its place.
            if (next == current)
            {
                next = j;
                continue;
            }
            const b2Vec2 r = kept[next] - kept[current];
            const b2Vec2 v = kept[j] - kept[current];
            const float c = b2Cross(r, v);
            // A negative cross product means j lies to the right of the candidate edge, so the
            // hull runs counterclockwise. On a tie the farther point wins, which drops points
            // lying in the middle of a straight edge.
            if (c < 0.0f || (c == 0.0f && v.LengthSquared() > r.LengthSquared()))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (hullCount < 3)
        return false;

    float area = 0.0f;
    for (int i = 0; i < hullCount; ++i)
    {
        const b2Vec2 a = kept[hull[i]];
        const b2Vec2 b = kept[hull[(i + 1) % hullCount]];
        if ((b - a).LengthSquared() <= b2_epsilon * b2_epsilon)
            return false;
        // Sums a fan of triangles from the first hull point. For a unit square the four terms are
        // 0, 0.5, 0.5 and 0, giving 1.
        area += 0.5f * b2Cross(a - kept[hull[0]], b - kept[hull[0]]);
    }
    return std::isfinite(area) && area > b2_epsilon;
}

Collider2D::Collider2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Offset(0.0f, 0.0f), m_Fixtures(kMemPhysics2D), m_ShapeMatrix(Identity()),
      m_BodyScale(0.0f, 0.0f, 0.0f)
{
}

Collider2D::~Collider2D()
{
    // The pairs go first, so ending their contacts reads no other collider
    // whose game object may be gone.
    if (Physics2DWorld* state = GetPhysics2DWorld())
        state->listener.RemoveColliderContacts(this);
    DestroyFixtures(false);
}

// Serves both the add and the remove message and keeps m_Effector current between calls to
// FindEffector. The latest effector added replaces the earlier one; a removal clears the field
// only if it names the effector being removed.
void Collider2DComponentListChanged(Object* receiver, int messageID, MessageData& data)
{
    auto* collider = static_cast<Collider2D*>(receiver);
    Object* component = data.GetObject();
    if (component == nullptr || !component->IsDerivedFromClass(kClassIDEffector2D))
        return;
    if (messageID == kOnDidAddComponent.messageID)
        collider->m_Effector = static_cast<Component*>(component);
    else if (collider->m_Effector == component)
        collider->m_Effector = nullptr;
}

void Collider2D::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    GameObject::RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChangedMessage, kMessageParamNone);
    GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &Collider2DComponentListChanged,
                                       kClassIDComponent);
    GameObject::RegisterMessageHandler(kClassID, kOnDidRemoveComponent, &Collider2DComponentListChanged,
                                       kClassIDComponent);
    // The manager may not exist yet when the class is set up, in which case nothing is collected
    // here.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->CollectColliderClasses();
}

bool Collider2D::IsActiveInHierarchy() const
{
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActive();
}

void Collider2D::FindEffector()
{
    m_Effector = nullptr;
    if (GetGameObjectPtr() != nullptr)
        m_Effector = GetGameObject().FindComponent(kClassIDEffector2D);
}

void Collider2D::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Behaviour::WakeAfterLoad(mode);
    if (!IsActiveInHierarchy())
        return;
    // Mode 0 and the bits 4 and 16 rebuild the fixtures, and bit 16 also asks for the contacts to
    // be kept: mode 4 rebuilds without keeping them, mode 20 with. Other modes only refresh the
    // effector.
    if (mode == 0 || (mode & 4) != 0 || (mode & 16) != 0)
        Recreate((mode & 16) != 0, nullptr);
    FindEffector();
}

void Collider2D::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // A NaN or infinite offset would spread to the shape's points, so it is replaced before
    // fixtures are made from it.
    if (!IsFinite(m_Offset))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::Reset()
{
    Behaviour::Reset();
    m_Material.instanceID = 0;
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
}

void Collider2D::Deactivate(DeactivateOperation operation)
{
    Behaviour::Deactivate(operation);
    // Marks the contacts as removed while the fixtures still exist; the listener then drops this
    // collider's pairs.
    DestroyFixtures(false);
    if (Physics2DWorld* state = GetPhysics2DWorld())
        state->listener.RemoveColliderContacts(this);
}

void Collider2D::AddToManager()
{
    // WakeAfterLoad may already have made the fixtures. Creating again would lose track of them,
    // because CreateFixtures clears the list without destroying what it holds.
    if (m_Fixtures.empty())
        Create(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyFixtures(false);
}

// Rebuilds the fixtures from the current state, or only removes them when the collider is inactive
// or disabled. The ignored body is passed on to the search for a body, which then attaches the
// collider elsewhere.
void Collider2D::Recreate(bool keepContacts, const Rigidbody2D* ignoredBody)
{
    if (!IsActiveInHierarchy())
    {
        DestroyFixtures(false);
        return;
    }
    // Contacts are kept only if new fixtures will follow to carry them on; a disabled collider
    // gives them up.
    DestroyFixtures(keepContacts && GetEnabled());
    if (GetEnabled())
        Create(ignoredBody);
}

void Collider2D::DestroyFixtures(bool keepContacts)
{
    Physics2DWorld* state = GetPhysics2DWorld();
    // The contacts are marked before the fixtures are destroyed. With keepContacts they become
    // pending exits rather than removed ones.
    if (!m_Fixtures.empty() && state != nullptr)
        state->listener.MarkContacts(this, keepContacts ? kContactExitPending : kContactRemoved);
    // Without a live world the fixtures went with it (or, while it steps,
    // stay the library's).
    if (!m_Fixtures.empty() && state != nullptr && state->world != nullptr && !state->world->IsLocked())
    {
        // The body is remembered now because the fixtures that lead to it are gone after the loop.
        b2Body* body = m_Fixtures[0]->GetBody();
        for (b2Fixture* fixture : m_Fixtures)
        {
            // The listener has to let go of the fixture first, since DestroyFixture frees it and
            // the pointer dangles from then on.
            state->listener.ForgetFixture(fixture);
            fixture->GetBody()->DestroyFixture(fixture);
        }
        if (body->GetType() != b2_staticBody)
        {
            if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            {
                // The list is emptied before the mass is recomputed, so that nothing reached from
                // ResetMassData can find the freed fixtures through this collider.
                m_Fixtures.clear();
                rigidbody->ResetMassData();
            }
        }
    }
    m_Fixtures.clear();
    m_ShapeInvalid = 0;
    m_ShapeMatrix = Identity();
}

// Chooses the body to attach to and the matrix from collider space to that body's space. The
// object's own rigidbody comes first, then the nearest usable one among its parents, then the
// ground body with the plain world matrix. The result may be null when there is no world.
b2Body* Collider2D::GetBodyAndMatrix(const Rigidbody2D* ignoredBody, Matrix4x4f& matrix) const
{
    Transform* transform = GetGameObject().GetTransform();
    Matrix4x4f localToWorld;
    transform->GetLocalToWorldMatrix(localToWorld);

    auto usable = [ignoredBody](const GameObject& gameObject) -> Rigidbody2D*
    {
        auto* rigidbody = static_cast<Rigidbody2D*>(gameObject.FindComponentExact(kClassIDRigidbody2D));
        // A rigidbody without a library body is passed over, and the search goes on upwards.
        if (rigidbody == nullptr || rigidbody == ignoredBody || !gameObject.IsActive() ||
            rigidbody->GetBody() == nullptr)
            return nullptr;
        return rigidbody;
    };

    if (Rigidbody2D* own = usable(GetGameObject()))
    {
        Matrix4x4f linear = localToWorld;
        // Elements 12 to 14 are the translation. With that and the z rotation taken out, an object
        // turned by 90 degrees and scaled by (2, 1) leaves just the scale, so moving or turning it
        // in the plane does not alter the matrix.
        linear[12] = linear[13] = linear[14] = 0.0f;
        Matrix4x4f inverseRotation;
        inverseRotation.SetTRInverse(Vector3f(0.0f, 0.0f, 0.0f), ZRotation(ZAngleOf(transform->GetRotation())));
        MultiplyMatrices4x4(inverseRotation, linear, matrix);
        return own->GetBody();
    }
    for (Transform* parent = transform->GetParent(); parent != nullptr; parent = parent->GetParent())
    {
        if (Rigidbody2D* above = usable(parent->GetGameObject()))
        {
            Matrix4x4f inversePose;
            // Undoes only the parent's position and z rotation; its scale stays in the matrix,
            // since the library's bodies have none. With the parent at (5, 0) and the collider at
            // (7, 0), both unrotated, the translation is (2, 0).
            inversePose.SetTRInverse(parent->GetPosition(), ZRotation(ZAngleOf(parent->GetRotation())));
            MultiplyMatrices4x4(inversePose, localToWorld, matrix);
            return above->GetBody();
        }
    }
    matrix = localToWorld;
    Physics2DWorld* state = GetPhysics2DWorld();
    return state != nullptr ? state->groundBody : nullptr;
}

// Makes one fixture per entry in shapes, or a single one from the shape already set in the
// definition when shapes is null. Destroy the previous fixtures before calling this.
void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body,
                                const dynamic_array<b2Shape*>* shapes)
{
    Physics2DWorld* state = GetPhysics2DWorld();
    if (!IsActiveInHierarchy() || !GetEnabled() || body == nullptr || state == nullptr || state->world == nullptr ||
        state->world->IsLocked())
        return;
    // No material class exists in this build, so a stored reference resolves
    // to nothing and the defaults apply.
    definition.friction = 0.4f;
    definition.restitution = 0.0f;
    // The body's mass data is the engine's (Rigidbody2D::ResetMassData): a
    // density of 0 keeps the library from computing its own on every fixture.
    definition.density = 0.0f;
    // Lets a fixture be traced back to its collider; code reading the value must cast it to
    // Collider2D and not to a subclass.
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    definition.isSensor = m_IsTrigger;

    m_Fixtures.clear();
    if (shapes == nullptr)
        m_Fixtures.push_back(body->CreateFixture(&definition));
    else
    {
        for (b2Shape* shape : *shapes)
        {
            definition.shape = shape;
            m_Fixtures.push_back(body->CreateFixture(&definition));
        }
    }
    // The baseline for OnTransformChanged, taken from the same matrix the shapes were built with.
    m_ShapeMatrix = matrix;
    m_BodyScale = BodyScaleOf(body);
    if (body->GetType() != b2_staticBody)
    {
        // Runs once after the last fixture is in the list, so the mass covers the complete set.
        if (auto* rigidbody = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer))
            rigidbody->ResetMassData();
    }
}

Rigidbody2D* Collider2D::GetAttachedRigidbody() const
{
    // All fixtures of a collider are made on one body, so the first answers for the rest.
    if (m_Fixtures.empty() || m_Fixtures[0]->GetBody()->GetType() == b2_staticBody)
        return nullptr;
    return reinterpret_cast<Rigidbody2D*>(m_Fixtures[0]->GetBody()->GetUserData().pointer);
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (!IsActiveInHierarchy() || !IsFinite(point))
        return false;
    for (const b2Fixture* fixture : m_Fixtures)
    {
        // The shape is stored in body space, so the test needs the body's transform along with the
        // world point.
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    }
    return false;
}

void Collider2D::SetIsTrigger(bool value)
{
    if (value == m_IsTrigger)
        return;
    m_IsTrigger = value;
    // The sensor flag is copied into a fixture when it is made, so the change takes effect through
    // new fixtures.
    Recreate(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& value)
{
    // Differences up to 0.00001 count as no change and spare the rebuild; the stored offset then
    // stays as it was.
    if (!IsFinite(value) || DistanceSquared(value, m_Offset) <= kChangeEpsilon * kChangeEpsilon)
        return;
    m_Offset = value;
    Recreate(true, nullptr);
}

// Rebuilds only if the transform change altered the shape relative to its body. An object moved
// with its own rigidbody from (0, 0) to (3, 4) yields the same matrix and keeps its fixtures,
// while a collider on the ground body gets a new translation and is rebuilt.
void Collider2D::OnTransformChanged(int mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (!IsAddedToManager() || (manager != nullptr && !manager->IsTransformMessageEnabled()))
        return;
    // A new parent can mean a different rigidbody. The body the fixtures sit on is compared with
    // the one the hierarchy now gives, and a mismatch rebuilds without looking at the matrix.
    if ((mask & kParentChanged) != 0 &&
        GetAttachedRigidbody() != Rigidbody2D::FindRigidbody2D(GetGameObjectPtr(), nullptr))
    {
        Recreate(true, nullptr);
        return;
    }
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndMatrix(nullptr, matrix);
    // The constructor's body scale of zero does not match the (1, 1, 1) of a static body, so a
    // collider that never had fixtures is not taken for unchanged there.
    bool same = DistanceSquared(BodyScaleOf(body), m_BodyScale) <= kChangeEpsilon * kChangeEpsilon;
    for (int i = 0; same && i < 16; ++i)
        same = std::fabs(matrix[i] - m_ShapeMatrix[i]) <= kChangeEpsilon;
    if (same)
        return;
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0)
        Recreate(true, nullptr);
}

void Collider2D::OnLayersChanged()
{
    // Refilter makes the library judge existing contacts again under the new layers; the shapes do
    // not depend on layers, so the fixtures stay.
    for (b2Fixture* fixture : m_Fixtures)
        fixture->Refilter();
}

template <class TransferFunction> void Collider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Material);
    TRANSFER(m_IsTrigger);
    TRANSFER(m_UsedByEffector);
    // Two booleans precede the offset; aligning here puts its floats back on an aligned position
    // in the stream.
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset", TransferMetaFlags(0x200000));
}
ORVEX_IMPLEMENT_TRANSFER(Collider2D)

BoxCollider2D::BoxCollider2D(MemoryLabel label, ObjectCreationMode mode) : Collider2D(label, mode), m_Size(1.0f, 1.0f)
{
}

void BoxCollider2D::CheckConsistency()
{
    Collider2D::CheckConsistency();
    if (!IsFinite(m_Size))
        m_Size = Vector2f(1.0f, 1.0f);
    else
        m_Size = Vector2f(std::max(m_Size.x, kMinBoxSize), std::max(m_Size.y, kMinBoxSize));
}

void BoxCollider2D::Reset()
{
    Collider2D::Reset();
    // Sets the member directly, so no fixtures are rebuilt here, unlike with SetSize.
    m_Size = Vector2f(1.0f, 1.0f);
}

void BoxCollider2D::EditorReset()
{
    Collider2D::EditorReset();
    SmartReset();
}

void BoxCollider2D::SmartReset()
{
    AABB bounds;
    if (GetGameObjectPtr() == nullptr || !GetRendererLocalBounds(GetGameObject(), bounds))
        return;
    // The bounds store half sizes, hence the doubling: an extent of (0.5, 1) gives a size of (1,
    // 2).
    SetSize(Vector2f(bounds.m_Extent.x * 2.0f, bounds.m_Extent.y * 2.0f));
    SetOffset(Vector2f(bounds.m_Center.x, bounds.m_Center.y));
}

void BoxCollider2D::SetSize(const Vector2f& value)
{
    if (!IsFinite(value) || DistanceSquared(value, m_Size) <= kChangeEpsilon * kChangeEpsilon)
        return;
    m_Size = Vector2f(std::max(value.x, kMinBoxSize), std::max(value.y, kMinBoxSize));
    Recreate(true, nullptr);
}

// Builds the box as four points in body space, so that rotation, scale and shear from the matrix
// are part of the shape. If there is no body or the points are degenerate, it marks the shape
// invalid and makes no fixture.
void BoxCollider2D::Create(const Rigidbody2D* ignoredBody)
{
    if (!IsActiveInHierarchy())
        return;
    Matrix4x4f matrix;
    b2Body* body = GetBodyAndMatrix(ignoredBody, matrix);
    const float hx = m_Size.x * 0.5f, hy = m_Size.y * 0.5f;
    const Vector2f o = m_Offset;
    // Counterclockwise from the lower left. A size of (2, 1) with offset (1, 0) spans x from 0 to
    // 2 and y from -0.5 to 0.5.
    const Vector3f corners[4] = {Vector3f(o.x - hx, o.y - hy, 0.0f), Vector3f(o.x + hx, o.y - hy, 0.0f),
                                 Vector3f(o.x + hx, o.y + hy, 0.0f), Vector3f(o.x - hx, o.y + hy, 0.0f)};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f p = matrix.MultiplyPoint3(corners[i]);
        // Only x and y are kept, so a box tilted about x or y is flattened and may turn out too
        // thin.
        points[i].Set(p.x, p.y);
    }
    if (body == nullptr || !IsValidPolygon(points, 4))
    {
        // Stays set until DestroyFixtures clears it at the next rebuild.
        m_ShapeInvalid = 1;
        return;
    }
    b2PolygonShape shape;
    shape.Set(points, 4);
    // Replaces the radius the shape's constructor gave it. Later tuning changes reach this
    // collider only when its fixtures are made again.
    shape.m_radius = Box2DAdapter::GetTuning().polygonRadius;
    b2FixtureDef definition;
    definition.shape = &shape;
    // The library clones the shape when it creates a fixture, so the local one may go out of scope
    // afterwards.
    CreateFixtures(matrix, definition, body);
}

template <class TransferFunction> void BoxCollider2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size", TransferMetaFlags(0x200000));
    // Data of version 1 stores the offset as m_Center. The value read there replaces the base
    // class's offset, or zero does if it is not finite.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        Vector2f center = m_Offset;
        transfer.Transfer(center, "m_Center", TransferMetaFlags(0x200000));
        m_Offset = IsFinite(center) ? center : Vector2f(0.0f, 0.0f);
    }
}
ORVEX_IMPLEMENT_TRANSFER(BoxCollider2D)
