#include "Game/Screens/Menus/OfferSchedule.h"

#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::OfferSchedule, "", "OfferSchedule", "Game")
{
    using Quenmoor::OfferSchedule;
    b.Sealed();
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(RefreshIfDue);
    ZELKOR_METHOD(RefreshUiState);
    ZELKOR_METHOD(OpenCurrentOffer);
    ZELKOR_METHOD(PlayModeEntry);
    ZELKOR_STATIC_FIELD(lastOffer, Public);
    ZELKOR_STATIC_FIELD(queuedOffer, Public);
}

namespace Quenmoor
{

System::Event<void()> OfferSchedule::changed;
OfferRecord* OfferSchedule::lastOffer = nullptr;
OfferRecord* OfferSchedule::queuedOffer = nullptr;

SeamJournal& OfferScheduleJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void OfferSchedule::Refresh()
{
    OfferScheduleJournal().Record("OfferSchedule.Refresh");
    OfferRecord* previous = lastOffer;
    lastOffer = OfferRules::RunningOffer();
    OfferRecord* offer = nullptr;
    bool running = false;
    bool due = false;
    CategorizedItemStore* queue = GameRegistry::storeItemsComponent ? GameRegistry::storeItemsComponent.Get() : nullptr;
    // The popup of a running offer is queued once; the button tells of it afterwards.
    if (queue && OfferRules::FindCurrentOffer(true, false, offer, running, due) && running && due &&
        offer != queuedOffer)
    {
        queuedOffer = offer;
        queue->AddItem(zelkor::New<OfferPopupItem>(offer));
        OfferRules::RefreshOffers();
    }
    // Told while an offer runs, and once when it has gone.
    if (lastOffer || previous)
        changed.Raise();
}

void OfferSchedule::RefreshIfDue()
{
    OfferScheduleJournal().Record("OfferSchedule.RefreshIfDue");
    if (OfferRules::RunningOffer() != lastOffer)
        Refresh();
}

void OfferSchedule::RefreshUiState()
{
    OfferScheduleJournal().Record("OfferSchedule.RefreshUiState");
}

void OfferSchedule::OpenCurrentOffer(System::String* source)
{
    OfferScheduleJournal().Record("OfferSchedule.OpenCurrentOffer");
    OfferRules::OpenOfferScreen(source);
}

void OfferSchedule::PlayModeEntry()
{
    GameModeObject* mode = GameModeObject::Current();
    if (!mode)
        return;
    GameModeEntry* entry = mode->GetCurrentEntry();
    ItemRecord* record = GameModeObject::RecordOf(GameDataManager::GetLocalProfile(), entry);
    if (record && record->HasFlag(GameModeObject::kStartableFlag))
    {
        mode->StartEntry(entry);
        return;
    }
    OpenCurrentOffer(nullptr);
}

void OfferSchedule::ResetForTests()
{
    changed.Set(nullptr);
    lastOffer = nullptr;
    queuedOffer = nullptr;
    OfferScheduleJournal().Clear();
}

} // namespace Quenmoor
