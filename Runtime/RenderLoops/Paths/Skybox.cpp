#include "Runtime/RenderLoops/Paths/Skybox.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/ScreenManager.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kFaceVertexCount = 6;
constexpr int kCubeVertexCount = 6 * kFaceVertexCount;
constexpr int kSphereSubdivisions = 3;

struct CubeVertex
{
    float position[3];
    uint8_t color[4];
    float uv[2];
};
static_assert(sizeof(CubeVertex) == 24);

struct SphereVertex
{
    float position[3];
    uint8_t color[4];
    float direction[3];
};
static_assert(sizeof(SphereVertex) == 28);

// The two static buffers, with the device that made them: a buffer is only
// valid on its own device, and a device made later at the same address is
// told apart by its serial.
struct SkyBuffers
{
    GfxDevice* device = nullptr;
    uint32_t serial = 0;
    VertexBuffer* cube = nullptr;
    VertexBuffer* sphere = nullptr;
    int sphereVertexCount = 0;
    bool cleanupRegistered = false;
};

SkyBuffers& Buffers()
{
    static SkyBuffers buffers;
    return buffers;
}

void DeleteSkyBuffers(GfxDevice& device)
{
    SkyBuffers& buffers = Buffers();
    if (buffers.device != &device || buffers.serial != device.GetSerial())
        return;
    if (buffers.cube != nullptr)
        device.DeleteVertexBuffer(buffers.cube);
    if (buffers.sphere != nullptr)
        device.DeleteVertexBuffer(buffers.sphere);
    buffers.cube = nullptr;
    buffers.sphere = nullptr;
    buffers.sphereVertexCount = 0;
    buffers.device = nullptr;
    buffers.serial = 0;
}

// The buffers of another device than this one belong to a device that is
// gone or that keeps them until it shuts down; they are not ours to use.
void AdoptDevice(GfxDevice& device)
{
    SkyBuffers& buffers = Buffers();
    if (!buffers.cleanupRegistered)
    {
        RegisterGfxDeviceCleanup(&DeleteSkyBuffers);
        buffers.cleanupRegistered = true;
    }
    if (buffers.device == &device && buffers.serial == device.GetSerial())
        return;
    buffers.cube = nullptr;
    buffers.sphere = nullptr;
    buffers.sphereVertexCount = 0;
    buffers.device = &device;
    buffers.serial = device.GetSerial();
}

VertexBuffer* UploadVertices(GfxDevice& device, const void* data, size_t bytes)
{
    VertexBuffer* buffer = device.CreateVertexBuffer();
    if (buffer != nullptr)
        device.UpdateVertexBuffer(buffer, 0, 0, int(bytes), data, 0);
    return buffer;
}

