/*
 * Runs the velocity, clamp and force modules on a small hand-filled storage and compares the
 * result with values worked out by hand. The modules work on two velocities: velocity persists
 * from step to step and takes the forces, while stepVelocity holds the contribution of the
 * velocity module. Clamping looks at the sum of both. Velocity and force also have a closed form,
 * which computes a particle's displacement directly from its age, and bounds for a given lifetime.
 * Several tests turn the system so that a result in the wrong space lands on another axis or sign.
 */
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/Particles/ParticleModules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Holds particles at rest at the origin with a lifetime of 4 s, at ages of 0, 25, 50 and 75
// percent. A count above 4 would create particles at 100 percent or beyond. Seeds differ between
// particles, so equal random results need a copied seed.
struct MotionFixture
{
    ParticleSystemSettings settings;
    ParticleSystemState state;
    ParticleStorage storage;

    explicit MotionFixture(int count = 4)
    {
        AddParticles(storage, count, count);
        for (int i = 0; i < count; ++i)
        {
            storage.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.agePercent[i] = 25.0f * float(i);
            storage.inverseLifetime[i] = 0.25f;
            storage.randomSeed[i] = 1000u + std::uint32_t(i);
        }
    }
    // Both matrices must be changed together, since modules convert in either direction and a
    // stale inverse would mix two poses.
    void Turn(const Quaternionf& rotation, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        state.localToWorld.SetTRS(position, rotation, Vector3f(1.0f, 1.0f, 1.0f));
        Matrix4x4f::InvertAffine(state.localToWorld, state.worldToLocal);
    }
};

// Makes a curve random between two constants. All keys of each curve get the same value, so age
// has no influence on the result.
void SetConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    for (auto& key : curve.minCurve.m_Curve)
        key.value = low;
    for (auto& key : curve.maxCurve.m_Curve)
        key.value = high;
    curve.scalar = 1.0f;
    // Built last, because the fast form is derived from the keys and the scalar set above.
    curve.isOptimized = curve.BuildOptimizedCurves(1.0f, kMMCTwoConstants);
}

void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Sine and cosine of 45 degrees: a quaternion holds half the angle, so this pair makes a turn of
// 90 degrees.
const float kHalfSqrt2 = 0.70710678f;
} // namespace

TEST(VelocityModule, ConstantsAndSpaces)
{
    MotionFixture f;
    VelocityModule velocity;
    velocity.x.SetScalar(1.0f);
    velocity.y.SetScalar(2.0f);
    velocity.z.SetScalar(3.0f);
    // Index 3 is the end of the updated range and must stay untouched, which the odd value would
    // reveal.
    f.storage.stepVelocity[3] = Vector3f(9.0f, 9.0f, 9.0f);
    velocity.Update(f.settings, f.state, f.storage, 0, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.storage.stepVelocity[i], Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(f.storage.stepVelocity[3], Vector3f(9.0f, 9.0f, 9.0f));
    // An empty range changes nothing.
    velocity.Update(f.settings, f.state, f.storage, 2, 2);
    EXPECT_EQ(f.storage.stepVelocity[2], Vector3f(1.0f, 2.0f, 3.0f));

    // World-space system, local curves, turned 90 degrees about y and moved.
    MotionFixture w;
    w.settings.moveWithTransform = false;
    // The turn takes local x to world -z. The position must have no effect, because a velocity is
    // a direction and not a point.
    w.Turn(Quaternionf(0.0f, kHalfSqrt2, 0.0f, kHalfSqrt2), Vector3f(7.0f, 8.0f, 9.0f));
    velocity.y.SetScalar(0.0f);
    velocity.z.SetScalar(0.0f);
    velocity.Update(w.settings, w.state, w.storage, 0, 1);
    ExpectNear(w.storage.stepVelocity[0], Vector3f(0.0f, 0.0f, -1.0f));
    // Curves in world space on a world-space system: no matrix.
    velocity.inWorldSpace = true;
    velocity.Update(w.settings, w.state, w.storage, 1, 2);
    EXPECT_EQ(w.storage.stepVelocity[1], Vector3f(1.0f, 0.0f, 0.0f));
}

TEST(VelocityModule, RandomModesFollowTheSeed)
{
    VelocityModule velocity;
    for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z})
        SetConstants(*curve, 0.0f, 10.0f);
    // Three random axes on the fast forms, then as two curves without them;
    // then x random with the others plain curves: the upper bound along x.
    for (int variant = 0; variant < 3; ++variant)
    {
        if (variant == 1)
            for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z})
            {
                // The keys stay at 0 and 10 and only the mode and the fast form change, so the
                // general evaluation is what runs.
                curve->minMaxState = kMMCTwoCurves;
                curve->isOptimized = false;
            }
        if (variant == 2)
        {
            SetConstants(velocity.x, 0.0f, 10.0f);
            for (MinMaxCurve* curve : {&velocity.y, &velocity.z})
            {
                curve->minMaxState = kMMCCurve;
                curve->isOptimized = curve->BuildOptimizedCurves(1.0f, kMMCCurve);
            }
        }
        MotionFixture f;
        // Particles 0 and 1 now share a seed but not an age. With flat curves their velocities
        // must match.
        f.storage.randomSeed[1] = f.storage.randomSeed[0];
        velocity.Update(f.settings, f.state, f.storage, 0, 4);
        EXPECT_EQ(f.storage.stepVelocity[0], f.storage.stepVelocity[1]) << variant;
        if (variant == 2)
        {
            for (int i = 0; i < 4; ++i)
                EXPECT_FLOAT_EQ(f.storage.stepVelocity[i].x, 10.0f);
        }
        else
        {
            EXPECT_NE(f.storage.stepVelocity[0], f.storage.stepVelocity[2]) << variant;
            // A value below the upper bound shows that a draw was made and not the bound taken.
            EXPECT_LT(f.storage.stepVelocity[2].x, 10.0f);
        }
    }
}

