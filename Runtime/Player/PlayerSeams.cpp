#include "Runtime/Player/PlayerSeams.h"

namespace
{
int g_ScreenWidth = 640;
int g_ScreenHeight = 480;
} // namespace

int ScreenWidth()
{
    return g_ScreenWidth;
}

int ScreenHeight()
{
    return g_ScreenHeight;
}

void SetScreenSizeForSeam(int width, int height)
{
    g_ScreenWidth = width > 0 ? width : 0;
    g_ScreenHeight = height > 0 ? height : 0;
}
