/*
 * Turns camera state and particle arrays into world-space quad vertices, and reorders particles
 * for drawing. Camera values come first, since both the size limit and the quad axes are derived
 * from them. A draw then fixes its axes, normals and tile counts once and picks a specialised loop
 * that writes four vertices per particle. Sorting is a separate step on the same storage and must
 * come before building, because the loop reads particles in storage order. Nothing is kept between
 * calls.
 */
#include "Runtime/Particles/ParticleQuadBuilder.h"

#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr float kHalfSqrt2 = 0.7071068f;

Vector3f Column(const Matrix4x4f& m, int c)
{
    return Vector3f(m.Get(0, c), m.Get(1, c), m.Get(2, c));
}

// The fallback is returned as given, not normalised. Callers rely on this: a unit axis keeps a
// basis usable, while a zero vector collapses the quad's width.
Vector3f SafeNormalize(const Vector3f& v, const Vector3f& fallback)
{
    const float length = Magnitude(v);
    return length > 1e-6f ? v / length : fallback;
}

// Copies the bits with memcpy, as reading a float through an integer pointer would break the
// aliasing rules. The sort compares these bits as unsigned integers.
std::uint32_t FloatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// The texture rectangle of the current tile, the rectangle of the following tile (the n-prefixed
// fields) and the weight between the two.
struct SheetFrame
{
    float uL = 0.0f, uR = 1.0f, vB = 0.0f, vT = 1.0f;
    float nuL = 0.0f, nuR = 0.0f, nvB = 0.0f, nvT = 0.0f;
    float blend = 0.0f;
};

// Tiles count from the top left, row by row, while v grows upwards, so rows are subtracted from 1.
// With 4 by 2 tiles, n = 5 is column 1, row 1: u from 0.25 to 0.5, v from 0 to 0.5. tx and ty must
// be at least 1.
void FrameRect(int n, int tx, int ty, float& uL, float& uR, float& vB, float& vT)
{
    const int column = n % tx;
    const int row = n / tx;
    uL = float(column) / float(tx);
    uR = float(column + 1) / float(tx);
    vB = 1.0f - float(row + 1) / float(ty);
    vT = 1.0f - float(row) / float(ty);
}

// Splits a sheet position into a whole tile and a fraction. With 4 by 2 tiles, f = 0.3 gives F =
// 2.4: tile 2, blended 0.4 towards tile 3.
SheetFrame ComputeFrame(float f, int tx, int ty)
{
    SheetFrame frame;
    const int total = tx * ty;
    const float F = f * float(total);
    int n = int(F);
    // At f = 1, F equals total, one past the last tile. With 8 tiles, n is held at 7 and blend
    // becomes 8 - 7 = 1, which is full weight on tile 0, so the cycle closes without a jump.
    n = std::clamp(n, 0, total - 1);
    FrameRect(n, tx, ty, frame.uL, frame.uR, frame.vB, frame.vT);
    // The frame after the last is the first again: the sheet cycles, and a
    // row past the sheet would sample outside it.
    FrameRect((n + 1) % total, tx, ty, frame.nuL, frame.nuR, frame.nvB, frame.nvT);
    frame.blend = F - float(n);
    return frame;
}
} // namespace

ParticleCameraValues ParticleCameraValues::FromCamera(Camera& camera)
{
    ParticleCameraValues values;
    values.worldToCamera = camera.GetWorldToCameraMatrix();
    const Matrix4x4f toWorld = camera.GetCameraToWorldMatrix();
    // Normalising takes any scale out of the camera's matrix; depths and corner offsets are
    // measured along these axes and need unit length.
    values.right = SafeNormalize(Column(toWorld, 0), Vector3f(1.0f, 0.0f, 0.0f));
    values.up = SafeNormalize(Column(toWorld, 1), Vector3f(0.0f, 1.0f, 0.0f));
    values.backward = SafeNormalize(Column(toWorld, 2), Vector3f(0.0f, 0.0f, 1.0f));
    values.position = Column(toWorld, 3);
    values.velocity = camera.GetVelocity();
    values.orthographic = camera.GetOrthographic();
    values.nearClip = camera.GetNear();
    // The projection's x scale is near / (half width at near) for a
    // perspective camera and 1 / (half width) for an orthographic one.
    const float scaleX = camera.GetProjectionMatrix().Get(0, 0);
    // A zero or non-finite scale leaves the default width of 1. Otherwise a perspective camera
    // with near 0.3 and x scale 1.5 gets 2 * 0.3 / 1.5 = 0.4, and an orthographic one with x scale
    // 0.1 gets 20.
    if (scaleX != 0.0f && std::isfinite(scaleX))
        values.viewportWidthAtNear = values.orthographic ? 2.0f / scaleX : 2.0f * values.nearClip / scaleX;
    return values;
}

