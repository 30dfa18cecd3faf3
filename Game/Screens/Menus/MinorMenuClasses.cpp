#include "Game/Screens/Menus/MinorMenuClasses.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MarkerBehaviourA, "", "MarkerBehaviourA", "Game")
{
    using Quenmoor::MarkerBehaviourA;
    ZELKOR_METHOD(Mark);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MarkerBehaviourB, "", "MarkerBehaviourB", "Game")
{
    using Quenmoor::MarkerBehaviourB;
    ZELKOR_METHOD(Mark);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PlainMenuScreen, "", "PlainMenuScreen", "Game")
{
    using Quenmoor::PlainMenuScreen;
    ZELKOR_METHOD(FirstQuery);
    ZELKOR_METHOD(SecondQuery);
    ZELKOR_METHOD(ThirdQuery);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EmptyPanelScreen, "", "EmptyPanelScreen", "Game") {}

namespace Quenmoor
{

void PlainMenuScreen::Ctor()
{
    // The base sets its own defaults: this screen's come after.
    MenuScreenBase::Ctor();
    headerPrefabPath = HeaderPrefabPath();
    screenTitle = DefaultTitle();
}

} // namespace Quenmoor
