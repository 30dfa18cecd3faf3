#include "Game/Seams/SessionNeighbours.h"

#include "Game/Data/Events/ItemRecord.h"
#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeCatalog, "", "ChallengeCatalog", "Game")
{
    using Quenmoor::ChallengeCatalog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(challenges, Public);
    ZELKOR_METHOD(Load);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventDownloader, "", "EventDownloader", "Game")
{
    using Quenmoor::EventDownloader;
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(ScanProfileRecords);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventManager, "", "EventManager", "Game")
{
    using Quenmoor::EventManager;
    b.Sealed();
    ZELKOR_METHOD(RefreshDefinitions);
    ZELKOR_METHOD(RefreshTiers);
    ZELKOR_METHOD(RefreshReminders);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

List<System::Object*>* ChallengeCatalog::challenges = nullptr;

SeamJournal& NeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ChallengeCatalog::Load()
{
    NeighboursJournal().Record("ChallengeCatalog.Load");
    challenges = List<System::Object*>::New();
    challenges->Add(zelkor::New<System::Object>());
}

void EventDownloader::Initialize()
{
    NeighboursJournal().Record("EventDownloader.Initialize");
}

void EventDownloader::ScanProfileRecords(ItemRecordList*)
{
    NeighboursJournal().Record("EventDownloader.ScanProfileRecords");
}

void EventManager::RefreshDefinitions()
{
    NeighboursJournal().Record("EventManager.RefreshDefinitions");
}

void EventManager::RefreshTiers()
{
    NeighboursJournal().Record("EventManager.RefreshTiers");
}

void EventManager::RefreshReminders()
{
    NeighboursJournal().Record("EventManager.RefreshReminders");
}

} // namespace Quenmoor
