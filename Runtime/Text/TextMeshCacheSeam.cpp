/*
 * Both functions share one counter that is never reset, so compare readings taken before and
 * after.
 */
#include "Runtime/Text/TextMeshCacheSeam.h"

namespace
{
int g_ClearCount = 0;
} // namespace

void ClearTextMeshCache()
{
    ++g_ClearCount;
}

int GetTextMeshCacheClearCount()
{
    return g_ClearCount;
}
