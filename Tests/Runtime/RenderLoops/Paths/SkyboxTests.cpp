// The skybox on a null device that hands out real buffers and records every
// draw: which faces a six-pass material draws, which passes the sphere draws
// with, the sky's matrices, the buffers' contents, the sun and the buffers'
// release.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/FilesThreadsJobs/Utilities/CommandLine.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/RenderLoops/Paths/Skybox.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
// One draw as it stood when DrawBuffers ran. The matrices are copies because RenderSkybox puts the
// device's own back before it returns. The buffer pointer owns nothing and serves as a key into
// SkyRecordingDevice::contents.
struct RecordedDraw
{
    VertexBuffer* buffer;
    uint32_t stride;
    int firstVertex;
    int vertexCount;
    Matrix4x4f world;
    Matrix4x4f projection;
};

class FakeProgram : public GpuProgram
{
public:
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override {}
};

// Keeps a copy of what the skybox sends to the device: the buffers' bytes, the layouts asked for
// and the draws, each list in call order. The inherited null device handles everything else.
class SkyRecordingDevice : public GfxDeviceNull
{
public:
    // The counter behind deletedOut has to outlive the device, because the destructor's clean-ups
    // still write to it through DeleteVertexBuffer.
    explicit SkyRecordingDevice(int* deletedOut = nullptr) : m_DeletedOut(deletedOut) {}
    ~SkyRecordingDevice() override
    {
        // Here, while this device's own deletion still counts.
        RunDeviceCleanups();
        // Buffers that no clean-up deleted are freed here directly, so they do not add to the
        // deletion counter. The counter therefore shows only what went through DeleteVertexBuffer.
        for (auto& entry : contents)
            delete entry.first;
    }
    // Every program text builds, so every pass applies.
    GpuProgram* CreateGpuProgram(const char*, void*) override { return new FakeProgram(); }
    VertexBuffer* CreateVertexBuffer() override
    {
        auto* buffer = new VertexBuffer();
        // The bare index makes an empty entry, so a buffer counts as alive in contents from its
        // creation, before any data is uploaded.
        contents[buffer];
        return buffer;
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int, int, int size, const void* data, uint32_t) override
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // Each update replaces the whole copy, so contents holds the last upload only and its size
        // is the size of that upload.
        contents[buffer].assign(bytes, bytes + size);
    }
    void DeleteVertexBuffer(VertexBuffer* buffer) override
    {
        // A buffer that is not in the map is neither freed nor counted, so a second delete of the
        // same pointer has no effect.
        if (contents.erase(buffer) == 0)
            return;
        delete buffer;
        if (m_DeletedOut != nullptr)
            ++*m_DeletedOut;
    }
    VertexDeclaration* GetVertexDeclaration(const ChannelInfoLayout& layout) override
    {
        // Each layout gets the same declaration; the tests tell layouts apart by this list, whose
        // back() is the latest one asked for.
        layouts.push_back(layout);
        return &declaration;
    }
    void DrawBuffers(IndexBuffer*, const VertexStreamSource* streams, int, const DrawBuffersRange* ranges, int,
                     VertexDeclaration*, const ShaderInputMap&) override
    {
        // Only the first stream and the first range are kept, which suits draws of one buffer and
        // one range. The matrices are read from the device now, while the sky's own are still set.
        draws.push_back({streams[0].buffer, streams[0].stride, ranges[0].firstVertex, ranges[0].vertexCount,
                         GetWorldMatrix(), GetProjectionMatrix()});
    }

    // Owns the buffers that are its keys. Its size is the number of buffers alive, which the reuse
    // and release tests rely on.
    std::map<VertexBuffer*, std::vector<uint8_t>> contents;
    std::vector<ChannelInfoLayout> layouts;
    std::vector<RecordedDraw> draws;
    VertexDeclaration declaration;

private:
    int* m_DeletedOut;
};

// One pass of two empty programs: the null device takes any text.
std::string PassText(const std::string& tags)
{
    return " Pass { " + tags +
           " Program \"vp\" { SubProgram { \"!!GLES3\" } } Program \"fp\" { SubProgram { \"!!GLES3\" } } }";
}

