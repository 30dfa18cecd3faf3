/*
 * Answers with the screen size, for each axis on its own: an override while one is set, otherwise
 * the player screen's current size.
 */
#include "Runtime/Player/PlayerSeams.h"

#include "Runtime/Player/PlayerServices.h"

namespace
{
int g_ScreenWidth = 0;
int g_ScreenHeight = 0;
} // namespace

int ScreenWidth()
{
    return g_ScreenWidth > 0 ? g_ScreenWidth : GetPlayerScreen().GetWidth();
}

int ScreenHeight()
{
    return g_ScreenHeight > 0 ? g_ScreenHeight : GetPlayerScreen().GetHeight();
}

void SetScreenSizeForSeam(int width, int height)
{
    // Zero or less lifts the override: (800, 0) fixes the width at 800 and leaves the height to
    // the screen.
    g_ScreenWidth = width > 0 ? width : 0;
    g_ScreenHeight = height > 0 ? height : 0;
}
