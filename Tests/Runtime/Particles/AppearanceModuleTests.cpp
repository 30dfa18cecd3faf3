/*
 * Checks the particle modules that change how a particle looks or turns, over its age or by its
 * speed, and at the end the world values and collision messages of particles. The module tests
 * fill a small ParticleStorage, set a curve or gradient, call Update over a range of particles and
 * compare the output with numbers worked out by hand. Sheet, colour and size results go to an
 * array of the caller, while rotation results go into the storage. The collision test needs the
 * object engine and runs in a fixture that starts and stops it.
 */
#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
struct Particles
{
    ParticleStorage storage;
    explicit Particles(int count = 4)
    {
        AddParticles(storage, count, count);
        for (int i = 0; i < count; ++i)
        {
            storage.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.stepVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            storage.rotation[i] = 0.0f;
            storage.size[i] = 1.0f;
            storage.color[i] = ColorRGBA32(200, 100, 50, 255);
            storage.agePercent[i] = 0.0f;
            storage.inverseLifetime[i] = 0.5f;
            storage.randomSeed[i] = 77u + std::uint32_t(i) * 1013u;
        }
    }
};

// The straight curve from (0, 0) to (1, 1) with both tangents 1.
AnimationCurve Straight()
{
    AnimationCurve curve;
    Keyframe a(0.0f, 0.0f), b(1.0f, 1.0f);
    // Slopes of 1 make the cubic between the keys the line y = x, so the curve gives back its own
    // time as the value.
    a.inSlope = a.outSlope = b.inSlope = b.outSlope = 1.0f;
    curve.AddKey(a);
    curve.AddKey(b);
    curve.m_PreInfinity = curve.m_PostInfinity = CurveWrapClamp;
    return curve;
}

// Both curves get the same keys, so a random choice between them changes nothing. The optimized
// form is built from the curves and the scalar and therefore comes last; isOptimized records
// whether that worked.
void MakeCurve(MinMaxCurve& curve, int mode, const AnimationCurve& upper, float scalar = 1.0f)
{
    curve.minMaxState = std::int16_t(mode);
    curve.scalar = scalar;
    curve.maxCurve = upper;
    curve.minCurve = upper;
    curve.isOptimized = curve.BuildOptimizedCurves(scalar, mode);
}
} // namespace

TEST(TextureSheetModule, PositionsThroughTheSheetAndRows)
{
    Particles p(2);
    UVModule uv;
    uv.enabled = true;
    float out[2] = {-1.0f, -1.0f};

    uv.frameOverTime.SetScalar(0.5f);
    uv.Update(p.storage, out, 0, 2);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f);

    MakeCurve(uv.frameOverTime, kMMCCurve, Straight());
    // Age 75% gives 0.75 x 2 = 1.5 cycles, and the whole part is dropped: 0.5.
    uv.cycles = 2.0f;
    p.storage.agePercent[0] = 75.0f;
    p.storage.agePercent[1] = 100.0f;
    uv.Update(p.storage, out, 0, 2);
    EXPECT_NEAR(out[0], 0.5f, 1e-5f);
    EXPECT_NEAR(out[1], 0.0f, 1e-5f); // 1 x 2 wraps to 0

    // Whole rows: halfway through the third of four rows.
    UVModule row;
    row.enabled = true;
    row.animationType = 1;
    row.tilesX = row.tilesY = 4;
    row.randomRow = false;
    // Rows count from 0, so row 2 of 4 at half its width is (2 + 0.5) / 4 = 0.625.
    row.rowIndex = 2;
    row.frameOverTime.SetScalar(0.5f);
    row.Update(p.storage, out, 0, 1);
    EXPECT_FLOAT_EQ(out[0], 0.625f);

    // A random row is the seed's for life: same seed, any age, same row.
    row.randomRow = true;
    // Particles 0 and 1 share a seed but not an age. Times 4, the whole part of a result is its
    // row and the rest the place in the row, which stays 0.5 whichever row was drawn.
    Particles twins(3);
    twins.storage.randomSeed[1] = twins.storage.randomSeed[0];
    twins.storage.agePercent[1] = 60.0f;
    float rows[3];
    row.Update(twins.storage, rows, 0, 3);
    EXPECT_EQ(std::floor(rows[0] * 4.0f), std::floor(rows[1] * 4.0f));
    for (float r : rows)
        EXPECT_NEAR(std::fmod(r * 4.0f, 1.0f), 0.5f, 1e-5f);
}

