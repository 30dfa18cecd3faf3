/*
 * Gives each new particle its start offset, direction and, for meshes, tint. SetupMesh links the
 * mesh and has BuildMeshData flatten it into vertex records and area-sorted triangles; Start later
 * draws from those records or from a formula for the shape, and PlaceParticle writes the result
 * into the storage. The draws come from the module's own random stream, so their number and order
 * decide what a given seed produces. GetClosedFormBounds describes the same shapes as boxes and
 * must be kept in step with Start.
 */
#include "Runtime/Particles/ShapeModule.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/TriangleStrip.h"
#include "Runtime/Particles/MinMaxCurveTransfer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTransferKinds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// A ratio of 0 gives a and 1 gives b. Callers pass the high end first, so a draw of 0.25 over
// Lerp(kTwoPi, 0, r) gives three quarters of a turn.
float Lerp(float a, float b, float r)
{
    return a * (1.0f - r) + b * r;
}

// The finite test comes first because std::clamp hands a NaN straight back. An angle of 120
// becomes 90, while an infinite one becomes the fallback 25.
float Clamped(float value, float low, float high, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

float AtLeast(float value, float low, float fallback)
{
    return std::isfinite(value) ? std::max(value, low) : fallback;
}

// Height and turn are drawn evenly, which spreads points evenly over the sphere's surface. A draw
// of 0.25 gives z = 0.5 and a ring of radius about 0.866. The max keeps rounding from putting a
// negative number under the root.
Vector3f UnitSpherePoint(Rand& random)
{
    const float z = 1.0f - 2.0f * random.GetFloat();
    const float phi = Lerp(kTwoPi, 0.0f, random.GetFloat());
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return Vector3f(s * std::cos(phi), s * std::sin(phi), z);
}

// A point of the unit disc, uniform over its area.
Vector2f DiscPoint(Rand& random)
{
    // The root evens out the density: a draw of 0.25 gives radius 0.5, and the disc inside half
    // the radius holds a quarter of the area.
    const float rho = std::sqrt(random.GetFloat());
    const float phi = Lerp(kTwoPi, 0.0f, random.GetFloat());
    return Vector2f(rho * std::cos(phi), rho * std::sin(phi));
}

Vector2f RimPoint(Rand& random)
{
    const float phi = Lerp(kTwoPi, 0.0f, random.GetFloat());
    Vector2f rim(std::cos(phi), std::sin(phi));
    const float length = std::sqrt(rim.x * rim.x + rim.y * rim.y);
    if (length > 0.00001f)
        rim = Vector2f(rim.x / length, rim.y / length);
    return rim;
}

std::uint8_t ToByte(float value)
{
    // Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 127.5 + 0.5 = 128.
    return std::uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Widens [lo, hi] of offsets by the speeds [s0, s1] times the directions
// [d0, d1]: the extremes of an interval product lie at its corners.
void AddVelocityRange(float& lo, float& hi, float s0, float s1, float d0, float d1)
{
    // Speeds 2 to 5 along directions -1 to 1 give -2, 2, -5 and 5, so lo drops by 5 and hi rises
    // by 5. Taking all four corners also covers negative speeds.
    const float products[4] = {s0 * d0, s0 * d1, s1 * d0, s1 * d1};
    lo += *std::min_element(products, products + 4);
    hi += *std::max_element(products, products + 4);
}
} // namespace

ShapeModule::ShapeModule() : ParticleSystemModule(true) {}

ShapeModule::~ShapeModule()
{
    // Takes the owner off the mesh's user list, which would otherwise still hold it after the
    // module is gone.
    Unlink();
}

template <class TransferFunction> void ShapeModule::Transfer(TransferFunction& transfer)
{
    // The order of the fields below is the stored layout; moving one changes how existing data is
    // read.
    transfer.SetVersion(2);
    TransferModuleEnabled(*this, transfer);
    TRANSFER(type);
    TRANSFER(radius);
    TRANSFER(angle);
    TRANSFER(length);
    TRANSFER(boxX);
    TRANSFER(boxY);
    TRANSFER(boxZ);
    TRANSFER(arc);
    TRANSFER(placementMode);
    TRANSFER(m_Mesh);
    TRANSFER(randomDirection);
    // The flag before this is a single bool, so the stream is brought back to its alignment before
    // whatever follows.
    transfer.Align();
    // Version 1 had no flag: its type 4 meant a random direction.
    if constexpr (TransferFunction::IsReading())
        if (transfer.IsVersionSmallerOrEqual(1) && type == 4)
            randomDirection = true;
}
ORVEX_PARTICLE_TRANSFER(ShapeModule)

void ShapeModule::Validate()
{
    // Start and GetClosedFormBounds switch on this value, so it is held to the enum's range: 13
    // becomes 12, the edge.
    type = std::clamp(type, 0, 12);
    placementMode = std::clamp(placementMode, 0, 2);
    angle = Clamped(angle, 0.0f, 90.0f, 25.0f);
    // The floor keeps the radius above zero. Each fallback here equals the field's initial value
    // in the class.
    radius = AtLeast(radius, 0.01f, 1.0f);
    length = AtLeast(length, 0.0f, 5.0f);
    boxX = AtLeast(boxX, 0.0f, 1.0f);
    boxY = AtLeast(boxY, 0.0f, 1.0f);
    boxZ = AtLeast(boxZ, 0.0f, 1.0f);
    arc = Clamped(arc, 0.0f, 360.0f, 360.0f);
}

void ShapeModule::SetupMesh(ParticleSystem& system, const ParticleSystemSettings& settings)
{
    // Must run before m_Owner is overwritten, because the old mesh has to drop the owner it was
    // given.
    Unlink();
    m_Owner = &system;
    m_CachedMesh = m_Mesh.Dereference();
    if (m_CachedMesh != nullptr)
    {
        m_CachedMesh->AddUser(&system);
        // Remembered apart from m_CachedMesh because BuildMeshData may null that pointer for a
        // mesh it can't use, and Unlink must still find the user entry to remove.
        m_LinkedMesh = m_CachedMesh;
    }
    BuildMeshData();
    ResetSeed(settings);
}

void ShapeModule::Unlink()
{
    // Clearing the link afterwards makes a second call do nothing. The cached pointer and the
    // records are left as they were.
    if (m_LinkedMesh != nullptr && m_Owner != nullptr)
        m_LinkedMesh->RemoveUser(m_Owner);
    m_LinkedMesh = nullptr;
}

void ShapeModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // A seed of 0 asks for a fresh one; other values make the module's draws repeat.
    m_Random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextFreshSeed());
}

