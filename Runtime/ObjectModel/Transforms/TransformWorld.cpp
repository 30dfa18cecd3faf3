// World-space queries, matrices and world setters of Transform. Only the
// local-to-world matrix is cached; everything else walks the father chain.
#include "Runtime/ObjectModel/Maths/Matrix3x3.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/Simd/Float4.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/ObjectModel/Transforms/TransformMaths.h"

namespace
{
// Longest run of uncached transforms that CacheLocalToWorld handles in one pass; it sizes the
// pointer array on the stack, so the walk up must stop at this count.
constexpr int kMatrixCacheStackSize = 31;

// Takes a point from one transform's space to its father's: scale first, then rotate, then move.
// InverseTransformPoint undoes these steps in the opposite order, so a change here needs the same
// change there.
Vector3f ApplyLevel(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, const Vector3f& v)
{
    return position + RotateVector(rotation, Scale(scale, v));
}

// 1/s where |s| > 1e-5, else 0: a flat axis has no usable inverse.
Vector3f SafeInverseScale(const Vector3f& s)
{
    // The sign is kept and the threshold itself counts as flat: 2 gives 0.5, -4 gives -0.25 and
    // 0.000001 gives 0 instead of a huge factor.
    auto inverse = [](float value) { return std::fabs(value) > Vector3f::epsilon ? 1.0f / value : 0.0f; };
    return Vector3f(inverse(s.x), inverse(s.y), inverse(s.z));
}

// Computes a * b. The elements of out are written while a and b are still being read, so out must
// be a different matrix from both.
void Multiply3x3(const Matrix3x3f& a, const Matrix3x3f& b, Matrix3x3f& out)
{
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    }
}

// Bits 0 and 1 are a union (bit 0 dropped next to bit 1); the mirror bit
// is a parity.
TransformScaleKind CombineKind(int unionBits, int mirrorParity)
{
    int kind = (unionBits & (kUniformScaleTransform | kNonUniformScaleTransform)) |
               (mirrorParity & kOddNegativeScaleTransform);
    // A uniform level below a non-uniform one unites to 3 and comes out as 2, so callers see at
    // most one of the two scale bits.
    if ((kind & kNonUniformScaleTransform) != 0)
        kind &= ~kUniformScaleTransform;
    return TransformScaleKind(kind);
}
} // namespace

// Queries.

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f v = point;
    // Each father takes the result of the level below it, so the walk has to run from this
    // transform up to the root.
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
        v = ApplyLevel(t->m_LocalPosition, t->m_LocalRotation, t->m_LocalScale, v);
    return v;
}

Vector3f Transform::GetPosition() const
{
    // The local position is already expressed in the father's space, so the walk starts at the
    // father and this transform's own rotation and scale play no part.
    return m_Father != nullptr ? m_Father->TransformPoint(m_LocalPosition) : m_LocalPosition;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf r = m_LocalRotation;
    // Fathers multiply on the left, as the child's rotation applies first. Scale is ignored, so
    // mirrored levels do not show in the result.
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        r = a->m_LocalRotation * r;
    return r;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionRotationAndType(position, rotation);
}

// Does the work of GetPosition and GetRotation in one walk and gathers the scale kind on the way.
// The results are written to the arguments only after the walk.
TransformScaleKind Transform::GetPositionRotationAndType(Vector3f& position, Quaternionf& rotation) const
{
    Vector3f v = m_LocalPosition;
    Quaternionf r = m_LocalRotation;
    int unionBits = m_ScaleKind;
    int parity = m_ScaleKind;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        v = ApplyLevel(a->m_LocalPosition, a->m_LocalRotation, a->m_LocalScale, v);
        r = a->m_LocalRotation * r;
        unionBits |= a->m_ScaleKind;
        // Exclusive or keeps the mirror bit as a parity: two mirrored levels cancel out and three
        // leave the bit set. The other bits of parity are meaningless, and CombineKind masks them
        // off.
        parity ^= a->m_ScaleKind;
    }
    position = v;
    rotation = r;
    return CombineKind(unionBits, parity);
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVector(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    // The conjugate inverts a rotation only at unit length. Neither scale nor position enters, so
    // the length of the direction is kept for unit rotations.
    return RotateVector(Conjugate(GetRotation()), direction);
}

