#include "Game/Seams/ScreensPartTwo.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameHud, "", "GameHud", "Game")
{
    using Quenmoor::GameHud;
    ZELKOR_METHOD(HideHud);
    ZELKOR_METHOD(SetPauseButtonVisible);
}

namespace Quenmoor
{

SeamJournal& ScreensTwoJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameHud::HideHud()
{
    ScreensTwoJournal().Record("GameHud.HideHud");
}

void GameHud::SetPauseButtonVisible(bool visible)
{
    ScreensTwoJournal().Record(std::string("GameHud.SetPauseButtonVisible ") + (visible ? "true" : "false"));
}

} // namespace Quenmoor