std::string ShaderText(const std::string& name, const std::vector<std::string>& passTags)
{
    // One subshader with one pass per entry, in the order of the list, so an index into passTags
    // is also the material's pass index. An empty string gives a pass without tags.
    std::string text = "Shader \"" + name + "\" { SubShader { ";
    for (const std::string& tags : passTags)
        text += PassText(tags);
    return text + " } }";
}

// A pass with this tag still counts in GetPassCount but is expected not to draw, which lets a test
// leave a gap in the middle of a material.
const char* const kDisabledByQuality = "Tags { \"RequireOptions\" = \"SoftVegetation\" }";

bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares bits, without tolerance, so even 0 and -0 differ. That fits a matrix that was saved
    // and put back, not one that was computed again.
    return std::memcmp(a.GetPtr(), b.GetPtr(), sizeof(float) * 16) == 0;
}

float Length(const float* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

class SkyboxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The device is set before any shader or material is made, and TearDown takes it away
        // last. As a fixture member it stays alive until after TearDown, when its destructor runs
        // the remaining clean-ups.
        SetGfxDevice(&device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<RenderTexture>(), ClassOf<TextAsset>(), ClassOf<Shader>(),
                            ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<Camera>(&Camera::InitializeClass), ClassOf<Light>(), ClassOf<RenderSettings>()});
        // The names may already exist from an earlier test in the same process, so they are made
        // only when absent.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        Shading::CleanupShaderTags();
        Shading::InitShaderTags();
        CreateShaderPassContext();
        Shading::InitShaderRuntime();
        camera = NewCamera();
    }
    void TearDown() override
    {
        // The manager slot is emptied before the object model goes down, so it does not go on
        // naming a settings object that is gone.
        SetGameManager(kRenderSettings, nullptr);
        Shader::CleanupShaderSystem();
        TearDownObjectModel();
        DestroyShaderPassContext();
        SetGfxDevice(nullptr);
    }

    static Camera* NewCamera()
    {
        GameObject* gameObject = objecttest::NewGameObject("Camera", false);
        return static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
    }
    static Material* MaterialOn(const std::vector<std::string>& passTags)
    {
        // Each call makes a shader of its own, though all share one name. Text that does not parse
        // shows up at the check on GetRuntimeShader below, not later as a draw that is missing.
        const std::string text = ShaderText("Test/Sky", passTags);
        Shader* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        shader->SetScriptText(text.data(), text.size());
        EXPECT_NE(shader->GetRuntimeShader(), nullptr);
        return Material::CreateMaterial(shader, 0);
    }
    static Vector4f BuiltinVector(GfxDevice& on, const char* name)
    {
        // An unknown name fails the test and gives a default vector, so the initial -1 is never
        // used as an index.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index)) << name;
        return index >= 0 ? on.GetBuiltinParamValues().vectors[index] : Vector4f();
    }
    // Works only for buffers of the fixture's device that are still alive: at() throws for others.
    // The reference is good until the buffer is deleted or updated.
    const std::vector<uint8_t>& BufferOf(const RecordedDraw& draw) { return device.contents.at(draw.buffer); }
    // A directional light on an active game object of its own.
    static Light* NewLight(const char* name, const ColorRGBAf& color, float intensity, const Quaternionf& rotation)
    {
        GameObject* holder = objecttest::NewGameObject(name, false);
        Light* light = static_cast<Light*>(AddComponentToGameObject(*holder, kClassIDLight));
        light->SetType(kLightDirectional);
        light->SetColor(color);
        light->SetIntensity(intensity);
        holder->GetTransform()->SetLocalRotation(rotation);
        holder->Activate();
        return light;
    }
    void ExpectToward(const Vector3f& direction, const char* what)
    {
        // The direction comes out of a rotation and so gets a small tolerance. The w must be
        // exactly 0, which marks a direction and not a position.
        const Vector4f toSun = BuiltinVector(device, "_WorldSpaceLightPos0");
        EXPECT_NEAR(toSun.x, direction.x, 1e-6f) << what;
        EXPECT_NEAR(toSun.y, direction.y, 1e-6f) << what;
        EXPECT_NEAR(toSun.z, direction.z, 1e-6f) << what;
        EXPECT_EQ(toSun.w, 0.0f) << what;
    }

    SkyRecordingDevice device;
    Camera* camera = nullptr;
};