// The chain is undone from the root downwards.
Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Vector3f v = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    // Move back, rotate back and only then unscale, the reverse of ApplyLevel.
    const Vector3f local = RotateVector(Conjugate(m_LocalRotation), v - m_LocalPosition);
    // On a flat axis the original coordinate is lost and 0 is returned: with scale (2, 1, 0), (4,
    // 3, 5) becomes (2, 3, 0).
    return m_ScaleKind != kNoScaleTransform ? Scale(local, SafeInverseScale(m_LocalScale)) : local;
}

// Same recursion as InverseTransformPoint but without the positions, since a vector has no origin.
// Unlike InverseTransformDirection it does undo scale, so the length can change.
Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    const Vector3f v = m_Father != nullptr ? m_Father->InverseTransformVector(vector) : vector;
    const Vector3f local = RotateVector(Conjugate(m_LocalRotation), v);
    return m_ScaleKind != kNoScaleTransform ? Scale(local, SafeInverseScale(m_LocalScale)) : local;
}

// Multiplies rotation times scale of every level, root leftmost. The result is a full 3x3 matrix
// because a non-uniform scale above a rotated child gives shear, which no rotation and scale
// vector can hold.
void Transform::GetWorldRotationAndScale(Matrix3x3f& out) const
{
    Matrix3x3f rotation, scale, level;
    QuaternionToMatrix3x3(m_LocalRotation, rotation);
    scale.SetScale(m_LocalScale);
    Multiply3x3(rotation, scale, level);
    if (m_Father == nullptr)
    {
        out = level;
        return;
    }
    Matrix3x3f father;
    m_Father->GetWorldRotationAndScale(father);
    Multiply3x3(father, level, out);
}

// Takes the pure world rotation back out of the rotation and scale product. What remains is
// diagonal for simple chains and has off-diagonal terms when there is shear.
void Transform::GetWorldScale(Matrix3x3f& out) const
{
    Matrix3x3f inverseRotation, rotationAndScale;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    GetWorldRotationAndScale(rotationAndScale);
    Multiply3x3(inverseRotation, rotationAndScale, out);
}

Vector3f Transform::GetLossyScale() const
{
    Matrix3x3f m;
    GetWorldScale(m);
    // Only the diagonal is kept. Under a father scaled (2, 1, 1), a child turned 90 degrees about
    // z reports (1, 2, 1), which is exact; turned 45 degrees it reports (1.5, 1.5, 1) and the
    // shear is dropped.
    return Vector3f(m.Get(0, 0), m.Get(1, 1), m.Get(2, 2));
}

// Matrices.

namespace
{
void BuildLevelMatrix(const Vector3f& p, const Quaternionf& q, const Vector3f& s, TransformScaleKind kind,
                      Matrix4x4f& out)
{
    if (kind == kNoScaleTransform)
        out.SetTR(p, q);
    else
        out.SetTRS(p, q, s);
}

// A matrix held in four column registers while the cache is filled: the
// level and the product go to memory once, with the stores they are read
// back with, instead of element by element and then reloaded.
struct MatrixColumns
{
    math::float4 c0, c1, c2, c3;

    static MatrixColumns Load(const Matrix4x4f& m)
    {
        // Storage is column by column, four floats each, so the translation sits at elements 12 to
        // 14.
        return {math::Load4(m.m_Data), math::Load4(m.m_Data + 4), math::Load4(m.m_Data + 8),
                math::Load4(m.m_Data + 12)};
    }
    void Store(Matrix4x4f& m) const
    {
        math::Store4(m.m_Data, c0);
        math::Store4(m.m_Data + 4, c1);
        math::Store4(m.m_Data + 8, c2);
        math::Store4(m.m_Data + 12, c3);
    }
};

// SetTR, or SetTRS with the scale applied to the three rotation columns,
// each element with the same operations in the same order. Inlined: a
// call would hand the columns back through memory.
[[gnu::always_inline]] inline MatrixColumns LevelColumns(const Vector3f& p, const Quaternionf& q, const Vector3f& s,
                                                         TransformScaleKind kind)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    float m00 = 1.0f - (yy + zz), m10 = xy + wz, m20 = xz - wy;
    float m01 = xy - wz, m11 = 1.0f - (xx + zz), m21 = yz + wx;
    float m02 = xz + wy, m12 = yz - wx, m22 = 1.0f - (xx + yy);
    // Scale is applied before rotation, so s.x multiplies the whole first column, s.y the second
    // and s.z the third. Scaling rows instead would scale along the father's axes.
    if (kind != kNoScaleTransform)
    {
        m00 *= s.x;
        m10 *= s.x;
        m20 *= s.x;
        m01 *= s.y;
        m11 *= s.y;
        m21 *= s.y;
        m02 *= s.z;
        m12 *= s.z;
        m22 *= s.z;
    }
    return {math::Set(m00, m10, m20, 0.0f), math::Set(m01, m11, m21, 0.0f), math::Set(m02, m12, m22, 0.0f),
            math::Set(p.x, p.y, p.z, 1.0f)};
}

