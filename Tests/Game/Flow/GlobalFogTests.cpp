// The fog image effect over the stand-in scene: its shader values bit for
// bit against the formulas written out again here, the support checks and
// their copy road, and the quads it draws (the immediate-mode calls are
// recorded).
#include "Game/Settings/Quality/GlobalFog.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using api::Vector4;
using Quenmoor::FogCamera;
using Quenmoor::FogShaderValues;
using Quenmoor::GlobalFog;
using Quenmoor::SceneFog;

// Holds the answers the fake engine calls give and records what the effect asks of them. A test
// changes a field to change the device under the fog. Assigning a fresh Device() restores the
// defaults and also empties the maps, the call list and the logs, so a test that resets it midway
// must enter the destination's size again.
struct Device
{
    bool imageEffects = true;
    bool renderTextures = true;
    bool depthFormat = true;
    bool halfFloatFormat = true;
    int32_t shaderLevel = 30;
    bool shaderSupported = true;
    int32_t passCount = 3;
    // Linear fog from 0 to 300 is the default scene, so an untouched device gives the scene fog
    // terms -1/300 and 1.
    api::FogMode fogMode = api::FogMode::Linear;
    float fogDensity = 0.0f;
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
    float fieldOfView = 60.0f;
    float nearPlane = 0.3f;
    float farPlane = 200.0f;
    float aspect = 16.0f / 9.0f;
    api::DepthTextureMode depthMode = api::DepthTextureMode::None;
    // Width and height by instance id. Only textures entered here have a size; reading another one
    // yields 0 by 0.
    std::map<int32_t, std::pair<int32_t, int32_t>> sizes;
    // The shader each material was created with, which get_shader answers from. A reset in the
    // middle of a test forgets it for materials made earlier.
    std::map<api::Material*, api::Shader*> shaders;
    std::map<api::Material*, api::Matrix4x4> matrices;
    // The draw, blit and target calls in order.
    std::vector<std::string> calls;
    std::vector<std::string> logs;
    // Ids count down, so they stay negative and cannot be confused with the 0 recorded for a null
    // texture. After SetUp the shader has -7000, the source -7001 and the destination -7002.
    int32_t nextID = -7000;
};

// One device serves the whole process, because the fakes are plain functions registered by address
// and have no test object to reach their state through.
Device& D()
{
    static Device s_Device;
    return s_Device;
}

// Formats one recorded call. Whole numbers travel as doubles, which hold every int32 exactly, and
// arguments the format does not use are ignored. Output beyond 95 characters is cut off.
std::string Text(const char* format, double a = 0, double b = 0, double c = 0)
{
    char line[96];
    std::snprintf(line, sizeof line, format, a, b, c);
    return line;
}

