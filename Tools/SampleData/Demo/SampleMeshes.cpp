/*
 * Generates simple meshes from formulas. A shape is put together in a Builder: Add stores a vertex
 * and returns its index, Triangle joins three such indices, and Finish copies the arrays into a
 * new Mesh, or gives null if none could be made. Vertices are repeated where normals or uvs
 * differ, as along the cube's edges and the sphere's seam. Indices are 16 bit, so the ring,
 * segment and cell counts a caller picks must keep a shape within 65536 vertices.
 */
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace SampleDemo
{
namespace
{
// Positions and normals hold one entry a vertex and uvs two floats. Add extends all three
// together, which lets Finish use positions.size() as the uv count too.
struct Builder
{
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<uint16_t> indices;

    uint16_t Add(const Vector3f& p, const Vector3f& n, float u, float v)
    {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(u);
        uvs.push_back(v);
        return uint16_t(positions.size() - 1);
    }
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }

    Mesh* Finish(const char* name) const
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        if (mesh == nullptr)
            return nullptr;
        mesh->SetName(name);
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUv(0, uvs.data(), 2, positions.size());
        mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles, Mesh::kIndices16Bit);
        // The bounds come from the vertices, so this has to follow SetVertices.
        mesh->RecalculateBounds();
        return mesh;
    }
};

constexpr float kPi = 3.14159265358979f;
} // namespace

// Each face has four vertices of its own for a flat normal, making 24 vertices and 12 triangles.
Mesh* MakeCubeMesh(const char* name)
{
    Builder b;
    const Vector3f axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
    {
        for (float sign : {1.0f, -1.0f})
        {
            const Vector3f n = axes[axis] * sign;
            // The sign turns u together with n, so u cross v equals n on both sides of an axis.
            // One triangle order then winds all six faces outward; without the sign, the three
            // negative faces would be inside out.
            const Vector3f u = axes[(axis + 1) % 3] * sign;
            const Vector3f v = axes[(axis + 2) % 3];
            const uint16_t first = b.Add((n - u - v) * 0.5f, n, 0, 0);
            b.Add((n + u - v) * 0.5f, n, 1, 0);
            b.Add((n + u + v) * 0.5f, n, 1, 1);
            b.Add((n - u + v) * 0.5f, n, 0, 1);
            // Wound as the other shapes: the outside is the front face.
            b.Triangle(first, uint16_t(first + 1), uint16_t(first + 2));
            b.Triangle(first, uint16_t(first + 2), uint16_t(first + 3));
        }
    }
    return b.Finish(name);
}

namespace
{
// Lays out rings + 1 rows from the top pole to the bottom one, each of segments + 1 vertices. Two
// rings of 4 segments give 15 vertices and 16 triangles, 8 of which touch a pole with two corners
// and have no area. Both counts must be at least 1, as they divide.
Builder SphereBuilder(int rings, int segments, float radius)
{
    Builder b;
    for (int r = 0; r <= rings; ++r)
    {
        const float theta = kPi * float(r) / float(rings);
        // The last column repeats the place of the first with u at 1, so the texture does not run
        // backwards across the closing strip.
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * kPi * float(s) / float(segments);
            const Vector3f n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            b.Add(n * radius, n, float(s) / float(segments), 1.0f - float(r) / float(rings));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            // a is in the upper row and c directly below it. With 4 segments a row is 5 long, so
            // ring 1, segment 2 gives a = 7 and c = 12, and the triangles 7, 8, 12 and 8, 13, 12.
            const uint16_t a = uint16_t(r * row + s), c = uint16_t((r + 1) * row + s);
            b.Triangle(a, uint16_t(a + 1), c);
            b.Triangle(uint16_t(a + 1), uint16_t(c + 1), c);
        }
    return b;
}
} // namespace

Mesh* MakeSphereMesh(const char* name, int rings, int segments)
{
    return SphereBuilder(rings, segments, 0.5f).Finish(name);
}

// Needs more than 2 rings and more than 4 segments, since at those counts a cosine comes to about
// zero. With 8 rings and 16 segments both are cos 22.5 degrees, about 0.924, and the radius is
// about 1.172.
Mesh* MakeLightVolumeSphereMesh(const char* name, int rings, int segments)
{
    // Far enough out that every face lies outside the unit sphere: a light
    // scaled by its range then covers its whole range.
    const float radius = 1.0f / (std::cos(kPi / float(rings)) * std::cos(2.0f * kPi / float(segments)));
    return SphereBuilder(rings, segments, radius).Finish(name);
}

