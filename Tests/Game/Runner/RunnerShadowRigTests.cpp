// The runner's light and shadow rig over the stand-in scene: which shadow
// object each shadow quality shows, the blob's place under the runner, the
// region's placements and light, and the missing objects skipped.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerShadowRig.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/RegionRecord.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Quaternion;
using api::Vector3;
using Quenmoor::DeviceSettings;
using Quenmoor::GameSettings;
using Quenmoor::RunnerShadowRig;

// Holds the last values a light received through the fake setters. Intensity and bounce start at
// -1, which no test sets, so a value that was never written cannot pass for one that was.
struct LightState
{
    api::Color colour{0, 0, 0, 0};
    float intensity = -1.0f;
    float bounce = -1.0f;
    int32_t sets = 0;
};

// Keyed by the light itself, with an entry made on the first write. An empty map therefore proves
// that no setter ran on any light.
std::map<api::Light*, LightState> g_Lights;
std::vector<std::string> g_Replacements;

// Only this setter raises sets, so the count is the number of colour writes, whatever happens to
// intensity and bounce.
void SetColour(api::Light* self, api::Color& colour)
{
    g_Lights[self].colour = colour;
    ++g_Lights[self].sets;
}
void SetIntensity(api::Light* self, float value)
{
    g_Lights[self].intensity = value;
}
void SetBounce(api::Light* self, float value)
{
    g_Lights[self].bounce = value;
}
// Writes a null tag as "null", so it can be told from an empty one: a shader with an empty tag
// reads "shader ''".
void SetReplacement(api::Camera*, api::Shader* shader, System::String* tag)
{
    g_Replacements.push_back(std::string(shader ? "shader" : "none") + " '" + (tag ? tag->ToUtf8() : "null") + "'");
}

// The cast drops the function's type, so the compiler cannot notice a fake whose parameters differ
// from those the engine binding passes.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// Reads the object's own switch, so a hidden parent does not count.
bool Shown(api::Component* component)
{
    return fakehierarchy::NodeOf(component->get_gameObject()).activeSelf;
}

// Returns a reference, so a test can also write the scene state, as the starting test does to
// spoil it beforehand.
fakehierarchy::Node& NodeOf(api::Component* component)
{
    return fakehierarchy::NodeOf(component->get_gameObject());
}

class RunnerShadowRigTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        runnerworld::Install();
        // Registration lasts for the whole process and is done once. What the fakes record belongs
        // to a single test and is cleared each time below.
        static bool s_Added = false;
        if (!s_Added)
        {
            s_Added = true;
            Add("OrvexEngine.Light::INTERNAL_set_color", &SetColour);
            Add("OrvexEngine.Light::set_intensity", &SetIntensity);
            Add("OrvexEngine.Light::set_bounceIntensity", &SetBounce);
            Add("OrvexEngine.Camera::SetReplacementShader", &SetReplacement);
        }
        g_Lights.clear();
        g_Replacements.clear();
        rig = fakehierarchy::Make("Rig")->AddComponent<RunnerShadowRig>();
        rig->sunLight = fakehierarchy::Make("Sun")->AddComponent<api::Light>();
        rig->shadowCamera = fakehierarchy::Make("Shadow camera")->AddComponent<api::Camera>();
        rig->blobShadowProjector = fakehierarchy::Make("Blob")->AddComponent<Quenmoor::GameBehaviour>();
        rig->lightAndShadow = fakehierarchy::Make("Light and shadow")->AddComponent<Quenmoor::GameBehaviour>();
    }
    // PlaceForRegion leaves everything where it is until the registry's controller has a runner.
    // This is kept out of SetUp so a test can look at both sides of that condition.
    void ProvideRunner()
    {
        auto* controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        controller->runner = fakehierarchy::Make("Runner")->AddComponent<Quenmoor::GameBehaviour>();
        Quenmoor::GameRegistry::gameController = controller;
    }
    // Every position differs from the others, so a value that lands on the wrong object shows up.
    // The sun's 90 degrees about y turn its forward from +z to +x.
    Quenmoor::RegionRecord* Region()
    {
        auto* region = fakehierarchy::Make("Region")->AddComponent<Quenmoor::RegionRecord>();
        region->SunCameraPosition = Vector3(1, 2, 3);
        region->SunCameraRotation = Vector3(0, 90, 0);
        region->ShadowCameraPosition = Vector3(4, 5, 6);
        region->BlobShadowPosition = Vector3(0.616f, 1.299f, -1.358f);
        region->LightAndShadowPosition = Vector3(7, 8, 9);
        region->LightColor = api::Color(1.0f, 0.9f, 0.8f, 1.0f);
        region->LightIntensity = 0.7f;
        region->BounceIntensity = 0.3f;
        return region;
    }

    RunnerShadowRig* rig = nullptr;
};

