/*
 * Builds an entry that ties a slot number to two clip names; the registered fields let content
 * fill one in as well.
 */
#include "Game/Data/Catalogue/AnimationEntry.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationEntry, "", "AnimationEntry", "Game")
{
    using Quenmoor::AnimationEntry;
    b.Sealed();
    // The runner prefab's table comes from content.
    b.Serializable();
    ZELKOR_FIELD(clipName, Public);
    ZELKOR_FIELD(itemClipName, Public);
    ZELKOR_FIELD(slot, Public);
}

namespace Quenmoor
{

// Both names are stored as passed, null included, and swapping the two still compiles.
AnimationEntry* AnimationEntry::New(int32_t slot, System::String* clipName, System::String* itemClipName)
{
    auto* entry = zelkor::New<AnimationEntry>();
    entry->slot = slot;
    entry->clipName = clipName;
    entry->itemClipName = itemClipName;
    return entry;
}

} // namespace Quenmoor
