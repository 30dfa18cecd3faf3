/*
 * Checks the native functions behind layer masks, quaternions, bounds and half-float conversion,
 * mostly at the edges of their input ranges. The layer tests need a running bridge and a tag
 * manager, which their fixture installs; the others call plain functions with no set-up. Where an
 * input is refused, the tests check both the value returned and whether a message reaches the
 * console.
 */
#include "BridgeTestSupport.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Zelkor/MathBindings.h"
#include "ScriptingAPI/Math/LayerMask.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using OrvexEngine::LayerMask;

class LayerMaskTest : public bridgetest::BridgeTest
{
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Layer names are kept in the tag manager, so it must be in place before a test registers
        // or looks up a layer.
        SetGameManager(kTagManager, CreateGameManager(TagManager::kClassID));
        ASSERT_NE(GetTagManager(), nullptr);
    }
};

TEST_F(LayerMaskTest, NamesAndNumbersGoThroughTheTagManager)
{
    GetTagManager()->RegisterLayer(9, "Coins");
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("Coins")), 9);
    EXPECT_EQ(LayerMask::NameToLayer(System::String::New("No such layer")), -1);
    EXPECT_EQ(LayerMask::NameToLayer(nullptr), -1);
    EXPECT_EQ(LayerMask::LayerToName(9)->ToUtf8(), "Coins");
    EXPECT_EQ(LayerMask::LayerToName(0)->ToUtf8(), "Default");

    int32_t mask = LayerMask::GetMask(System::Array<System::String*>::New(
        {System::String::New("Default"), System::String::New("Nope"), System::String::New("Coins")}));
    // Unknown names are skipped without spoiling the mask: Default is layer 0 and Coins is layer
    // 9, giving 1 + 512 = 513.
    EXPECT_EQ(mask, (1 << 0) | (1 << 9));
    EXPECT_THROW(LayerMask::GetMask(nullptr), zelkor::Thrown<System::NullReferenceException>);
    LayerMask fromInt = 12;
    EXPECT_EQ(static_cast<int32_t>(fromInt), 12);
}

TEST_F(LayerMaskTest, ALayerOutOfBoundsIsLoggedAndGivesEmpty)
{
    // The values just outside the layer range of 0 to 31.
    for (int32_t layer : {32, -1})
    {
        ConsoleCapture console;
        EXPECT_EQ(LayerMask::LayerToName(layer)->ToUtf8(), "") << layer;
        EXPECT_NE(console.Text().find("Layer index out of bounds"), std::string::npos) << layer;
    }
}

TEST(QuaternionBindings, DegenerateInputsGiveIdentity)
{
    const Quaternionf identity = Quaternionf::identity;
    {
        ConsoleCapture console;
        EXPECT_EQ(Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(Vector3f(0, 0, 0), Vector3f(0, 1, 0)), identity);
        EXPECT_NE(console.Text().find("Look rotation viewing vector is zero"), std::string::npos);
    }
    ConsoleCapture console;
    // Parallel to up: the turn from +z onto forward, nothing logged.
    Quaternionf down = Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(Vector3f(0, -2, 0), Vector3f(0, 1, 0));
    // A quarter turn has a half angle of 45 degrees, so x and w are both sqrt(0.5) in size. The
    // signs are dropped because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::fabs(down.x), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(std::fabs(down.w), std::sqrt(0.5f), 1e-6f);
    EXPECT_EQ(console.Text(), "");

    EXPECT_EQ(Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(90, Vector3f(1e-6f, 0, 0)), identity); // not above 1e-6
    // Just long enough to count as an axis. It is normalised first, so 180 degrees about x gives x
    // = sin(90 degrees) = 1.
    Quaternionf small = Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(180, Vector3f(2e-6f, 0, 0));
    EXPECT_NEAR(small.x, 1.0f, 1e-6f);
    const Quaternionf zero(0, 0, 0, 0);
    EXPECT_TRUE(std::isnan(Quaternion_CUSTOM_INTERNAL_CALL_Lerp(zero, zero, 0.5f).w)); // no guard for length 0
}

TEST(BoundsBindings, RaySlabTestWithAxisParallelRays)
{
    // Centre and extent, so the box runs from -1 to 1 on each axis.
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    struct Case
    {
        Ray ray;
        bool hit;
        // Counted in multiples of the direction vector: from (3, 3, 3) along (-1, -1, -1) the box
        // is met at (1, 1, 1) after 2, not after the straight-line length of about 3.46.
        float distance;
    } cases[] = {
        {Ray(Vector3f(-5, 0.5f, 0), Vector3f(1, 0, 0)), true, 4.0f}, // inside the y and z slabs
        {Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0.0f},   // parallel outside
        {Ray(Vector3f(0, 0, 3), Vector3f(0, 0, -1)), true, 2.0f},
        {Ray(Vector3f(3, 3, 3), Vector3f(-1, -1, -1)), true, 2.0f},
    };
    for (const Case& c : cases)
    {
        // A value that no case expects; a miss must leave it untouched.
        float distance = -99;
        EXPECT_EQ(Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(c.ray, box, distance), c.hit);
        EXPECT_FLOAT_EQ(distance, c.hit ? c.distance : -99.0f);
    }
}

TEST(FloatToHalfByTables, TruncatesThroughTheTables)
{
    struct Case
    {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {-0.0f, 0x8000},
        {1.0f + 3.0f / 4096.0f, 0x3C00}, // three quarters of a step: truncated, not rounded
        {65504.0f, 0x7BFF},
        {1e6f, 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {std::ldexp(1.0f, -24), 0x0001}, // smallest subnormal
        {std::ldexp(1.0f, -26), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalfByTables(c.value), c.half) << c.value;
    // The low ten bits must not be zero, or the NaN would turn into infinity.
    EXPECT_GT(FloatToHalfByTables(std::numeric_limits<float>::quiet_NaN()) & 0x03FF, 0);
}

} // namespace
