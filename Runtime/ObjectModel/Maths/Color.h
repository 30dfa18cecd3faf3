#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// 8-bit colour: bytes r, g, b, a in memory order, so as a little-endian word
// r is the low byte. Aligned as the word it is often handled as.
struct alignas(4) ColorRGBA32
{
    std::uint8_t r, g, b, a;

    ColorRGBA32() = default;
    constexpr ColorRGBA32(std::uint8_t inR, std::uint8_t inG, std::uint8_t inB, std::uint8_t inA)
        : r(inR), g(inG), b(inB), a(inA)
    {
    }

    // The 32-bit word with r in the low byte, on any host.
    std::uint32_t GetUInt32() const
    {
        return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16) | (std::uint32_t(a) << 24);
    }
    static ColorRGBA32 FromUInt32(std::uint32_t v)
    {
        return ColorRGBA32(std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24));
    }

    // Version 2: one word "rgba" (meta flag 1) whose stored bytes are r, g,
    // b, a in every kind. A reader that reverses the values it reads
    // (the swapped stream read, a type-checked read of data of the other
    // byte order) reverses this word back.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // arrays of it move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsWriting())
        {
            std::uint32_t word;
            std::memcpy(&word, this, 4);
            transfer.Transfer(word, "rgba", 1);
            if constexpr (TransferFunction::IsReading())
            {
                if (ReadsSwappedValues(transfer))
                    word = __builtin_bswap32(word);
                std::memcpy(this, &word, 4);
            }
        }
        else
        {
            // Describing kinds only take the field's address.
            transfer.Transfer(*reinterpret_cast<std::uint32_t*>(static_cast<void*>(this)), "rgba", 1);
        }
    }

private:
    template <class TransferFunction> static bool ReadsSwappedValues(TransferFunction& transfer)
    {
        if constexpr (requires { transfer.ConvertEndianess(); })
            return transfer.ConvertEndianess();
        else
            return transfer.HasOption(0x200); // the swap-bytes option
    }
};

inline bool operator==(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
inline bool operator!=(const ColorRGBA32& x, const ColorRGBA32& y)
{
    return !(x == y);
}

// Floating-point colour: r, g, b, a as 32-bit floats.
struct ColorRGBAf
{
    float r, g, b, a;

    ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    // Stored as "r", "g", "b", "a" under the colour's type name; the node is
    // marked 0x200000 like the float vectors.
    static const char* GetTypeString() { return "ColorRGBA"; }
    static constexpr bool kMightContainReferences = false;
    static constexpr bool kStoredAsMemory = true; // arrays of it move as one copy
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000);
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};

static_assert(sizeof(ColorRGBA32) == 4 && std::is_standard_layout_v<ColorRGBA32> &&
              std::is_trivially_copyable_v<ColorRGBA32>);
static_assert(sizeof(ColorRGBAf) == 16 && std::is_standard_layout_v<ColorRGBAf> &&
              std::is_trivially_copyable_v<ColorRGBAf>);