void ShapeModule::BuildMeshData()
{
    // Everything is emptied first, so each early return below leaves no records, no area and a
    // zero box.
    m_Vertices.clear();
    m_Triangles.clear();
    m_TotalArea = 0.0f;
    m_MeshBounds = AABB::zero;
    if (m_CachedMesh == nullptr)
        return;
    const Mesh& mesh = *m_CachedMesh;
    if (mesh.GetIndexBuffer().empty() || mesh.GetSubMeshCount() == 0)
    {
        // With the pointer null, StartFromMesh places nothing and the mesh bounds shrink to a
        // point.
        m_CachedMesh = nullptr;
        return;
    }
    std::vector<std::int32_t> indices;
    mesh.GetIndices(indices, 0);
    const int topology = mesh.GetSubMesh(0).topology;
    std::vector<std::uint16_t> list;
    if (topology == kPrimitiveTriangles)
    {
        // Drops a trailing partial triangle: 8 indices give 8 / 3 * 3 = 6.
        list.resize(indices.size() / 3 * 3);
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = std::uint16_t(indices[i]);
    }
    else if (topology == kPrimitiveTriangleStrip)
    {
        const std::vector<std::uint16_t> strip(indices.begin(), indices.end());
        // The list is sized from the triangle count first, since the conversion writes through a
        // bare pointer.
        list.resize(size_t(CountStripTriangles(strip.data(), int(strip.size()))) * 3);
        StripToTriangleList(strip.data(), int(strip.size()), list.data());
    }
    else
    {
        m_CachedMesh = nullptr;
        return;
    }

    m_MeshBounds = mesh.GetSubMesh(0).localAABB;
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    // Defaults for channels the mesh lacks. A zero normal ends as zero velocity in PlaceParticle,
    // and white leaves the particle's colour unchanged.
    std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f(0.0f, 0.0f, 0.0f));
    std::vector<ColorRGBA32> colors(vertexCount, ColorRGBA32(255, 255, 255, 255));
    mesh.GetVertices(positions.data());
    const VertexData& data = mesh.GetVertexData();
    const auto& normal = data.GetChannel(kShaderChannelNormal);
    if (normal.format == kChannelFormatFloat && normal.dimension >= 3)
        mesh.GetNormals(normals.data());
    const auto& color = data.GetChannel(kShaderChannelColor);
    if (color.format == kChannelFormatColor && color.dimension == 4)
        mesh.GetColors32(colors.data());

    // The new records hold no valid values until the loop below writes every one of them.
    m_Vertices.resize_uninitialized(vertexCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        m_Vertices[v] = {positions[v], normals[v], colors[v]};

    // The indices come with the data file: a triangle naming a vertex past
    // the count is dropped, so emission never reads beyond the records.
    m_Triangles.reserve(list.size() / 3);
    for (size_t t = 0; t + 2 < list.size(); t += 3)
    {
        const std::uint16_t a = list[t], b = list[t + 1], c = list[t + 2];
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const Vector3f& p0 = positions[a];
        // Half the cross product's length: edges (3, 0, 0) and (0, 4, 0) give 12 / 2 = 6. A
        // degenerate triangle is kept with area 0.
        const float area = 0.5f * Magnitude(Cross(positions[b] - p0, positions[c] - p0));
        m_Triangles.push_back({area, {a, b, c}});
        m_TotalArea += area;
    }
    // Largest first, so the running sum in StartFromMesh tends to reach its target in few steps.
    // The stable sort keeps equal areas in mesh order, so a seed picks the same triangles after a
    // rebuild.
    std::stable_sort(m_Triangles.begin(), m_Triangles.end(),
                     [](const ParticleMeshTriangle& l, const ParticleMeshTriangle& r) { return l.area > r.area; });
}