void Begin(int32_t mode)
{
    D().calls.push_back(Text("begin %.0f", mode));
}
void End()
{
    D().calls.push_back("end");
}
void TexCoord(int32_t unit, float u, float v)
{
    D().calls.push_back(Text("uv%.0f %g %g", unit, u, v));
}
// Nine significant digits tell any two different floats apart, so comparing the strings compares
// the positions exactly: 0.1f is written as 0.100000001.
void Vertex(float x, float y, float z)
{
    D().calls.push_back(Text("vertex %.9g %.9g %.9g", x, y, z));
}
void LoadOrtho()
{
    D().calls.push_back("ortho");
}
void Push()
{
    D().calls.push_back("push");
}
void Pop()
{
    D().calls.push_back("pop");
}
// A null texture is recorded as target 0.
void SetActive(api::RenderTexture* texture)
{
    D().calls.push_back(Text("target %.0f", texture ? texture->GetInstanceID() : 0));
}
void Blit(api::Texture* source, api::RenderTexture* destination)
{
    D().calls.push_back(
        Text("blit %.0f %.0f", source ? source->GetInstanceID() : 0, destination ? destination->GetInstanceID() : 0));
}
int32_t Width(api::RenderTexture* texture)
{
    return D().sizes[texture->GetInstanceID()].first;
}
int32_t Height(api::RenderTexture* texture)
{
    return D().sizes[texture->GetInstanceID()].second;
}
int32_t PassCount(api::Material*)
{
    return D().passCount;
}
// Answers true for every pass, so a caller that looks at the result goes on to draw.
bool SetPass(api::Material*, int32_t pass)
{
    D().calls.push_back(Text("pass %.0f", pass));
    return true;
}
// The property id is ignored: any texture set on a material is recorded as the main one.
void SetTexture(api::Material*, int32_t, api::Texture* texture)
{
    D().calls.push_back(Text("main texture %.0f", texture ? texture->GetInstanceID() : 0));
}
void SetMatrix(api::Material* self, int32_t, api::Matrix4x4& matrix)
{
    D().matrices[self] = matrix;
}
// Does the native half of creating a material: hands out an id, uses the object itself as its
// non-null native pointer, and remembers the shader so that GetShader can return it. Nothing goes
// into the call list, so making a material does not disturb an expected sequence.
void CreateWithShader(api::Material* self, api::Shader* shader)
{
    self->m_InstanceID = D().nextID--;
    self->m_CachedPtr = self;
    D().shaders[self] = shader;
}
api::Shader* GetShader(api::Material* self)
{
    return D().shaders[self];
}
bool ShaderSupported(api::Shader*)
{
    return D().shaderSupported;
}
bool ImageEffects()
{
    return D().imageEffects;
}
bool RenderTextures()
{
    return D().renderTextures;
}
bool Compute()
{
    return false;
}
int32_t ShaderLevel()
{
    return D().shaderLevel;
}
// Format 1 answers from depthFormat and every other value from halfFloatFormat, which lets a test
// fail either check without the other.
bool SupportsFormat(api::RenderTextureFormat format)
{
    return static_cast<int32_t>(format) == 1 ? D().depthFormat : D().halfFloatFormat;
}
float FieldOfView(api::Camera*)
{
    return D().fieldOfView;
}
float NearPlane(api::Camera*)
{
    return D().nearPlane;
}
float FarPlane(api::Camera*)
{
    return D().farPlane;
}
float Aspect(api::Camera*)
{
    return D().aspect;
}
api::DepthTextureMode GetDepthMode(api::Camera*)
{
    return D().depthMode;
}
void SetDepthMode(api::Camera*, api::DepthTextureMode mode)
{
    D().depthMode = mode;
}
api::FogMode FogModeNow()
{
    return D().fogMode;
}
float FogDensity()
{
    return D().fogDensity;
}
float FogStart()
{
    return D().fogStart;
}
float FogEnd()
{
    return D().fogEnd;
}
// Keeps the level and the text as one string. A null text leaves just the level and a space, and
// the context object is dropped.
void Log(int32_t level, System::String* text, api::Object*)
{
    D().logs.push_back(std::to_string(level) + " " + (text ? text->ToUtf8() : ""));
}

// The cast erases the signature, so the compiler cannot compare a fake with the engine call it
// replaces. Parameters and return type have to be kept in step by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Makes a bare engine object to serve as a handle, with the next id and itself as native pointer.
// The id comes from the device, so the device must be reset before the call and not after it.
template <class T> T* MakeAsset()
{
    auto* asset = reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
    asset->m_InstanceID = D().nextID--;
    asset->m_CachedPtr = asset;
    return asset;
}

// Copies the bytes instead of casting the pointer, which would break the aliasing rules. Comparing
// bits separates 0 from -0, which compare equal as floats, and lets a NaN match an identical NaN.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void ExpectSameBits(const Vector4& actual, const Vector4& expected, const char* what)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << ".x " << actual.x << " vs " << expected.x;
    EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << ".y " << actual.y << " vs " << expected.y;
    EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << ".z " << actual.z << " vs " << expected.z;
    EXPECT_EQ(Bits(actual.w), Bits(expected.w)) << what << ".w " << actual.w << " vs " << expected.w;
}

