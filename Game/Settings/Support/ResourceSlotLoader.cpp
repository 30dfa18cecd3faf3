/*
 * Registers the component with the script runtime and implements its refresh as one journal entry;
 * no resource is touched here.
 */
#include "Game/Settings/Support/ResourceSlotLoader.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ResourceSlotLoader, "", "ResourceSlotLoader", "Game")
{
    using Quenmoor::ResourceSlotLoader;
    ZELKOR_METHOD(Refresh);
}

namespace Quenmoor
{

void ResourceSlotLoader::Refresh()
{
    SoundJournal().Record("ResourceSlotLoader.Refresh");
}

} // namespace Quenmoor