TEST(TextureSheetModule, ValidationClampsStoredValues)
{
    UVModule uv;
    uv.tilesX = 0;
    uv.tilesY = -2;
    uv.cycles = 0.5f;
    uv.rowIndex = 7;
    uv.animationType = 5;
    uv.frameOverTime.SetScalar(3.0f);
    uv.Validate();
    EXPECT_EQ(uv.tilesX, 1);
    EXPECT_EQ(uv.tilesY, 1);
    EXPECT_EQ(uv.cycles, 1.0f);
    // Depends on the tile count clamped above: with tilesY at 1 the last row is 0, so 7 becomes 0.
    EXPECT_EQ(uv.rowIndex, 0);
    EXPECT_EQ(uv.animationType, 1);
    EXPECT_EQ(uv.frameOverTime.GetScalar(), 1.0f);
}

TEST(TextureSheetModule, StoredTilesGiveAFrameCountThatFitsAnInt)
{
    UVModule uv;
    uv.tilesX = 65536;
    uv.tilesY = 65536;
    uv.Validate();
    // 65536 x 65536 is 2^32, over the int limit of 2147483647. The first count is kept and the
    // second lowered; with tilesX at 65536 the largest tilesY that fits is 32767.
    EXPECT_EQ(uv.tilesX, 65536);
    EXPECT_GE(uv.tilesY, 1);
    EXPECT_LE(std::int64_t(uv.tilesX) * uv.tilesY, std::int64_t(std::numeric_limits<int>::max()));
}

TEST(ColorModule, ModulatesInBytes)
{
    Particles p(2);
    ColorModule module;
    ColorRGBA32 colors[2] = {ColorRGBA32(200, 100, 50, 255), ColorRGBA32(1, 2, 3, 4)};
    module.Update(p.storage, colors, 0, 2);
    EXPECT_EQ(colors[0].r, 200); // default white leaves colours alone
    EXPECT_EQ(colors[1].a, 4);

    // Channels multiply as fractions of 255: 200 x 128 / 255 is about 100.4 and is stored as 100,
    // 100 x 0 is 0, and 50 x 255 / 255 stays 50.
    module.gradient.maxColor = ColorRGBA32(128, 0, 255, 255);
    module.Update(p.storage, colors, 0, 1);
    EXPECT_EQ(colors[0].r, 100);
    EXPECT_EQ(colors[0].g, 0);
    EXPECT_EQ(colors[0].b, 50);

    // Random between two colours: the seed decides, so twins match.
    module.gradient.minMaxState = 2;
    module.gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    module.gradient.maxColor = ColorRGBA32(255, 255, 255, 255);
    p.storage.randomSeed[1] = p.storage.randomSeed[0];
    ColorRGBA32 twins[2] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255)};
    module.Update(p.storage, twins, 0, 2);
    EXPECT_EQ(twins[0].r, twins[1].r);
}

TEST(ColorModule, GradientOverTheAge)
{
    Particles p(3);
    ColorModule module;
    module.gradient.minMaxState = 1;
    Gradient& g = module.gradient.maxGradient;
    // Both keys carry alpha 255, and alpha has its own times and count, so the colour fades from
    // white to black while alpha stays 255. Key times run from 0 to 65535 over the life.
    g.m_Keys[0] = ColorRGBA32(255, 255, 255, 255);
    g.m_Keys[1] = ColorRGBA32(0, 0, 0, 255);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 65535;
    g.m_NumColorKeys = 2;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 65535;
    g.m_NumAlphaKeys = 2;
    p.storage.agePercent[0] = 0.0f;
    p.storage.agePercent[1] = 50.0f;
    p.storage.agePercent[2] = 100.0f;
    ColorRGBA32 colors[3];
    for (ColorRGBA32& c : colors)
        c = ColorRGBA32(255, 255, 255, 255);
    module.Update(p.storage, colors, 0, 3);
    EXPECT_EQ(colors[0].r, 255);
    EXPECT_NEAR(colors[1].r, 128, 2);
    EXPECT_EQ(colors[2].r, 0);
    EXPECT_EQ(colors[2].a, 255);
}

