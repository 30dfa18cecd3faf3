/*
 * Writes a line to the UI journal when a screen is told it was covered or uncovered; both methods
 * are virtual, so an override that doesn't call them leaves no such line.
 */
#include "Game/Seams/ScreensPartOne.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoverableScreen, "", "CoverableScreen", "Game")
{
    using Quenmoor::CoverableScreen;
    ZELKOR_METHOD(OnCovered);
    ZELKOR_METHOD(OnUncovered);
}

namespace Quenmoor
{

SeamJournal& ScreensOneJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void CoverableScreen::OnCovered()
{
    ScreensOneJournal().Record("CoverableScreen.OnCovered");
}

void CoverableScreen::OnUncovered()
{
    ScreensOneJournal().Record("CoverableScreen.OnUncovered");
}

} // namespace Quenmoor
