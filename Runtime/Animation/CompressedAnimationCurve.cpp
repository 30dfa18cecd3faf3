/*
 * Converts a rotation curve to its packed form and back. Key times become whole hundredths of a
 * second stored as differences, which the decoder sums up again. The two functions have to agree
 * on the slope layout, since the decoder tells shared from separate slopes only by comparing the
 * stored float count with the number of quaternions. The shift applied to curves with negative
 * times is not stored, so such a curve comes back starting at 0.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

void CompressQuatCurve(const QuaternionCurve& source, CompressedAnimationCurve& compressed)
{
    const auto& keys = source.curve.m_Curve;
    const int count = int(keys.size());

    // Starts at 0, so only a curve with a negative key is shifted: keys at -0.5 and 0.25 become 0
    // and 75 hundredths.
    float earliest = 0.0f;
    for (const QuaternionKeyframe& key : keys)
        earliest = std::min(earliest, key.time);
    std::vector<uint32_t> differences(static_cast<size_t>(count), 0u);
    uint32_t previous = 0;
    for (int i = 0; i < count; ++i)
    {
        // Negative or NaN offsets count as 0: only the shift past the first key keeps them at 0 or above.
        const float hundredths = (keys[i].time - earliest) * 100.0f;
        // The fraction is cut off, so 33.9 becomes 33. The upper limit is the largest float below
        // 2^32, because converting a larger one to uint32_t is undefined.
        const uint32_t ticks =
            hundredths > 0.0f ? (hundredths < 4294967040.0f ? uint32_t(hundredths) : 0xFFFFFF00u) : 0;
        // Keys out of order wrap here: ticks 10, 25, 20 are stored as 10, 15 and 2^32 - 5.
        differences[size_t(i)] = ticks - previous;
        previous = ticks;
    }
    compressed.m_Times.PackInts(differences.data(), count);

    std::vector<Quaternionf> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        values[size_t(i)] = keys[i].value;
    compressed.m_Values.PackQuats(values.data(), count);

    // Room for both halves: with 3 keys, key 1 has its in-slope at floats 4 to 7 and its out-slope
    // at 16 to 19. When all pairs match exactly, only the first half is packed.
    std::vector<float> slopes(static_cast<size_t>(count) * 8);
    bool shared = true;
    for (int i = 0; i < count; ++i)
    {
        const Quaternionf& in = keys[i].inSlope;
        const Quaternionf& out = keys[i].outSlope;
        const float inFloats[4] = {in.x, in.y, in.z, in.w};
        const float outFloats[4] = {out.x, out.y, out.z, out.w};
        for (int c = 0; c < 4; ++c)
        {
            slopes[size_t(i) * 4 + size_t(c)] = inFloats[c];
            slopes[size_t(count + i) * 4 + size_t(c)] = outFloats[c];
            shared = shared && inFloats[c] == outFloats[c];
        }
    }
    compressed.m_Slopes.PackFloats(slopes.data(), 1, 4, shared ? count * 4 : count * 8, 6, false);

    compressed.m_PreInfinity = source.curve.m_PreInfinity;
    compressed.m_PostInfinity = source.curve.m_PostInfinity;
    compressed.m_Path = source.path;
}

void DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& destination)
{
    const PackedIntVector& timeVector = compressed.m_Times;
    const uint32_t quatCount = compressed.m_Values.IsValid() ? compressed.m_Values.GetNumItems() : 0;
    uint32_t keyCount = timeVector.IsValid() ? timeVector.GetNumItems() : 0;
    // Times of no bits carry no data to bound their count: they describe at
    // most as many keys as there are stored values.
    if (timeVector.m_BitSize == 0)
        keyCount = std::min(keyCount, quatCount);
    std::vector<uint32_t> times(keyCount, 0u);
    if (keyCount != 0 && timeVector.m_BitSize != 0)
        timeVector.UnpackInts(times.data());

    auto& keys = destination.curve.m_Curve;
    keys.clear();
    keys.resize_initialized(keyCount, QuaternionKeyframe(0.0f, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f)));
    uint32_t sum = 0; // wraps as the differences did
    for (uint32_t i = 0; i < keyCount; ++i)
    {
        sum += times[i];
        // Summed as integers and scaled in double, so rounding errors don't build up from key to
        // key.
        keys[i].time = float(double(sum) * 0.01);
        keys[i].inSlope = keys[i].outSlope = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    }

    std::vector<Quaternionf> values(quatCount);
    if (quatCount != 0)
        compressed.m_Values.UnpackQuats(values.data());
    for (uint32_t i = 0; i < std::min(keyCount, quatCount); ++i)
        keys[i].value = values[i];

    // The slope vector holds 8 floats per stored quaternion when in- and
    // out-slopes differ, else 4; only as many as the keys use are unpacked.
    const PackedFloatVector& slopeVector = compressed.m_Slopes;
    const uint64_t storedSlopes = slopeVector.IsValid() ? slopeVector.GetNumItems() : 0;
    const bool separate = quatCount != 0 && storedSlopes == uint64_t(quatCount) * 8;
    // Separate out-slopes begin after quatCount in-slopes, not after keyCount, so that layout is
    // unpacked whole. With 5 quaternions, 40 floats mean separate slopes and 20 mean shared ones.
    const uint64_t wanted = separate ? storedSlopes : std::min<uint64_t>(storedSlopes, uint64_t(keyCount) * 4);
    std::vector<float> slopes(static_cast<size_t>(wanted));
    if (wanted != 0)
        slopeVector.UnpackFloats(slopes.data(), 1, 4, 0, int(std::min<uint64_t>(wanted, INT32_MAX)));
    auto slopeAt = [&](uint64_t quaternion, Quaternionf& out)
    {
        // Past the stored slopes a key keeps the zero slope set above.
        if ((quaternion + 1) * 4 > slopes.size())
            return;
        const float* s = slopes.data() + quaternion * 4;
        out = Quaternionf(s[0], s[1], s[2], s[3]);
    };
    for (uint32_t i = 0; i < keyCount; ++i)
    {
        slopeAt(i, keys[i].inSlope);
        if (separate)
            slopeAt(uint64_t(quatCount) + i, keys[i].outSlope);
        else
            keys[i].outSlope = keys[i].inSlope;
    }

    destination.curve.m_PreInfinity = compressed.m_PreInfinity;
    destination.curve.m_PostInfinity = compressed.m_PostInfinity;
    destination.curve.InvalidateCache();
    destination.path = compressed.m_Path;
}
