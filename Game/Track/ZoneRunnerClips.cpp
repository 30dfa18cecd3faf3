#include "Game/Track/ZoneRunnerClips.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ZoneRunnerClips, "", "ZoneRunnerClips", "Game")
{
    using Quenmoor::ZoneRunnerClips;
    ZELKOR_FIELD(Clips, Public);
    ZELKOR_FIELD(Slots, Public);
}

namespace Quenmoor
{

void ZoneRunnerClips::Ctor()
{
    ZelkorBehaviour::Ctor();
    Clips = CharacterBase::ClipEntryList::New();
    Slots = AnimationTable::EntryList::New();
}

} // namespace Quenmoor
