/*
 * Keeps the number of waiting head starts in the profile's bonus counters, where the owner number
 * tells the plain option from the mega one. A store purchase goes through GrantProduct to Add, and
 * Use takes one back. Both mark the session dirty only after their checks pass, and skip that when
 * there is no session.
 */
#include "Game/Data/Profile/HeldHeadStarts.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Checked.h"

namespace Quenmoor
{

namespace
{
int32_t Owner(bool mega)
{
    return mega ? HeldHeadStarts::kMegaOwner : HeldHeadStarts::kOwner;
}

void MarkSessionDirty()
{
    if (SessionController* session = GameRegistry::sessionController.Get())
        session->MarkDirty();
}
} // namespace

int32_t HeldHeadStarts::Count(bool mega)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    BonusCounter* held =
        profile ? profile->FindBonusCounter(static_cast<int32_t>(BonusCounterKind::Plain), Owner(mega)) : nullptr;
    // A missing counter and a count below zero both read as 0.
    return held && held->stackCount > 0 ? held->stackCount : 0;
}

bool HeldHeadStarts::Add(bool mega)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return false;
    // This counter only carries the limit, 99, into the increment.
    auto* most = zelkor::New<BonusCounter>();
    most->stackCount = kMost;
    if (!profile->IncrementBonusCounter(static_cast<int32_t>(BonusCounterKind::Plain), Owner(mega), most))
        return false;
    MarkSessionDirty();
    return true;
}

// Works on the caller's profile, which must not be null, rather than looking up the local one as
// Add does.
bool HeldHeadStarts::Use(PlayerProfile* profile, bool mega)
{
    BonusCounter* held = profile->FindBonusCounter(static_cast<int32_t>(BonusCounterKind::Plain), Owner(mega));
    if (!held || held->stackCount <= 0)
        return false;
    profile->DecrementBonusCounter(static_cast<int32_t>(BonusCounterKind::Plain), Owner(mega));
    MarkSessionDirty();
    return true;
}

bool HeldHeadStarts::GrantProduct(System::String* productId)
{
    if (System::String::Equals(productId, ProductId()))
        return Add(false);
    if (System::String::Equals(productId, MegaProductId()))
        return Add(true);
    // False also comes back for a known product when Add refuses it.
    return false;
}

} // namespace Quenmoor