// Expects the particle's position and velocity to be filled in already: the offset is added to the
// position, and the velocity gives only its length, as the speed.
void ShapeModule::PlaceParticle(const Matrix4x4f& emitMatrix, const Vector3f& emitterScale, ParticleStorage& storage,
                                int index, const Vector3f& offset, Vector3f direction, Rand& random,
                                bool withRandomDirection)
{
    if (withRandomDirection)
        direction = UnitSpherePoint(random);
    const float length = Magnitude(direction);
    // A direction too short to normalise becomes zero, which leaves the particle at rest.
    direction = length > 0.00001f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    const Vector3f turnedOffset = emitMatrix.MultiplyVector3(Scale(offset, emitterScale));
    storage.position[index] += turnedOffset;
    // A velocity (0, 0, 5) with direction (0, 3, 4) becomes (0, 0.6, 0.8) * 5 = (0, 3, 4) before
    // the matrix is applied.
    storage.velocity[index] = emitMatrix.MultiplyVector3(direction * Magnitude(storage.velocity[index]));
    if (storage.hasRotationAxes)
    {
        const Vector3f forward(0.0f, 0.0f, 1.0f);
        Vector3f axis = Cross(forward, direction);
        // A direction within about 6 degrees of the z axis gives a cross product too short for a
        // steady axis. The offset is tried next, then plain y, so Normalize never gets a near-zero
        // vector.
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Cross(forward, turnedOffset);
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f(0.0f, 1.0f, 0.0f);
        storage.rotationAxis[index] = Normalize(axis);
    }
}