// Faces in pass order: front (+z), back (-z), left (-x), right (+x), up
// (+y), down (-y). Each is seen from inside with its texture upright:
// "right" and "up" are the viewer's directions on that face, and the two
// triangles turn clockwise as seen from the centre, the front-face winding.
std::vector<CubeVertex> MakeCubeVertices()
{
    struct Face
    {
        Vector3f centre, right, up;
    };
    static const Face kFaces[6] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // Corners as (right, up) signs: bottom-left, top-left, top-right, then
    // bottom-left, top-right, bottom-right.
    static const int kCorners[kFaceVertexCount][2] = {{-1, -1}, {-1, 1}, {1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    std::vector<CubeVertex> vertices;
    vertices.reserve(kCubeVertexCount);
    for (const Face& face : kFaces)
    {
        for (const auto& corner : kCorners)
        {
            const float r = float(corner[0]), u = float(corner[1]);
            CubeVertex vertex;
            vertex.position[0] = face.centre.x + face.right.x * r + face.up.x * u;
            vertex.position[1] = face.centre.y + face.right.y * r + face.up.y * u;
            vertex.position[2] = face.centre.z + face.right.z * r + face.up.z * u;
            std::memset(vertex.color, 255, sizeof(vertex.color));
            vertex.uv[0] = (r + 1.0f) * 0.5f;
            vertex.uv[1] = (u + 1.0f) * 0.5f;
            vertices.push_back(vertex);
        }
    }
    return vertices;
}

struct Triangle
{
    Vector3f a, b, c;
};

// An octahedron split into four three times, the new corners pushed out onto
// the sphere. Every triangle turns clockwise as seen from the centre.
// Directions carry no seam, so no triangle needs splitting for its texture
// coordinates.
std::vector<SphereVertex> MakeSphereVertices()
{
    std::vector<Triangle> triangles;
    for (int octant = 0; octant < 8; ++octant)
    {
        const float sx = (octant & 1) ? -1.0f : 1.0f;
        const float sy = (octant & 2) ? -1.0f : 1.0f;
        const float sz = (octant & 4) ? -1.0f : 1.0f;
        Triangle t{{sx, 0, 0}, {0, sy, 0}, {0, 0, sz}};
        const Vector3f normal = Cross(t.b - t.a, t.c - t.a);
        if (Dot(normal, t.a + t.b + t.c) > 0.0f)
            std::swap(t.b, t.c);
        triangles.push_back(t);
    }
    for (int level = 0; level < kSphereSubdivisions; ++level)
    {
        std::vector<Triangle> split;
        split.reserve(triangles.size() * 4);
        for (const Triangle& t : triangles)
        {
            const Vector3f ab = Normalize(t.a + t.b), bc = Normalize(t.b + t.c), ca = Normalize(t.c + t.a);
            split.push_back({t.a, ab, ca});
            split.push_back({ab, t.b, bc});
            split.push_back({ca, bc, t.c});
            split.push_back({ab, bc, ca});
        }
        triangles.swap(split);
    }
    std::vector<SphereVertex> vertices;
    vertices.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
    {
        for (const Vector3f* p : {&t.a, &t.b, &t.c})
        {
            SphereVertex vertex;
            vertex.position[0] = vertex.direction[0] = p->x;
            vertex.position[1] = vertex.direction[1] = p->y;
            vertex.position[2] = vertex.direction[2] = p->z;
            std::memset(vertex.color, 255, sizeof(vertex.color));
            vertices.push_back(vertex);
        }
    }
    return vertices;
}

VertexBuffer* CubeBuffer(GfxDevice& device)
{
    AdoptDevice(device);
    SkyBuffers& buffers = Buffers();
    if (buffers.cube == nullptr)
    {
        const std::vector<CubeVertex> vertices = MakeCubeVertices();
        buffers.cube = UploadVertices(device, vertices.data(), vertices.size() * sizeof(CubeVertex));
    }
    return buffers.cube;
}

VertexBuffer* SphereBuffer(GfxDevice& device)
{
    AdoptDevice(device);
    SkyBuffers& buffers = Buffers();
    if (buffers.sphere == nullptr)
    {
        const std::vector<SphereVertex> vertices = MakeSphereVertices();
        buffers.sphere = UploadVertices(device, vertices.data(), vertices.size() * sizeof(SphereVertex));
        buffers.sphereVertexCount = buffers.sphere != nullptr ? int(vertices.size()) : 0;
    }
    return buffers.sphere;
}

ChannelInfoLayout SkyLayout(int texCoordDimension)
{
    ChannelInfoLayout layout;
    std::memset(&layout, 0, sizeof(layout));
    layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = ChannelInfo{0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 16, kChannelFormatFloat, uint8_t(texCoordDimension)};
    return layout;
}

void DrawVertices(GfxDevice& device, VertexBuffer* buffer, int stride, int texCoordDimension, int firstVertex,
                  int vertexCount, const VertexChannelBindings& bindings)
{
    if (buffer == nullptr || vertexCount <= 0)
        return;
    VertexDeclaration* declaration = device.GetVertexDeclaration(SkyLayout(texCoordDimension));
    const VertexStreamSource stream{buffer, uint32_t(stride)};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, firstVertex, vertexCount, 1};
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, bindings.ToInputMap());
}

// The subshader the material's passes are counted in, or null.
const Shading::SubShader* ActiveSubShader(const Material& material, int& index)
{
    const Shader* shader = material.GetShader();
    const Shading::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return nullptr;
    index = runtime->GetActiveSubShaderIndex();
    return index >= 0 && index < runtime->GetSubShaderCount() ? &runtime->GetSubShader(index) : nullptr;
}

// A pass the current quality level leaves out is disabled.
const VertexChannelBindings* ApplySkyPass(Material& material, int pass, int subShaderIndex)
{
    PassStateContext* context = GetDefaultPassStateContext();
    if (context == nullptr || !IsPassAllowedByQuality(pass, material))
        return nullptr;
    return material.SetPass(pass, *context, subShaderIndex);
}

// Stereo applies without a hook interface only for a stereoscopic display,
// and a camera with a target texture never renders in stereo outside a
// stereo render (which needs the hook).
bool RendersInStereo(const Camera& camera)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic() && camera.GetTargetTexture() == nullptr;
}

int BuiltinVector(const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, index) ? index : -1;
}

