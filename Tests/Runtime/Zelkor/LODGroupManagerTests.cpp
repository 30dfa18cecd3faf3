#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Zelkor/LODGroupManager.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{
const float kCrossFade = std::bit_cast<float>(kLODCrossFadeBits);
const float kCrossFadeBothWays = std::bit_cast<float>(kLODCrossFadeBothWaysBits);

// Levels at distance limits 10, 20, 30, ... (perspective, 90 degrees of
// field of view and bias 2: the scale is exactly 1).
LODGroupRecord Group(int levels, float fade = 0.0f)
{
    LODGroupRecord group;
    group.levelCount = levels;
    for (int i = 0; i < levels; ++i)
    {
        group.limits[i] = 10.0f * float(i + 1);
        group.fadeSettings[i] = fade;
    }
    group.cullThreshold = group.limits[levels - 1] * group.limits[levels - 1];
    return group;
}

class LODGroupManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { manager.SetLODBias(2.0f * std::tan(45.0f * (3.14159274f / 180.0f))); }

    // The mask and fade of group `index` for a camera at z on the axis.
    std::pair<unsigned, float> At(int index, float z, int camera = 1, float step = 0.0f)
    {
        LODCameraParameters camera_;
        camera_.position = Vector3f(0, 0, z);
        camera_.fieldOfView = 90.0f;
        time += 0.01;
        const LODSelection selection = manager.ComputeLODForCamera(camera_, camera, step, time);
        return {selection.masks[index], selection.fades[index]};
    }

    LODGroupManager manager;
    double time = 0.0;
};

TEST_F(LODGroupManagerTest, DistanceChoosesTheLevelAndBeyondTheThresholdTheGroupIsCulled)
{
    const int group = manager.AddLODGroup(Group(3));
    EXPECT_EQ(group, 1) << "index 0 is the placeholder";
    struct Case
    {
        float z;
        unsigned mask;
    };
    for (const Case& c : {Case{5, 0x1}, Case{15, 0x2}, Case{25, 0x4}, Case{35, 0x8}})
        EXPECT_EQ(At(group, c.z).first, c.mask) << c.z;

    // Eight levels: the culled bit is bit 8, which a byte could not hold.
    const int eight = manager.AddLODGroup(Group(8));
    EXPECT_EQ(At(eight, 75).first, 0x80u);
    EXPECT_EQ(At(eight, 500).first, 0x100u);
}

TEST_F(LODGroupManagerTest, AForcedMaskWinsAndTheMaximumLevelSkipsFinerLevels)
{
    LODGroupRecord forced = Group(3);
    forced.forcedMask = 3;
    const int group = manager.AddLODGroup(forced);
    const int plain = manager.AddLODGroup(Group(3));
    for (float z : {0.0f, 25.0f, 1000.0f})
        EXPECT_EQ(At(group, z), std::make_pair(3u, 0.0f)) << z;

    manager.SetMaximumLODLevel(1);
    EXPECT_EQ(At(plain, 0).first, 0x2u) << "level 0 is never chosen";
    EXPECT_EQ(At(plain, 15).first, 0x2u);
    // A shift count from quality data: clamped to 0..7.
    manager.SetMaximumLODLevel(40);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 7);
    manager.SetMaximumLODLevel(-3);
    EXPECT_EQ(manager.GetMaximumLODLevel(), 0);
}

TEST_F(LODGroupManagerTest, FadeWidthsAndPositionFading)
{
    const int widths = manager.AddLODGroup(Group(2, 4.0f));
    // 2 from the limit of level 0, within the width of 4: half faded.
    EXPECT_EQ(At(widths, 8), std::make_pair(0x3u, 0.5f));
    EXPECT_EQ(At(widths, 5), std::make_pair(0x1u, 0.0f));

    LODGroupRecord position = Group(2, -0.0f);
    position.startValue = 2.0f;
    const int positional = manager.AddLODGroup(position);
    EXPECT_EQ(At(positional, 6), std::make_pair(0x1u, 0.5f));
    EXPECT_EQ(At(positional, 12.5f), std::make_pair(0x2u, 0.25f));
}

TEST_F(LODGroupManagerTest, CrossFadesAnimateOverTheTransitionTime)
{
    const int group = manager.AddLODGroup(Group(2, kCrossFadeBothWays));
    const float step = 0.125f; // a quarter of the transition per computation
    EXPECT_EQ(At(group, 5, 1, step), std::make_pair(0x1u, 0.0f));
    // Finer to coarser: both shown, the fade falling from 1 to 0.
    EXPECT_EQ(At(group, 15, 1, step), std::make_pair(0x3u, 1.0f));
    EXPECT_EQ(At(group, 15, 1, step), std::make_pair(0x3u, 0.75f));
    At(group, 15, 1, step);
    At(group, 15, 1, step);
    EXPECT_EQ(At(group, 15, 1, step), std::make_pair(0x2u, 0.0f));
    // Past the last level: the last level fades out into the culled bit.
    EXPECT_EQ(At(group, 50, 1, step), std::make_pair(0x6u, 1.0f));
    EXPECT_EQ(At(group, 50, 1, step), std::make_pair(0x6u, 0.75f));

    // The one-way setting cuts from finer to coarser and fades back in.
    const int oneWay = manager.AddLODGroup(Group(2, kCrossFade));
    EXPECT_EQ(At(oneWay, 5, 2, step).first, 0x1u);
    EXPECT_EQ(At(oneWay, 15, 2, step), std::make_pair(0x2u, 0.0f));
    EXPECT_EQ(At(oneWay, 5, 2, step), std::make_pair(0x3u, 0.0f));
    EXPECT_EQ(At(oneWay, 5, 2, step), std::make_pair(0x3u, 0.25f));
    // Without a time step nothing animates.
    EXPECT_EQ(At(oneWay, 15, 3, 0.0f), std::make_pair(0x2u, 0.0f));
}