void ShapeModule::StartFromMesh(const Matrix4x4f& emitMatrix, const Vector3f& emitterScale, ParticleStorage& storage,
                                int first)
{
    if (m_CachedMesh == nullptr || m_Vertices.empty() || m_Triangles.empty())
        return;
    const int count = storage.Count();
    const std::uint32_t vertexCount = std::uint32_t(m_Vertices.size());
    for (int i = first; i < count; ++i)
    {
        Vector3f offset, direction;
        ColorRGBA32 meshColor;
        if (placementMode == 0)
        {
            // Each vertex is equally likely, whatever the size of the triangles around it.
            const ParticleMeshVertex& vertex = m_Vertices[m_Random.Get() % vertexCount];
            offset = vertex.position;
            direction = vertex.normal;
            meshColor = vertex.color;
        }
        else
        {
            // Picks a triangle in proportion to its area. With areas 6, 3 and 1 and a target of 7,
            // the sums run 6, 9 and the second is chosen.
            const float target = Lerp(m_TotalArea, 0.0f, m_Random.GetFloat());
            // The total was added up in unsorted order, so rounding can leave the sum just short
            // of the target; the largest triangle then stands.
            size_t chosen = 0;
            float sum = 0.0f;
            for (size_t t = 0; t < m_Triangles.size(); ++t)
            {
                sum += m_Triangles[t].area;
                if (sum >= target)
                {
                    chosen = t;
                    break;
                }
            }
            float w[3];
            w[0] = m_Random.GetFloat();
            w[1] = m_Random.GetFloat();
            // Folds the far half of the unit square back, which keeps points even over the
            // triangle: 0.7 and 0.6 become 0.3 and 0.4, leaving 0.3 for the third weight.
            if (w[0] + w[1] > 1.0f)
            {
                w[0] = 1.0f - w[0];
                w[1] = 1.0f - w[1];
            }
            w[2] = 1.0f - w[0] - w[1];
            if (placementMode == 1)
            {
                // Edge k lies opposite vertex k; its weight goes to the edge's ends.
                const std::uint32_t k = m_Random.Get() % 3u;
                // With k = 0, weights 0.2, 0.3, 0.5 become 0, 0.4, 0.6: the sum stays 1 and the
                // point lands on the edge.
                const float half = w[k] * 0.5f;
                w[(k + 1) % 3] += half;
                w[(k + 2) % 3] += half;
                w[k] = 0.0f;
            }
            const ParticleMeshTriangle& triangle = m_Triangles[chosen];
            offset = direction = Vector3f(0.0f, 0.0f, 0.0f);
            float channels[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int v = 0; v < 3; ++v)
            {
                const ParticleMeshVertex& vertex = m_Vertices[triangle.indices[v]];
                offset += w[v] * vertex.position;
                direction += w[v] * vertex.normal;
                channels[0] += w[v] * (vertex.color.r / 255.0f);
                channels[1] += w[v] * (vertex.color.g / 255.0f);
                channels[2] += w[v] * (vertex.color.b / 255.0f);
                channels[3] += w[v] * (vertex.color.a / 255.0f);
            }
            meshColor = ColorRGBA32(ToByte(channels[0]), ToByte(channels[1]), ToByte(channels[2]), ToByte(channels[3]));
        }
        PlaceParticle(emitMatrix, emitterScale, storage, i, offset, direction, m_Random, randomDirection);
        ColorRGBA32& c = storage.color[i];
        // Adding 1 lets a shift stand in for a division by 255: 255 leaves the channel as it is, 0
        // clears it, and 200 tinted by 127 gives 200 * 128 / 256 = 100.
        c.r = std::uint8_t((c.r * (meshColor.r + 1)) >> 8);
        c.g = std::uint8_t((c.g * (meshColor.g + 1)) >> 8);
        c.b = std::uint8_t((c.b * (meshColor.b + 1)) >> 8);
        c.a = std::uint8_t((c.a * (meshColor.a + 1)) >> 8);
    }
}

