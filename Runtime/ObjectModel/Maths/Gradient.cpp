/*
 * Evaluates a colour gradient whose colour and alpha keys have separate times, bakes it into a
 * lookup table, and moves it to and from a packed byte stream. Evaluation rounds the float time to
 * the keys' 16-bit scale, finds the segment holding it and blends in integers. Build samples that
 * same evaluation at each distinct key time. The stream functions and the header's Transfer share
 * one field table, so its order is the stored layout, and reading ends by repairing the key
 * counts.
 */
#include "Runtime/ObjectModel/Maths/Gradient.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{
constexpr ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// Rounds to the nearest step, so 0.5 gives 32768. Negative and NaN input both fail the second
// comparison and become 0.
std::uint16_t ToKeyTime(float time)
{
    if (time > 1.0f)
        return 65535;
    const float t = time > 0.0f ? time : 0.0f;
    return std::uint16_t(t * 65535.0f + 0.5f);
}

// The segment k of the ascending times holding t (clamped to the key range)
// and the blend factor f (0 to 256) within it; false when the keys are out
// of order and no segment holds t.
bool FindSegment(const std::uint16_t* times, int count, int t, int& k, int& f)
{
    if (t < times[0])
        t = times[0];
    if (t > times[count - 1])
        t = times[count - 1];
    for (k = 0; k < count - 1; ++k)
    {
        // The first segment that ends at or after t wins, so a time exactly on an inner key
        // belongs to the segment ending there, with f = 256.
        if (t <= times[k + 1])
        {
            int span = times[k + 1] - times[k];
            if (span == 0)
                span = 1;
            // Widened to 64 bits because 65535 << 16 overflows an int. With keys at 0 and 65535, t
            // = 32768 gives f = 128.
            f = int((std::int64_t(t - times[k]) << 16) / span) >> 8;
            return true;
        }
    }
    return false;
}

// f = 256 reaches the end value exactly. The shift rounds down, so 0 to 255 and 255 to 0 both give
// 127 at f = 128.
std::uint8_t Blend(std::uint8_t from, std::uint8_t to, int f)
{
    return std::uint8_t(from + (((int(to) - int(from)) * f) >> 8));
}
} // namespace

