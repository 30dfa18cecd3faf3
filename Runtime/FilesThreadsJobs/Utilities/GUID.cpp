#include "Runtime/FilesThreadsJobs/Utilities/GUID.h"

#include "Runtime/Platform/Platform.h"

#include <cstring>

void GenerateGUID(GUID& out)
{
    unsigned char bytes[16];
    PlatformFillRandom(bytes, sizeof(bytes));
    // Version 4 and the standard variant, as the platform's generator made them.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(out.data, bytes, sizeof(bytes));
}

void GUIDToChars(const GUID& guid, char out[32])
{
    static const char kDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word)
    {
        uint32_t value = guid.data[word];
        for (int nibble = 0; nibble < 8; ++nibble, value >>= 4)
            out[word * 8 + nibble] = kDigits[value & 0xF];
    }
}

std::string GUIDToString(const GUID& guid)
{
    std::string result(32, '\0');
    GUIDToChars(guid, result.data());
    return result;
}
