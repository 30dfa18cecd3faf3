#pragma once
// What the application delegate gives the main display at launch, for a
// program that starts a device without one: a window of the main screen and
// a rendering view of its bounds and scale, made once per display manager.
#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Platform/OS/Screen.h"
#include "Platform/OS/Views.h"

#include <memory>

inline void AttachMainScreenWindow()
{
    static std::unique_ptr<Window> s_Window;
    static std::unique_ptr<View> s_View;
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    Screen* screen = Screen::MainScreen();
    if (main == nullptr || screen == nullptr || main->view() != nullptr)
        return;
    const ScreenBounds bounds = screen->GetBounds();
    s_Window = std::make_unique<Window>(screen);
    s_View = std::make_unique<View>(bounds.width, bounds.height, true);
    s_View->SetContentScaleFactor(GetScreenScale(screen));
    s_Window->AddSubview(s_View.get());
    s_Window->MakeKeyAndVisible();
    main->createWithWindow(s_Window.get(), s_View.get());
}

// The device-start initialiser for such a program.
inline void InitMainDisplayWithOwnWindow()
{
    AttachMainScreenWindow();
    InitMainDisplayForRendering();
}
