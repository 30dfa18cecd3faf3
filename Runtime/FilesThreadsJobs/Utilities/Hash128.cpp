#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstdio>

std::string Hash128ToString(const Hash128& hash)
{
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02hhx", hash.hashData.bytes[i]);
    return std::string(text, 32);
}