TEST_F(SkyboxTest, SixPassesDrawOneCubeFaceEachAndADisabledPassSkipsItsFace)
{
    std::vector<std::string> passes(6, "");
    passes[3] = kDisabledByQuality;
    Material* material = MaterialOn(passes);
    // The disabled pass is still counted. The material therefore has six passes and gets the cube,
    // not the sphere.
    ASSERT_EQ(material->GetPassCount(), 6);

    RenderSkybox(material, *camera);
    ASSERT_EQ(device.draws.size(), 5u) << "pass 3 is left out by the quality level";
    // Pass i draws the six vertices from 6 * i on. With pass 3 left out, 18 is missing from the
    // list, and the later faces keep their own places instead of moving up.
    const int expectedFirst[5] = {0, 6, 12, 24, 30};
    for (size_t i = 0; i < device.draws.size(); ++i)
    {
        const RecordedDraw& draw = device.draws[i];
        EXPECT_EQ(draw.firstVertex, expectedFirst[i]);
        EXPECT_EQ(draw.vertexCount, 6);
        EXPECT_EQ(draw.stride, 24u);
        EXPECT_EQ(draw.buffer, device.draws[0].buffer) << "one cube buffer, made once";
    }
    // 6 faces of 6 vertices of 24 bytes make 864. The 24 bytes are 12 of position, 4 of colour and
    // 8 of texture coordinate.
    EXPECT_EQ(BufferOf(device.draws[0]).size(), 864u);
    // Position, colour bytes and a 2D texture coordinate.
    const ChannelInfoLayout& layout = device.layouts.back();
    EXPECT_EQ(layout.channels[0].dimension, 3);
    EXPECT_EQ(layout.channels[2].format, 2);
    EXPECT_EQ(layout.channels[2].offset, 12);
    EXPECT_EQ(layout.channels[3].dimension, 2);
    EXPECT_EQ(layout.channels[3].offset, 16);
    // Channel 1 is absent: the three channels above already fill the stride of 24.
    EXPECT_EQ(layout.channels[1].dimension, 0);

    // Drawing again reuses the buffer.
    device.draws.clear();
    RenderSkybox(material, *camera);
    ASSERT_EQ(device.draws.size(), 5u);
    EXPECT_EQ(device.contents.size(), 1u);
}

TEST_F(SkyboxTest, OtherPassCountsDrawTheSphereOncePerUsablePass)
{
    // Types 0, 5, 4, 1, then a disabled type 0: passes 0, 2 and 3 draw.
    Material* material =
        MaterialOn({"", "Tags { \"LightMode\" = \"ForwardAdd\" }", "Tags { \"LightMode\" = \"ForwardBase\" }",
                    "Tags { \"LightMode\" = \"Vertex\" }", kDisabledByQuality});
    ASSERT_EQ(material->GetPassCount(), 5);
    RenderSkybox(material, *camera);
    ASSERT_EQ(device.draws.size(), 3u);
    for (const RecordedDraw& draw : device.draws)
    {
        EXPECT_EQ(draw.firstVertex, 0);
        // The sphere is 512 triangles with three vertices each, 1536 in all. A vertex takes 28
        // bytes: 12 of position, 4 of colour and 12 of direction.
        EXPECT_EQ(draw.vertexCount, 512 * 3);
        EXPECT_EQ(draw.stride, 28u);
        EXPECT_EQ(draw.buffer, device.draws[0].buffer);
    }
    EXPECT_EQ(device.layouts.back().channels[3].dimension, 3) << "the direction as a 3D texture coordinate";

    // One pass: one sphere.
    device.draws.clear();
    RenderSkybox(MaterialOn({""}), *camera);
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].vertexCount, 1536);
}