// The fog's values written out again from the formulas, in float as the
// effect computes them.
FogShaderValues Expected(const FogCamera& c, const SceneFog& s, float topY, float heightDensity, float push,
                         bool radial, bool distanceFog, bool heightFog)
{
    FogShaderValues v;
    // Half the vertical angle in radians, then its tangent: 60 degrees gives tan 30, about 0.577.
    // The order of the operations here and below matters, because each float step rounds and an
    // algebraically equal rewrite could differ in the last bit and fail the comparison.
    const float h = std::tan(c.fieldOfView / 2.0f * 0.017453292f);
    const Vector3 toRight = c.right * c.nearPlane * h * c.aspect;
    const Vector3 toTop = c.up * c.nearPlane * h;
    const Vector3 ahead = c.forward * c.nearPlane;
    // Rows run top left, top right, bottom right, bottom left. The z of each vertex in the drawn
    // quad is an index into this order.
    Vector3 corners[4] = {ahead - toRight + toTop, ahead + toRight + toTop, ahead + toRight - toTop,
                          ahead - toRight - toTop};
    // The four near plane corners are equally far from the camera, so the length of the first
    // serves all. With the device's defaults it is about 0.463, and times 200 / 0.3 that gives
    // rows about 309 long whose part along the view direction is 200.
    const float scale = corners[0].get_magnitude() * c.farPlane / c.nearPlane;
    for (int32_t row = 0; row < 4; ++row)
    {
        const Vector3 corner = corners[row].get_normalized() * scale;
        v.frustumCorners.SetRow(row, Vector4(corner.x, corner.y, corner.z, 0.0f));
    }
    v.cameraPosition = Vector4(c.position.x, c.position.y, c.position.z, 0.0f);
    const float above = c.position.y - topY;
    // The third value is 1 when the camera is at or below the fog top and 0 above it. A camera at
    // 0.5 under a top of 1 with density 2.5 gives (1, -0.5, 1, 1.25).
    v.heightParameters = Vector4(topY, above, above <= 0.0f ? 1.0f : 0.0f, heightDensity * 0.5f);
    // Clamps the push at zero and then negates it: 3 becomes -3, while -2 becomes 0 and then -0.
    v.distanceParameters = Vector4(-(push > 0.0f ? push : 0.0f), 0.0f, 0.0f, 0.0f);
    const bool linear = s.mode == 1;
    // Modes other than linear get a range of 0, which fails the test below and leaves the inverse
    // at 0.
    const float diff = linear ? s.end - s.start : 0.0f;
    // A reversed, tiny, infinite or NaN range has no usable inverse and gives 0. From 20 to 120
    // the range is 100 and the inverse 0.01.
    const float inv = std::isfinite(diff) && diff > 0.0001f ? 1.0f / diff : 0.0f;
    // The third term is -0 for linear fog without a usable range but +0 in the other modes, a
    // difference the bit comparison sees. The last term tests the inverse before multiplying,
    // since an infinite end times 0 would be NaN. From 20 to 120 the pair is -0.01 and 1.2.
    v.sceneFogParameters =
        Vector4(s.density * 1.2011224f, s.density * 1.4426950f, linear ? -inv : 0.0f, inv != 0.0f ? s.end * inv : 0.0f);
    v.sceneFogMode = Vector4(static_cast<float>(s.mode), radial ? 1.0f : 0.0f, 0.0f, 0.0f);
    // With neither fog on this also gives 2, but the render step copies the source in that case
    // and draws no pass.
    v.pass = distanceFog && heightFog ? 0 : (distanceFog ? 1 : 2);
    return v;
}

