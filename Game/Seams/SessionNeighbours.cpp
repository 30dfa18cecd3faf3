#include "Game/Seams/SessionNeighbours.h"

#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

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

SeamJournal& NeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void EventDownloader::Initialize()
{
    NeighboursJournal().Record("EventDownloader.Initialize");
}

void EventDownloader::ScanProfileRecords(List<System::Object*>*)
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
