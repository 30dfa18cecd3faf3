#include "Game/Screens/Widgets/PlaceholderBehaviourA.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PlaceholderBehaviourA, "", "PlaceholderBehaviourA", "Game")
{
    using Quenmoor::PlaceholderBehaviourA;
    ZELKOR_METHOD(SetValue);
}