TEST(SizeModule, ScalesDrawnSizesOnly)
{
    Particles p(2);
    SizeModule module;
    float sizes[2] = {1.0f, 3.0f};
    module.curve.SetScalar(2.0f);
    module.Update(p.storage, sizes, 0, 2);
    EXPECT_EQ(sizes[0], 2.0f);
    EXPECT_EQ(sizes[1], 6.0f);
    // The products would be -2 and -6; they stop at 0, and the stored size stays 1 because Update
    // writes to the caller's array.
    module.curve.SetScalar(-1.0f);
    module.Update(p.storage, sizes, 0, 2);
    EXPECT_EQ(sizes[0], 0.0f);
    EXPECT_EQ(p.storage.size[0], 1.0f);

    // Between the curves 1 and 3: a fixed factor per particle.
    SizeModule random;
    random.curve.minMaxState = kMMCTwoCurves;
    for (auto& key : random.curve.minCurve.m_Curve)
        key.value = 1.0f;
    for (auto& key : random.curve.maxCurve.m_Curve)
        key.value = 3.0f;
    random.curve.isOptimized = random.curve.BuildOptimizedCurves(1.0f, kMMCTwoCurves);
    float first[2] = {1.0f, 1.0f}, later[2] = {1.0f, 1.0f};
    random.Update(p.storage, first, 0, 2);
    p.storage.agePercent[0] = p.storage.agePercent[1] = 80.0f;
    random.Update(p.storage, later, 0, 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_GE(first[i], 1.0f);
        EXPECT_LE(first[i], 3.0f);
        EXPECT_NEAR(first[i], later[i], 1e-5f);
    }
}