void ShapeModule::Start(const ParticleSystemSettings&, const ParticleSystemState& state, ParticleStorage& storage,
                        const Matrix4x4f& emitMatrix, int first, float)
{
    const Vector3f& scale = state.emitterScale;
    if (type == kMesh)
    {
        StartFromMesh(emitMatrix, scale, storage, first);
        return;
    }
    const float coneAngle = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(coneAngle);
    const float cosA = std::cos(coneAngle);
    const float arcAngle = arc / 360.0f * kTwoPi;
    const int count = storage.Count();
    // Only particles from first on are new; earlier ones are left untouched.
    for (int i = first; i < count; ++i)
    {
        Vector3f offset, direction;
        bool withRandomDirection = randomDirection;
        switch (type)
        {
        case kSphere:
        case kSphereShell:
        case kHemisphere:
        case kHemisphereShell:
        {
            const Vector3f unit = UnitSpherePoint(m_Random);
            const bool volume = type == kSphere || type == kHemisphere;
            // The cube root spreads points evenly through the volume: a draw of 0.125 gives half
            // the radius, which encloses an eighth of the sphere.
            offset = (volume ? radius * std::cbrt(m_Random.GetFloat()) : radius) * unit;
            if (type == kHemisphere || type == kHemisphereShell)
                offset.z = std::fabs(offset.z);
            direction = offset;
            break;
        }
        case kCone:
        case kConeShell:
        {
            const Vector2f q = type == kCone ? DiscPoint(m_Random) : RimPoint(m_Random);
            offset = radius * Vector3f(q.x, q.y, 0.0f);
            // Without the flag a particle leans out by where it starts: straight ahead at the
            // centre, the full angle at the rim. At 30 degrees, q = (1, 0) gives (0.5, 0, 0.866).
            const Vector2f d = randomDirection ? DiscPoint(m_Random) : q;
            direction = Vector3f(sinA * d.x, sinA * d.y, cosA);
            // The random direction was already drawn within the cone; leaving the flag on would
            // have PlaceParticle replace it with one from the whole sphere.
            withRandomDirection = false;
            break;
        }
        case kConeVolume:
        case kConeVolumeShell:
        {
            const Vector2f q = type == kConeVolume ? DiscPoint(m_Random) : RimPoint(m_Random);
            const Vector3f d(sinA * q.x, sinA * q.y, cosA);
            const float dLength = Magnitude(d);
            const Vector3f unit = dLength > 0.00001f ? d / dLength : Vector3f(0.0f, 0.0f, 0.0f);
            // The start point slides up to the full length along the particle's own direction, so
            // it stays inside the cone.
            offset = radius * Vector3f(q.x, q.y, 0.0f) + length * m_Random.GetFloat() * unit;
            direction = d;
            break;
        }
        case kBox:
        {
            const float x = Lerp(boxX * 0.5f, -boxX * 0.5f, m_Random.GetFloat());
            const float y = Lerp(boxY * 0.5f, -boxY * 0.5f, m_Random.GetFloat());
            const float z = Lerp(boxZ * 0.5f, -boxZ * 0.5f, m_Random.GetFloat());
            offset = Vector3f(x, y, z);
            direction = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        }
        case kCircle:
        {
            const float theta = Lerp(arcAngle, 0.0f, m_Random.GetFloat());
            // The radius is drawn evenly, without DiscPoint's root, so particles lie denser
            // towards the centre.
            const float rho = Lerp(radius, 0.00001f, m_Random.GetFloat());
            offset = Vector3f(rho * std::cos(theta), rho * std::sin(theta), 0.0f);
            direction = offset;
            break;
        }
        case kCircleEdge:
        {
            const float theta = Lerp(arcAngle, 0.0f, m_Random.GetFloat());
            offset = radius * Vector3f(std::cos(theta), std::sin(theta), 0.0f);
            direction = offset;
            break;
        }
        default: // kSingleSidedEdge
            offset = Vector3f(Lerp(radius, -radius, m_Random.GetFloat()), 0.0f, 0.0f);
            direction = Vector3f(0.0f, 1.0f, 0.0f);
            break;
        }
        PlaceParticle(emitMatrix, scale, storage, i, offset, direction, m_Random, withRandomDirection);
    }
}

