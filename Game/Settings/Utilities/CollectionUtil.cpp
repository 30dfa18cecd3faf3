/*
 * Registers the list helpers' class with the script runtime as sealed.
 */
#include "Game/Settings/Utilities/CollectionUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CollectionUtil, "", "CollectionUtil", "Game")
{
    b.Sealed();
}
