/*
 * Registers the HUD class with the script runtime, listing no fields.
 */
#include "Game/Flow/GameHud.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameHud, "", "GameHud", "Game") {}
