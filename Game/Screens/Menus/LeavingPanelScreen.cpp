#include "Game/Screens/Menus/LeavingPanelScreen.h"

#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LeavingPanelScreen, "", "LeavingPanelScreen", "Game")
{
    using Quenmoor::LeavingPanelScreen;
    ZELKOR_METHOD(LeaveCurrentScreen);
}

namespace Quenmoor
{

void LeavingPanelScreen::Ctor()
{
    ManagedScreen::Ctor();
}

void LeavingPanelScreen::LeaveCurrentScreen()
{
    // The manager's close of the current screen (flag false): its top.
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->CloseTopScreen(nullptr);
}

} // namespace Quenmoor
