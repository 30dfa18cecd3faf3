/*
 * Calls the script-side graphics classes and checks what arrives in the engine behind them: device
 * state, manager fields, texture settings and console lines. The fixture installs a recording null
 * device before the bridge starts and removes it last, so a test can read its result from that
 * device or from a manager it created itself. Values go in through the OrvexEngine wrappers and
 * are read back from the engine objects, in places through the wrappers as well. Refused calls
 * show up as the message of a raised exception or as counted console text. Tests that change
 * process-wide state, such as the script pass memory or the LOD group service, put the old value
 * back themselves.
 */
#include "Runtime/Zelkor/GraphicsBindings.h"

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/MatrixStack.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>

namespace
{
// What applying a quality level hands to the LOD groups.
struct CountingLODGroups final : PlayerLODGroups
{
    void SetLODBias(float bias) override
    {
        ++biasCalls;
        lodBias = bias;
    }
    int biasCalls = 0;
    // Stays at -1 until a bias arrives, so a value that was handed over can be told from none.
    float lodBias = -1.0f;
};

// The null device, keeping the rectangles grabbed into render textures.
class GrabDevice : public GfxDeviceNull
{
public:
    // Records the requested rectangle and ignores both surfaces. No pixels are copied, so a test
    // can check the size asked for but not the contents of the texture.
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int x, int y, int width, int height) override
    {
        grabs.push_back({x, y, width, height});
    }
    // Copies the map instead of keeping the pointer, so a test can compare it after Begin has
    // returned. A null map only clears the flag and leaves lastBindings as the previous call set
    // it, so beganWithBindings has to be looked at first.
    void ImmediateBegin(int topology, const ShaderInputMap* bindings) override
    {
        beganWithBindings = bindings != nullptr;
        if (bindings != nullptr)
            lastBindings = *bindings;
        GfxDeviceNull::ImmediateBegin(topology, bindings);
    }
    std::vector<RectInt> grabs;
    bool beganWithBindings = false;
    ShaderInputMap lastBindings;
};

// Supplies the engine classes, the device and the empty matrix stacks that the tests below start
// from. Managers are not part of it: a test that needs one makes it with CreateManager.
class GraphicsBindingTest : public bridgetest::BridgeTest
{
protected:
    // Adds the engine classes that these tests create objects of. Texture and GUILayer bring their
    // own initialize and cleanup functions, the others are listed without.
    void AddClasses(std::vector<ExtraClass>& classes) override
    {
        classes.push_back(ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass));
        classes.push_back(ClassOf<Texture2D>());
        classes.push_back(ClassOf<RenderTexture>());
        classes.push_back(ClassOf<RenderSettings>());
        classes.push_back(ClassOf<GUILayer>(&GUILayer::InitializeClass, &GUILayer::CleanupClass));
    }
    // The device goes in first, so that whatever the render texture support and the bridge do with
    // a device during their start reaches this one. The matrix stacks are shared by the whole
    // process and are emptied here, because the push test counts from an empty stack.
    void SetUp() override
    {
        SetGfxDevice(&device);
        support = std::make_unique<ScopedRenderTextureSupport>();
        BridgeTest::SetUp();
        worldMatrixStack.Reset();
        viewMatrixStack.Reset();
        projectionMatrixStack.Reset();
    }
    // Undoes SetUp in reverse. The active render texture is dropped while textures and device
    // still exist, and the device is uninstalled last. It is a member of the fixture, so the
    // global pointer must not outlive the test.
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        BridgeTest::TearDown();
        support.reset();
        SetGfxDevice(nullptr);
    }
    // Creates the manager by the class ID of T and installs it in the given slot. Slot and T have
    // to belong together, because the static cast at the end does not check the type.
    template <class T> T& CreateManager(int slot)
    {
        GameManager* created = CreateGameManager(T::kClassID);
        EXPECT_NE(created, nullptr);
        SetGameManager(slot, created);
        return *static_cast<T*>(created);
    }
    // Built through the script constructor, so the object has an engine texture behind it, which
    // TheRemainingCallsResolve fetches through the cached pointer.
    static OrvexEngine::Texture2D* ScriptTexture()
    {
        return zelkor::New<OrvexEngine::Texture2D>(2, 2, OrvexEngine::TextureFormat::RGBA32, false);
    }

    GrabDevice device;
    // Held by pointer so that its life can start after the device is installed and end before it
    // is removed, which a plain member could not do.
    std::unique_ptr<ScopedRenderTextureSupport> support;
};

