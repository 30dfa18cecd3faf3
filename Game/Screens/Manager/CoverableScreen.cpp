/*
 * Gives the tracked overlay default covering hooks that just write a journal line; both are
 * virtual, so a derived screen can react in its own way.
 */
#include "Game/Screens/Manager/CoverableScreen.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoverableScreen, "", "CoverableScreen", "Game")
{
    using Quenmoor::CoverableScreen;
    ZELKOR_METHOD(OnCovered);
    ZELKOR_METHOD(OnUncovered);
}

namespace Quenmoor
{

void CoverableScreen::OnCovered()
{
    ScreensOneJournal().Record("CoverableScreen.OnCovered");
}

void CoverableScreen::OnUncovered()
{
    ScreensOneJournal().Record("CoverableScreen.OnUncovered");
}

} // namespace Quenmoor
