#pragma once
// LeavingPanelScreen: the panel screen that can hand control back to the
// game UI manager. The menu screens and the panels without the menu header
// derive from it.
#include "Game/Settings/Screens/ScreenBase.h"

namespace Quenmoor
{

class LeavingPanelScreen : public ManagedScreen
{
    ZELKOR_CLASS(LeavingPanelScreen, ManagedScreen)

    // Bound by name (the menu header's extra button); takes nothing.
    static System::String* LeaveMethodName() { return ZSTR("LeaveCurrentScreen"); }

    void Ctor();
    // Leaves the current screen through the registry's UI manager; nothing
    // without one (a scene without the UI).
    void LeaveCurrentScreen();
};

} // namespace Quenmoor
