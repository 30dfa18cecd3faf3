/*
 * Checks how the 2D physics settings are stored, repaired after reading, reset, and passed on to
 * the Box2D world and its tuning. Tests of stored data write the fixture's settings to bytes and
 * read them into a second object, whose consistency check then brings the values into range. Tests
 * of pushing change the fields directly and call WakeAfterLoad, after which the world or the
 * tuning is read back. The fields are plain data, so a change to one does not reach the world
 * until such a call.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <cmath>
#include <limits>

using namespace physics2dtest;

namespace
{
// Writes the settings, lets the caller change the bytes' source object, and
// reads them into a fresh settings object that then runs its checks.
Physics2DSettings* RoundTrip(Physics2DSettings& source)
{
    Bytes bytes = WriteWith([&](StreamWriteTransfer& transfer) { source.VirtualTransfer(transfer); });
    Physics2DSettings* loaded = NewObject<Physics2DSettings>();
    // The order matters: defaults come first, then the stored values over them, then the check
    // that corrects what was read. A read result of size_t(-1) counts as failure.
    loaded->Reset();
    EXPECT_NE(
        ReadWith<StreamReadTransfer>(bytes, [&](StreamReadTransfer& transfer) { loaded->VirtualTransfer(transfer); }),
        size_t(-1));
    loaded->CheckConsistency();
    return loaded;
}
} // namespace

TEST_F(Physics2DTest, LayerMatrixIsReadAsStoredAndNotMirrored)
{
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(3, 5));
    // Each word is the row of one layer and each bit the other layer, with a clear bit meaning
    // ignore. Clearing bit 5 in row 3 affects the pair (3, 5) but not (5, 3), which is looked up
    // in row 5.
    settings->m_LayerCollisionMatrix[3] &= ~(1u << 5);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(3, 5));
    EXPECT_FALSE(settings->GetIgnoreLayerCollision(5, 3));
    settings->m_LayerCollisionMatrix[5] &= ~(1u << 3);
    EXPECT_TRUE(settings->GetIgnoreLayerCollision(5, 3));
}

TEST_F(Physics2DTest, OutOfRangeLayersAreReportedAndCollide)
{
    for (const auto& layers : {std::pair{32, 0}, std::pair{0, 32}, std::pair{-1, 4}})
    {
        // A new capture for each pair keeps the expected count at one message per call.
        ConsoleCapture console;
        EXPECT_FALSE(settings->GetIgnoreLayerCollision(layers.first, layers.second));
        EXPECT_EQ(console.CountOf("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), 1u);
    }
}

TEST_F(Physics2DTest, ResetGivesTheDefaults)
{
    settings->m_Gravity = Vector2f(1.0f, 2.0f);
    settings->m_LayerCollisionMatrix.clear();
    settings->Reset();
    EXPECT_EQ(settings->m_Gravity.y, -9.81f);
    EXPECT_EQ(settings->m_VelocityIterations, 8);
    EXPECT_EQ(settings->m_PositionIterations, 3);
    EXPECT_EQ(settings->m_MinPenetrationForPenalty, 0.01f);
    EXPECT_TRUE(settings->m_QueriesHitTriggers);
    EXPECT_FALSE(settings->m_ChangeStopsCallbacks);
    ASSERT_EQ(settings->m_LayerCollisionMatrix.size(), 32u);
    for (uint32_t word : settings->m_LayerCollisionMatrix)
        EXPECT_EQ(word, 0xFFFFFFFFu);
    // Reset also reaches the library: the polygon radius follows the default minimum penetration
    // of 0.01.
    EXPECT_EQ(Box2DAdapter::GetTuning().polygonRadius, 0.01f);
}

TEST_F(Physics2DTest, StoredValuesAreClampedAfterReading)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each value is out of range in its own way: 5 is cut to 1, iteration counts of 0 and -7 rise
    // to 1, NaN ends at the lower limit 0.0001, and 1e30 comes down to 1000000.
    settings->m_MinPenetrationForPenalty = 5.0f;
    settings->m_VelocityIterations = 0;
    settings->m_PositionIterations = -7;
    settings->m_TimeToSleep = nan;
    settings->m_MaxTranslationSpeed = 1e30f;
    settings->m_BaumgarteScale = -1.0f;
    settings->m_Gravity = Vector2f(std::numeric_limits<float>::infinity(), 0.0f);
    Physics2DSettings* loaded = RoundTrip(*settings);
    EXPECT_EQ(loaded->m_MinPenetrationForPenalty, 1.0f);
    EXPECT_EQ(loaded->m_VelocityIterations, 1);
    EXPECT_EQ(loaded->m_PositionIterations, 1);
    EXPECT_EQ(loaded->m_TimeToSleep, 0.0001f);
    EXPECT_EQ(loaded->m_MaxTranslationSpeed, 1000000.0f);
    EXPECT_EQ(loaded->m_BaumgarteScale, 0.0001f);
    // One infinite component discards the whole vector. The stored y was 0, but the default
    // gravity (0, -9.81) comes back.
    EXPECT_EQ(loaded->m_Gravity.x, 0.0f);
    EXPECT_EQ(loaded->m_Gravity.y, -9.81f);
}

TEST_F(Physics2DTest, StoredLayerMatrixOfAnotherLengthIsPaddedOrCut)
{
    for (size_t stored : {size_t(0), size_t(3), size_t(40)})
    {
        SCOPED_TRACE(stored);
        // The new elements have no set value until the loop fills them. With 3 stored, words 0 to
        // 2 keep 0x0000FFFF and 3 to 31 are padded with all bits set; with 40, the last 8 are cut.
        settings->m_LayerCollisionMatrix.resize_uninitialized(stored);
        for (size_t i = 0; i < stored; ++i)
            settings->m_LayerCollisionMatrix[i] = 0x0000FFFFu;
        Physics2DSettings* loaded = RoundTrip(*settings);
        ASSERT_EQ(loaded->m_LayerCollisionMatrix.size(), 32u);
        for (size_t i = 0; i < 32; ++i)
            EXPECT_EQ(loaded->m_LayerCollisionMatrix[i], i < stored ? 0x0000FFFFu : 0xFFFFFFFFu);
        // Tests the pair only for the empty matrix, where padding makes it collide. With 40
        // stored, row 31 is 0x0000FFFF, its bit 31 is clear, and the pair is ignored.
        EXPECT_FALSE(loaded->GetIgnoreLayerCollision(31, 31) && stored == 0);
    }
}

TEST_F(Physics2DTest, LoadingPushesGravityAndTuning)
{
    settings->m_Gravity = Vector2f(0.0f, -3.0f);
    settings->m_MaxRotationSpeed = 180.0f;
    settings->m_MinPenetrationForPenalty = 0.05f;
    settings->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_EQ(World().GetGravity().y, -3.0f);
    // The setting is in degrees and the tuning in radians, so 180 arrives as pi.
    EXPECT_NEAR(Box2DAdapter::GetTuning().maxRotation, 3.14159f, 1e-4f);
    EXPECT_EQ(Box2DAdapter::GetTuning().polygonRadius, 0.05f);
}

TEST_F(Physics2DTest, ZeroGravityLeavesSleepersAsleepOtherGravityWakesThem)
{
    b2Body* sleeper = AddBody(b2_dynamicBody, 0, 0);
    b2Body* floating = AddBody(b2_dynamicBody, 5, 0);
    // Gravity has no pull on this body, so a change of gravity gives no reason to wake it, unlike
    // the other one.
    floating->SetGravityScale(0.0f);
    sleeper->SetAwake(false);
    floating->SetAwake(false);

    settings->m_Gravity = Vector2f(0.0f, 0.0f);
    settings->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_FALSE(sleeper->IsAwake());

    settings->m_Gravity = Vector2f(0.0f, -1.0f);
    settings->WakeAfterLoad(kAwakeMadeInCode);
    EXPECT_TRUE(sleeper->IsAwake());
    EXPECT_FALSE(floating->IsAwake());
}