ParticleCameraValues ParticleCameraValues::LookingAlong(const Vector3f& position, const Vector3f& forward,
                                                        float fieldOfView, float aspect, float nearClip)
{
    ParticleCameraValues values;
    values.position = position;
    values.backward = SafeNormalize(-forward, Vector3f(0.0f, 0.0f, 1.0f));
    // Looking straight up or down makes the cross product vanish, and the x axis stands in. It is
    // still perpendicular to backward, so the up axis below comes out at unit length without
    // normalising.
    values.right = SafeNormalize(Cross(Vector3f(0.0f, 1.0f, 0.0f), values.backward), Vector3f(1.0f, 0.0f, 0.0f));
    values.up = Cross(values.backward, values.right);
    Matrix4x4f toWorld;
    toWorld.SetIdentity();
    const Vector3f columns[4] = {values.right, values.up, values.backward, position};
    for (int c = 0; c < 4; ++c)
    {
        toWorld.Get(0, c) = columns[c].x;
        toWorld.Get(1, c) = columns[c].y;
        toWorld.Get(2, c) = columns[c].z;
    }
    Matrix4x4f::InvertAffine(toWorld, values.worldToCamera);
    values.nearClip = nearClip;
    // The field of view is vertical and in degrees; aspect turns the height into a width. For 90
    // degrees, near 0.5 and aspect 2 this is 2 * 0.5 * 1 * 2 = 2.
    values.viewportWidthAtNear = 2.0f * nearClip * std::tan(fieldOfView * 0.5f * 3.14159265f / 180.0f) * aspect;
    return values;
}

