/*
 * Registers the fixture's mode object with the script runtime as a sealed class and names its five
 * public fields there.
 */
#include "Tests/Game/Support/FixtureModeObject.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(gameworld::FixtureModeObject, "GameWorld", "FixtureModeObject", "Game")
{
    using gameworld::FixtureModeObject;
    b.Sealed();
    ZELKOR_FIELD(entry, Public);
    ZELKOR_FIELD(lastStarted, Public);
    ZELKOR_FIELD(starts, Public);
    ZELKOR_FIELD(special, Public);
    ZELKOR_FIELD(texts, Public);
}