// Expects an OrvexException unless the caller names another type, as the null reference tests do.
template <class E = OrvexEngine::OrvexException, class F> std::string RaisedBy(F&& call)
{
    return bridgetest::RaisedMessage<E>(std::forward<F>(call));
}

// The offset ends up in row 0, column 3, which is where the matrix stack test reads it back.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslate(Vector3f(x, 0.0f, 0.0f));
    return m;
}

TEST_F(GraphicsBindingTest, BeginDrawsWithTheChannelsOfTheLastScriptPass)
{
    ScriptPassMemory& memory = GetScriptPassMemory();
    const ScriptPassMemory before = memory;
    VertexChannelBindings channels;
    channels.Bind(0, 0); // position
    channels.Bind(2, 3); // colour
    // The memory now points at a local variable, so the pointer has to be gone again before this
    // test returns.
    memory.channels = &channels;
    OrvexEngine::GL::Begin(OrvexEngine::GL::TRIANGLES);
    OrvexEngine::GL::End();
    ASSERT_TRUE(device.beganWithBindings);
    const ShaderInputMap expected = channels.ToInputMap();
    // Mask and channel table are compared separately, since a matching mask alone would not show a
    // channel bound to the wrong source.
    EXPECT_EQ(device.lastBindings.mask, expected.mask);
    EXPECT_EQ(std::memcmp(device.lastBindings.channels, expected.channels, sizeof(expected.channels)), 0);

    memory.channels = nullptr; // no pass set: the immediate mode's defaults
    OrvexEngine::GL::Begin(OrvexEngine::GL::LINES);
    OrvexEngine::GL::End();
    EXPECT_FALSE(device.beganWithBindings);
    memory = before;
}

TEST_F(GraphicsBindingTest, BeginTakesTheFourDrawingModesOnly)
{
    for (int mode : {0, 2, 3, 6, 8, -1})
        EXPECT_EQ(RaisedBy([&] { OrvexEngine::GL::Begin(mode); }), "Invalid mode for GL.Begin") << mode;
    for (int mode :
         {OrvexEngine::GL::LINES, OrvexEngine::GL::TRIANGLES, OrvexEngine::GL::TRIANGLE_STRIP, OrvexEngine::GL::QUADS})
    {
        // Between Begin and End the colour, texture coordinate and vertex calls run once for each
        // accepted mode. Nothing is compared here; the calls only have to get through without
        // raising.
        OrvexEngine::GL::Begin(mode);
        OrvexEngine::GL::Color(OrvexEngine::Color(1, 1, 1, 1));
        OrvexEngine::GL::TexCoord2(0.5f, 0.5f);
        OrvexEngine::GL::MultiTexCoord2(1, 0.25f, 0.75f);
        OrvexEngine::GL::Vertex3(0, 0, 0);
        OrvexEngine::GL::End();
    }
}

TEST_F(GraphicsBindingTest, TheSixteenthPushIsRefusedAndPopsRestoreInReverse)
{
    ConsoleCapture console;
    for (int i = 1; i <= 16; ++i)
    {
        // Each push saves a view matrix with its own x, so a later pop shows which push it
        // restored. The sixteenth is refused, which is why the first pop gives 15 and not 16.
        device.SetViewMatrix(Translation(float(i)));
        OrvexEngine::GL::PushMatrix();
    }
    // One PushMatrix saves to the world, view and projection stacks, so a single refused push logs
    // three lines.
    EXPECT_EQ(console.CountOf("Matrix stack full depth reached"), 3u) << "once per stack, on the 16th push";
    for (int i = 15; i >= 1; --i)
    {
        // Overwrites the view first, so a pop that restored nothing would leave 100 and fail the
        // comparison.
        device.SetViewMatrix(Translation(100.0f));
        OrvexEngine::GL::PopMatrix();
        EXPECT_EQ(device.GetViewMatrix().Get(0, 3), float(i)) << "pop " << 16 - i;
    }
    EXPECT_EQ(console.CountOf("Matrix stack empty"), 0u);
    // All fifteen stored matrices are gone by now. The view still has x = 1 from the last
    // successful pop, and a pop from empty stacks must not change it.
    OrvexEngine::GL::PopMatrix();
    EXPECT_EQ(console.CountOf("Matrix stack empty"), 3u);
    EXPECT_EQ(device.GetViewMatrix().Get(0, 3), 1.0f) << "slot 0 keeps the first push";
}

