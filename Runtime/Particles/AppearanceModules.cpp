// The appearance modules: colour, size and rotation over the particle's
// age or its speed, and the texture-sheet position. Each picks its
// evaluation path once per call so the per-particle loops test nothing.
#include "Runtime/ObjectModel/Maths/Gradient.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Particles/ParticleSupport.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each module adds its own salt to the particle's seed, so different modules draw separately for
// the same particle. Changing a salt changes the look of effects.
constexpr std::uint32_t kColorSalt = 0x591BC05Cu;
constexpr std::uint32_t kSizeSalt = 0x8D2C8431u;
constexpr std::uint32_t kRotationSalt = 0x6AED452Eu;
constexpr std::uint32_t kColorBySpeedSalt = 0x40EB95E4u;
constexpr std::uint32_t kSizeBySpeedSalt = 0xF3857F6Fu;
constexpr std::uint32_t kRotationBySpeedSalt = 0xDEC4AEA1u;
constexpr std::uint32_t kSheetCurveSalt = 0x13740583u;
constexpr std::uint32_t kSheetRowSalt = 0xAF502044u;

// Depends on nothing but the particle's seed and the salt, so a particle keeps its byte from call
// to call while its seed stands. The unsigned sum may wrap.
std::uint8_t ParticleRandomByte(const ParticleStorage& storage, int index, std::uint32_t salt)
{
    return Rand::ToByte(RandFirstOutput(storage.randomSeed[index] + salt));
}

std::uint32_t ToKeyTime16(float t)
{
    // The clamp keeps the result inside 16 bits: 0.5 gives 32767.5 + 0.5 = 32768, and 1 gives
    // 65535.
    t = t < 0.0f ? 0.0f : std::min(t, 1.0f);
    return std::uint32_t(t * 65535.0f + 0.5f);
}

// The optimized gradient at a 16-bit time; fewer than two entries read as
// opaque white, so colours stay as they are.
ColorRGBA32 LookUp(const GradientLookupTable& table, std::uint32_t t)
{
    const std::uint32_t n = table.m_Count;
    if (n < 2)
        return ColorRGBA32(255, 255, 255, 255);
    if (t <= table.m_Times[0])
        return table.m_Colors[0];
    // Finds the first key at or after t, stopping at the last; key times must ascend. Past the
    // check after the loop, t lies strictly between keys k - 1 and k, so the unsigned subtraction
    // can't wrap.
    std::uint32_t k = 1;
    while (k < n - 1 && t > table.m_Times[k])
        ++k;
    if (t >= table.m_Times[k])
        return table.m_Colors[k];
    // Weight 0 to 256 from the inverse span (a 24-bit fraction).
    const std::uint32_t w = std::min<std::uint32_t>(((t - table.m_Times[k - 1]) * table.m_InvSpan[k]) >> 16, 256u);
    // With an inverse span of 256, a time 32768 past key k - 1 gives w = 32768 * 256 >> 16 = 128,
    // so channel values 0 and 200 blend to 200 * 128 >> 8 = 100.
    const ColorRGBA32 a = table.m_Colors[k - 1];
    const ColorRGBA32 b = table.m_Colors[k];
    auto blend = [w](std::uint8_t x, std::uint8_t y)
    { return std::uint8_t((int(x) * int(256 - w) + int(y) * int(w)) >> 8); };
    return ColorRGBA32(blend(a.r, b.r), blend(a.g, b.g), blend(a.b, b.b), blend(a.a, b.a));
}

ColorRGBA32 Modulate(ColorRGBA32 c, ColorRGBA32 e)
{
    // Adding 1 to the factor makes 255 an exact identity (x * 256 >> 8 = x), while 0 still gives
    // 0. In between it rounds down: 200 by 128 is 200 * 129 >> 8 = 100.
    auto m = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t((unsigned(x) * (unsigned(y) + 1u)) >> 8); };
    return ColorRGBA32(m(c.r, e.r), m(c.g, e.g), m(c.b, e.b), m(c.a, e.a));
}