// MultiplyMatrices3x4 (f, level): rows 0 to 2 of each column summed in its
// order, the bottom row (0, 0, 0, 1).
[[gnu::always_inline]] inline MatrixColumns MultiplyColumns3x4(const MatrixColumns& f, const MatrixColumns& level)
{
    using namespace math;
    // One column of the product: the father's three axes weighted by the x, y and z lanes of l.
    // The w lane of l is never read.
    auto column = [&f](float4 l) { return f.c0 * Broadcast<0>(l) + f.c1 * Broadcast<1>(l) + f.c2 * Broadcast<2>(l); };
    // A lane mask, set for x, y and z and clear for w, so that Select replaces the bottom row with
    // exact constants whatever the sums left there.
    const float4 rows = NotEqual(Set(1.0f, 1.0f, 1.0f, 0.0f), Splat(0.0f));
    const float4 zero = Splat(0.0f);
    // Only the last column adds the father's translation, because a point has w 1 and an axis has
    // w 0.
    return {Select(rows, column(level.c0), zero), Select(rows, column(level.c1), zero),
            Select(rows, column(level.c2), zero), Select(rows, column(level.c3) + f.c3, Set(0.0f, 0.0f, 0.0f, 1.0f))};
}
} // namespace

// One level below a valid father (or none): the matrix goes to the cache
// and to out from registers.
TransformScaleKind Transform::CacheLocalToWorldLevel(Matrix4x4f& out)
{
    const MatrixColumns level = LevelColumns(m_LocalPosition, m_LocalRotation, m_LocalScale, m_ScaleKind);
    const Transform* f = m_Father;
    MatrixColumns product;
    if (f != nullptr)
    {
        product = MultiplyColumns3x4(MatrixColumns::Load(f->m_CachedLocalToWorld), level);
        m_CachedScaleKind = CombineKind(f->m_CachedScaleKind | m_ScaleKind, f->m_CachedScaleKind ^ m_ScaleKind);
    }
    else
    {
        product = level;
        // With no father the own kind serves as both union and parity; CombineKind still applies
        // its masking.
        m_CachedScaleKind = CombineKind(m_ScaleKind, m_ScaleKind);
    }
    product.Store(m_CachedLocalToWorld);
    product.Store(out);
    m_HasCachedMatrix = true;
    Unsettle();
    return m_CachedScaleKind;
}

// Fills the caches of this transform and its uncached ancestors, then copies the matrix to out.
// When the father is uncached too, this transform must itself be uncached, or the chain stays
// empty and no level is multiplied into out.
TransformScaleKind Transform::CacheLocalToWorld(Matrix4x4f& out)
{
    if (m_Father == nullptr || m_Father->m_HasCachedMatrix)
        return CacheLocalToWorldLevel(out);
    // This transform and its invalid ancestors, nearest first.
    Transform* chain[kMatrixCacheStackSize];
    int count = 0;
    Transform* next = this;
    while (next != nullptr && !next->m_HasCachedMatrix && count < kMatrixCacheStackSize)
    {
        chain[count++] = next;
        next = next->m_Father;
    }
    // True only when the array filled up first. With 40 uncached transforms up to the root, the
    // chain holds this one and 30 ancestors; the next ancestor is cached here by multiplying
    // through the 8 above it, so the loop below starts from a valid father.
    if (next != nullptr && !next->m_HasCachedMatrix)
        next->CacheLocalToWorldUnbounded();

    // Each level's product stays in registers as the next one's father.
    MatrixColumns product{};
    // Topmost first, as each level needs its father's product and its father's m_CachedScaleKind,
    // which the previous pass has just written.
    for (int i = count - 1; i >= 0; --i)
    {
        Transform& t = *chain[i];
        const Transform* f = t.m_Father;
        const MatrixColumns level = LevelColumns(t.m_LocalPosition, t.m_LocalRotation, t.m_LocalScale, t.m_ScaleKind);
        if (f != nullptr)
        {
            // Only the topmost level loads its father's matrix from memory; for the others,
            // product already holds it.
            product =
                MultiplyColumns3x4(i == count - 1 ? MatrixColumns::Load(f->m_CachedLocalToWorld) : product, level);
            t.m_CachedScaleKind =
                CombineKind(f->m_CachedScaleKind | t.m_ScaleKind, f->m_CachedScaleKind ^ t.m_ScaleKind);
        }
        else
        {
            product = level;
            t.m_CachedScaleKind = CombineKind(t.m_ScaleKind, t.m_ScaleKind);
        }
        product.Store(t.m_CachedLocalToWorld);
        t.m_HasCachedMatrix = true;
    }
    product.Store(out);
    // After the walk, which keeps its registers across no call.
    for (int i = count - 1; i >= 0; --i)
        chain[i]->Unsettle();
    // chain[0] is this transform, so the last pass of the loop has set this value.
    return m_CachedScaleKind;
}