TEST_F(GraphicsBindingTest, LodBiasOfTheCurrentValueReappliesNothing)
{
    CountingLODGroups groups;
    // The process's LOD manager goes back in afterwards: other suites read it.
    PlayerLODGroups& installed = GetPlayerLODGroups();
    // The name is saved along with the object, because the service is put back under the installer
    // it had. A null name means that nobody had installed one.
    const char* installedBy = GetPlayerServiceInstaller(PlayerService::kLODGroups);
    SetPlayerLODGroups(&groups, "test");
    // Restores from a destructor, so the service also goes back when an assertion leaves the test
    // early. It is declared after groups and therefore runs before groups is destroyed, leaving no
    // pointer to a dead object. With a null name it installs nullptr rather than the object that
    // the getter returned.
    struct Restore
    {
        PlayerLODGroups& groups;
        const char* by;
        ~Restore() { SetPlayerLODGroups(by != nullptr ? &groups : nullptr, by); }
    } restore{installed, installedBy};
    QualitySettings& quality = CreateManager<QualitySettings>(kQualitySettings);
    const float current = quality.GetCurrentLevel().lodBias;
    groups.biasCalls = 0; // what making the manager applied
    // Writing the value that is already set must not reach the LOD groups; the changed value after
    // it must reach them exactly once.
    OrvexEngine::QualitySettings::set_lodBias(current);
    EXPECT_EQ(groups.biasCalls, 0);
    OrvexEngine::QualitySettings::set_lodBias(current + 0.5f);
    EXPECT_EQ(groups.biasCalls, 1);
    EXPECT_EQ(groups.lodBias, current + 0.5f);
    EXPECT_EQ(quality.GetCurrentLevel().lodBias, current + 0.5f);

    OrvexEngine::QualitySettings::set_pixelLightCount(7);
    EXPECT_EQ(quality.GetCurrentLevel().pixelLightCount, 7);
    EXPECT_EQ(groups.biasCalls, 1) << "the light count re-applies nothing";
}

TEST_F(GraphicsBindingTest, LightmapsStoreReadBackAndRefuseANullElement)
{
    LightmapSettings& settings = CreateManager<LightmapSettings>(kLightmapSettings);
    OrvexEngine::Texture2D* first = ScriptTexture();
    OrvexEngine::Texture2D* second = ScriptTexture();

    auto* only = zelkor::New<OrvexEngine::LightmapData>();
    // Sets only the first of the two textures. The indirect one stays null and is expected as
    // instance ID 0 in the engine and as null when read back.
    only->SetLightmap(first);
    auto* both = zelkor::New<OrvexEngine::LightmapData>();
    both->m_Lightmap = second;
    both->m_IndirectLightmap = first;
    OrvexEngine::LightmapSettings::set_lightmaps(System::Array<OrvexEngine::LightmapData*>::New({only, both}));
    ASSERT_EQ(settings.m_Lightmaps.size(), 2u);
    EXPECT_EQ(settings.m_Lightmaps[0].m_Lightmap.GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(settings.m_Lightmaps[0].m_IndirectLightmap.GetInstanceID(), 0);

    System::Array<OrvexEngine::LightmapData*>* read = OrvexEngine::LightmapSettings::get_lightmaps();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Length(), 2);
    EXPECT_NE((*read)[0], only) << "new objects";
    // The LightmapData objects are new on each read, but the textures in them are the same script
    // objects that were stored.
    EXPECT_EQ((*read)[0]->m_Lightmap, first);
    EXPECT_EQ((*read)[0]->m_IndirectLightmap, nullptr);
    EXPECT_EQ((*read)[1]->m_Lightmap, second);
    EXPECT_EQ((*read)[1]->m_IndirectLightmap, first);

    // The null stands last, after two valid elements. The array also starts with both, whose
    // lightmap is second, so finding first in element 0 afterwards proves that not even the
    // leading elements were written before the check failed.
    auto* withHole = System::Array<OrvexEngine::LightmapData*>::New({both, only, nullptr});
    EXPECT_EQ(RaisedBy<System::NullReferenceException>([&] { OrvexEngine::LightmapSettings::set_lightmaps(withHole); }),
              "Element 2 is null");
    ASSERT_EQ(settings.m_Lightmaps.size(), 2u) << "the old lightmaps stay";
    EXPECT_EQ(settings.m_Lightmaps[0].m_Lightmap.GetInstanceID(), first->GetInstanceID());

    // A null array is accepted and clears the list, unlike a null element, which raises.
    OrvexEngine::LightmapSettings::set_lightmaps(nullptr);
    EXPECT_TRUE(settings.m_Lightmaps.empty());
}

