/*
 * Registers the save-preparation object and its record with the script runtime, and defines the
 * three statics that the header only declares.
 */
#include "Game/Data/Save/SaveHelper.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SaveHelperRecord, "", "SaveHelperRecord", "Game")
{
    using Quenmoor::SaveHelperRecord;
    b.Sealed();
    ZELKOR_FIELD(number, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SaveHelper, "", "SaveHelper", "Game")
{
    using Quenmoor::SaveHelper;
    b.Sealed();
    ZELKOR_STATIC_FIELD(currentRecord, Public);
    ZELKOR_STATIC_FIELD(ready, Public);
    ZELKOR_STATIC_FIELD(preparedSaves, Public);
}

namespace Quenmoor
{

// ResetForTests sets these same starting values again, so change both together; attachedSave needs
// no definition here because it is inline.
SaveHelperRecord* SaveHelper::currentRecord = nullptr;
bool SaveHelper::ready = false;
int32_t SaveHelper::preparedSaves = 0;

} // namespace Quenmoor