TEST_F(SkyboxTest, TheSkySitsAtTheCameraJustInFrontOfTheFarEnd)
{
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(1, 2, 3));
    camera->SetNear(0.5f);
    camera->SetFar(200.0f);
    camera->SetFov(50.0f);
    camera->SetAspect(2.0f);
    // Both starting matrices differ from what the sky sets, here (7, 8, 9) against the camera's
    // (1, 2, 3), so the checks for restoring them cannot pass by chance.
    Matrix4x4f before;
    before.SetTranslate(Vector3f(7, 8, 9));
    Matrix4x4f projectionBefore;
    projectionBefore.SetPerspective(30.0f, 1.0f, 1.0f, 10.0f);
    device.SetProjectionMatrix(projectionBefore);
    device.SetWorldMatrix(before);
    Material* material = MaterialOn({""});

    struct Case
    {
        bool orthographic;
        const char* what;
    };
    for (const Case& c : {Case{false, "perspective"}, Case{true, "orthographic"}})
    {
        camera->SetOrthographic(c.orthographic);
        device.draws.clear();
        RenderSkybox(material, *camera);
        ASSERT_EQ(device.draws.size(), 1u) << c.what;
        const Matrix4x4f& world = device.draws[0].world;
        const Matrix4x4f& projection = device.draws[0].projection;
        // The diagonal holds the scale: 10 * 200 = 2000. The unit sphere thus reaches far past the
        // far plane, and only the depth terms checked below keep it from being clipped.
        for (int i : {0, 5, 10})
            EXPECT_FLOAT_EQ(world[i], 2000.0f) << c.what << ": ten times the far plane";
        EXPECT_EQ(world.GetPosition(), Vector3f(1, 2, 3)) << c.what;
        // In the perspective case a point 2000 ahead gets a depth of 0.999999 * 2000 - 0.01 =
        // 1999.988 over a w of 2000, about 0.999994. However far the point is, the quotient stays
        // below 1, so the sky lies just inside the far end.
        EXPECT_FLOAT_EQ(projection[10], -0.99999899f) << c.what;
        EXPECT_FLOAT_EQ(projection[11], -1.0f) << c.what;
        EXPECT_FLOAT_EQ(projection[14], -1.99999905f * 0.005f) << c.what << ": a hundredth of the near plane";
        // The x, y and w terms are those of a usual projection, or of the identity for an
        // orthographic camera. Elements 10, 11 and 14 are not compared with it because the sky
        // sets its own, checked above.
        Matrix4x4f expected;
        if (c.orthographic)
            expected.SetIdentity();
        else
            expected.SetPerspective(50.0f, 2.0f, 0.005f, 200.0f);
        for (int i : {0, 1, 4, 5, 8, 9, 15})
            EXPECT_FLOAT_EQ(projection[i], expected[i]) << c.what << ", element " << i;
        EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), before)) << c.what << ": restored";
        EXPECT_TRUE(SameMatrix(device.GetProjectionMatrix(), projectionBefore)) << c.what << ": restored";
    }
}

TEST_F(SkyboxTest, NothingIsDrawnWithoutAMaterialOrADevice)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(4, 5, 6));
    device.SetWorldMatrix(world);
    RenderSkybox(nullptr, *camera);
    EXPECT_TRUE(device.draws.empty());
    // The missing material must stop the call before the cube or sphere is built, not merely
    // before the draw.
    EXPECT_TRUE(device.contents.empty()) << "no buffer is made";
    EXPECT_TRUE(SameMatrix(device.GetWorldMatrix(), world));

    Material* material = MaterialOn({""});
    // Only the current device is taken away. The recording device lives on, so its list can show
    // afterwards that none of the three calls reached it.
    SetGfxDevice(nullptr);
    RenderSkybox(material, *camera);
    DrawSkyboxFace(*material, 0);
    DrawSkyboxSphere(*material);
    SetGfxDevice(&device);
    EXPECT_TRUE(device.draws.empty());

    // Faces outside the cube draw nothing.
    DrawSkyboxFace(*material, 6);
    // Valid faces are 0 to 5. Face 6 would start at vertex 36, just past the cube's 36 vertices,
    // and face -1 at vertex -6.
    DrawSkyboxFace(*material, -1);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(SkyboxTest, SphereVerticesStayOnTheUnitSphereAndFaceTheCentre)
{
    DrawSkyboxSphere(*MaterialOn({""}));
    ASSERT_EQ(device.draws.size(), 1u);
    const std::vector<uint8_t>& bytes = BufferOf(device.draws[0]);
    ASSERT_EQ(bytes.size(), 1536u * 28u);
    for (size_t triangle = 0; triangle < 512; ++triangle)
    {
        float corners[3][3];
        for (int k = 0; k < 3; ++k)
        {
            // Corner k of a triangle is vertex triangle * 3 + k; corner 1 of triangle 2 is vertex
            // 7, at byte 196. In it the position starts at byte 0, the colour at 12 and the
            // direction at 16.
            const uint8_t* vertex = &bytes[(triangle * 3 + k) * 28];
            float position[3], direction[3];
            std::memcpy(position, vertex, 12);
            std::memcpy(direction, vertex + 16, 12);
            ASSERT_NEAR(Length(position), 1.0f, 1e-5f) << "triangle " << triangle;
            ASSERT_EQ(std::memcmp(position, direction, 12), 0) << "the direction is the position";
            // The AND of the four bytes is 255 only if each of them is 255.
            ASSERT_EQ(vertex[12] & vertex[13] & vertex[14] & vertex[15], 255) << "white";
            std::memcpy(corners[k], position, 12);
        }
        const Vector3f a(corners[0][0], corners[0][1], corners[0][2]);
        const Vector3f b(corners[1][0], corners[1][1], corners[1][2]);
        const Vector3f c(corners[2][0], corners[2][1], corners[2][2]);
        // The cross product is the triangle's normal, and a + b + c points from the centre out
        // through the triangle. A negative product means the normal points inward, where the
        // camera sits. A triangle without area gives 0 and fails too.
        ASSERT_LT(Dot(Cross(b - a, c - a), a + b + c), 0.0f) << "triangle " << triangle << " turns toward the centre";
    }
}