TEST(RotationModule, SpeedsAndClosedForm)
{
    Particles p(1);
    RotationModule module;
    ParticleSystemSettings settings;
    ParticleSystemState state;
    module.curve.SetScalar(2.0f);
    module.Update(settings, state, p.storage, 0, 1); // no speeds: nothing
    EXPECT_FALSE(p.storage.hasRotationalSpeeds);
    // Speeds are an optional array: without this call the module has nowhere to write and leaves
    // the storage alone.
    p.storage.EnsureRotationalSpeeds();
    module.Update(settings, state, p.storage, 0, 1);
    EXPECT_EQ(p.storage.rotationalSpeed[0], 2.0f);

    // A constant speed of 1 over a 2 s life, at half of it: 1 radian.
    MakeCurve(module.curve, kMMCCurve,
              []
              {
                  AnimationCurve c;
                  c.AddKey(Keyframe(0.0f, 1.0f));
                  c.AddKey(Keyframe(1.0f, 1.0f));
                  return c;
              }());
    ASSERT_TRUE(module.curve.isOptimized);
    EXPECT_TRUE(module.AllowsClosedForm());
    p.storage.agePercent[0] = 50.0f;
    p.storage.rotation[0] = 0.0f;
    // The closed form gets the angle from the age, as the area under the speed curve so far, and
    // writes it to rotation instead of a speed.
    module.UpdateClosedForm(state, p.storage);
    EXPECT_NEAR(p.storage.rotation[0], 1.0f, 1e-5f);

    // Four keys each in mode 3: not optimized, the upper curve times the
    // scalar whatever the random factor.
    AnimationCurve four;
    for (int k = 0; k < 4; ++k)
        four.AddKey(Keyframe(float(k) / 3.0f, 5.0f));
    RotationModule slow;
    slow.curve.minMaxState = kMMCTwoConstants;
    slow.curve.scalar = 1.0f;
    slow.curve.maxCurve = four;
    slow.curve.minCurve = four;
    slow.curve.isOptimized = false;
    Particles many(3);
    many.storage.EnsureRotationalSpeeds();
    slow.Update(settings, state, many.storage, 0, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(many.storage.rotationalSpeed[i], 5.0f, 1e-5f);
}

TEST(BySpeedModules, SpeedMapsThroughTheRange)
{
    struct Case
    {
        float x, y, speed, expected;
    };
    // The straight size curve reads its own time.
    const Case cases[] = {{0, 1, 0.5f, 0.5f}, {0, 1, 3, 1}, {0, 1, 0, 0}, {2, 4, 3, 0.5f}, {2, 4, 1, 0}, {2, 4, 10, 1}};
    // The expected value is (speed - x) / (y - x), held within 0 to 1: in (2, 4) speed 3 gives
    // 0.5, speed 1 gives -0.5 and so 0, speed 10 gives 4 and so 1. With a size of 1 the result is
    // that number.
    for (const Case& c : cases)
    {
        Particles p(1);
        // Persistent 0, step velocity only: the speed still counts.
        p.storage.stepVelocity[0] = Vector3f(0.0f, c.speed, 0.0f);
        SizeBySpeedModule module;
        MakeCurve(module.curve, kMMCCurve, Straight());
        module.range = Vector2f(c.x, c.y);
        float size = 1.0f;
        module.Update(p.storage, &size, 0, 1);
        EXPECT_NEAR(size, c.expected, 1e-5f) << c.x << ".." << c.y << " at " << c.speed;
    }

    // A negative factor draws size 0; rotation by speed without speeds does
    // nothing and with them adds the scalar.
    Particles p(1);
    SizeBySpeedModule negative;
    negative.curve.SetScalar(-2.0f);
    float size = 1.0f;
    negative.Update(p.storage, &size, 0, 1);
    EXPECT_EQ(size, 0.0f);
    RotationBySpeedModule spin;
    spin.curve.SetScalar(3.0f);
    ParticleSystemSettings settings;
    ParticleSystemState state;
    spin.Update(settings, state, p.storage, 0, 1, 0.1f);
    EXPECT_FALSE(p.storage.hasRotationalSpeeds);
    p.storage.EnsureRotationalSpeeds();
    spin.Update(settings, state, p.storage, 0, 1, 0.1f);
    EXPECT_EQ(p.storage.rotationalSpeed[0], 3.0f);

    // Colour by speed at speed 2 in (0, 4): the gradient's middle.
    ColorBySpeedModule color;
    color.gradient.minMaxState = 1;
    Gradient& g = color.gradient.maxGradient;
    g.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    g.m_Keys[1] = ColorRGBA32(255, 255, 255, 255);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 65535;
    g.m_NumColorKeys = 2;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 65535;
    g.m_NumAlphaKeys = 2;
    color.range = Vector2f(0.0f, 4.0f);
    p.storage.stepVelocity[0] = Vector3f(2.0f, 0.0f, 0.0f);
    ColorRGBA32 c(255, 255, 255, 255);
    color.Update(p.storage, &c, 0, 1);
    EXPECT_NEAR(c.r, 128, 2);
}

TEST(BySpeedModules, ValidationKeepsTheRangeOpen)
{
    struct Case
    {
        Vector2f stored, colorAndSize, rotation;
    };
    // Colour and size keep y and lower x to y - 0.001; rotation keeps x and raises y to x + 0.001.
    // So (6, 2) becomes (1.999, 2) or (6, 6.001), and the width is not 0, which mapping a speed
    // through the range needs.
    const Case cases[] = {
        {{5, 5}, {4.999f, 5}, {5, 5.001f}},
        {{6, 2}, {1.999f, 2}, {6, 6.001f}},
    };
    for (const Case& c : cases)
    {
        ColorBySpeedModule color;
        SizeBySpeedModule size;
        RotationBySpeedModule rotation;
        color.range = size.range = rotation.range = c.stored;
        color.Validate();
        size.Validate();
        rotation.Validate();
        EXPECT_NEAR(color.range.x, c.colorAndSize.x, 1e-5f);
        EXPECT_EQ(color.range.y, c.colorAndSize.y);
        EXPECT_NEAR(size.range.x, c.colorAndSize.x, 1e-5f);
        EXPECT_EQ(rotation.range.x, c.rotation.x);
        EXPECT_NEAR(rotation.range.y, c.rotation.y, 1e-5f);
    }
    // The pair is a factor and an offset: 1 / (6 - 2) = 0.25 and -2 x 0.25 = -0.5, so speed 4 maps
    // to 4 x 0.25 - 0.5 = 0.5.
    const std::pair<float, float> unit = RangeToUnit(2.0f, 6.0f);
    EXPECT_FLOAT_EQ(unit.first, 0.25f);
    EXPECT_FLOAT_EQ(unit.second, -0.5f);
}

TEST(ParticleSupport, WorldPositionAndVelocity)
{
    Particles p(1);
    p.storage.position[0] = Vector3f(1.0f, 2.0f, 3.0f);
    p.storage.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);
    p.storage.stepVelocity[0] = Vector3f(0.0f, 1.0f, 0.0f);
    ParticleSystemSettings settings;
    ParticleSystemState state;
    state.localToWorld.SetIdentity();
    // Row 0, column 3 is the x translation. It moves the position from 1 to 11 but must not touch
    // the velocity, which is the stored and the step velocity added up.
    state.localToWorld.Get(0, 3) = 10.0f;
    Vector3f position, velocity;
    GetParticleWorldPositionAndVelocity(p.storage, 0, settings, state, position, velocity);
    EXPECT_EQ(position, Vector3f(11.0f, 2.0f, 3.0f));
    EXPECT_EQ(velocity, Vector3f(1.0f, 1.0f, 0.0f));
    settings.moveWithTransform = false; // world space: as stored
    GetParticleWorldPositionAndVelocity(p.storage, 0, settings, state, position, velocity);
    EXPECT_EQ(position, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(velocity, Vector3f(1.0f, 1.0f, 0.0f));
}

namespace
{
// Records the particle-collision messages its game object receives.
class CollisionProbe : public Component
{
    ORVEX_OBJECT_CLASS(CollisionProbe, Component, 351)
public:
    static std::vector<std::pair<int, int>>& Log()
    {
        static std::vector<std::pair<int, int>> log;
        return log;
    }
    static void InitializeClass()
    {
        GameObject::RegisterMessageHandler(
            kClassID, kOnParticleCollision,
            [](Object* receiver, int, MessageData& data)
            {
                // The handler is registered with kClassIDGameObject as its parameter type, and the
                // cast relies on that: data.data is the other game object. The log gets (receiver,
                // other) as game object IDs.
                auto* other = reinterpret_cast<GameObject*>(data.data);
                Log().push_back(
                    {static_cast<CollisionProbe*>(receiver)->GetGameObject().GetInstanceID(), other->GetInstanceID()});
            },
            kClassIDGameObject);
    }
};

class CollisionMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<CollisionProbe>(&CollisionProbe::InitializeClass));
        objecttest::StartObjectEngine(classes);
        CollisionProbe::Log().clear();
    }
    void TearDown() override { objecttest::StopObjectEngine(); }
};
} // namespace

