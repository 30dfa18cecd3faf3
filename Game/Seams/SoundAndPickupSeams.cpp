/*
 * Keeps one static flag that silences the runner's loops and journals each slot refresh through
 * the shared sound journal.
 */
#include "Game/Seams/SoundAndPickupSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ResourceSlotLoader, "", "ResourceSlotLoader", "Game")
{
    using Quenmoor::ResourceSlotLoader;
    ZELKOR_METHOD(Refresh);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerSoundState, "", "RunnerSoundState", "Game")
{
    using Quenmoor::RunnerSoundState;
    b.Sealed();
    ZELKOR_STATIC_FIELD(loopBlocked, Public);
}

namespace Quenmoor
{

bool RunnerSoundState::loopBlocked = false;

void ResourceSlotLoader::Refresh()
{
    SoundJournal().Record("ResourceSlotLoader.Refresh");
}

// The runner argument is ignored, so every runner gets the same answer, a null one included.
bool RunnerSoundState::IsLoopBlocked(RunnerController*)
{
    return loopBlocked;
}

} // namespace Quenmoor
