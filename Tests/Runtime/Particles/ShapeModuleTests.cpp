/*
 * Checks where the shape module places new particles and which way it sends them. A fixture fills
 * a storage with particles at the origin moving along +z at unit speed and runs Start on them, so
 * what differs afterwards in position and velocity is the module's work. Tests change the shape's
 * fields between emits, and a field set for one shape stays set for the next within the same test.
 * Positions are random, so most checks are limits and relations that hold for each particle, with
 * a few on the spread of the whole set.
 */
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ShapeModule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kCount = 400;

// New particles as the initial module leaves them: at the origin, moving
// along +z at unit speed.
struct ShapeFixture
{
    ParticleSystemSettings settings;
    ParticleSystemState state;
    ParticleStorage storage;
    ShapeModule shape;

    void Emit(int count = kCount, const Matrix4x4f& emitMatrix = IdentityMatrix())
    {
        storage.Clear();
        AddParticles(storage, count, count);
        for (int i = 0; i < count; ++i)
        {
            storage.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.velocity[i] = Vector3f(0.0f, 0.0f, 1.0f);
            storage.color[i] = ColorRGBA32(255, 255, 255, 255);
        }
        shape.Start(settings, state, storage, emitMatrix, 0, 0.0f);
    }
};
} // namespace

TEST(ShapeModule, SpheresAndHemispheres)
{
    ShapeFixture f;
    f.shape.radius = 2.0f;
    for (int type :
         {ShapeModule::kSphere, ShapeModule::kSphereShell, ShapeModule::kHemisphere, ShapeModule::kHemisphereShell})
    {
        f.shape.type = type;
        f.Emit();
        const bool shell = type == ShapeModule::kSphereShell || type == ShapeModule::kHemisphereShell;
        const bool half = type == ShapeModule::kHemisphere || type == ShapeModule::kHemisphereShell;
        float farthest = 0.0f;
        for (int i = 0; i < kCount; ++i)
        {
            const Vector3f& p = f.storage.position[i];
            const float distance = Magnitude(p);
            farthest = std::max(farthest, distance);
            if (shell)
            {
                EXPECT_NEAR(distance, 2.0f, 1e-5f) << type;
            }
            EXPECT_LE(distance, 2.0f + 1e-5f) << type;
            if (half)
            {
                EXPECT_GE(p.z, 0.0f) << type;
            }
            // Outward, at the particle's speed.
            EXPECT_NEAR(Magnitude(f.storage.velocity[i]), 1.0f, 1e-5f);
            // p / distance is the unit offset, so a dot product of 1 with a unit velocity means
            // the two are parallel.
            EXPECT_NEAR(Dot(f.storage.velocity[i], p / distance), 1.0f, 1e-4f) << type;
        }
        EXPECT_GT(farthest, 1.8f);
    }

    // A random direction no longer points away from the centre.
    f.shape.type = ShapeModule::kSphere;
    f.shape.randomDirection = true;
    f.Emit();
    // Directions independent of the offset point inward about half the time, near 200 of 400; the
    // limit of 100 leaves room for chance.
    int inward = 0;
    for (int i = 0; i < kCount; ++i)
        inward += Dot(f.storage.velocity[i], f.storage.position[i]) < 0.0f;
    EXPECT_GT(inward, kCount / 4);
}

TEST(ShapeModule, ConesBoxCircleAndLine)
{
    ShapeFixture f;
    f.shape.type = ShapeModule::kCone;
    // Without an opening angle the cone is a straight beam from a disc at z = 0. The radius is
    // left at its default, which the limit of 1 reflects.
    f.shape.angle = 0.0f;
    f.Emit();
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_EQ(f.storage.position[i].z, 0.0f);
        EXPECT_LE(Magnitude(f.storage.position[i]), 1.0f + 1e-5f);
        EXPECT_NEAR(f.storage.velocity[i].z, 1.0f, 1e-6f);
    }

    // Angle 90: rim particles leave sideways, outward.
    f.shape.type = ShapeModule::kConeShell;
    f.shape.angle = 90.0f;
    f.Emit();
    for (int i = 0; i < kCount; ++i)
    {
        EXPECT_NEAR(Magnitude(f.storage.position[i]), 1.0f, 1e-5f);
        EXPECT_NEAR(f.storage.velocity[i].z, 0.0f, 1e-5f);
        EXPECT_NEAR(Dot(f.storage.velocity[i], f.storage.position[i]), 1.0f, 1e-4f);
    }

    f.shape.type = ShapeModule::kBox;
    // boxX is the full width, so 2 gives x from -1 to 1; the zero extents keep y and z at exactly
    // 0.
    f.shape.boxX = 2.0f;
    f.shape.boxY = f.shape.boxZ = 0.0f;
    f.Emit();
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f& p = f.storage.position[i];
        EXPECT_TRUE(p.x >= -1.0f && p.x <= 1.0f && p.y == 0.0f && p.z == 0.0f);
        EXPECT_EQ(f.storage.velocity[i], Vector3f(0.0f, 0.0f, 1.0f));
        lowest = std::min(lowest, p.x), highest = std::max(highest, p.x);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);

    f.shape.type = ShapeModule::kCircle;
    f.shape.arc = 90.0f;
    f.Emit();
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f& p = f.storage.position[i];
        // The first quarter turn runs from +x to +y. The small negative margin allows for rounding
        // of the cosine near 90 degrees.
        EXPECT_TRUE(p.x >= -1e-6f && p.y >= -1e-6f && p.z == 0.0f) << p.x << " " << p.y;
    }

    f.shape.type = ShapeModule::kSingleSidedEdge;
    f.shape.radius = 3.0f;
    f.Emit();
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f& p = f.storage.position[i];
        EXPECT_TRUE(p.x >= -3.0f && p.x <= 3.0f && p.y == 0.0f && p.z == 0.0f);
        EXPECT_EQ(f.storage.velocity[i], Vector3f(0.0f, 1.0f, 0.0f));
    }
}

