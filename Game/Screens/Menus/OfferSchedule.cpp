#include "Game/Screens/Menus/OfferSchedule.h"

#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Modes/GameModeObject.h"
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
}

namespace Quenmoor
{

System::Event<void()> OfferSchedule::changed;

SeamJournal& OfferScheduleJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void OfferSchedule::Refresh()
{
    OfferScheduleJournal().Record("OfferSchedule.Refresh");
}

void OfferSchedule::RefreshIfDue()
{
    OfferScheduleJournal().Record("OfferSchedule.RefreshIfDue");
}

void OfferSchedule::RefreshUiState()
{
    OfferScheduleJournal().Record("OfferSchedule.RefreshUiState");
}

void OfferSchedule::OpenCurrentOffer(System::String*)
{
    OfferScheduleJournal().Record("OfferSchedule.OpenCurrentOffer");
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
    OfferScheduleJournal().Clear();
}

} // namespace Quenmoor