// Time of particle i: its normalised age, or its speed through the range.
struct AgeTime
{
    const ParticleStorage& storage;
    float operator()(int i) const { return storage.agePercent[i] * 0.01f; }
};
struct SpeedTime
{
    const ParticleStorage& storage;
    float scale;
    float offset;
    SpeedTime(const ParticleStorage& s, const Vector2f& range) : storage(s)
    {
        // Worked out once per call, so the mapping costs a multiply and an add per particle. With
        // scale 0.25 and offset -0.5, for a range of 2 to 6, speed 4 lands at 0.5.
        const std::pair<float, float> unit = RangeToUnit(range.x, range.y);
        scale = unit.first;
        offset = unit.second;
    }
    float operator()(int i) const
    {
        const float s = Magnitude(storage.velocity[i] + storage.stepVelocity[i]);
        const float u = s * scale + offset;
        return u < 0.0f ? 0.0f : std::min(u, 1.0f);
    }
};

template <class Time>
void ColorUpdate(const MinMaxGradient& gradient, const ParticleStorage& storage, ColorRGBA32* colors, int from, int to,
                 std::uint32_t salt, const Time& time)
{
    GradientLookupTable tables[2];
    gradient.InitializeOptimized(tables);
    if (gradient.minMaxState == 1)
    {
        for (int i = from; i < to; ++i)
            colors[i] = Modulate(colors[i], LookUp(tables[0], ToKeyTime16(time(i))));
    }
    else if (gradient.minMaxState == 3)
    {
        // Both tables are read at the same time and mixed by the particle's own byte, so a
        // particle holds one blend between the two gradients for as long as it keeps its seed.
        for (int i = from; i < to; ++i)
        {
            const std::uint32_t t = ToKeyTime16(time(i));
            const ColorRGBA32 e =
                MixColorBytes(LookUp(tables[1], t), LookUp(tables[0], t), ParticleRandomByte(storage, i, salt));
            colors[i] = Modulate(colors[i], e);
        }
    }
    else
    {
        for (int i = from; i < to; ++i)
            colors[i] = Modulate(colors[i], gradient.Evaluate(time(i), ParticleRandomByte(storage, i, salt)));
    }
}

// The four paths of the size and rotation family, chosen once; Apply
// receives (particle, value).
template <class Time, class Apply>
void CurveUpdate(const MinMaxCurve& curve, const ParticleStorage& storage, int from, int to, std::uint32_t salt,
                 const Time& time, const Apply& apply)
{
    const int mode = curve.minMaxState;
    if (mode == kMMCScalar)
    {
        for (int i = from; i < to; ++i)
            apply(i, curve.scalar);
    }
    else if (curve.isOptimized && (mode & ~1) == 2)
    {
        // States 2 and 3 both pass the mask test and blend two curves: r = 0 gives the minimum, r
        // = 1 the maximum. No scalar is applied on the optimized paths, so their curves must
        // already include it.
        for (int i = from; i < to; ++i)
        {
            const float t = time(i);
            const float r = ParticleRandom01(storage, i, salt);
            apply(i, (1.0f - r) * curve.optimizedMin.Evaluate(t) + r * curve.optimizedMax.Evaluate(t));
        }
    }
    else if (curve.isOptimized)
    {
        for (int i = from; i < to; ++i)
            apply(i, curve.optimizedMax.Evaluate(time(i)));
    }
    else
    {
        // The curve's evaluation cache is the only state written; one
        // module is never evaluated on two threads at once.
        AnimationCurve& upper = const_cast<AnimationCurve&>(curve.maxCurve);
        AnimationCurve& lower = const_cast<AnimationCurve&>(curve.minCurve);
        for (int i = from; i < to; ++i)
        {
            const float t = time(i);
            float v = upper.Evaluate(t) * curve.scalar;
            if (mode == kMMCTwoCurves)
            {
                // r weights the upper curve, as on the optimized path, so both paths place a
                // particle alike. With upper 2, lower 1, scalar 3 and r 0.25 the value is 0.25 * 6
                // + 0.75 * 3 = 3.75.
                const float r = ParticleRandom01(storage, i, salt);
                v = r * v + (1.0f - r) * (lower.Evaluate(t) * curve.scalar);
            }
            apply(i, v);
        }
    }
}