Mesh* MakeLightVolumePyramidMesh(const char* name)
{
    Builder b;
    const Vector3f apex(0, 0, 0);
    const Vector3f base[4] = {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    // A point inside the pyramid, against which face tests which way a normal points. Thanks to
    // that test the corners of a face may be given in either direction.
    const Vector3f centre(0, 0, 0.5f);
    // Adds one triangle with three vertices of its own. For the base corners 0, 1, 2 the normal is
    // (0, 0, 1) and the face's middle lies 0.5 beyond the centre in z, so the order stands. The
    // first side gives a normal pointing inward, so it is negated and two corners are swapped.
    auto face = [&](const Vector3f& p0, const Vector3f& p1, const Vector3f& p2)
    {
        const Vector3f n = Normalize(Cross(p1 - p0, p2 - p0));
        // Outside is the front face, as on the other shapes.
        const bool outward = Dot(n, (p0 + p1 + p2) / 3.0f - centre) > 0.0f;
        const uint16_t a = b.Add(p0, outward ? n : -n, 0, 0);
        const uint16_t b1 = b.Add(p1, outward ? n : -n, 1, 0);
        const uint16_t c = b.Add(p2, outward ? n : -n, 0, 1);
        if (outward)
            b.Triangle(a, b1, c);
        else
            b.Triangle(a, c, b1);
    };
    for (int i = 0; i < 4; ++i)
        face(apex, base[i], base[(i + 1) % 4]);
    face(base[0], base[1], base[2]);
    face(base[0], base[2], base[3]);
    return b.Finish(name);
}

// Two cells at size 4 give 9 vertices at -2, 0 and 2, and 8 triangles. cells must be at least 1.
Mesh* MakePlaneMesh(const char* name, int cells, float size)
{
    Builder b;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x)
            b.Add(Vector3f((float(x) / float(cells) - 0.5f) * size, 0, (float(z) / float(cells) - 0.5f) * size),
                  Vector3f(0, 1, 0), float(x) / float(cells), float(z) / float(cells));
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x)
        {
            const uint16_t a = uint16_t(z * row + x), c = uint16_t((z + 1) * row + x);
            // Going to the next z row before the next x makes the upper side the front face, in
            // line with the normal.
            b.Triangle(a, c, uint16_t(a + 1));
            b.Triangle(uint16_t(a + 1), c, uint16_t(c + 1));
        }
    return b.Finish(name);
}

Mesh* MakeRampMesh(const char* name)
{
    Builder b;
    // The slope rises 1.5 over a run of 2, a length of 2.5, so its unit normal is (0, 2 / 2.5,
    // -1.5 / 2.5).
    const Vector3f slopeNormal(0, 0.8f, -0.6f);
    const uint16_t a = b.Add(Vector3f(-1, 0, 0), slopeNormal, 0, 0),
                   c = b.Add(Vector3f(-1, 1.5f, 2), slopeNormal, 0, 1);
    const uint16_t bb = b.Add(Vector3f(1, 0, 0), slopeNormal, 1, 0), d = b.Add(Vector3f(1, 1.5f, 2), slopeNormal, 1, 1);
    b.Triangle(a, c, bb);
    b.Triangle(bb, c, d);
    const Vector3f wallNormal(0, 0, 1);
    const uint16_t e = b.Add(Vector3f(-1, 0, -1.5f), wallNormal, 0, 0),
                   f = b.Add(Vector3f(1, 0, -1.5f), wallNormal, 1, 0);
    const uint16_t g = b.Add(Vector3f(-1, 1, -1.5f), wallNormal, 0, 1),
                   h = b.Add(Vector3f(1, 1, -1.5f), wallNormal, 1, 1);
    b.Triangle(e, f, g);
    b.Triangle(f, h, g);
    return b.Finish(name);
}

Mesh* MakeCylinderMesh(const char* name, int segments)
{
    Builder b;
    // Vertices come in pairs, even indices at the bottom and odd ones at the top, so segment s
    // starts at 2 * s. The first pair is repeated at the end for the uv seam.
    for (int s = 0; s <= segments; ++s)
    {
        const float phi = 2.0f * kPi * float(s) / float(segments);
        const Vector3f n(std::cos(phi), 0, std::sin(phi));
        b.Add(Vector3f(n.x * 0.5f, -1, n.z * 0.5f), n, float(s) / float(segments), 0);
        b.Add(Vector3f(n.x * 0.5f, 1, n.z * 0.5f), n, float(s) / float(segments), 1);
    }
    for (int s = 0; s < segments; ++s)
    {
        const uint16_t a = uint16_t(2 * s);
        b.Triangle(a, uint16_t(a + 1), uint16_t(a + 2));
        b.Triangle(uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 2));
    }
    // The caps need their own rim vertices because their normals point along y instead of outward.
    // y is -1 or 1, so it also serves as the unit normal.
    for (float y : {-1.0f, 1.0f})
    {
        const uint16_t centre = b.Add(Vector3f(0, y, 0), Vector3f(0, y, 0), 0.5f, 0.5f);
        for (int s = 0; s <= segments; ++s)
        {
            const float phi = 2.0f * kPi * float(s) / float(segments);
            b.Add(Vector3f(std::cos(phi) * 0.5f, y, std::sin(phi) * 0.5f), Vector3f(0, y, 0),
                  0.5f + std::cos(phi) * 0.5f, 0.5f + std::sin(phi) * 0.5f);
        }
        for (int s = 0; s < segments; ++s)
        {
            // The rim follows straight after its centre vertex. Seen from above, the two caps need
            // opposite orders for both to face outward.
            const uint16_t a = uint16_t(centre + 1 + s);
            if (y > 0)
                b.Triangle(centre, uint16_t(a + 1), a);
            else
                b.Triangle(centre, a, uint16_t(a + 1));
        }
    }
    return b.Finish(name);
}

} // namespace SampleDemo
