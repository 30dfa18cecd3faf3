// The device base's immediate mode: its operations forward to the device's
// recorder; the two debug shapes are drawn through them.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/ImmediateMode.h"

namespace
{
// A regular dodecahedron around the unit sphere, in units of its
// circumradius: four rings of five corners, two faces across the z axis.
const float kDodecahedronCorners[20][3] = {
    {0.607f, 0.000f, 0.795f},   {0.188f, 0.577f, 0.795f},   {-0.491f, 0.357f, 0.795f},  {-0.491f, -0.357f, 0.795f},
    {0.188f, -0.577f, 0.795f},  {0.982f, 0.000f, 0.188f},   {0.304f, 0.934f, 0.188f},   {-0.795f, 0.577f, 0.188f},
    {-0.795f, -0.577f, 0.188f}, {0.304f, -0.934f, 0.188f},  {0.795f, 0.577f, -0.188f},  {-0.304f, 0.934f, -0.188f},
    {-0.982f, 0.000f, -0.188f}, {-0.304f, -0.934f, -0.188f}, {0.795f, -0.577f, -0.188f}, {0.491f, 0.357f, -0.795f},
    {-0.188f, 0.577f, -0.795f}, {-0.607f, 0.000f, -0.795f}, {-0.188f, -0.577f, -0.795f}, {0.491f, -0.357f, -0.795f},
};
// Counter-clockwise seen from outside.
const uint8_t kDodecahedronFaces[12][5] = {
    {0, 1, 2, 3, 4},     {0, 5, 10, 6, 1},    {1, 6, 11, 7, 2},    {2, 7, 12, 8, 3},
    {3, 8, 13, 9, 4},    {4, 9, 14, 5, 0},    {5, 14, 19, 15, 10}, {6, 10, 15, 16, 11},
    {7, 11, 16, 17, 12}, {8, 12, 17, 18, 13}, {9, 13, 18, 19, 14}, {19, 18, 17, 16, 15},
};
// Circumradius over inradius: the faces touch the sphere.
constexpr float kDodecahedronScale = 1.2584079504f;

// Signs of the cube's 24 corners, four per face.
const int8_t kCubeCorners[24][3] = {
    {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1},  {-1, -1, 1}, {1, -1, 1},  {1, 1, 1},    {-1, 1, 1},
    {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1},  {1, -1, -1}, {1, 1, -1},  {1, 1, 1},    {1, -1, 1},
    {-1, -1, -1}, {1, -1, -1}, {1, -1, 1},  {-1, -1, 1}, {1, 1, -1},  {-1, 1, -1}, {-1, 1, 1},   {1, 1, 1},
};
} // namespace

// This and the forwarding calls below use m_ImmediateMode without a null check, so the recorder
// has to exist first.
void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    m_ImmediateMode->Vertex(x, y, z);
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_ImmediateMode->Normal(x, y, z);
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_ImmediateMode->Color(r, g, b, a);
}

void GfxDevice::ImmediateTexCoordAll(float s, float t, float r)
{
    m_ImmediateMode->TexCoordAll(s, t, r);
}

void GfxDevice::ImmediateTexCoord(int unit, float s, float t, float r)
{
    m_ImmediateMode->TexCoord(unit, s, t, r);
}

void GfxDevice::ImmediateBegin(int topology, const ShaderInputMap* bindings)
{
    m_ImmediateMode->Begin(topology, bindings);
}

void GfxDevice::ImmediateEnd()
{
    m_ImmediateMode->End();
}

// Shape 0 is a cube and shape 1 a dodecahedron, both centred on (x, y, z). Each issues its own
// Begin and End, so the caller does not wrap the call in a pair.
void GfxDevice::ImmediateShape(float x, float y, float z, float size, int shape)
{
    if (shape == 0)
    {
        ImmediateBegin(kPrimitiveQuads);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Every four consecutive rows form one quad, so the table's order matters. size is half
        // the edge: with x = 5 and size = 2 the cube spans 3 to 7.
        for (const int8_t* corner : kCubeCorners)
            ImmediateVertex(x + corner[0] * size, y + corner[1] * size, z + corner[2] * size);
        ImmediateEnd();
        return;
    }
    if (shape == 1)
    {
        // Here size is the radius of the inscribed sphere, not the distance to the corners. With
        // size 1 the corners lie about 1.258 from the centre, and the two faces at z = 0.795 and
        // -0.795 land at about 1.0 and -1.0.
        const float radius = size * kDodecahedronScale;
        ImmediateBegin(kPrimitiveTriangles);
        ImmediateNormal(0.0f, 0.0f, 0.0f);
        // Splits each pentagon into a fan from its first corner: {0, 5, 10, 6, 1} gives (0, 5,
        // 10), (0, 10, 6) and (0, 6, 1), which keeps the face's winding. Twelve faces make 36
        // triangles, or 108 vertices.
        for (const uint8_t* face : kDodecahedronFaces)
            for (int t = 1; t <= 3; ++t)
                for (int corner : {0, t, t + 1})
                {
                    const float* p = kDodecahedronCorners[face[corner]];
                    ImmediateVertex(x + p[0] * radius, y + p[1] * radius, z + p[2] * radius);
                }
        ImmediateEnd();
        return;
    }
    // Any other value draws nothing and only logs an error.
    LogMessage("Unknown ImmediateShape", 0, __FILE__, __LINE__, kLogModeError);
}
