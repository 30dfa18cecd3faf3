/*
 * Registers the HUD's abstract base, listing no fields or methods.
 */
#include "Game/Settings/Screens/GameHud.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameHud, "", "GameHud", "Game") {}
