#include "Platform/OS/Screen.h"

namespace
{
Screen s_MainScreen;
bool s_Present = true;
} // namespace

Screen* Screen::MainScreen()
{
    return s_Present ? &s_MainScreen : nullptr;
}

void Screen::SetBounds(float width, float height)
{
    m_Bounds = ScreenBounds{0.0f, 0.0f, width, height};
}

void Screen::SetScale(float scale)
{
    m_Scale = scale > 0.0f ? scale : 1.0f;
}

void SetMainScreenPresent(bool present)
{
    s_Present = present;
}
