#pragma once
// The menu classes with next to no behaviour of their own, which scenes and
// prefabs still reference by type: two marker behaviours that their users
// find with GetComponent, a plain menu screen and an empty panel screen.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class MarkerBehaviourA : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MarkerBehaviourA, OrvexEngine::ZelkorBehaviour)

    void Mark() {}
};

class MarkerBehaviourB : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MarkerBehaviourB, OrvexEngine::ZelkorBehaviour)

    void Mark() {}
};

// A menu screen with the shared header and nothing else; its three queries
// answer no.
class PlainMenuScreen : public MenuScreenBase
{
    ZELKOR_CLASS(PlainMenuScreen, MenuScreenBase)

    void Ctor();

    bool FirstQuery() { return false; }
    bool SecondQuery() { return false; }
    bool ThirdQuery() { return false; }
};

// A panel screen without the menu header that adds nothing.
class EmptyPanelScreen : public LeavingPanelScreen
{
    ZELKOR_CLASS(EmptyPanelScreen, LeavingPanelScreen)
};

} // namespace Quenmoor
