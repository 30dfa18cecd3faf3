#include "Game/Services/Core/Crc32.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <array>
#include <cstring>

ZELKOR_REGISTER_CLASS(Dravik::Crc32, "Dravik", "Crc32", "Game")
{
    b.Sealed();
    b.Method<static_cast<uint32_t (*)(System::Array<uint8_t>*)>(&Dravik::Crc32::Compute)>("Compute");
}

namespace Dravik
{

namespace
{

// Sixteen tables: table 0 is the byte-at-a-time table; table k advances a
// byte through k further zero bytes, so sixteen bytes fold in per step with
// the same result as the byte rule. Built at compile time.
using Tables = std::array<std::array<uint32_t, 256>, 16>;

constexpr Tables MakeTables()
{
    Tables tables{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i)
        for (size_t k = 1; k < tables.size(); ++k)
            tables[k][i] = tables[0][tables[k - 1][i] & 0xFFu] ^ (tables[k - 1][i] >> 8);
    return tables;
}

constexpr Tables kTables = MakeTables();

inline uint32_t Load32(const uint8_t* p)
{
    // Little-endian order of the reflected rule, whatever the machine.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t Crc32::Compute(const uint8_t* data, size_t length)
{
    if (length == 0)
        return 0;
    uint32_t c = 0xFFFFFFFFu;
    const auto& t = kTables;
    while (length >= 16)
    {
        const uint32_t a = Load32(data) ^ c;
        const uint32_t b = Load32(data + 4);
        const uint32_t d = Load32(data + 8);
        const uint32_t e = Load32(data + 12);
        c = t[15][a & 0xFF] ^ t[14][(a >> 8) & 0xFF] ^ t[13][(a >> 16) & 0xFF] ^ t[12][a >> 24] ^ t[11][b & 0xFF] ^
            t[10][(b >> 8) & 0xFF] ^ t[9][(b >> 16) & 0xFF] ^ t[8][b >> 24] ^ t[7][d & 0xFF] ^ t[6][(d >> 8) & 0xFF] ^
            t[5][(d >> 16) & 0xFF] ^ t[4][d >> 24] ^ t[3][e & 0xFF] ^ t[2][(e >> 8) & 0xFF] ^ t[1][(e >> 16) & 0xFF] ^
            t[0][e >> 24];
        data += 16;
        length -= 16;
    }
    while (length-- > 0)
        c = t[0][(*data++ ^ c) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t Crc32::Compute(System::Array<uint8_t>* data)
{
    zelkor::NotNull(data);
    return Compute(data->Length() > 0 ? &(*data)[0] : nullptr, static_cast<size_t>(data->Length()));
}

} // namespace Dravik
