#pragma once
// Stand-ins for what the menu frame and its widgets use that is not in the
// tree yet: the registry's game mode object (its current entry decides
// whether the play button opens the mode chooser), the offer schedule's
// play entry, and the item ids of a group with their pack ownership. Tests set the values; the calls are
// journaled (MenuNeedsJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"

#include <cstdint>

namespace Quenmoor
{

class PlayerProfile;

SeamJournal& MenuNeedsJournal();

class GameModeObject final : public System::Object
{
    ZELKOR_CLASS(GameModeObject, System::Object)

    // The mode's current entry, or null.
    static System::Object* GetCurrentEntry() { return currentEntry; }

    static System::Object* currentEntry;
    static void ResetForTests() { currentEntry = nullptr; }
};

class OfferSchedule final : public System::Object
{
    ZELKOR_CLASS(OfferSchedule, System::Object)

    // Starts the mode's entry or shows the current offer: "OfferSchedule.PlayModeEntry".
    static void PlayModeEntry();
};

class ItemGroupOwnership final : public System::Object
{
    ZELKOR_CLASS(ItemGroupOwnership, System::Object)

    using IdList = System::Collections::Generic::List<int32_t>;

    // The item ids of a group's catalogue object; empty when none is set.
    static IdList* GetItemIdsOfGroup(int32_t group);
    static bool IsItemOwned(int32_t id, int32_t group);

    static IdList* groupIds;
    static IdList* packOwnedIds;
    static void ResetForTests();
};

} // namespace Quenmoor