TEST_F(RunnerShadowRigTest, EachShadowQualityShowsItsOwnObjectAndAnyOtherNone)
{
    // Quality 1 shows the blob and 2 the light and shadow object. The values 3 and -1 are cast
    // straight into the enum and must show neither, just as 0 does.
    const struct
    {
        int32_t quality;
        bool blob;
        bool realTime;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}, {-1, false, false}};
    for (const auto& c : cases)
    {
        DeviceSettings::GetCurrent()->runnerDetailMode = static_cast<Quenmoor::RunnerDetailMode>(c.quality);
        rig->SetShadowsVisible(true);
        EXPECT_EQ(Shown(rig->blobShadowProjector.Get()), c.blob) << c.quality;
        EXPECT_EQ(Shown(rig->lightAndShadow.Get()), c.realTime) << c.quality;
        // Placing the blob with its show flag set must still respect the quality: at quality 2 the
        // blob stays hidden although it was asked for.
        rig->PlaceBlobShadow(true, Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 1));
        EXPECT_EQ(Shown(rig->blobShadowProjector.Get()), c.blob) << c.quality;
        // Hiding applies whatever the quality is.
        rig->SetShadowsVisible(false);
        EXPECT_FALSE(Shown(rig->blobShadowProjector.Get()) || Shown(rig->lightAndShadow.Get())) << c.quality;
    }
    // The sun follows the lighting switch.
    GameSettings::lightingOn = false;
    // With lighting off, even ShowAll leaves the sun hidden. Once the switch is back on,
    // UpdateSunLight by itself is enough to show it.
    rig->ShowAll();
    EXPECT_FALSE(Shown(rig->sunLight.Get()));
    GameSettings::lightingOn = true;
    rig->UpdateSunLight();
    EXPECT_TRUE(Shown(rig->sunLight.Get()));
}

// However the prefab left them, the objects follow the device's settings
// from the start, before anything in the run asks.
TEST_F(RunnerShadowRigTest, StartingShowsTheObjectsTheDeviceSettingsAskFor)
{
    const struct
    {
        int32_t quality;
        bool lighting;
        bool blob;
        bool realTime;
    } cases[] = {{2, true, false, true}, {1, false, true, false}, {0, true, false, false}};
    for (const auto& c : cases)
    {
        DeviceSettings::GetCurrent()->runnerDetailMode = static_cast<Quenmoor::RunnerDetailMode>(c.quality);
        GameSettings::lightingOn = c.lighting;
        // Each object starts in the opposite of its expected state, so Start has to write all
        // three. If they already matched, a Start that did nothing would pass.
        NodeOf(rig->blobShadowProjector.Get()).activeSelf = !c.blob;
        NodeOf(rig->lightAndShadow.Get()).activeSelf = !c.realTime;
        NodeOf(rig->sunLight.Get()).activeSelf = !c.lighting;
        rig->Start();
        EXPECT_EQ(Shown(rig->blobShadowProjector.Get()), c.blob) << c.quality;
        EXPECT_EQ(Shown(rig->lightAndShadow.Get()), c.realTime) << c.quality;
        EXPECT_EQ(Shown(rig->sunLight.Get()), c.lighting) << c.quality;
    }
    // The switch is static and outlives the test, so it is put back to on after the last case,
    // which already leaves it on but need not if the cases are reordered.
    GameSettings::lightingOn = true;
}

TEST_F(RunnerShadowRigTest, TheBlobSitsJustAboveTheGroundUnderTheRunnerFacingItsWay)
{
    DeviceSettings::GetCurrent()->runnerDetailMode = Quenmoor::RunnerDetailMode::Simple;
    // The offset is local, so it cancels the runner's height above the ground and adds 0.075: a
    // height of 2.5 gives -2.425, and -3 gives 3.075. Even at 40 the blob stays shown.
    for (float height : {0.0f, 2.5f, -3.0f, 40.0f})
    {
        rig->PlaceBlobShadow(true, Vector3(3.0f, 1.0f, 9.0f), Vector3(3.0f, 1.0f + height, 9.0f), Vector3(1, 0, 0));
        const fakehierarchy::Node& blob = NodeOf(rig->blobShadowProjector.Get());
        EXPECT_FLOAT_EQ(blob.localPosition.y, 0.075f - height) << height;
        EXPECT_EQ(blob.localPosition.x, 0.0f);
        EXPECT_EQ(blob.localPosition.z, 0.0f);
        EXPECT_TRUE(blob.activeSelf);
    }
    // The last placement faced +x, so the blob's rotation has to carry +z onto +x, within
    // rounding.
    const Vector3 forward = NodeOf(rig->blobShadowProjector.Get()).localRotation * Vector3(0, 0, 1);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    // A false show flag hides the blob even in a mode that would show it.
    rig->PlaceBlobShadow(false, Vector3(), Vector3(), Vector3(0, 0, 1));
    EXPECT_FALSE(Shown(rig->blobShadowProjector.Get()));
}