// The sky sits just in front of the far end of the depth range: an
// infinite far plane, pulled in by a hair.
void MakeInfiniteFar(Matrix4x4f& projection, float nearPlane)
{
    projection[10] = -0.99999899f;
    projection[11] = -1.0f;
    projection[14] = -1.99999905f * nearPlane;
}
} // namespace

void SetupSkyboxSunLight(GfxDevice& device)
{
    static const int lightPosition = BuiltinVector("_WorldSpaceLightPos0");
    static const int lightColor = BuiltinVector("_LightColor0");
    const RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : GetMainLight(true);
    Vector4f position(0.0f, 0.0f, -1.0f, 0.0f);
    Vector4f color(0.0f, 0.0f, 0.0f, 0.0f);
    if (sun != nullptr)
    {
        if (GameObject* gameObject = sun->GetGameObjectPtr())
            if (Transform* transform = gameObject->GetTransform())
            {
                const Vector3f toLight = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
                position = Vector4f(toLight.x, toLight.y, toLight.z, 0.0f);
            }
        // What a probe sees is lit by the sun itself: a lit sky in its
        // faces would bring the sun's light back a second time.
        if (GetReflectionProbeRendersInProgress() == 0)
        {
            const ColorRGBAf& final = sun->GetFinalColor();
            color = Vector4f(final.r, final.g, final.b, final.a);
        }
    }
    // The rest of a directional light's values come with the lights; the
    // passes read these two from the device's block when they are applied.
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    if (lightPosition >= 0)
        values.vectors[lightPosition] = position;
    if (lightColor >= 0)
        values.vectors[lightColor] = color;
}

void DrawSkyboxFace(Material& material, int face)
{
    if (face < 0 || face >= 6)
        return;
    int subShader = 0;
    if (ActiveSubShader(material, subShader) == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const VertexChannelBindings* bindings = ApplySkyPass(material, face, subShader);
    if (bindings == nullptr)
        return;
    DrawVertices(device, CubeBuffer(device), int(sizeof(CubeVertex)), 2, face * kFaceVertexCount, kFaceVertexCount,
                 *bindings);
}

void DrawSkyboxSphere(Material& material)
{
    int subShaderIndex = 0;
    const Shading::SubShader* subShader = ActiveSubShader(material, subShaderIndex);
    if (subShader == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    for (int pass = 0; pass < subShader->GetPassCount(); ++pass)
    {
        const int type = subShader->GetPass(pass)->GetLightMode();
        if (type != Shading::kLightModeAlways && type != Shading::kLightModeVertex &&
            type != Shading::kLightModeForwardBase)
            continue;
        const VertexChannelBindings* bindings = ApplySkyPass(material, pass, subShaderIndex);
        if (bindings == nullptr)
            continue;
        VertexBuffer* buffer = SphereBuffer(device);
        DrawVertices(device, buffer, int(sizeof(SphereVertex)), 3, 0, Buffers().sphereVertexCount, *bindings);
    }
    // Test runs check for leaked device objects after each test.
    if (IsUnitTestRun())
        DeleteSkyBuffers(device);
}

void RenderSkybox(Material* material, Camera& camera)
{
    if (material == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();

    const float nearPlane = 0.01f * camera.GetNear();
    const float farPlane = camera.GetFar();
    const Vector3f position = camera.GetPosition();
    Matrix4x4f world;
    world.SetTranslate(position);
    if (RendersInStereo(camera))
    {
        // A finite cube whose corners reach just inside the far plane.
        const float scale = farPlane * 0.99f * 0.57735f;
        world.Scale(Vector3f(scale, scale, scale));
    }
    else
    {
        Matrix4x4f projection;
        if (camera.GetOrthographic())
            projection.SetIdentity();
        else if (camera.IsImplicitProjection())
            projection.SetPerspective(camera.GetFov(), camera.GetAspect(), nearPlane, farPlane);
        else
            projection = camera.GetProjectionMatrix();
        MakeInfiniteFar(projection, nearPlane);
        device.SetProjectionMatrix(projection);
        const float scale = 10.0f * farPlane;
        world.Scale(Vector3f(scale, scale, scale));
    }
    device.SetWorldMatrix(world);

    SetupSkyboxSunLight(device);

    // Six passes make a six-sided sky; no shader can ask for one mesh yet.
    int subShaderIndex = 0;
    const Shading::SubShader* subShader = ActiveSubShader(*material, subShaderIndex);
    if (subShader != nullptr && subShader->GetPassCount() == 6)
    {
        for (int face = 0; face < 6; ++face)
            DrawSkyboxFace(*material, face);
    }
    else if (subShader != nullptr)
        DrawSkyboxSphere(*material);

    // The view first: setting it resets the world matrix.
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