TEST_F(SkyboxTest, CubeFacesLieOnTheirSidesInPassOrder)
{
    Material* material = MaterialOn(std::vector<std::string>(6, ""));
    RenderSkybox(material, *camera);
    ASSERT_EQ(device.draws.size(), 6u);
    const std::vector<uint8_t>& bytes = BufferOf(device.draws[0]);
    // Front, back, left, right, up, down: the axis and side of each face.
    const int axis[6] = {2, 2, 0, 0, 1, 1};
    // Read together with axis: face 2 has axis 0 and side -1, so all six of its vertices need x =
    // -1. The order matters because RenderSkybox draws face i with pass i.
    const float side[6] = {1, -1, -1, 1, 1, -1};
    for (int face = 0; face < 6; ++face)
    {
        float uvSum[2] = {0, 0};
        for (int k = 0; k < 6; ++k)
        {
            const uint8_t* vertex = &bytes[size_t(face * 6 + k) * 24];
            float position[3], uv[2];
            std::memcpy(position, vertex, 12);
            std::memcpy(uv, vertex + 16, 8);
            EXPECT_EQ(position[axis[face]], side[face]) << "face " << face;
            for (float p : position)
                EXPECT_EQ(std::fabs(p), 1.0f) << "corners at -1 or 1";
            EXPECT_TRUE((uv[0] == 0 || uv[0] == 1) && (uv[1] == 0 || uv[1] == 1)) << "face " << face;
            EXPECT_EQ(vertex[12] & vertex[13] & vertex[14] & vertex[15], 255);
            // Two triangles share a diagonal, so its two corners count twice and the others once.
            // With (0, 0) and (1, 1) shared, u adds up to 0 + 0 + 1 + 1 + 1 + 0 = 3, and v does
            // the same.
            uvSum[0] += uv[0];
            uvSum[1] += uv[1];
        }
        EXPECT_EQ(uvSum[0], 3.0f) << "two triangles span the texture, face " << face;
        EXPECT_EQ(uvSum[1], 3.0f) << "face " << face;
    }
}

