// The profile's everyday balance work: the two currencies and every change
// to them, the tier that grows with completed missions, and the user id.
#include "Game/Data/CurrencyKind.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

namespace Quenmoor
{

namespace
{

using System::String;
using Parameters = System::Collections::Generic::Dictionary<String*, String*>;

std::string Text(String* s)
{
    return s ? s->ToUtf8() : std::string();
}

// The balance a kind names, or null for the kinds that hold none.
int32_t* BalanceOf(PlayerProfile* profile, int32_t kind)
{
    if (kind == 0)
        return &profile->currency0;
    if (kind == 1)
        return &profile->currency1;
    return nullptr;
}

// Only kinds 0 and 1 are reported; the reward kinds that add and the
// currency kinds that spend both name them by these members.
String* KindName(int32_t kind)
{
    return CurrencyKindName(static_cast<CurrencyKind>(kind));
}

// The event of a change, then the displays and the save request.
void ReportChange(String* eventName, int32_t kind, int32_t amount, String* source, bool save)
{
    auto* parameters = zelkor::New<Parameters>();
    parameters->Set(ZSTR("type"), KindName(kind));
    parameters->Set(ZSTR("amount"), System::Int32::ToString(amount));
    parameters->Set(ZSTR("source"), source);
    GameAnalytics::LogEvent(eventName, parameters, 2);
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->RefreshCurrencyDisplays();
    if (save)
        if (SessionController* session = GameRegistry::sessionController.Get())
            session->MarkDirty();
}

} // namespace

void PlayerProfile::AddCurrency(int32_t kind, int32_t amount, String* source, bool save)
{
    DataManagerJournal().Record("PlayerProfile.AddCurrency " + std::to_string(kind) + " " + std::to_string(amount) +
                                " " + Text(source));
    int32_t* balance = BalanceOf(this, kind);
    if (!balance)
        return;
    // Saturate: a sum past the int32 limits would wrap the balance's sign.
    const int64_t sum = static_cast<int64_t>(*balance) + amount;
    *balance = static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    ReportChange(ZSTR("currencyAdded"), kind, amount, source, save);
}

bool PlayerProfile::SpendCurrency(int32_t kind, int32_t amount, String* source, bool save)
{
    DataManagerJournal().Record("PlayerProfile.SpendCurrency " + std::to_string(kind) + " " + std::to_string(amount) +
                                " " + Text(source) + (save ? " save" : ""));
    int32_t* balance = BalanceOf(this, kind);
    if (!balance)
        return true;
    const int64_t taken = std::llabs(static_cast<int64_t>(amount));
    const bool covered = *balance >= taken;
    *balance = covered ? static_cast<int32_t>(*balance - taken) : 0;
    ReportChange(ZSTR("currencySpent"), kind, amount, source, save);
    return covered;
}

void PlayerProfile::AddCurrencyForPartKind(int32_t partKind, int32_t amount, String* source, bool save)
{
    if (partKind == 1)
        AddCurrency(0, amount, source, save);
    else if (partKind == 2)
        AddCurrency(1, amount, source, save);
}

void PlayerProfile::AddCurrencyOfKind(int32_t kind, int32_t amount, String* source, bool save)
{
    if (kind == 0 || kind == 1)
        AddCurrency(kind, amount, source, save);
}

int32_t PlayerProfile::TierForCount(int32_t count)
{
    int32_t tier = 1;
    for (int64_t threshold = 2; count >= threshold; threshold += tier + 1)
        ++tier;
    return tier;
}

int32_t PlayerProfile::GetTierFromCount()
{
    return completedMissionIds ? TierForCount(completedMissionIds->get_Count()) : 1;
}

float PlayerProfile::GetTierProgress()
{
    const int32_t count = completedMissionIds ? completedMissionIds->get_Count() : 0;
    const int32_t tier = TierForCount(count);
    // T(k + 1) = (k + 1)(k + 2) / 2 - 1: the first count of the next tier.
    const int64_t next = static_cast<int64_t>(tier + 1) * (tier + 2) / 2 - 1;
    const float remaining = static_cast<float>(next - std::max(count, 0));
    return 1.0f - remaining / static_cast<float>(tier + 1);
}

String* PlayerProfile::GetUserId()
{
    if (String::IsNullOrEmpty(userId))
        userId = OrvexEngine::SystemInfo::get_deviceUniqueIdentifier();
    return userId;
}

} // namespace Quenmoor
