#pragma once
// What of the data manager's neighbours no later work describes: the
// catalogue entry records (CatalogueEntryOfKind) and the journal of the
// manager's stand-in members (DataManagerJournal()).
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/CurrencyKind.h"
#include "Game/Data/SeamJournal.h"

#include "Game/Services/Content/RemoteDataTable.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <string>

namespace Quenmoor
{

class ContentItem;
class DataTableRegistry;
class GameDataManager;
class ItemRecordList;
class PlayerProfile;
class SetEntry;
class StatTotals;

SeamJournal& DataManagerJournal();

// A catalogue entry of the data manager; kind 4 is the content unlock.
class CatalogueEntry final : public System::Object
{
    ZELKOR_CLASS(CatalogueEntry, System::Object)

    int32_t index;
    int32_t kind;
    System::String* name;
};

} // namespace Quenmoor