TEST_F(SkyboxTest, TheSunIsTheRenderSettingsSunElseTheMainDirectionalLightAndUnlitInAProbe)
{
    SetupSkyboxSunLight(device);
    EXPECT_EQ(BuiltinVector(device, "_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0)) << "no settings, no light";
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(0, 0, 0, 0));

    RenderSettings* settings = static_cast<RenderSettings*>(CreateGameManager(kClassIDRenderSettings));
    SetGameManager(kRenderSettings, settings);
    int lightColor = -1;
    ASSERT_TRUE(FindBuiltinVector("_LightColor0", lightColor));
    // Stale values are planted first, so the zeros below prove that the call writes black and does
    // not just leave the colour alone.
    device.GetBuiltinParamValues().vectors[lightColor] = Vector4f(9, 9, 9, 9);
    SetupSkyboxSunLight(device);
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(0, 0, 0, 0)) << "settings without a sun or a light";

    // A quarter turn about x: the light shines down, so toward it is up.
    const float half = std::sqrt(0.5f);
    // This turn takes the light's +z to -y, so the vector toward it is +y. The intensity of 2
    // scales the colour to (2, 1, 0.5) and leaves alpha at 1.
    Light* main = NewLight("Main", ColorRGBAf(1.0f, 0.5f, 0.25f, 1.0f), 2.0f, Quaternionf(half, 0.0f, 0.0f, half));
    // Dimmer and turned the other way: never the main light.
    Light* named = NewLight("Named", ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f), 1.0f, Quaternionf(-half, 0.0f, 0.0f, half));
    Material* material = MaterialOn({""});
    RenderSkybox(material, *camera);
    ExpectToward(Vector3f(0.0f, 1.0f, 0.0f), "the main directional light without m_Sun");
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(2.0f, 1.0f, 0.5f, 1.0f)) << "its final colour";

    // m_Sun is set by instance ID, not by pointer. That is why GetSun can fall back to the main
    // light once the named one is destroyed, with m_Sun itself untouched.
    settings->m_Sun.SetInstanceID(named->GetInstanceID());
    EXPECT_EQ(settings->GetSun(), named);
    RenderSkybox(material, *camera);
    ExpectToward(Vector3f(0.0f, -1.0f, 0.0f), "m_Sun wins over the main light");
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));

    {
        // The scope's lifetime marks the probe rendering. Its destructor at the closing brace ends
        // it, and the next draw has to write the sun's colour again.
        ReflectionProbeRenderScope probe;
        RenderSkybox(material, *camera);
        ExpectToward(Vector3f(0.0f, -1.0f, 0.0f), "the direction stays while a probe renders");
        EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(0, 0, 0, 0)) << "no sun colour in a probe";
    }
    RenderSkybox(material, *camera);
    EXPECT_EQ(BuiltinVector(device, "_LightColor0"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f)) << "lit again after it";

    DestroyObjectHighLevel(&named->GetGameObject());
    EXPECT_EQ(settings->GetSun(), main) << "m_Sun naming no live light";
    RenderSkybox(material, *camera);
    ExpectToward(Vector3f(0.0f, 1.0f, 0.0f), "back to the main light");
}

TEST_F(SkyboxTest, BuffersGoWithTheirDeviceAndAfterEverySphereDrawInTestRuns)
{
    int deleted = 0;
    // On the heap, so that the test can delete it midway and look at the counter afterwards.
    auto* other = new SkyRecordingDevice(&deleted);
    SetGfxDevice(other);
    RenderSkybox(MaterialOn(std::vector<std::string>(6, "")), *camera);
    DrawSkyboxSphere(*MaterialOn({""}));
    EXPECT_EQ(other->contents.size(), 2u);
    // The fixture's device becomes current before the other one is deleted, so the current device
    // never points at freed memory.
    SetGfxDevice(&device);
    delete other;
    EXPECT_EQ(deleted, 2) << "the device's clean-up deletes the cube and the sphere";

    // A new device gets buffers of its own.
    DrawSkyboxSphere(*MaterialOn({""}));
    ASSERT_EQ(device.draws.size(), 1u);
    // The sphere must be built anew here: a pointer kept from the deleted device would not be
    // found in this map.
    EXPECT_EQ(device.contents.count(device.draws[0].buffer), 1u);

    static const char* kArguments[] = {"player", "-runUnitTests"};
    StoreCommandLine(2, kArguments);
    RenderSkybox(MaterialOn(std::vector<std::string>(6, "")), *camera);
    // The sphere from the draw above and the new cube. Drawing the cube deletes nothing, even with
    // the test argument set.
    EXPECT_EQ(device.contents.size(), 2u);
    DrawSkyboxSphere(*MaterialOn({""}));
    EXPECT_TRUE(device.contents.empty()) << "both deleted after the sphere draw";
    device.draws.clear();
    DrawSkyboxSphere(*MaterialOn({""}));
    ASSERT_EQ(device.draws.size(), 1u) << "made again on next use";
    // The buffer was made, drawn and deleted within the one call, so the recorded pointer no
    // longer names a live buffer.
    EXPECT_TRUE(device.contents.empty());
    // The command line is shared by the whole process; emptying it lets later tests keep their
    // buffers between draws.
    StoreCommandLine(0, nullptr);
}
} // namespace