// Puts a camera and the fog on one object, over the fake device. Each test starts from a fresh
// device, a fog that has not been started, and a source and destination to render between.
class GlobalFogTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        runnerworld::Install();
        static bool s_Added = false;
        // Registrations are made once per process. That is enough because the fakes keep nothing
        // of their own and read the current device at each call.
        if (!s_Added)
        {
            s_Added = true;
            Add("OrvexEngine.GL::Begin", &Begin);
            Add("OrvexEngine.GL::End", &End);
            Add("OrvexEngine.GL::MultiTexCoord2", &TexCoord);
            Add("OrvexEngine.GL::Vertex3", &Vertex);
            Add("OrvexEngine.GL::LoadOrtho", &LoadOrtho);
            Add("OrvexEngine.GL::PushMatrix", &Push);
            Add("OrvexEngine.GL::PopMatrix", &Pop);
            Add("OrvexEngine.RenderTexture::set_active", &SetActive);
            Add("OrvexEngine.RenderTexture::Internal_GetWidth", &Width);
            Add("OrvexEngine.RenderTexture::Internal_GetHeight", &Height);
            Add("OrvexEngine.Graphics::Blit", &Blit);
            Add("OrvexEngine.Material::get_passCount", &PassCount);
            Add("OrvexEngine.Material::SetPass", &SetPass);
            Add("OrvexEngine.Material::SetTexture", &SetTexture);
            Add("OrvexEngine.Material::INTERNAL_CALL_SetMatrix", &SetMatrix);
            Add("OrvexEngine.Material::Internal_CreateWithShader", &CreateWithShader);
            Add("OrvexEngine.Material::get_shader", &GetShader);
            Add("OrvexEngine.Shader::get_isSupported", &ShaderSupported);
            Add("OrvexEngine.SystemInfo::get_supportsImageEffects", &ImageEffects);
            Add("OrvexEngine.SystemInfo::get_supportsRenderTextures", &RenderTextures);
            Add("OrvexEngine.SystemInfo::get_supportsComputeShaders", &Compute);
            Add("OrvexEngine.SystemInfo::get_graphicsShaderLevel", &ShaderLevel);
            Add("OrvexEngine.SystemInfo::SupportsRenderTextureFormat", &SupportsFormat);
            Add("OrvexEngine.Camera::get_fieldOfView", &FieldOfView);
            Add("OrvexEngine.Camera::get_nearClipPlane", &NearPlane);
            Add("OrvexEngine.Camera::get_farClipPlane", &FarPlane);
            Add("OrvexEngine.Camera::get_aspect", &Aspect);
            Add("OrvexEngine.Camera::get_depthTextureMode", &GetDepthMode);
            Add("OrvexEngine.Camera::set_depthTextureMode", &SetDepthMode);
            Add("OrvexEngine.RenderSettings::get_fogMode", &FogModeNow);
            Add("OrvexEngine.RenderSettings::get_fogDensity", &FogDensity);
            Add("OrvexEngine.RenderSettings::get_fogStartDistance", &FogStart);
            Add("OrvexEngine.RenderSettings::get_fogEndDistance", &FogEnd);
            Add("OrvexEngine.Debug::Internal_Log", &Log);
        }
        // Has to come before the assets are made and the size is entered, since both use the
        // device's state.
        D() = Device();
        api::GameObject* object = fakehierarchy::Make("Main Camera");
        camera = object->AddComponent<api::Camera>();
        fog = object->AddComponent<GlobalFog>();
        fog->fogShader = MakeAsset<api::Shader>();
        source = MakeAsset<api::RenderTexture>();
        destination = MakeAsset<api::RenderTexture>();
        // The border's texel steps of 1/160 and 1/90 come from this size.
        D().sizes[destination->GetInstanceID()] = {160, 90};
    }
    // Spells the call as SetActive records it.
    std::string Target(api::RenderTexture* texture) { return Text("target %.0f", texture->GetInstanceID()); }
    // The one line Blit records when the source goes straight to the destination.
    std::string Copy() { return Text("blit %.0f %.0f", source->GetInstanceID(), destination->GetInstanceID()); }

    api::Camera* camera = nullptr;
    GlobalFog* fog = nullptr;
    api::RenderTexture* source = nullptr;
    api::RenderTexture* destination = nullptr;
};

