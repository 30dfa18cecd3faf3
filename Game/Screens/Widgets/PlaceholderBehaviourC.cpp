#include "Game/Screens/Widgets/PlaceholderBehaviourC.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PlaceholderBehaviourC, "", "PlaceholderBehaviourC", "Game")
{
    using Quenmoor::PlaceholderBehaviourC;
    ZELKOR_METHOD(SetValue);
}
