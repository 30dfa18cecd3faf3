#pragma once
// The reward tables' six download events, joined and left by the two reveal
// screens alike: the handlers are kept so that leaving removes the same ones.
// And the sound of a shown reward, by its definition's kind.
#include "Game/Data/Rewards/RewardDefinition.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Seams/RewardTables.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor::RewardDownloads
{

template <class Screen> void Subscribe(Screen* screen)
{
    if (screen->subscribed)
        return;
    using Handler = System::Delegate<void(int32_t)>;
    auto* handlers = System::Array<Handler*>::New(6);
    (*handlers)[0] = Handler::template Bind<&Screen::OnPackLoaded>(screen);
    (*handlers)[1] = Handler::template Bind<&Screen::OnPackFailed>(screen);
    (*handlers)[2] = Handler::template Bind<&Screen::OnPackProgress>(screen);
    (*handlers)[3] = Handler::template Bind<&Screen::OnPrefabSetLoaded>(screen);
    (*handlers)[4] = Handler::template Bind<&Screen::OnPrefabSetFailed>(screen);
    (*handlers)[5] = Handler::template Bind<&Screen::OnPrefabSetProgress>(screen);
    screen->downloadHandlers = handlers;
    RewardTables::AddDownloadHandlers((*handlers)[0], (*handlers)[1], (*handlers)[2], (*handlers)[3], (*handlers)[4],
                                      (*handlers)[5]);
    screen->subscribed = true;
}

template <class Screen> void Unsubscribe(Screen* screen)
{
    if (!screen->subscribed)
        return;
    auto* handlers = screen->downloadHandlers;
    RewardTables::RemoveDownloadHandlers((*handlers)[0], (*handlers)[1], (*handlers)[2], (*handlers)[3], (*handlers)[4],
                                         (*handlers)[5]);
    screen->downloadHandlers = nullptr;
    screen->subscribed = false;
}

// Nothing for an item without a definition.
inline void PlayItemSound(RewardDisplayItem* item)
{
    if (item && item->definition)
        RewardManager::PlayRewardSound(item->definition->kind);
}

} // namespace Quenmoor::RewardDownloads