// Negative or NaN factors draw nothing.
float SizeFactor(float v)
{
    return v > 0.0f ? v : 0.0f;
}
} // namespace

void ColorModule::Update(const ParticleStorage& storage, ColorRGBA32* colors, int from, int to) const
{
    ColorUpdate(gradient, storage, colors, from, to, kColorSalt, AgeTime{storage});
}

void ColorBySpeedModule::Update(const ParticleStorage& storage, ColorRGBA32* colors, int from, int to) const
{
    ColorUpdate(gradient, storage, colors, from, to, kColorBySpeedSalt, SpeedTime(storage, range));
}

void SizeModule::Update(const ParticleStorage& storage, float* sizes, int from, int to) const
{
    CurveUpdate(curve, storage, from, to, kSizeSalt, AgeTime{storage},
                [sizes](int i, float v) { sizes[i] *= SizeFactor(v); });
}

void SizeBySpeedModule::Update(const ParticleStorage& storage, float* sizes, int from, int to) const
{
    CurveUpdate(curve, storage, from, to, kSizeBySpeedSalt, SpeedTime(storage, range),
                [sizes](int i, float v) { sizes[i] *= SizeFactor(v); });
}

void RotationModule::Update(const ParticleSystemSettings&, const ParticleSystemState&, ParticleStorage& storage,
                            int from, int to) const
{
    if (!storage.hasRotationalSpeeds)
        return;
    float* speeds = storage.rotationalSpeed.data();
    // Values are added, not multiplied, and negative ones pass through, so this module and
    // RotationBySpeedModule stack as a sum.
    CurveUpdate(curve, storage, from, to, kRotationSalt, AgeTime{storage},
                [speeds](int i, float v) { speeds[i] += v; });
}

void RotationBySpeedModule::Update(const ParticleSystemSettings&, const ParticleSystemState&, ParticleStorage& storage,
                                   int from, int to, float) const
{
    if (!storage.hasRotationalSpeeds)
        return;
    float* speeds = storage.rotationalSpeed.data();
    CurveUpdate(curve, storage, from, to, kRotationBySpeedSalt, SpeedTime(storage, range),
                [speeds](int i, float v) { speeds[i] += v; });
}

// Must accept just the two curve forms that UpdateClosedForm can integrate; for others that
// function leaves the rotations unchanged.
bool RotationModule::AllowsClosedForm() const
{
    return curve.isOptimized || curve.CanUseSegmentedCurves();
}

// Takes the whole turn since birth straight from the age instead of adding up steps: the speed
// integrated over normalised age, times the lifetime. A constant speed of 90 at half age
// integrates to 45, and an inverse lifetime of 0.25 makes that 45 / 0.25 = 180. The full amount is
// added, so rotation must hold the starting angle on entry.
void RotationModule::UpdateClosedForm(const ParticleSystemState&, ParticleStorage& storage) const
{
    const int count = storage.Count();
    if (curve.isOptimized)
    {
        // Copies, because Integrate changes a curve in place and the module's own curves must go
        // on giving speeds to Update.
        OptimizedCurve upper = curve.optimizedMax;
        OptimizedCurve lower = curve.optimizedMin;
        upper.Integrate();
        lower.Integrate();
        for (int i = 0; i < count; ++i)
        {
            const float t = storage.agePercent[i] * 0.01f;
            // The same salt as in Update, so both routes draw alike. r is constant for a particle,
            // so blending the two integrals equals integrating the blended curve.
            const float r = ParticleRandom01(storage, i, kRotationSalt);
            const float angle = (1.0f - r) * lower.EvaluateIntegrated(t) + r * upper.EvaluateIntegrated(t);
            storage.rotation[i] += angle / storage.inverseLifetime[i];
        }
        return;
    }
    if (!curve.CanUseSegmentedCurves())
        return;
    SegmentedCurve forms[2];
    curve.BuildSegmentedCurves(forms, curve.scalar, curve.minMaxState);
    forms[0].Integrate();
    forms[1].Integrate();
    for (int i = 0; i < count; ++i)
    {
        const float t = storage.agePercent[i] * 0.01f;
        const float r = ParticleRandom01(storage, i, kRotationSalt);
        const float angle = (1.0f - r) * forms[0].EvaluateIntegrated(t) + r * forms[1].EvaluateIntegrated(t);
        storage.rotation[i] += angle / storage.inverseLifetime[i];
    }
}