// Start is not called here, so the values checked are those the component is created with.
TEST_F(GlobalFogTest, ANewFogIsSupportedUntilCheckedAndDrawsBothFogsInPassZero)
{
    // Before any device check has run.
    EXPECT_TRUE(fog->hdrTexturesSupported);
    EXPECT_FALSE(fog->ComputeSupported());
    EXPECT_TRUE(fog->effectSupported);
    EXPECT_TRUE(fog->ApplyDistanceFog);
    EXPECT_TRUE(fog->ApplyHeightFog);
    EXPECT_FALSE(fog->UseRadialDistance);
    EXPECT_EQ(fog->FogTopY, 1.0f);
    EXPECT_EQ(fog->HeightDensity, 2.0f);
    EXPECT_EQ(fog->FogPushDistance, 0.0f);
    EXPECT_EQ(fog->fogMaterial.Get(), nullptr);
    EXPECT_EQ(fog->ComputeValues(FogCamera{}, SceneFog{}).pass, 0);
}

TEST_F(GlobalFogTest, TheSceneFogParametersFollowTheFogModeBitForBit)
{
    const struct
    {
        SceneFog fog;
        Vector4 expected;
    } cases[] = {
        // Linear from 10 to 10: no range, so no linear terms.
        {{1, 0.0f, 10.0f, 10.0f}, {0.0f, 0.0f, -0.0f, 0.0f}},
        // Exponential at 0.01: the two density terms only.
        {{2, 0.01f, 0.0f, 300.0f}, {0.012011224f, 0.014426950f, 0.0f, 0.0f}},
        // Linear from 20 to 120.
        {{1, 0.0f, 20.0f, 120.0f}, {0.0f, 0.0f, -0.01f, 1.2f}},
        // An end before its start (a bad download) is no linear fog either.
        {{1, 0.0f, 120.0f, 20.0f}, {0.0f, 0.0f, -0.0f, 0.0f}},
        // A start or end that is no number, or infinite, is none either.
        {{1, 0.0f, 20.0f, NAN}, {0.0f, 0.0f, -0.0f, 0.0f}},
        {{1, 0.0f, NAN, 120.0f}, {0.0f, 0.0f, -0.0f, 0.0f}},
        {{1, 0.0f, 20.0f, INFINITY}, {0.0f, 0.0f, -0.0f, 0.0f}},
        {{1, 0.0f, -INFINITY, 120.0f}, {0.0f, 0.0f, -0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        const Vector4 values = GlobalFog::SceneFogParameters(c.fog);
        // The literals are compared within a few units in the last place, where 0 and -0 count as
        // equal. The bit comparison that follows settles the exact value and the sign of zero.
        EXPECT_FLOAT_EQ(values.x, c.expected.x) << c.fog.mode << " " << c.fog.start << " " << c.fog.end;
        EXPECT_FLOAT_EQ(values.y, c.expected.y);
        EXPECT_FLOAT_EQ(values.z, c.expected.z);
        EXPECT_FLOAT_EQ(values.w, c.expected.w);
        // Only the scene fog terms are taken from the result, so the camera, height and push
        // arguments do not matter here.
        ExpectSameBits(values, Expected(FogCamera(), c.fog, 1, 2, 0, false, true, true).sceneFogParameters, "fog");
    }
    EXPECT_EQ(Bits(GlobalFog::SceneFogParameters({2, 0.01f, 0.0f, 0.0f}).x), Bits(0.01f * 1.2011224f));
}

TEST_F(GlobalFogTest, EveryShaderValueMatchesTheFormulasBitForBit)
{
    FogCamera view;
    view.nearPlane = 0.3f;
    view.farPlane = 250.0f;
    view.fieldOfView = 55.0f;
    view.aspect = 1280.0f / 720.0f;
    // A turned view mixes the world axes into right, up and forward, so a swapped axis or sign
    // shows up in the corner rows, which it might not in a view along the axes.
    const api::Quaternion turn = api::Quaternion(0.0868241f, 0.3420201f, -0.0301537f, 0.9351131f);
    view.right = turn * Vector3(1, 0, 0);
    view.up = turn * Vector3(0, 1, 0);
    view.forward = turn * Vector3(0, 0, 1);
    const SceneFog scene{1, 0.02f, 15.0f, 180.0f};
    const struct
    {
        float cameraY;
        float push;
        bool distance;
        bool height;
        bool radial;
        // Written by hand, so the below-the-top flag is also checked without relying on Expected.
        float expectedBelow;
    } cases[] = {
        {0.5f, 3.0f, true, true, false, 1.0f},   // below the fog top
        {1.0f, 0.0f, true, false, true, 1.0f},   // on it counts as below
        {4.0f, -2.0f, false, true, false, 0.0f}, // above; a negative push is none
    };
    for (const auto& c : cases)
    {
        fog->FogTopY = 1.0f;
        fog->HeightDensity = 2.5f;
        fog->FogPushDistance = c.push;
        fog->ApplyDistanceFog = c.distance;
        fog->ApplyHeightFog = c.height;
        fog->UseRadialDistance = c.radial;
        view.position = Vector3(3.0f, c.cameraY, -7.0f);
        const FogShaderValues actual = fog->ComputeValues(view, scene);
        const FogShaderValues expected = Expected(view, scene, 1.0f, 2.5f, c.push, c.radial, c.distance, c.height);
        for (int32_t row = 0; row < 4; ++row)
            ExpectSameBits(actual.frustumCorners.GetRow(row), expected.frustumCorners.GetRow(row), "corner");
        ExpectSameBits(actual.cameraPosition, expected.cameraPosition, "camera");
        ExpectSameBits(actual.heightParameters, expected.heightParameters, "height");
        ExpectSameBits(actual.distanceParameters, expected.distanceParameters, "distance");
        ExpectSameBits(actual.sceneFogParameters, expected.sceneFogParameters, "scene");
        ExpectSameBits(actual.sceneFogMode, expected.sceneFogMode, "mode");
        EXPECT_EQ(actual.pass, expected.pass);
        EXPECT_EQ(actual.heightParameters.z, c.expectedBelow) << c.cameraY;
    }
    // A negative push is -0, not 0.
    EXPECT_TRUE(std::signbit(fog->ComputeValues(view, scene).distanceParameters.x));
    // The corners reach the far plane along the centre: |row| = far / cos.
    const FogShaderValues values = fog->ComputeValues(view, scene);
    const Vector4 row = values.frustumCorners.GetRow(0);
    // A near plane corner lies exactly the near distance ahead. Scaling it by far / near puts it
    // 250 ahead here, however far it is to the side. The tolerance takes up rounding.
    EXPECT_NEAR(Vector3::Dot(Vector3(row.x, row.y, row.z), view.forward), view.farPlane, 0.05f);
}

TEST_F(GlobalFogTest, TheFrameIsDrawnAsOneQuadWhoseVerticesCarryTheirCornerRows)
{
    // Start runs the support checks and turns on the camera's depth texture, which the device has
    // as None until then.
    fog->Start();
    ASSERT_TRUE(fog->effectSupported);
    EXPECT_EQ(D().depthMode, api::DepthTextureMode::Depth);
    // Half a unit below the default fog top of 1, which is why the height flag further down is
    // expected to be 1.
    fog->get_transform()->set_position(Vector3(0.0f, 0.5f, 0.0f));
    // Drops what Start and the setup recorded, so the list holds the calls of one render.
    D().calls.clear();
    fog->OnRenderImage(source, destination);
    const std::vector<std::string> expected = {
        Target(destination),
        Text("main texture %.0f", source->GetInstanceID()),
        "push",
        "ortho",
        "pass 0",
        "begin 7",
        "uv0 0 0",
        "vertex 0 0 3",
        "uv0 1 0",
        "vertex 1 0 2",
        "uv0 1 1",
        "vertex 1 1 1",
        "uv0 0 1",
        "vertex 0 1 0",
        "end",
        "pop",
    };
    // The whole sequence is compared, so order counts: the target and texture come before the
    // matrix push, and the pass is set before the vertices begin. Each vertex's z names its corner
    // row, 3 for bottom left down to 0 for top left.
    EXPECT_EQ(D().calls, expected);
    // The vectors in the order they are set: camera, height, distance, scene
    // fog, scene mode (linear, 0 to 300).
    const std::vector<api::Color> vectors = runnerworld::ColoursSetOn(fog->fogMaterial.Get());
    ASSERT_EQ(vectors.size(), 5u);
    EXPECT_EQ(vectors[1].b, 1.0f); // below the fog top
    EXPECT_FLOAT_EQ(vectors[3].b, -1.0f / 300.0f);
    EXPECT_FLOAT_EQ(vectors[3].a, 1.0f);
    EXPECT_EQ(vectors[4].r, 1.0f);
    // Distance fog only is pass 1, height fog only pass 2.
    fog->ApplyHeightFog = false;
    D().calls.clear();
    fog->OnRenderImage(source, destination);
    // Index 4 is the pass, after the target, the texture, the push and the ortho call.
    EXPECT_EQ(D().calls[4], "pass 1");
    fog->ApplyHeightFog = true;
    fog->ApplyDistanceFog = false;
    D().calls.clear();
    fog->OnRenderImage(source, destination);
    EXPECT_EQ(D().calls[4], "pass 2");
}

TEST_F(GlobalFogTest, WithBothFogsOffOrAFailedCheckTheSourceIsCopiedUnchanged)
{
    fog->Start();
    fog->ApplyDistanceFog = false;
    fog->ApplyHeightFog = false;
    D().calls.clear();
    fog->OnRenderImage(source, destination);
    // Comparing the full list also proves that no target was set and no quad begun.
    EXPECT_EQ(D().calls, (std::vector<std::string>{Copy()}));

    const struct
    {
        const char* what;
        void (*breakIt)(Device&);
    } failures[] = {
        {"no image effects", [](Device& d) { d.imageEffects = false; }},
        {"no render textures", [](Device& d) { d.renderTextures = false; }},
        {"no depth texture", [](Device& d) { d.depthFormat = false; }},
        {"an unsupported shader", [](Device& d) { d.shaderSupported = false; }},
    };
    for (const auto& failure : failures)
    {
        // The previous round left the behaviour switched off, so it is switched on again and
        // OnEnable is called by hand.
        fog->set_enabled(true);
        fog->OnEnable();
        // Without a kept material the round has to go through making one again, which is where an
        // unsupported shader can show.
        fog->fogMaterial = nullptr;
        fog->ApplyDistanceFog = fog->ApplyHeightFog = true;
        D() = Device();
        D().sizes[destination->GetInstanceID()] = {160, 90};
        // Must follow the reset, which would otherwise restore the field just broken.
        failure.breakIt(D());
        fog->OnRenderImage(source, destination);
        EXPECT_EQ(D().calls, (std::vector<std::string>{Copy()})) << failure.what;
        EXPECT_FALSE(fog->effectSupported) << failure.what;
        EXPECT_FALSE(fog->get_enabled()) << failure.what;
        ASSERT_FALSE(D().logs.empty()) << failure.what;
        // The last message has to name the effect, so a log reader can tell which one was switched
        // off.
        EXPECT_NE(D().logs.back().find("GlobalFog"), std::string::npos) << D().logs.back();
    }
    // A missing shader: a message, the behaviour off and the copy (the
    // render step used to go on without a material).
    fog->set_enabled(true);
    fog->OnEnable();
    fog->fogShader = nullptr;
    // Every device check passes again here, which leaves the missing shader as the only cause of
    // failure.
    D() = Device();
    fog->OnRenderImage(source, destination);
    EXPECT_EQ(D().calls, (std::vector<std::string>{Copy()}));
    EXPECT_FALSE(fog->get_enabled());
    EXPECT_FALSE(fog->effectSupported);
}

TEST_F(GlobalFogTest, ACameraOrFogThatIsNotANumberTakesTheCopyRoad)
{
    // The fog starts on a healthy device. The bad values arrive only afterwards, so it is the
    // render step that has to notice them.
    fog->Start();
    // Being constexpr, these can be read inside lambdas that capture nothing, and only such
    // lambdas convert to the plain function pointers in the table.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char* what;
        void (*breakIt)(Device&);
    } cases[] = {
        {"field of view", [](Device& d) { d.fieldOfView = nan; }},
        {"far plane", [](Device& d) { d.farPlane = inf; }},
        {"near plane 0", [](Device& d) { d.nearPlane = 0.0f; }},
        {"density", [](Device& d) { d.fogDensity = inf; }},
        {"fog end", [](Device& d) { d.fogEnd = nan; }},
        {"fog start", [](Device& d) { d.fogStart = -inf; }},
    };
    for (const auto& c : cases)
    {
        D() = Device();
        D().sizes[destination->GetInstanceID()] = {160, 90};
        c.breakIt(D());
        fog->OnRenderImage(source, destination);
        // No target, pass or vertex may be recorded before the copy: the values are judged before
        // any drawing starts.
        EXPECT_EQ(D().calls, (std::vector<std::string>{Copy()})) << c.what;
    }
}

TEST_F(GlobalFogTest, TheBorderIsFourOneTexelRectanglesAtDepthATenthPerPass)
{
    // Two passes rather than the default three show that the count is taken from the material.
    D().passCount = 2;
    auto* material = zelkor::New<api::Material>(fog->fogShader.Get());
    D().calls.clear();
    fog->DrawBorder(destination, material);
    std::vector<std::string> expected = {Target(destination), "push", "ortho"};
    const float x = 1.0f / 160.0f;
    const float y = 1.0f / 90.0f;
    // Each row is left, right, bottom, top. The strips are the left, right, bottom and top edges,
    // one texel thick, and they overlap in the corners.
    const float rects[4][4] = {{0, x, 0, 1}, {1 - x, 1, 0, 1}, {0, 1, 0, y}, {0, 1, 1 - y, 1}};
    // Every pass draws the full border inside one begin and end, which makes sixteen vertices per
    // pass. The target and the matrices are set once around all passes.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        expected.push_back(Text("pass %.0f", pass));
        expected.push_back("begin 7");
        for (const auto& r : rects)
        {
            // Each row is u, v, x, y. The v coordinate runs against y: it is 1 on the lower edge
            // of a strip and 0 on the upper one.
            const float corners[4][4] = {
                {0, 1, r[0], r[2]}, {1, 1, r[1], r[2]}, {1, 0, r[1], r[3]}, {0, 0, r[0], r[3]}};
            for (const auto& c : corners)
            {
                expected.push_back(Text("uv0 %g %g", c[0], c[1]));
                expected.push_back(Text("vertex %.9g %.9g %.9g", c[2], c[3], 0.1f));
            }
        }
        expected.push_back("end");
    }
    expected.push_back("pop");
    EXPECT_EQ(D().calls, expected);
}