TEST(ShapeModule, EmitterScaleAndMatrix)
{
    ShapeFixture f;
    f.shape.type = ShapeModule::kSphereShell;
    f.state.emitterScale = Vector3f(2.0f, 1.0f, 1.0f);
    f.Emit();
    float widest = 0.0f;
    for (int i = 0; i < kCount; ++i)
    {
        const Vector3f& p = f.storage.position[i];
        widest = std::max(widest, std::fabs(p.x));
        EXPECT_LE(std::fabs(p.y), 1.0f + 1e-5f);
        // The direction is the unscaled one, of unit length.
        EXPECT_NEAR(Magnitude(f.storage.velocity[i]), 1.0f, 1e-5f);
        // For direction (0.6, 0.8, 0) the offset is (1.2, 0.8, 0) and the velocity stays (0.6,
        // 0.8, 0), hence the factor 2 on x.
        EXPECT_NEAR(f.storage.velocity[i].x * 2.0f, p.x, 1e-4f);
    }
    EXPECT_GT(widest, 1.8f);

    // The emit matrix turns offsets and directions but its translation stays
    // with the particle's origin.
    f.state.emitterScale = Vector3f(1.0f, 1.0f, 1.0f);
    f.shape.type = ShapeModule::kSingleSidedEdge;
    Matrix4x4f m;
    // A quarter turn about z: offsets along x end up along y, so x stays 0, and the edge's +y
    // direction becomes -x. Had the translation been added, x would be 5.
    m.SetTRS(Vector3f(5.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.70710678f, 0.70710678f), Vector3f(1, 1, 1));
    f.Emit(10, m);
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_NEAR(f.storage.position[i].x, 0.0f, 1e-5f);
        EXPECT_NEAR(f.storage.velocity[i].x, -1.0f, 1e-5f);
    }
}

TEST(ShapeModule, RotationAxesFollowTheDirection)
{
    ShapeFixture f;
    f.storage.EnsureRotationAxes();
    // This shape sends particles along +y, and +z cross +y is (-1, 0, 0). For a particle moving
    // along +z that product is zero, which is why the box case below needs a fallback.
    f.shape.type = ShapeModule::kSingleSidedEdge;
    f.Emit(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.storage.rotationAxis[i], Vector3f(-1.0f, 0.0f, 0.0f));
    // Along +z: the offset decides; at the origin too, (0, 1, 0).
    f.shape.type = ShapeModule::kBox;
    f.shape.boxX = f.shape.boxY = f.shape.boxZ = 0.0f;
    f.Emit(4);
    EXPECT_EQ(f.storage.rotationAxis[0], Vector3f(0.0f, 1.0f, 0.0f));
}

TEST(ShapeModule, ValidationAndSeeds)
{
    ShapeModule shape;
    shape.radius = 0.0f;
    shape.angle = 120.0f;
    shape.arc = -5.0f;
    // Above the last type, so it is brought down to 12, the same upper end the bounds test loops
    // to.
    shape.type = 40;
    shape.placementMode = -1;
    shape.boxX = -1.0f;
    shape.Validate();
    EXPECT_EQ(shape.radius, 0.01f);
    EXPECT_EQ(shape.angle, 90.0f);
    EXPECT_EQ(shape.arc, 0.0f);
    EXPECT_EQ(shape.type, 12);
    EXPECT_EQ(shape.placementMode, 0);
    EXPECT_EQ(shape.boxX, 0.0f);

    // Two modules of one seed place alike.
    ShapeFixture a, b;
    a.settings.randomSeed = b.settings.randomSeed = 99;
    a.shape.ResetSeed(a.settings);
    b.shape.ResetSeed(b.settings);
    a.shape.type = b.shape.type = ShapeModule::kSphere;
    a.Emit(20);
    b.Emit(20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(a.storage.position[i], b.storage.position[i]);
}

TEST(ShapeModule, ClosedFormBoundsHoldEveryStart)
{
    // Offset region plus speed range times direction range, per axis.
    for (int type = 0; type <= 12; ++type)
    {
        if (type == ShapeModule::kMesh)
            continue;
        ShapeFixture f;
        f.shape.type = type;
        f.shape.radius = 1.5f;
        f.shape.angle = 30.0f;
        f.shape.length = 2.0f;
        f.shape.boxX = 1.0f, f.shape.boxY = 2.0f, f.shape.boxZ = 3.0f;
        f.state.emitterScale = Vector3f(2.0f, 1.0f, 0.5f);
        f.Emit();
        MinMaxAABB box;
        box.Init();
        // Start leaves unit velocities here, so velocity times speed is the travel in one second.
        // Checking the two end speeds is enough: positions for speeds between them lie on the
        // straight line joining two points inside the box.
        const float minSpeed = 1.0f, maxSpeed = 3.0f;
        f.shape.GetClosedFormBounds(box, f.state.emitterScale, minSpeed, maxSpeed);
        for (int i = 0; i < kCount; ++i)
            for (float speed : {minSpeed, maxSpeed})
            {
                const Vector3f end = f.storage.position[i] + f.storage.velocity[i] * speed;
                for (int a = 0; a < 3; ++a)
                {
                    EXPECT_GE((&end.x)[a], (&box.m_Min.x)[a] - 1e-4f) << type << " axis " << a;
                    EXPECT_LE((&end.x)[a], (&box.m_Max.x)[a] + 1e-4f) << type << " axis " << a;
                }
            }
    }
}