TEST_F(CollisionMessageTest, OnePairPerReceiverInOrder)
{
    GameObject* system = objecttest::NewGameObject("system");
    objecttest::AddComponent<CollisionProbe>(*system);
    GameObject* a = objecttest::NewGameObject("a");
    CollisionProbe* probeA = objecttest::AddComponent<CollisionProbe>(*a);
    GameObject* b = objecttest::NewGameObject("b");
    CollisionProbe* probeB = objecttest::AddComponent<CollisionProbe>(*b);
    GameObject* gone = objecttest::NewGameObject("gone");
    CollisionProbe* probeGone = objecttest::AddComponent<CollisionProbe>(*gone);
    // Read before the destruction, after which probeGone must not be used; the event then has an
    // ID with no object behind it.
    const int goneID = probeGone->GetInstanceID();
    DestroyObjectHighLevel(gone);

    // Receivers are the hit components; ids chosen so the sort matters.
    const int high = std::max(probeA->GetInstanceID(), probeB->GetInstanceID());
    const int low = std::min(probeA->GetInstanceID(), probeB->GetInstanceID());
    CollisionEventBuffers buffers;
    for (int id : {high, low, goneID, high})
        AddCollisionEvent(buffers, ParticleCollisionEvent{{}, {}, {}, id, id});
    // Four events fill the list exactly, with no spare room. They are collected in events[0]
    // before the swap and sent after it, so sort, swap and send have to keep this order.
    EXPECT_EQ(buffers.events[0].capacity(), 4u);
    SortCollisionEvents(buffers);
    buffers.SwapBuffers();
    SendCollisionMessages(buffers, *system);

    // Events name components while the log has game objects, so the IDs are mapped back. Which
    // probe has the lower ID is not assumed.
    const int lowGO = (low == probeA->GetInstanceID() ? a : b)->GetInstanceID();
    const int highGO = (high == probeA->GetInstanceID() ? a : b)->GetInstanceID();
    // The high receiver was hit twice and is told once, the destroyed one not at all: two
    // receivers with two messages each make four. In each exchange the system hears first, then
    // the object it hit, and the lower component ID goes first.
    const std::vector<std::pair<int, int>> expected = {{system->GetInstanceID(), lowGO},
                                                       {lowGO, system->GetInstanceID()},
                                                       {system->GetInstanceID(), highGO},
                                                       {highGO, system->GetInstanceID()}};
    EXPECT_EQ(CollisionProbe::Log(), expected);
}
