#pragma once
// Stand-ins for what the event report log and the pending-folder uploader
// ask of the game data manager and the local profile beyond the stand-ins of
// DataManagerAndProfiles.h, until those are built: the value shown in support
// texts, the item path the data manager makes of a pending sub-folder, and
// the local player's user id. Journal: SupportJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& SupportJournal();

class DataManagerSupport final : public System::Object
{
    ZELKOR_CLASS(DataManagerSupport, System::Object)

    // What tests set (empty by default).
    static System::String* GetSupportValue();
    static System::String* GetLocalUserId();
    // A file of the sub-folder: the folder part of an item is its folder.
    static System::String* GetPendingItemPath(System::String* folder);
    static System::String* PendingItemName() { return ZSTR("contents"); }

    static System::String* supportValue;
    static System::String* localUserId;
    static void ResetForTests()
    {
        supportValue = nullptr;
        localUserId = nullptr;
    }
};

} // namespace Quenmoor