TEST(VelocityModule, ClosedFormAndBounds)
{
    MotionFixture f(1);
    f.storage.agePercent[0] = 50.0f;
    VelocityModule velocity;
    velocity.x.SetScalar(2.0f);
    velocity.y.SetScalar(0.0f);
    velocity.z.SetScalar(0.0f);
    velocity.UpdateClosedForm(f.settings, f.state, f.storage);
    // Age 50 percent of 4 s is 2 s, and 2 s at speed 2 gives 4. The position is moved, and the
    // current velocity is stored as well.
    ExpectNear(f.storage.position[0], Vector3f(4.0f, 0.0f, 0.0f));
    ExpectNear(f.storage.stepVelocity[0], Vector3f(2.0f, 0.0f, 0.0f));

    // On the fast forms the integrals end at age 100 %; the segmented forms
    // reach 1 % past it for particles that overshoot within their last step.
    velocity.x.SetScalar(1.0f);
    velocity.z.SetScalar(-1.0f);
    MinMaxAABB box;
    velocity.GetClosedFormBounds(box, f.state.localToWorld, 5.0f);
    // The general form ends at 101 percent of the lifetime: 5 * 1.01 = 5.05.
    ExpectNear(box.m_Min, Vector3f(0.0f, 0.0f, -5.05f));
    // Switches the constants to the fast form, after which the same bounds end at exactly 5.
    for (MinMaxCurve* curve : {&velocity.x, &velocity.y, &velocity.z})
        curve->isOptimized = curve->BuildOptimizedCurves(curve->scalar, kMMCScalar);
    velocity.GetClosedFormBounds(box, f.state.localToWorld, 5.0f);
    ExpectNear(box.m_Min, Vector3f(0.0f, 0.0f, -5.0f));
    ExpectNear(box.m_Max, Vector3f(5.0f, 0.0f, 0.0f));
    velocity.inWorldSpace = true;
    f.Turn(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), Vector3f(10.0f, 0.0f, 0.0f));
    velocity.GetClosedFormBounds(box, f.state.localToWorld, 5.0f);
    // The world box spans 0 to 5 along x. Taken into the local space of a system at x = 10, it
    // becomes -10 to -5.
    ExpectNear(box.m_Min, Vector3f(-10.0f, 0.0f, -5.0f));
    ExpectNear(box.m_Max, Vector3f(-5.0f, 0.0f, 0.0f));
}

