#pragma once
// Stand-in for the in-run HUD (subsystem 19) until it is built: it journals
// (ScreensTwoJournal()) being hidden and its pause button's visibility.
#include "Game/Seams/SeamJournal.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

SeamJournal& ScreensTwoJournal();

class GameHud : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameHud, OrvexEngine::ZelkorBehaviour)

    virtual void HideHud();
    virtual void SetPauseButtonVisible(bool visible);
};

} // namespace Quenmoor