// Grows the given bounds by a box for the start offsets widened by speed times direction. No time
// factor is applied here, and the emit matrix isn't either.
void ShapeModule::GetClosedFormBounds(MinMaxAABB& bounds, const Vector3f& emitterScale, float minSpeed,
                                      float maxSpeed) const
{
    const float r = radius;
    const float coneAngle = angle / 360.0f * kTwoPi;
    const float sinA = std::sin(coneAngle);
    Vector3f lo, hi;
    switch (type)
    {
    case kSphere:
    case kSphereShell:
        lo = Vector3f(-r, -r, -r), hi = Vector3f(r, r, r);
        break;
    case kHemisphere:
    case kHemisphereShell:
        lo = Vector3f(-r, -r, 0.0f), hi = Vector3f(r, r, r);
        break;
    case kCone:
    case kConeShell:
        lo = Vector3f(-r, -r, 0.0f), hi = Vector3f(r, r, 0.0f);
        break;
    case kConeVolume:
    case kConeVolumeShell:
    {
        // Along the axis a particle reaches the full length: the offset runs
        // along the normalised direction, whose z is 1 at the cone's centre.
        const float e = r + length * sinA;
        // Radius 1, length 5 and 30 degrees give e = 1 + 5 * 0.5 = 3.5.
        lo = Vector3f(-e, -e, 0.0f), hi = Vector3f(e, e, length);
        break;
    }
    case kBox:
        hi = Vector3f(boxX, boxY, boxZ) * 0.5f, lo = -hi;
        break;
    case kMesh:
        if (m_CachedMesh != nullptr)
            lo = m_MeshBounds.GetMin(), hi = m_MeshBounds.GetMax();
        else
            lo = hi = Vector3f(0.0f, 0.0f, 0.0f);
        break;
    case kCircle:
    case kCircleEdge:
        // The arc is ignored, so a partial circle gets the full circle's box.
        lo = Vector3f(-r, -r, -0.1f), hi = Vector3f(r, r, 0.1f);
        break;
    default:
        lo = Vector3f(-r, -0.1f, -0.1f), hi = Vector3f(r, 0.1f, 0.1f);
        break;
    }
    lo = Scale(lo, emitterScale);
    hi = Scale(hi, emitterScale);

    Vector3f d0, d1;
    // Plain cones are left out because Start keeps their random directions inside the cone.
    if (randomDirection && type != kCone && type != kConeShell)
    {
        d0 = Vector3f(-1.0f, -1.0f, -1.0f), d1 = Vector3f(1.0f, 1.0f, 1.0f);
        minSpeed = std::fabs(minSpeed);
        maxSpeed = std::fabs(maxSpeed);
    }
    else
    {
        switch (type)
        {
        case kHemisphere:
        case kHemisphereShell:
            d0 = Vector3f(-1.0f, -1.0f, 0.0f), d1 = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        case kCone:
        case kConeShell:
        case kConeVolume:
        case kConeVolumeShell:
            d0 = Vector3f(-sinA, -sinA, 0.0f), d1 = Vector3f(sinA, sinA, 1.0f);
            break;
        case kBox:
            // The direction is exactly 1 along z, but the range starts at 0, so speeds 2 to 5
            // widen z by 0 to 5 and the start box stays covered.
            d0 = Vector3f(0.0f, 0.0f, 0.0f), d1 = Vector3f(0.0f, 0.0f, 1.0f);
            break;
        case kSingleSidedEdge:
            d0 = Vector3f(0.0f, 0.0f, 0.0f), d1 = Vector3f(0.0f, 1.0f, 0.0f);
            break;
        default:
            d0 = Vector3f(-1.0f, -1.0f, -1.0f), d1 = Vector3f(1.0f, 1.0f, 1.0f);
            break;
        }
    }
    AddVelocityRange(lo.x, hi.x, minSpeed, maxSpeed, d0.x, d1.x);
    AddVelocityRange(lo.y, hi.y, minSpeed, maxSpeed, d0.y, d1.y);
    AddVelocityRange(lo.z, hi.z, minSpeed, maxSpeed, d0.z, d1.z);
    bounds.Encapsulate(lo);
    bounds.Encapsulate(hi);
}
