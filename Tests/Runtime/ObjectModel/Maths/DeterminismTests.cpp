// The same results on every machine: a fixed workload over the maths, the
// curves and gradients, a long transform chain and the random seeding, folded
// into one CRC-32 of the result bits and compared with a constant. A change of
// compiler, flags or code that changes any result bit fails here; when such a
// change is intended, the constant moves with it in the same commit.
#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Maths/VectorUtility.h"
#include "Runtime/ObjectModel/Objects/Modules/GlobalRandom.h"
#include "Tests/Runtime/ObjectModel/Maths/MathsKernelWorkload.h"
#include "Tests/Runtime/ObjectModel/Transforms/TransformTestSupport.h"

using namespace transformtest;

namespace
{
constexpr std::uint32_t kEngineWorkloadCRC = 0xDB094E25u;

template <class T> void Fold(std::uint32_t& crc, const T& value)
{
    crc = CRC32Update(crc, &value, int(sizeof(value)));
}

float Sample(std::uint32_t& state)
{
    state = state * 22695477u + 1u;
    return float(state >> 9) / float(1 << 23) * 4.0f - 2.0f;
}

class DeterminismTest : public TransformTest
{
};
} // namespace

TEST(Determinism, MathsKernelsGiveThePinnedBits)
{
    EXPECT_EQ(MathsKernelWorkloadCRC(), kMathsKernelWorkloadCRC);
}

TEST_F(DeterminismTest, EngineWorkloadGivesThePinnedBits)
{
    std::uint32_t crc = CRC32Begin();
    std::uint32_t state = 7u;

    for (int i = 0; i < 500; ++i)
    {
        const Quaternionf a = EulerToQuaternion(Vector3f(Sample(state), Sample(state), Sample(state)));
        const Quaternionf b = EulerToQuaternion(Vector3f(Sample(state), Sample(state), Sample(state)));
        Fold(crc, QuaternionSlerp(a, b, float(i) / 500.0f));
        Fold(crc, Vector3Slerp(Vector3f(Sample(state), 1, 0), Vector3f(0, Sample(state), 1), 0.3f));
        Vector3f euler;
        Fold(crc, QuaternionToEuler(a, euler));
        Fold(crc, euler);
    }

    AnimationCurve curve;
    for (int k = 0; k < 12; ++k)
    {
        Keyframe key(float(k) * 0.25f, Sample(state));
        key.inSlope = Sample(state);
        key.outSlope = Sample(state);
        curve.AddKey(key);
    }
    curve.m_PreInfinity = CurveWrapRepeat;
    curve.m_PostInfinity = CurveWrapPingPong;
    curve.InvalidateCache();
    Gradient gradient;
    for (int i = 0; i < 400; ++i)
    {
        const float time = float(i) * 0.01f - 0.5f;
        Fold(crc, curve.Evaluate(time));
        Fold(crc, gradient.Evaluate(float(i) / 400.0f));
    }

    // Parents first: every node turns, moves and scales its subtree.
    Transform* parent = nullptr;
    Transform* leaf = nullptr;
    for (int i = 0; i < 10000; ++i)
    {
        Transform& node = Node("link", parent);
        node.SetLocalPosition(Vector3f(0.01f * Sample(state), 0.5f, 0.01f));
        node.SetLocalRotation(EulerToQuaternion(Vector3f(0.0f, 0.001f * Sample(state), 0.0005f)));
        node.SetLocalScale(Vector3f(1.0f, 1.0f + 0.00001f * Sample(state), 1.0f));
        if (i % 1000 == 999)
        {
            Fold(crc, node.GetPosition());
            Fold(crc, node.GetRotation());
        }
        parent = leaf = &node;
    }
    Fold(crc, leaf->GetPosition());
    Fold(crc, leaf->GetRotation());

    for (std::uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu})
        Fold(crc, SeedRandomState(seed));

    Fold(crc, MathsKernelWorkloadCRC());
    EXPECT_EQ(CRC32Finish(crc), kEngineWorkloadCRC);
}