TEST_F(RunnerShadowRigTest, ARegionPlacesTheFourObjectsOnlyWithARunnerAndItsLightOnlyOnHighQuality)
{
    Quenmoor::RegionRecord* region = Region();
    // No runner has been provided yet, so the call must move nothing and light nothing.
    rig->PlaceForRegion(region);
    EXPECT_EQ(NodeOf(rig->sunLight.Get()).localPosition, Vector3(0, 0, 0));
    EXPECT_TRUE(g_Lights.empty());

    ProvideRunner();
    // With effect detail off, the four placements still happen but the light is left alone.
    DeviceSettings::GetCurrent()->effectDetail = Quenmoor::DetailSwitch::Off;
    rig->PlaceForRegion(region);
    EXPECT_EQ(NodeOf(rig->sunLight.Get()).localPosition, Vector3(1, 2, 3));
    EXPECT_EQ(NodeOf(rig->shadowCamera.Get()).localPosition, Vector3(4, 5, 6));
    EXPECT_EQ(NodeOf(rig->blobShadowProjector.Get()).localPosition, Vector3(0.616f, 1.299f, -1.358f));
    EXPECT_EQ(NodeOf(rig->lightAndShadow.Get()).localPosition, Vector3(7, 8, 9));
    const Vector3 sunForward = NodeOf(rig->sunLight.Get()).localRotation * Vector3(0, 0, 1);
    EXPECT_NEAR(sunForward.x, 1.0f, 1e-5f);
    EXPECT_TRUE(g_Lights.empty());

    DeviceSettings::GetCurrent()->effectDetail = Quenmoor::DetailSwitch::On;
    rig->PlaceForRegion(region);
    // Looking up a light that was never written would create an entry with -1 for intensity and
    // bounce, and the checks below would fail.
    const LightState& sun = g_Lights[rig->sunLight.Get()];
    EXPECT_EQ(sun.colour, api::Color(1.0f, 0.9f, 0.8f, 1.0f));
    EXPECT_EQ(sun.intensity, 0.7f);
    EXPECT_EQ(sun.bounce, 0.3f);
    // A downloaded intensity that is not a number leaves the light as it is.
    region->LightIntensity = std::numeric_limits<float>::quiet_NaN();
    rig->PlaceForRegion(region);
    // The count is still 1, so the whole light was refused, its colour included, and not just the
    // intensity.
    EXPECT_EQ(g_Lights[rig->sunLight.Get()].sets, 1);
}

TEST_F(RunnerShadowRigTest, AttachingMovesTheObjectsUnderTheParentAndTheCameraTakesItsReplacementShader)
{
    api::GameObject* body = fakehierarchy::Make("Body");
    // The blob is moved away from the origin first, so its zero position after attaching shows a
    // real reset.
    NodeOf(rig->blobShadowProjector.Get()).localPosition = Vector3(5, 5, 5);
    rig->AttachTo(body->get_transform());
    for (api::Component* object :
         std::vector<api::Component*>{rig->lightAndShadow.Get(), rig->blobShadowProjector.Get(), rig->sunLight.Get()})
    {
        EXPECT_EQ(NodeOf(object).parent, body->GetInstanceID());
        EXPECT_EQ(NodeOf(object).localPosition, Vector3(0, 0, 0));
        EXPECT_EQ(NodeOf(object).localRotation, Quaternion::get_identity());
    }
    // The shadow camera is the one object that does not move under the parent.
    EXPECT_NE(NodeOf(rig->shadowCamera.Get()).parent, body->GetInstanceID());

    rig->Start();
    EXPECT_TRUE(g_Replacements.empty()); // no shader set
    // The shader is allocated as a bare runtime object, so its ID and its non-null native pointer
    // are filled in by hand.
    auto* shader = reinterpret_cast<api::Shader*>(zelkor_object_new(zelkor::ClassOf<api::Shader>()));
    shader->m_InstanceID = -8800;
    shader->m_CachedPtr = shader;
    rig->shadowReplacementShader = shader;
    rig->Start();
    // A single line after two starts: the first, without a shader, made no call. The tag passed is
    // empty, not null.
    EXPECT_EQ(g_Replacements, (std::vector<std::string>{"shader ''"}));
}

TEST_F(RunnerShadowRigTest, AMissingObjectIsSkippedByAllButTheDirectSwitches)
{
    rig->sunLight = nullptr;
    rig->shadowCamera = nullptr;
    rig->blobShadowProjector = nullptr;
    rig->lightAndShadow = nullptr;
    // With a runner present, PlaceForRegion gets past its first condition and reaches the missing
    // objects.
    ProvideRunner();
    rig->Start();
    rig->PlaceForRegion(Region());
    rig->AttachTo(fakehierarchy::Make("Body")->get_transform());
    rig->SetLight(api::Color(1, 1, 1, 1), 1.0f, 1.0f);
    rig->ShowAll();
    rig->PlaceBlobShadow(true, Vector3(), Vector3(), Vector3(0, 0, 1));
    EXPECT_TRUE(g_Lights.empty());
    // The two direct switches do not skip a missing object: each raises a null reference.
    EXPECT_THROW(rig->SetBlobShadowActive(true), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(rig->SetLightAndShadowActive(true), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