TEST(ClampVelocityModule, MagnitudeLimit)
{
    ClampVelocityModule clamp;
    clamp.magnitude.SetScalar(2.0f);
    struct Case
    {
        float dampen, dt, expectedSpeed;
    };
    // Dampen is the share of the excess speed removed per 1/30 s. A step of half that length
    // removes 1 - sqrt(0.5), about 0.293, so two such steps equal one full one.
    const float d60 = 1.0f - std::pow(0.5f, 0.5f);
    for (const Case& c :
         {Case{1.0f, 0.01f, 2.0f}, Case{0.5f, 1.0f / 30.0f, 3.5f},
          Case{0.5f, 1.0f / 60.0f, (1.0f - d60) * 5.0f + d60 * 2.0f}, Case{0.7f, 0.0f, 5.0f}, Case{0.0f, 0.1f, 5.0f}})
    {
        MotionFixture f(1);
        f.storage.velocity[0] = Vector3f(3.0f, 4.0f, 0.0f);
        clamp.dampen = c.dampen;
        clamp.Update(f.settings, f.state, f.storage, 0, 1, c.dt);
        ExpectNear(f.storage.velocity[0], Vector3f(0.6f, 0.8f, 0.0f) * c.expectedSpeed, 1e-4f);
    }

    // The total is limited but only the persistent part is written.
    clamp.dampen = 1.0f;
    clamp.magnitude.SetScalar(1.0f);
    MotionFixture f(2);
    // The total of 3 is cut to 1. The step velocity already supplies that 1, so the persistent
    // part drops to 0.
    f.storage.velocity[0] = Vector3f(2.0f, 0.0f, 0.0f);
    f.storage.stepVelocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    // A total this close to zero has no usable direction. The persistent part becomes the negative
    // of the step velocity, and the sum is zero even though it was far below the limit.
    f.storage.velocity[1] = Vector3f(0.000005f, 0.0f, 0.0f);
    f.storage.stepVelocity[1] = Vector3f(0.0f, 0.0f, 0.0000001f);
    clamp.inWorldSpace = true; // no part in magnitude mode
    clamp.Update(f.settings, f.state, f.storage, 0, 2, 0.02f);
    ExpectNear(f.storage.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(f.storage.stepVelocity[0], Vector3f(1.0f, 0.0f, 0.0f));
    ExpectNear(f.storage.velocity[1] + f.storage.stepVelocity[1], Vector3f(0.0f, 0.0f, 0.0f), 1e-9f);
}

TEST(ClampVelocityModule, SeparateAxesAndValidation)
{
    ClampVelocityModule clamp;
    clamp.separateAxis = true;
    MotionFixture f(1);
    f.storage.velocity[0] = Vector3f(-3.0f, 0.5f, 2.0f);
    clamp.Update(f.settings, f.state, f.storage, 0, 1, 0.02f);
    // Each axis is limited by size and keeps its sign, so -3 becomes -1 while 0.5 is under the
    // limit and stays.
    ExpectNear(f.storage.velocity[0], Vector3f(-1.0f, 0.5f, 1.0f));

    // World axes on a local system turned 90 degrees about z: the world x
    // limit of 1 holds local y, the loose world y limit leaves local x.
    MotionFixture t(1);
    t.Turn(Quaternionf(0.0f, 0.0f, kHalfSqrt2, kHalfSqrt2));
    clamp.inWorldSpace = true;
    clamp.y.SetScalar(10.0f);
    // In world axes this velocity is (-3, 3, 0). The limit on x makes it (-1, 3, 0), which is (3,
    // 1, 0) back in local space.
    t.storage.velocity[0] = Vector3f(3.0f, 3.0f, 0.0f);
    clamp.Update(t.settings, t.state, t.storage, 0, 1, 0.02f);
    ExpectNear(t.storage.velocity[0], Vector3f(3.0f, 1.0f, 0.0f), 1e-4f);

    // Validate keeps dampen between 0 and 1 and lifts a negative limit to 0.
    clamp.dampen = 1.5f;
    clamp.x.SetScalar(-2.0f);
    clamp.Validate();
    EXPECT_EQ(clamp.dampen, 1.0f);
    EXPECT_EQ(clamp.x.GetScalar(), 0.0f);
    clamp.dampen = -0.2f;
    clamp.Validate();
    EXPECT_EQ(clamp.dampen, 0.0f);
}

TEST(ForceModule, StepsSpacesAndPerFrameRandoms)
{
    ForceModule force;
    force.x.SetScalar(0.0f);
    force.y.SetScalar(-10.0f);
    force.z.SetScalar(0.0f);
    MotionFixture f;
    f.storage.stepVelocity[0] = Vector3f(5.0f, 5.0f, 5.0f);
    for (int step = 1; step <= 3; ++step)
    {
        force.Update(f.settings, f.state, f.storage, 0, 4, 0.1f);
        // Each step adds -10 * 0.1 = -1 to the persistent velocity, so the steps add up.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(f.storage.velocity[i].y, -1.0f * float(step), 1e-5f);
    }
    // Forces must leave the step velocity alone.
    EXPECT_EQ(f.storage.stepVelocity[0], Vector3f(5.0f, 5.0f, 5.0f));

    // World-space force on a local system turned 180 degrees about x.
    MotionFixture t(1);
    t.Turn(Quaternionf(1.0f, 0.0f, 0.0f, 0.0f));
    force.inWorldSpace = true;
    force.Update(t.settings, t.state, t.storage, 0, 1, 0.1f);
    force.Update(t.settings, t.state, t.storage, 0, 1, 0.1f);
    // World -y is local +y after the turn, so two steps of 1 give +2.
    EXPECT_NEAR(t.storage.velocity[0].y, 2.0f, 1e-5f);

    // Per-frame randoms: a new value every step, the same sequence from two
    // modules built alike; constants still advance the generator.
    ForceModule a, b;
    for (ForceModule* m : {&a, &b})
    {
        m->randomizePerFrame = true;
        SetConstants(m->x, 0.0f, 10.0f);
        m->y.SetScalar(0.0f);
        m->z.SetScalar(0.0f);
    }
    MotionFixture fa(1), fb(1);
    // Lies outside the range of 0 to 10, so the first comparison cannot fail by chance.
    float previous = -1.0f;
    for (int step = 0; step < 4; ++step)
    {
        const float before = fa.storage.velocity[0].x;
        a.Update(fa.settings, fa.state, fa.storage, 0, 1, 1.0f);
        b.Update(fb.settings, fb.state, fb.storage, 0, 1, 1.0f);
        // With a step of one second the gain equals the force drawn.
        const float gained = fa.storage.velocity[0].x - before;
        EXPECT_NE(gained, previous);
        previous = gained;
    }
    EXPECT_EQ(fa.storage.velocity[0], fb.storage.velocity[0]);
    // A force redrawn every frame cannot be integrated from age alone, so the closed form is ruled
    // out until the option is switched off.
    EXPECT_FALSE(a.AllowsClosedForm());
    a.randomizePerFrame = false;
    EXPECT_TRUE(a.AllowsClosedForm());

    ForceModule constant;
    constant.randomizePerFrame = true;
    MotionFixture fc(2);
    const std::uint32_t before = constant.GetRandom().w;
    constant.Update(fc.settings, fc.state, fc.storage, 0, 2, 1.0f);
    EXPECT_EQ(fc.storage.velocity[1], Vector3f(1.0f, 1.0f, 1.0f));
    Rand expected(0);
    // Two particles with three axes each take six draws, even though constant axes do not use
    // them. Skipping the draws would shift the sequence for everything that follows.
    for (int i = 0; i < 6; ++i)
        expected.Get();
    EXPECT_NE(constant.GetRandom().w, before);
    EXPECT_EQ(constant.GetRandom().w, expected.w);
}

TEST(ForceModule, ClosedFormAndBounds)
{
    ForceModule force;
    force.x.SetScalar(2.0f);
    force.y.SetScalar(0.0f);
    force.z.SetScalar(0.0f);
    MotionFixture f(1);
    f.storage.agePercent[0] = 50.0f;
    force.UpdateClosedForm(f.settings, f.state, f.storage);
    // After 2 s at acceleration 2 the distance is 0.5 * 2 * 2 * 2 = 4, and the speed is 2 * 2 = 4.
    ExpectNear(f.storage.position[0], Vector3f(4.0f, 0.0f, 0.0f));
    ExpectNear(f.storage.velocity[0], Vector3f(4.0f, 0.0f, 0.0f));

    force.x.SetScalar(0.0f);
    force.y.SetScalar(-10.0f);
    MinMaxAABB box;
    force.GetClosedFormBounds(box, f.state.localToWorld, 2.0f);
    // The fall over the full 2 s is 0.5 * 10 * 4 = 20. The box also contains the start, so its
    // upper end stays at 0.
    ExpectNear(box.m_Min, Vector3f(0.0f, -20.0f, 0.0f));
    ExpectNear(box.m_Max, Vector3f(0.0f, 0.0f, 0.0f));
}
