#include "Game/Screens/Widgets/PlaceholderBehaviourB.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::PlaceholderBehaviourB, "", "PlaceholderBehaviourB", "Game")
{
    using Quenmoor::PlaceholderBehaviourB;
    ZELKOR_METHOD(SetValue);
}