// Chains deeper than the stack: ancestors' levels multiplied on the left up
// to a valid ancestor or the top; only this transform's cache is written.
void Transform::CacheLocalToWorldUnbounded()
{
    Matrix4x4f result;
    BuildLevelMatrix(m_LocalPosition, m_LocalRotation, m_LocalScale, m_ScaleKind, result);
    int unionBits = m_ScaleKind;
    int parity = m_ScaleKind;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        Matrix4x4f product;
        if (a->m_HasCachedMatrix)
        {
            MultiplyMatrices3x4(a->m_CachedLocalToWorld, result, product);
            result = product;
            unionBits |= a->m_CachedScaleKind;
            parity ^= a->m_CachedScaleKind;
            // A cached matrix already includes everything above it, so going further would apply
            // those levels twice.
            break;
        }
        Matrix4x4f level;
        BuildLevelMatrix(a->m_LocalPosition, a->m_LocalRotation, a->m_LocalScale, a->m_ScaleKind, level);
        MultiplyMatrices3x4(level, result, product);
        result = product;
        unionBits |= a->m_ScaleKind;
        parity ^= a->m_ScaleKind;
    }
    m_CachedLocalToWorld = result;
    m_CachedScaleKind = CombineKind(unionBits, parity);
    // The ancestors passed on the way stay uncached, so a transform with a valid matrix can sit
    // below ones without.
    m_HasCachedMatrix = true;
    Unsettle();
}

void Transform::GetLocalToWorldMatrix(Matrix4x4f& out)
{
    GetLocalToWorldMatrixAndType(out);
}

void Transform::GetWorldToLocalMatrix(Matrix4x4f& out) const
{
    Matrix4x4f own;
    own.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_ScaleKind != kNoScaleTransform)
    {
        // S(inverse) * M scales the rows.
        const Vector3f inverse = SafeInverseScale(m_LocalScale);
        const float rows[3] = {inverse.x, inverse.y, inverse.z};
        for (int r = 0; r < 3; ++r)
        {
            // All four columns are scaled, the translation too, because the unscaling comes after
            // the move. With position x 6, scale x 2 and no rotation, row 0 becomes (0.5, 0, 0,
            // -3), which takes world x 10 to local 2.
            for (int c = 0; c < 4; ++c)
                own.Get(r, c) *= rows[r];
        }
    }
    if (m_Father == nullptr)
    {
        out = own;
        return;
    }
    Matrix4x4f father;
    m_Father->GetWorldToLocalMatrix(father);
    // The inverse of father times own is own inverse times father inverse, so the father's matrix
    // goes on the right: world points pass through it first.
    MultiplyMatrices3x4(own, father, out);
}

// The axes carry no scale, but the position still does: it comes from the full walk, where the
// ancestors' scales move it.
void Transform::GetLocalToWorldMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out.SetTR(position, rotation);
}

void Transform::GetWorldToLocalMatrixNoScale(Matrix4x4f& out) const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    out.SetTRInverse(position, rotation);
}

