// The collider visualiser's placement and tint, and the region's lighting
// preset as the game settings receive it.
#include "Game/Settings/Quality/ShaderKeywordController.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/ColliderVisualiser.h"
#include "Game/Track/RegionLightMode.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <map>

namespace
{

using OrvexEngine::BoxCollider;
using OrvexEngine::Color;
using OrvexEngine::Material;
using OrvexEngine::Renderer;
using OrvexEngine::Vector3;
using Quenmoor::ColliderVisualiser;
using Quenmoor::RegionLightMode;
using Quenmoor::ShaderKeywordController;

struct Box
{
    Vector3 center{0.0f, 0.0f, 0.0f};
    Vector3 size{1.0f, 1.0f, 1.0f};
};

// What the two getters below answer for each collider. They look it up with operator[], so a
// collider no test has entered reads as a unit box at the origin and gains an entry by being
// asked.
std::map<BoxCollider*, Box> g_Boxes;

void GetCenter(BoxCollider* self, Vector3& value)
{
    value = g_Boxes[self].center;
}

void GetSize(BoxCollider* self, Vector3& value)
{
    value = g_Boxes[self].size;
}

// The cast drops the function's type, so nothing checks its parameters against the engine call of
// that name; they have to agree by hand.
template <class F> void Add(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

class SmallTrackBehavioursTest : public trackworld::TrackTest
{
protected:
    void SetUp() override
    {
        trackworld::TrackTest::SetUp();
        // The renderer's material and the material's colour go through the
        // runner tests' fakes: an engine call binds once per program.
        runnerworld::Install();
        // SetUp runs for every test but the flag lives as long as the program, so the two getters
        // are bound the first time only.
        static bool s_Added = false;
        if (!s_Added)
        {
            s_Added = true;
            Add("OrvexEngine.BoxCollider::INTERNAL_get_center", &GetCenter);
            Add("OrvexEngine.BoxCollider::INTERNAL_get_size", &GetSize);
        }
        // The keys are raw pointers, so entries left from an earlier test could answer for a new
        // collider at the same address.
        g_Boxes.clear();
    }
};

TEST_F(SmallTrackBehavioursTest, ShowPlacesTheBoxAtTheCollidersCentreAtHalfItsSizeInTranslucentRed)
{
    auto* obstacle = fakehierarchy::Make("Obstacle")->AddComponent<BoxCollider>();
    g_Boxes[obstacle] = Box{Vector3(0, 1, 0), Vector3(2, 4, 6)};
    OrvexEngine::GameObject* holder = fakehierarchy::Make("Visualiser");
    auto* renderer = holder->AddComponent<Renderer>();
    auto* visualiser = holder->AddComponent<ColliderVisualiser>();
    Material* material = trackworld::MakeMaterial({});
    visualiser->Material = material;
    // The holder is turned beforehand, so the identity rotation expected below has to be set by
    // Show.
    fakehierarchy::NodeOf(holder).localRotation = OrvexEngine::Quaternion(0.5f, 0.5f, 0.5f, 0.5f);

    visualiser->Show(obstacle);
    EXPECT_EQ(visualiser->Target.Get(), obstacle);
    const fakehierarchy::Node& node = fakehierarchy::NodeOf(holder);
    EXPECT_EQ(node.localPosition, Vector3(0, 1, 0));
    // Half of the collider's size on each axis: (2, 4, 6) gives (1, 2, 3).
    EXPECT_EQ(node.localScale, Vector3(1, 2, 3));
    EXPECT_EQ(node.localRotation.x, 0.0f);
    EXPECT_EQ(node.localRotation.y, 0.0f);
    EXPECT_EQ(node.localRotation.z, 0.0f);
    EXPECT_EQ(node.localRotation.w, 1.0f);
    EXPECT_EQ(runnerworld::SharedMaterialOf(renderer), material);
    // The list holds every colour set on the material, so its size of one also shows that Show
    // tints it once. The alpha of 0.1875 is 3/16, which a float holds exactly, so plain equality
    // works.
    const std::vector<Color> tints = runnerworld::ColoursSetOn(material);
    ASSERT_EQ(tints.size(), 1u);
    const Color tint = tints.back();
    EXPECT_EQ(tint.r, 1.0f);
    EXPECT_EQ(tint.g, 0.0f);
    EXPECT_EQ(tint.b, 0.0f);
    EXPECT_EQ(tint.a, 0.1875f);
}

TEST_F(SmallTrackBehavioursTest, OnlyPresetOneSwitchesTheGameLightingAndResetReturnsToZero)
{
    struct Case
    {
        int32_t mode;
        int32_t lightMode;
    };
    auto* preset = fakehierarchy::Make("Region")->AddComponent<RegionLightMode>();
    // Preset 1 gives light mode 5, and the others give 0. Preset 5 is among them to show that the
    // number is not simply passed through.
    for (const Case& c : {Case{1, 5}, Case{2, 0}, Case{0, 0}, Case{-1, 0}, Case{5, 0}})
    {
        // No preset gives -7, so a 0 read afterwards was written by Apply and is not left from the
        // round before.
        ShaderKeywordController::mode = -7;
        preset->Mode = c.mode;
        preset->Apply();
        EXPECT_EQ(ShaderKeywordController::GetMode(), c.lightMode) << c.mode;
        // The current mode keeps the preset's number as it was set, even one such as -1 that
        // selects no lighting of its own.
        EXPECT_EQ(RegionLightMode::GetCurrentMode(), c.mode);
        EXPECT_EQ(RegionLightMode::ToLightMode(c.mode), c.lightMode);
    }
    // Applying preset 1 first leaves both modes other than zero, so the zeros below come from
    // Reset.
    preset->Mode = 1;
    preset->Apply();
    preset->Reset();
    EXPECT_EQ(RegionLightMode::GetCurrentMode(), 0);
    EXPECT_EQ(ShaderKeywordController::GetMode(), 0);
}

} // namespace
