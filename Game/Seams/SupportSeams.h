#pragma once
// Stand-ins for what the event report log and the pending-folder uploader
// ask of the game data manager beyond its own members: the value shown in
// support texts and the item path the data manager makes of a pending
// sub-folder. Journal: SupportJournal().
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
    // A file of the sub-folder: the folder part of an item is its folder.
    static System::String* GetPendingItemPath(System::String* folder);
    static System::String* PendingItemName() { return ZSTR("contents"); }

    static System::String* supportValue;
    static void ResetForTests() { supportValue = nullptr; }
};

} // namespace Quenmoor