// Gives the part of the local-to-world matrix left after the world position and rotation are taken
// out, shear included, and answers the scale kind of the chain.
TransformScaleKind Transform::GetWorldScaleMatrix(Matrix4x4f& out)
{
    Matrix4x4f localToWorld;
    const TransformScaleKind kind = GetLocalToWorldMatrixAndType(localToWorld);
    if ((kind & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        out.SetIdentity();
        return kind;
    }
    Matrix4x4f worldToLocalNoScale;
    GetWorldToLocalMatrixNoScale(worldToLocalNoScale);
    MultiplyMatrices4x4(worldToLocalNoScale, localToWorld, out);
    // The translation cancels in theory, since both matrices use the same world position; clearing
    // it removes the rounding left over.
    out[12] = 0.0f;
    out[13] = 0.0f;
    out[14] = 0.0f;
    return kind;
}

// World setters.

void Transform::LocalFromWorldPosition(const Vector3f& world, Vector3f& local) const
{
    // If the father's chain is flat along an axis, the local coordinate there becomes 0, so the
    // requested world position may not be reached.
    local = m_Father != nullptr ? m_Father->InverseTransformPoint(world) : world;
}

void Transform::LocalFromWorldRotation(const Quaternionf& world, Quaternionf& local) const
{
    // World is father times local, so the father's inverse goes on the left.
    local = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * world : world;
}

void Transform::SetPosition(const Vector3f& position)
{
    Vector3f local;
    LocalFromWorldPosition(position, local);
    SetLocalPosition(local);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    Quaternionf local;
    LocalFromWorldRotation(rotation, local);
    // A result shorter than 1e-5 becomes the identity, which leaves the transform with its
    // father's rotation. SetRotationRaw stores the result as it comes.
    SetLocalRotationRaw(NormalizeRotation(local));
}

void Transform::SetRotationRaw(const Quaternionf& rotation)
{
    Quaternionf local;
    LocalFromWorldRotation(rotation, local);
    SetLocalRotationRaw(local);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSilently(position, rotation);
    NotifyChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSilently(const Vector3f& position, const Quaternionf& rotation)
{
    // Both conversions read only the father chain, so writing the position before the rotation is
    // worked out does not affect it.
    LocalFromWorldPosition(position, m_LocalPosition);
    Quaternionf local;
    LocalFromWorldRotation(rotation, local);
    m_LocalRotation = NormalizeRotation(local);
}

void Transform::SetPositionSilently(const Vector3f& position)
{
    LocalFromWorldPosition(position, m_LocalPosition);
}

void Transform::SetRotationSilently(const Quaternionf& rotation)
{
    LocalFromWorldRotation(rotation, m_LocalRotation);
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& target)
{
    const Vector3f previous = m_LocalScale;
    // With unit scale the next query returns the chain without this transform's own scale, so the
    // inverse of that times target is the scale to set. The query does not read m_ScaleKind, so it
    // need not be updated yet.
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse;
    GetWorldRotationAndScale(inverse);
    // A flat chain has no inverse: the scale would collapse to 0.
    if (!inverse.Invert())
    {
        m_LocalScale = previous;
        return;
    }
    Matrix3x3f local;
    Multiply3x3(inverse, target, local);
    // Only the diagonal can be stored, so any shear or rotation difference in target is lost.
    // Under an unrotated father of scale 2, a target with 6 on the diagonal gives a local scale of
    // 3.
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    // Must follow the new scale: InverseTransformPoint and the matrix builders skip scaling when
    // the kind says there is none.
    UpdateScaleKind();
}

void Transform::RotateAround(const Vector3f& worldAxis, float angleRadians)
{
    // The axis is brought into this transform's own space, which is why the turn is multiplied on
    // the right of m_LocalRotation below.
    Vector3f axis = InverseTransformDirection(worldAxis);
    // The squared length is compared, so an axis too short to give a direction leaves the rotation
    // unchanged and sends no notification.
    if (SqrMagnitude(axis) <= Vector3f::epsilon)
        return;
    axis = Normalize(axis);
    // A quaternion holds half the angle: a turn of 180 degrees about z gives (0, 0, 1, 0).
    const float half = angleRadians * 0.5f;
    const float s = std::sin(half);
    const Quaternionf r(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
    const Quaternionf q = m_LocalRotation * r;
    const float length = std::sqrt(Dot(q, q));
    // Dividing by the length keeps rounding from building up over repeated turns.
    m_LocalRotation = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
    NotifyChanged(kRotationChanged);
}
