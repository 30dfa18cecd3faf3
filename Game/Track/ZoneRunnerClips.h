#pragma once
// ZoneRunnerClips: the runner's own clips in one zone, on the zone's game
// object: the clips put on the character by name, and the slots of the
// zone's animation table that name them.
#include "Game/Runner/AnimationTable.h"
#include "Game/Runner/CharacterBase.h"

namespace Quenmoor
{

class ZoneRunnerClips : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ZoneRunnerClips, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    CharacterBase::ClipEntryList* Clips;
    AnimationTable::EntryList* Slots;
};

} // namespace Quenmoor