namespace
{
// The values shared by a whole draw, worked out by BuildParticleQuads. The tile counts are at
// least 1, and bend is exactly 0 when normals are flat.
struct QuadDrawConstants
{
    Vector3f right, up, normalBase, cameraPull;
    float cornerScale, bend;
    int tx, ty;
};

inline void WriteVertex(ParticleQuadVertex& vertex, const Vector3f& position, const Vector3f& normal, ColorRGBA32 color,
                        float u, float v, float nextU, float nextV, float blend)
{
    vertex.position = position;
    vertex.normal = normal;
    vertex.color = color;
    vertex.uv = Vector2f(u, v);
    vertex.uvNext = Vector4f(nextU, nextV, blend, 0.0f);
}

// Everything fixed for a draw is decided outside the particle loop: the
// source arrays chosen once, and the local-space transform and the bent
// normals as template arguments, so the loop carries no per-particle tests
// of its own settings. The arithmetic per particle is the same.
template <bool Sheet, bool Stretched, bool Transformed, bool Bent>
void BuildQuadRange(const ParticleQuadSource& source, int from, int count, const ParticleCameraValues& camera,
                    const ParticleQuadSettings& settings, const QuadDrawConstants& k, ParticleQuadVertex* out)
{
    const ParticleStorage& storage = *source.storage;
    const Vector3f* positions = storage.position.data();
    // Arrays computed for drawing replace the stored ones when given. Either way they are indexed
    // by the particle's place in the storage, not by its place in the range.
    const float* sizes = source.sizes != nullptr ? source.sizes : storage.size.data();
    const ColorRGBA32* colors = source.colors != nullptr ? source.colors : storage.color.data();
    const float* rotations = storage.rotation.data();
    const Matrix4x4f toWorld = source.toWorld;
    const Vector3f cameraPosition = camera.position;
    const Vector3f backward = camera.backward;
    const bool orthographic = camera.orthographic;
    const float widthAtNear = camera.viewportWidthAtNear;
    const float maxParticleSize = settings.maxParticleSize;
    const float nearClip = camera.nearClip;
    const Vector3f right = k.right;
    const Vector3f up = k.up;
    const Vector3f normalBase = k.normalBase;
    const float cornerScale = k.cornerScale;
    const float bend = k.bend;
    for (int p = 0; p < count; ++p)
    {
        const int i = from + p;
        Vector3f P = positions[i];
        if constexpr (Transformed)
            P = toWorld.MultiplyPoint3(P);
        // toWorld moves the centre only. The size is used as it stands, so a scale in the matrix
        // does not enlarge the quad here.
        float size = sizes[i];
        // Never larger than the share of the viewport; particles behind a
        // perspective camera keep their size.
        // View-space depth along the camera's backward axis.
        const float z = Dot(P - cameraPosition, backward);
        // The viewport widens in proportion to depth. With width 1 at near 0.5, it is 20 wide at
        // depth 10 (z = -10), so a maxParticleSize of 0.5 allows a size of 10. Behind a
        // perspective camera z is positive and the limit negative, which the test below skips.
        const float maxSize =
            orthographic ? widthAtNear * maxParticleSize : -z * widthAtNear * maxParticleSize / nearClip;
        if (maxSize >= 0.0f && maxSize < size)
            size = maxSize;
        const float h = size * 0.5f;
        const ColorRGBA32 color = colors[i];
        [[maybe_unused]] SheetFrame frame;
        if constexpr (Sheet)
            frame = ComputeFrame(source.sheet[i], k.tx, k.ty);

        // The corners as four values, not an array: they stay in registers
        // on their way to the vertices.
        Vector3f c0, c1, c2, c3;
        if constexpr (Stretched)
        {
            Vector3f v = storage.velocity[i] + storage.stepVelocity[i];
            if constexpr (Transformed)
                v = toWorld.MultiplyVector3(v);
            // The stretch follows the motion relative to the scaled camera velocity, so a particle
            // that keeps pace with the camera can lose its streak.
            const Vector3f d = v - k.cameraPull;
            const float d2 = SqrMagnitude(d);
            if (d2 <= 0.00001f)
            {
                // Too slow to have a direction. The corners meet in pairs and the quad has no
                // area, but its four vertices are still written, so particle p keeps its place at
                // 4 * p.
                c0 = c1 = P + right * h;
                c2 = c3 = P - right * h;
            }
            else
            {
                const float length = std::sqrt(d2);
                const Vector3f D = d / length;
                // The width axis lies across both the motion and the view axis. Motion straight
                // along the view axis has no such direction, and the zero fallback folds the quad
                // into a line.
                const Vector3f W = SafeNormalize(Cross(d, backward), Vector3f(0.0f, 0.0f, 0.0f));
                // The centre P sits on the leading edge and the quad trails behind it by L. Size
                // 1, lengthScale 2, speed 10 and velocityScale 0.1 give 2 + 1 = 3. Only the size
                // part was subject to the viewport limit.
                const float L = size * settings.lengthScale + length * settings.velocityScale;
                c0 = P + W * h;
                c1 = P + W * h - D * L;
                c2 = P - W * h - D * L;
                c3 = P - W * h;
            }
        }
        else
        {
            // Unturned particles are common: no sine or cosine for them.
            const float theta = rotations[i];
            const float c = theta == 0.0f ? 1.0f : std::cos(theta);
            const float s = theta == 0.0f ? 0.0f : std::sin(theta);
            // Corners run top left, top right, bottom right, bottom left, matching the texture
            // coordinates below. A positive angle turns a billboard clockwise on screen: at 90
            // degrees R is -up and U is right, so c0 moves from top left to top right.
            const Vector3f R = (right * c - up * s) * (h * cornerScale);
            const Vector3f U = (right * s + up * c) * (h * cornerScale);
            c0 = P - R + U;
            c1 = P + R + U;
            c2 = P + R - U;
            c3 = P - R - U;
        }
        // The output is indexed from the start of the range, so out needs room for 4 * count
        // vertices whatever from is.
        ParticleQuadVertex* quad = out + 4 * p;
        auto normalAt = [&](const Vector3f& corner)
        {
            if constexpr (Bent)
                return normalBase + (corner - P) * bend;
            else
                return normalBase;
        };
        if constexpr (Sheet)
        {
            WriteVertex(quad[0], c0, normalAt(c0), color, frame.uL, frame.vT, frame.nuL, frame.nvT, frame.blend);
            WriteVertex(quad[1], c1, normalAt(c1), color, frame.uR, frame.vT, frame.nuR, frame.nvT, frame.blend);
            WriteVertex(quad[2], c2, normalAt(c2), color, frame.uR, frame.vB, frame.nuR, frame.nvB, frame.blend);
            WriteVertex(quad[3], c3, normalAt(c3), color, frame.uL, frame.vB, frame.nuL, frame.nvB, frame.blend);
        }
        else
        {
            WriteVertex(quad[0], c0, normalAt(c0), color, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
            WriteVertex(quad[1], c1, normalAt(c1), color, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
            WriteVertex(quad[2], c2, normalAt(c2), color, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            WriteVertex(quad[3], c3, normalAt(c3), color, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

// Turns the remaining two run-time settings into template arguments. The exact comparison with 0
// works because BuildParticleQuads stores a literal 0 for flat normals.
template <bool Sheet, bool Stretched>
void BuildQuadRange(const ParticleQuadSource& source, int from, int count, const ParticleCameraValues& camera,
                    const ParticleQuadSettings& settings, const QuadDrawConstants& k, ParticleQuadVertex* out)
{
    const bool bent = k.bend != 0.0f;
    if (source.transformed)
        bent ? BuildQuadRange<Sheet, Stretched, true, true>(source, from, count, camera, settings, k, out)
             : BuildQuadRange<Sheet, Stretched, true, false>(source, from, count, camera, settings, k, out);
    else
        bent ? BuildQuadRange<Sheet, Stretched, false, true>(source, from, count, camera, settings, k, out)
             : BuildQuadRange<Sheet, Stretched, false, false>(source, from, count, camera, settings, k, out);
}
} // namespace

void BuildParticleQuads(const ParticleQuadSource& source, int from, int count, const ParticleCameraValues& camera,
                        const ParticleQuadSettings& settings, ParticleQuadVertex* out)
{
    const int mode = settings.renderMode;
    // The quad's axes and facing, fixed per draw.
    Vector3f right = camera.right;
    Vector3f up = camera.up;
    Vector3f facing = camera.backward;
    float cornerScale = 1.0f;
    if (mode == kParticleHorizontal)
    {
        right = Vector3f(1.0f, 0.0f, 0.0f);
        up = Vector3f(0.0f, 0.0f, 1.0f);
        facing = Vector3f(0.0f, 1.0f, 0.0f);
        // Scales the half side so that the corner, not the edge, lies half a size from the centre:
        // size 2 gives a half side of 0.7071 and a corner distance of 1. A billboard's full side
        // is its size instead.
        cornerScale = kHalfSqrt2;
    }
    else if (mode == kParticleVertical)
    {
        up = Vector3f(0.0f, 1.0f, 0.0f);
        // Looking straight up or down the viewing direction gives no
        // horizontal axis: the camera's own right, flattened, stands in.
        Vector3f horizontal = Cross(up, camera.backward);
        if (SqrMagnitude(horizontal) < 1e-10f)
            horizontal = Vector3f(camera.right.x, 0.0f, camera.right.z);
        right = SafeNormalize(horizontal, Vector3f(1.0f, 0.0f, 0.0f));
        facing = Cross(right, up);
        cornerScale = kHalfSqrt2;
    }
    // normalDirection is a share of a quarter turn: 1 gives normals along the facing axis, 0 gives
    // normals pointing from the centre to each corner, and values between mix the two.
    const float phi = settings.normalDirection * 1.5707964f;
    const float baseNormal = std::sin(phi);
    // A billboard's corners lie sqrt(2) times half its size from the centre, and this factor
    // brings the offset back to half the size. The normals are not normalised, so their bent part
    // grows with the particle.
    const float bend = std::cos(phi) * (mode == kParticleBillboard ? kHalfSqrt2 : 1.0f);
    QuadDrawConstants k;
    k.right = right;
    k.up = up;
    k.cornerScale = cornerScale;
    k.normalBase = facing * baseNormal;
    // Flat normals exactly on the facing axis, with no bend to add.
    k.bend = settings.normalDirection >= 1.0f ? 0.0f : bend;
    // At least one tile each way keeps the modulo in FrameRect from dividing by zero and the clamp
    // in ComputeFrame from having an upper bound below its lower one.
    k.tx = std::max(source.tilesX, 1);
    k.ty = std::max(source.tilesY, 1);
    k.cameraPull = camera.velocity * settings.cameraVelocityScale;
    // The common case, plain unsheeted billboards, runs without the tests.
    const bool sheet = source.sheet != nullptr;
    // Horizontal and vertical quads share the billboard path, as they differ from it only in axes
    // and corner scale. Any other mode value is drawn as a billboard too.
    if (mode == kParticleStretched)
        sheet ? BuildQuadRange<true, true>(source, from, count, camera, settings, k, out)
              : BuildQuadRange<false, true>(source, from, count, camera, settings, k, out);
    else
        sheet ? BuildQuadRange<true, false>(source, from, count, camera, settings, k, out)
              : BuildQuadRange<false, false>(source, from, count, camera, settings, k, out);
}

// Fills order without touching the storage. Particles with equal keys may come out in either
// order, as std::sort is not stable.
void ComputeParticleSortOrder(const ParticleStorage& storage, int sortMode, const Vector3f& cameraPosition,
                              const Vector3f& cameraBackward, int* order)
{
    const int count = storage.Count();
    struct Pair
    {
        std::uint32_t key;
        int index;
    };
    // Small arrays stay on the stack.
    constexpr int kStackPairs = 2000 / int(sizeof(Pair));
    // A pair takes 8 bytes, so up to 250 particles are sorted without a heap allocation.
    Pair stackPairs[kStackPairs];
    std::vector<Pair> heapPairs;
    Pair* pairs = stackPairs;
    if (count > kStackPairs)
    {
        heapPairs.resize(static_cast<size_t>(count));
        pairs = heapPairs.data();
    }
    for (int i = 0; i < count; ++i)
    {
        float key;
        if (sortMode == 1)
            key = std::min(Dot(storage.position[i] - cameraPosition, cameraBackward), -1.1920929e-7f);
        else if (sortMode == 2)
            key = 100.0f - storage.agePercent[i];
        else
            key = storage.agePercent[i];
        pairs[i] = {FloatBits(key), i};
    }
    // As unsigned integers, larger first: the most negative distance (the
    // farthest particle) leads, and particles behind the camera come last.
    std::sort(pairs, pairs + count, [](const Pair& a, const Pair& b) { return a.key > b.key; });
    for (int i = 0; i < count; ++i)
        order[i] = pairs[i].index;
}

void SortParticles(ParticleStorage& storage, int sortMode, const Vector3f& cameraPosition,
                   const Vector3f& cameraBackward, ColorRGBA32* colors, float* sizes, float* sheet)
{
    const int count = storage.Count();
    // Other modes keep the storage order, and fewer than two particles have nothing to swap.
    if (sortMode < 1 || sortMode > 3 || count < 2)
        return;
    std::vector<int> order(static_cast<size_t>(count));
    ComputeParticleSortOrder(storage, sortMode, cameraPosition, cameraBackward, order.data());
    // The side arrays must follow each storage swap, or a particle would be drawn with another's
    // colour, size or tile. For A B C and order {2, 0, 1}, swapping 0 with 2 gives C B A, then 2
    // with 1 gives C A B.
    ApplyParticleOrder(order.data(), count,
                       [&](int a, int b)
                       {
                           storage.Swap(a, b);
                           if (colors != nullptr)
                               std::swap(colors[a], colors[b]);
                           if (sizes != nullptr)
                               std::swap(sizes[a], sizes[b]);
                           if (sheet != nullptr)
                               std::swap(sheet[a], sheet[b]);
                       });
}