TEST_F(GlobalFogTest, TheMaterialIsKeptWhileItsShaderIsTheSameAndAHalfFloatNeedFailsWithoutTheFormat)
{
    api::Shader* shader = fog->fogShader.Get();
    api::Material* made = fog->EnsureMaterial(shader, nullptr);
    ASSERT_NE(made, nullptr);
    // Reuse depends on get_shader returning the shader the material was made with, so the device
    // must not be reset between these calls.
    EXPECT_EQ(fog->EnsureMaterial(shader, made), made);
    EXPECT_NE(fog->EnsureMaterial(MakeAsset<api::Shader>(), made), made);
    // MakeMaterial neither switches off nor reports.
    D().shaderSupported = false;
    D().logs.clear();
    // An unsupported shader gives null even though a material made from that same shader is passed
    // in.
    EXPECT_EQ(fog->MakeMaterial(shader, made), nullptr);
    EXPECT_TRUE(D().logs.empty());
    EXPECT_TRUE(fog->get_enabled());

    D() = Device();
    D().halfFloatFormat = false;
    // The two calls differ only in the second argument, which asks for the half float format. A
    // device without it passes until that format is needed.
    EXPECT_TRUE(fog->CheckSupport(false, false));
    EXPECT_FALSE(fog->CheckSupport(false, true));
    EXPECT_FALSE(fog->effectSupported);
    EXPECT_FALSE(fog->ComputeSupported());
}

} // namespace