TEST_F(LODGroupManagerTest, OrthographicCamerasUseTheirSizeAndCullWhenNoLevelMatches)
{
    const int group = manager.AddLODGroup(Group(2));
    manager.SetLODBias(1.0f);
    LODCameraParameters camera;
    camera.orthographic = true;
    camera.position = Vector3f(0, 0, 1000);
    struct Case
    {
        float size;
        unsigned mask;
    };
    double time = 0.0;
    for (const Case& c : {Case{2, 0x1}, Case{7, 0x2}, Case{11, 0x4}})
    {
        camera.orthographicSize = c.size;
        time += 1.0;
        EXPECT_EQ(manager.ComputeLODForCamera(camera, 9, 0.0f, time).masks[group], c.mask) << c.size;
    }
}

TEST_F(LODGroupManagerTest, StatesAreRecomputedAfterAMillisecondAndDroppedWhenIdle)
{
    const int group = manager.AddLODGroup(Group(2));
    LODCameraParameters camera;
    camera.fieldOfView = 90.0f;
    camera.position = Vector3f(0, 0, 5);
    EXPECT_EQ(manager.ComputeLODForCamera(camera, 1, 0.0f, 10.0).masks[group], 0x1u);
    camera.position = Vector3f(0, 0, 15);
    EXPECT_EQ(manager.ComputeLODForCamera(camera, 1, 0.0f, 10.0005).masks[group], 0x1u) << "within 1 ms";
    EXPECT_EQ(manager.ComputeLODForCamera(camera, 1, 0.0f, 10.002).masks[group], 0x2u);
    manager.ComputeLODForCamera(camera, 2, 0.0f, 10.3);
    EXPECT_EQ(manager.GetCameraStateCount(), 2);
    manager.CleanupUnusedCameraStates(10.45);
    EXPECT_EQ(manager.GetCameraStateCount(), 2);
    manager.CleanupUnusedCameraStates(10.6);
    EXPECT_EQ(manager.GetCameraStateCount(), 1) << "idle over 0.5 s";
    manager.RemoveCamera(2);
    EXPECT_EQ(manager.GetCameraStateCount(), 0);

    // A removed group's index is reused, unfaded.
    manager.RemoveLODGroup(group);
    EXPECT_EQ(manager.AddLODGroup(Group(1)), group);
}

TEST(LODRendererFadeTests, FadesByMembershipClampedIntoTheirHalves)
{
    const uint16_t masks[] = {0, 0x3, 0x1, 0x1, 0x3, 0x3};
    const float fades[] = {0, 0.3f, 0.4f, -0.2f, 0.5f, 0.99999f};
    struct Case
    {
        int group;
        uint32_t renderer;
        float fade;
    };
    for (const Case& c : {
             Case{0, 0x1, 0.0f},     // no group
             Case{1, 0x3, 0.0f},     // in every shown level
             Case{1, 0x1, 0.3f},     // the finer level: the fade
             Case{1, 0x2, 0.7f},     // the coarser: 1 - fade
             Case{2, 0x2, -0.4f},    // one level shown: the negated fade
             Case{3, 0x2, 0.0f},     // ... 0 for a negative fade
             Case{4, 0x1, 0.49999f}, // up to 0.5 into 0.0001 .. 0.49999
             Case{5, 0x2, 0.0001f},  // 1 - 0.99999
             Case{5, 0x1, 0.9999f},  // above 0.5 into 0.50001 .. 0.9999
             Case{9, 0x1, 0.0f},     // past the count
         })
        EXPECT_FLOAT_EQ(GetRendererLODFade(c.group, c.renderer, masks, fades, 6), c.fade)
            << c.group << " " << c.renderer;
}

TEST(LODRendererFadeTests, RendererMasksListTheLevelsHoldingTheRenderer)
{
    const std::vector<std::vector<int>> levels = {{10, 11}, {11}, {12}};
    EXPECT_EQ(RendererLODMask(levels, 11), 0x3u);
    EXPECT_EQ(RendererLODMask(levels, 12), 0x4u);
    EXPECT_EQ(RendererLODMask(levels, 99), 0u);
}

TEST(LODGroupManagerInstallTests, TheQualitySettingsAndCullingReachTheProcessManager)
{
    // The test program's runtime start-up made and installed it.
    LODGroupManager* manager = GetLODGroupManagerPtr();
    ASSERT_NE(manager, nullptr);
    EXPECT_STREQ(GetPlayerServiceInstaller(PlayerService::kLODGroups), "orvex_zelkor");
    GetPlayerLODGroups().SetLODBias(0.75f);
    GetPlayerLODGroups().SetMaximumLODLevel(9);
    EXPECT_EQ(manager->GetLODBias(), 0.75f);
    EXPECT_EQ(manager->GetMaximumLODLevel(), 7);
    GetPlayerLODGroups().SetLODBias(1.0f);
    GetPlayerLODGroups().SetMaximumLODLevel(0);
    const CameraLODHooks& hooks = GetCameraLODHooks();
    EXPECT_NE(hooks.computeLOD, nullptr);
    EXPECT_NE(hooks.rendererFade, nullptr);
    EXPECT_NE(hooks.afterCameraCull, nullptr);

    // A camera's state goes with the camera.
    const int group = manager->AddLODGroup(LODGroupRecord());
    LODCameraParameters camera;
    manager->ComputeLODForCamera(camera, 424242, 0.0f, 1.0);
    const int states = manager->GetCameraStateCount();
    hooks.removeCamera(424242);
    EXPECT_EQ(manager->GetCameraStateCount(), states - 1);
    manager->RemoveLODGroup(group);
}
} // namespace