void UVModule::Update(const ParticleStorage& storage, float* output, int from, int to) const
{
    if (animationType != 0 && animationType != 1)
        return;
    // One row's share of the sheet: 4 by 2 tiles give (1 / 8) * 4 = 0.5.
    const float rowLength = (1.0f / float(tilesX * tilesY)) * float(tilesX);
    for (int i = from; i < to; ++i)
    {
        const float t = storage.agePercent[i] * 0.01f;
        const float r = ParticleRandom01(storage, i, kSheetCurveSalt);
        const float u = cycles * frameOverTime.Evaluate(t, r);
        // Dropping the whole part makes the cycles repeat: 2.25 reads as 0.25, and an exact whole
        // number starts again at 0.
        const float frac = u - std::floor(u);
        if (animationType == 0)
        {
            output[i] = frac;
            continue;
        }
        const float row = randomRow ? std::floor(float(tilesY) * ParticleRandom01(storage, i, kSheetRowSalt))
                                    : std::floor(float(tilesY) * (rowLength * float(rowIndex)));
        // Places the fraction inside the chosen row. With a row length of 0.5, row 1 at fraction
        // 0.5 gives 0.5 * 0.5 + 0.5 * 1 = 0.75.
        output[i] = (1.0f - frac) * (row * rowLength) + frac * ((row + 1.0f) * rowLength);
    }
}

void ParticleRenderValues::Reserve(int n)
{
    // The arrays never shrink here. New colours and sizes are left uninitialised, so the caller
    // must fill the range it asked for.
    if (n <= capacity)
        return;
    capacity = n;
    colors.resize_uninitialized(size_t(n));
    sizes.resize_uninitialized(size_t(n));
    // The sheet grows with the rest once it exists, so a growing system
    // never writes past it.
    if (!sheet.empty())
        sheet.resize_initialized(size_t(n), 0.0f);
}

void ParticleSystem::PrepareRenderValues(const ParticleStorage& storage, ParticleRenderValues& values, int from,
                                         int to) const
{
    values.Reserve(to);
    for (int i = from; i < to; ++i)
    {
        // Starting afresh from storage on each call keeps the modules' multiplications from piling
        // up from one call to the next.
        values.colors[i] = storage.color[i];
        values.sizes[i] = storage.size[i];
    }
    if (m_Color->enabled)
        m_Color->Update(storage, values.colors.data(), from, to);
    if (m_ColorBySpeed->enabled)
        m_ColorBySpeed->Update(storage, values.colors.data(), from, to);
    if (m_Size->enabled)
        m_Size->Update(storage, values.sizes.data(), from, to);
    if (m_SizeBySpeed->enabled)
        m_SizeBySpeed->Update(storage, values.sizes.data(), from, to);
    if (m_UV->enabled)
    {
        // An empty sheet means none has been needed yet. The size is at least 1, since a
        // zero-length array would still look unmade.
        if (values.sheet.empty())
            values.sheet.resize_initialized(size_t(std::max(values.capacity, 1)), 0.0f);
        m_UV->Update(storage, values.sheet.data(), from, to);
    }
    else if (!values.sheet.empty())
    {
        std::fill(values.sheet.begin() + from, values.sheet.begin() + to, 0.0f);
    }
}