Gradient::Gradient()
{
    // Unused slots are set too, because the stored form copies all eight slots whatever the counts
    // are.
    for (int i = 0; i < kMaxKeys; ++i)
    {
        m_Keys[i] = ColorRGBA32(0, 0, 0, 0);
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_Keys[0] = m_Keys[1] = kOpaqueWhite;
    m_ColorTimes[1] = m_AlphaTimes[1] = 65535;
    m_NumColorKeys = m_NumAlphaKeys = 2;
}

ColorRGBA32 Gradient::Evaluate(float time) const
{
    const int t = ToKeyTime(time);
    ColorRGBA32 result = kOpaqueWhite;
    int k, f;
    const int colorKeys = GetColorKeyCount();
    if (colorKeys >= 2 && FindSegment(m_ColorTimes, colorKeys, t, k, f))
    {
        const ColorRGBA32& a = m_Keys[k];
        const ColorRGBA32& b = m_Keys[k + 1];
        // The alpha blended here comes from the colour segment and stays only when the alpha pass
        // below does not run.
        result = ColorRGBA32(Blend(a.r, b.r, f), Blend(a.g, b.g, f), Blend(a.b, b.b, f), Blend(a.a, b.a, f));
    }
    const int alphaKeys = GetAlphaKeyCount();
    if (alphaKeys >= 2 && FindSegment(m_AlphaTimes, alphaKeys, t, k, f))
        result.a = Blend(m_Keys[k].a, m_Keys[k + 1].a, f);
    return result;
}

void Gradient::RepairKeyCounts()
{
    m_NumColorKeys = std::uint8_t(GetColorKeyCount());
    m_NumAlphaKeys = std::uint8_t(GetAlphaKeyCount());
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Slot 1 keeps its a, which belongs to the alpha keys. A count of 0 is handled like 1,
        // with slot 0 as the constant value.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

Gradient* ConstructGradientInPlace(void* memory)
{
    return new (memory) Gradient();
}

void* TrivialDestructor(void* object)
{
    return object;
}

void GradientLookupTable::Build(const Gradient& gradient)
{
    const int colorKeys = gradient.GetColorKeyCount();
    const int alphaKeys = gradient.GetAlphaKeyCount();
    int n = 0;
    for (int i = 0; i < colorKeys; ++i)
        m_Times[n++] = gradient.m_ColorTimes[i];
    for (int i = 0; i < alphaKeys; ++i)
        m_Times[n++] = gradient.m_AlphaTimes[i];

    // Drop duplicates: a duplicate's slot takes the last time.
    for (int i = 0; i < n - 1; ++i)
    {
        for (int j = i + 1; j < n;)
        {
            // j stays put after a removal because the time moved in has not been compared yet.
            // Times 0, 65535, 0, 65535 shrink to 0, 65535.
            if (m_Times[i] == m_Times[j])
            {
                --n;
                m_Times[j] = m_Times[n];
                m_Times[n] = m_Times[i];
            }
            else
            {
                ++j;
            }
        }
    }

    // Exchange sort: step back after every swap.
    for (int k = 0; k < n - 1;)
    {
        if (m_Times[k] > m_Times[k + 1])
        {
            std::swap(m_Times[k], m_Times[k + 1]);
            if (k > 0)
                --k;
        }
        else
        {
            ++k;
        }
    }

    // The rounding in ToKeyTime undoes this division, so each sample lands exactly on its key
    // time.
    for (int k = 0; k < n; ++k)
        m_Colors[k] = gradient.Evaluate(float(m_Times[k]) / 65535.0f);
    m_Count = std::uint32_t(n);
    for (int k = 1; k < n; ++k)
    {
        std::uint32_t span = m_Times[k] - m_Times[k - 1];
        if (span == 0)
            span = 1;
        // Adding 1 makes span times this value exceed 0x1000000 despite the truncating division; a
        // span of 65535 gives 257. Entry 0 has no predecessor and is not written.
        m_InvSpan[k] = 0x1000000u / span + 1;
    }
}

namespace
{
constexpr const char* kKeyNames[] = {"key0", "key1", "key2", "key3", "key4", "key5", "key6", "key7"};
constexpr const char* kColorTimeNames[] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                           "ctime4", "ctime5", "ctime6", "ctime7"};
constexpr const char* kAlphaTimeNames[] = {"atime0", "atime1", "atime2", "atime3",
                                           "atime4", "atime5", "atime6", "atime7"};

struct FieldTable
{
    GradientField fields[kGradientFieldCount]{};

    constexpr FieldTable()
    {
        int n = 0;
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            fields[n++] = {kKeyNames[i], kGradientKeyTypeName, 4, offsetof(Gradient, m_Keys) + 4 * i};
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            fields[n++] = {kColorTimeNames[i], "UInt16", 2, offsetof(Gradient, m_ColorTimes) + 2 * i};
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
            fields[n++] = {kAlphaTimeNames[i], "UInt16", 2, offsetof(Gradient, m_AlphaTimes) + 2 * i};
        fields[n++] = {"m_NumColorKeys", "UInt8", 1, offsetof(Gradient, m_NumColorKeys)};
        fields[n++] = {"m_NumAlphaKeys", "UInt8", 1, offsetof(Gradient, m_NumAlphaKeys)};
    }
};

constexpr FieldTable kFieldTable;
} // namespace

const GradientField* GetGradientFields()
{
    return kFieldTable.fields;
}

void WriteGradientStream(const Gradient& gradient, std::uint8_t out[kGradientStreamSize])
{
    const auto* base = reinterpret_cast<const std::uint8_t*>(&gradient);
    // Packs 66 of the struct's 68 bytes, in host byte order; the tail padding is not in the table.
    for (const GradientField& field : kFieldTable.fields)
    {
        std::memcpy(out, base + field.offset, field.byteSize);
        out += field.byteSize;
    }
}

void ReadGradientStream(Gradient& gradient, const std::uint8_t in[kGradientStreamSize], bool byteSwapped)
{
    auto* base = reinterpret_cast<std::uint8_t*>(&gradient);
    for (const GradientField& field : kFieldTable.fields)
    {
        std::memcpy(base + field.offset, in, field.byteSize);
        if (byteSwapped)
            std::reverse(base + field.offset, base + field.offset + field.byteSize);
        in += field.byteSize;
    }
    // Stored counts can hold any byte value, so they are brought into 2 to 8 before the gradient
    // is used.
    gradient.RepairKeyCounts();
}
