/*
 * Answers two questions about the game data manager, a support text and an item path, and journals
 * each call before answering.
 */
#include "Game/Seams/SupportSeams.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/IO/Path.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DataManagerSupport, "", "DataManagerSupport", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using System::String;

SeamJournal& SupportJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

String* DataManagerSupport::supportValue = nullptr;

String* DataManagerSupport::GetSupportValue()
{
    SupportJournal().Record("DataManagerSupport.GetSupportValue");
    // Null stands for unset and is turned into the empty string, so callers never receive null.
    return supportValue ? supportValue : String::Empty();
}

String* DataManagerSupport::GetPendingItemPath(String* folder)
{
    SupportJournal().Record("DataManagerSupport.GetPendingItemPath");
    return System::IO::Path::Combine(folder, PendingItemName());
}

} // namespace Quenmoor