TEST_F(GraphicsBindingTest, FogAndAmbientReachTheSceneSettings)
{
    RenderSettings& settings = CreateManager<RenderSettings>(kRenderSettings);
    OrvexEngine::RenderSettings::set_fog(true);
    OrvexEngine::RenderSettings::set_fogMode(OrvexEngine::FogMode::Linear);
    OrvexEngine::RenderSettings::set_fogStartDistance(5.0f);
    OrvexEngine::RenderSettings::set_fogEndDistance(50.0f);
    // Reads what was applied for rendering, not the field of the settings object, so it shows that
    // the setters also pass their values on.
    EXPECT_EQ(GetAppliedFogAndAmbient().fogMode, 1);
    // Fog is switched off before the colour is set, so a colour setter that turned it on again
    // would be noticed. Mode and distances have to survive the switch as well.
    OrvexEngine::RenderSettings::set_fog(false);
    OrvexEngine::RenderSettings::set_fogColor(OrvexEngine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_FALSE(settings.m_Fog) << "the colour leaves the flag alone";
    EXPECT_EQ(settings.m_FogColor.g, 0.2f);
    EXPECT_EQ(OrvexEngine::RenderSettings::get_fogMode(), OrvexEngine::FogMode::Linear);
    EXPECT_EQ(OrvexEngine::RenderSettings::get_fogStartDistance(), 5.0f);
    EXPECT_EQ(OrvexEngine::RenderSettings::get_fogEndDistance(), 50.0f);
    // This test sets no density, so the getter is compared with the field instead of a fixed
    // number.
    EXPECT_EQ(OrvexEngine::RenderSettings::get_fogDensity(), settings.m_FogDensity);
    OrvexEngine::RenderSettings::set_ambientLight(OrvexEngine::Color(0.5f, 0.4f, 0.3f, 1.0f));
    // The single ambient colour of the script side is stored in the sky colour.
    EXPECT_EQ(settings.m_AmbientSkyColor.r, 0.5f);
}

TEST_F(GraphicsBindingTest, ScreenAnswersFromTheScreenManager)
{
    SetScreenViewSize(320, 480);
    // Expected values come from the screen manager and are not written out as 320 and 480, so the
    // test holds whatever the manager makes of the view size.
    EXPECT_EQ(OrvexEngine::Screen::get_width(), GetScreenManager().GetWidth());
    EXPECT_EQ(OrvexEngine::Screen::get_height(), GetScreenManager().GetHeight());
    const OrvexEngine::Resolution resolution = OrvexEngine::Screen::get_currentResolution();
    const Resolution engine = GetScreenManager().GetCurrentResolution();
    EXPECT_EQ(resolution.get_width(), engine.width);
    EXPECT_EQ(resolution.get_height(), engine.height);
    EXPECT_EQ(resolution.get_refreshRate(), engine.refreshRate);
    EXPECT_EQ(OrvexEngine::Screen::get_dpi(), GetScreenManager().GetDPI());
    ASSERT_NE(manager->CommonClass("OrvexEngine", "Resolution"), nullptr);
    EXPECT_NE(manager->CommonClass("OrvexEngine", "RenderTexture"), nullptr);
}

TEST_F(GraphicsBindingTest, BlitWithoutTheCopyShaderDrawsNothing)
{
    ConsoleCapture console;
    // Having a source selects the path that draws with the copy shader. Without that shader the
    // call logs one line and does not raise.
    OrvexEngine::Graphics::Blit(ScriptTexture(), nullptr);
    EXPECT_EQ(console.CountOf("Unable to use Blit. Shader is not yet initialized!"), 1u);
}

TEST_F(GraphicsBindingTest, BlitWithoutASourceGrabsTheScreenAtTheDestinationsSize)
{
    // Width and height differ, so a swap of the two would show in the recorded rectangle.
    auto* target = zelkor::New<OrvexEngine::RenderTexture>(32, 16, 0, OrvexEngine::RenderTextureFormat(0),
                                                           OrvexEngine::RenderTextureReadWrite::Linear);
    OrvexEngine::Graphics::Blit(nullptr, target);
    // Has to stop the test on failure, because the next lines index the first grab.
    ASSERT_EQ(device.grabs.size(), 1u);
    EXPECT_EQ(device.grabs[0].width, 32);
    EXPECT_EQ(device.grabs[0].height, 16);
}

// Every remaining wrapper reaches its binding by the name it asks for.
TEST_F(GraphicsBindingTest, TheRemainingCallsResolve)
{
    CreateManager<QualitySettings>(kQualitySettings);
    OrvexEngine::QualitySettings::set_masterTextureLimit(1);
    OrvexEngine::QualitySettings::set_anisotropicFiltering(OrvexEngine::AnisotropicFiltering::ForceEnable);
    OrvexEngine::QualitySettings::set_blendWeights(OrvexEngine::BlendWeights::TwoBones);
    // The master texture limit of the script side is stored as textureQuality in the current
    // level.
    EXPECT_EQ(GetQualitySettingsIfExists()->GetCurrentLevel().textureQuality, 1);
    EXPECT_EQ(GetQualitySettingsIfExists()->GetCurrentLevel().blendWeights, 2);
    EXPECT_EQ(OrvexEngine::QualitySettings::get_activeColorSpace(), OrvexEngine::ColorSpace::Gamma);

    OrvexEngine::Texture2D* texture = ScriptTexture();
    texture->set_filterMode(OrvexEngine::FilterMode::Point);
    texture->set_wrapMode(OrvexEngine::TextureWrapMode::Clamp);
    // The cached pointer of the script object leads to the engine texture, where the two enum
    // values must have arrived as plain numbers: Point as 0 and Clamp as 1.
    auto* engine = static_cast<Texture2D*>(ScriptingObjectGetCachedPtr(ToScripting(texture)));
    EXPECT_EQ(engine->GetSettings().m_FilterMode, 0);
    EXPECT_EQ(engine->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(OrvexEngine::Texture2D::get_whiteTexture(), nullptr) << "no built-in textures here";

    // Nothing is compared for this call and the next; they only have to find their bindings and
    // return.
    OrvexEngine::Screen::set_sleepTimeout(-1);
    OrvexEngine::GL::LoadOrtho();

    GameObject* holder = objecttest::NewGameObject("Layer");
    GUILayer* layer = static_cast<GUILayer*>(AddComponentToGameObject(*holder, kClassIDGUILayer));
    ASSERT_NE(layer, nullptr);
    // The script object is made on demand for a component that was created on the engine side,
    // then viewed as its script class.
    auto* script = reinterpret_cast<OrvexEngine::GUILayer*>(ToZelkor(GetOrCreateScriptObjectOf(layer)));
    ASSERT_NE(script, nullptr);
    // The layer has nothing on it to hit, so the result is null and no exception is raised.
    EXPECT_EQ(script->HitTest(OrvexEngine::Vector3(1, 1, 99)), nullptr);
}

TEST_F(GraphicsBindingTest, GizmosDoNothingAndAHitTestNeedsALayer)
{
    // These calls have no expectation of their own: returning without an exception is the whole
    // test.
    OrvexEngine::Gizmos::set_color(OrvexEngine::Color(1, 0, 0, 1));
    OrvexEngine::Gizmos::DrawLine(OrvexEngine::Vector3(0, 0, 0), OrvexEngine::Vector3(1, 1, 1));
    OrvexEngine::Gizmos::DrawWireSphere(OrvexEngine::Vector3(0, 0, 0), 2.0f);
    OrvexEngine::Vector3 point(1, 2, 3);
    // Calls the static binding directly, because it takes the layer as an argument and so allows a
    // null one.
    EXPECT_EQ(
        RaisedBy<System::NullReferenceException>([&] { OrvexEngine::GUILayer::INTERNAL_CALL_HitTest(nullptr, point); }),
        "");
}
} // namespace
