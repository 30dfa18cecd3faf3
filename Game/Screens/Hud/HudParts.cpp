/*
 * Registers the coin counter's anchor component, which adds no fields or methods.
 */
#include "Game/Screens/Hud/HudParts.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CoinCounter, "", "CoinCounter", "Game") {}
