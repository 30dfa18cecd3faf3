#pragma once
// CategorizedItemStore: the queue of pending popups, one ordered list per
// popup category, shown one at a time when a screen asks and the cooldowns
// allow. Category 0 is immediate: it ignores the global cooldown and the
// first-launch hold, and dismissing one of its items shows the next a frame
// later. The server's settings arrive through OnConfigReceived; the queued
// server messages live in the save data through SaveItems / LoadItems.
#include "Game/Data/Queue/QueuedPopupItem.h"
#include "Game/Services/Core/Json.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class CooldownRule;
class ServerMessageItem;

class CategorizedItemStore : public OrvexEngine::ZelkorBehaviour, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(CategorizedItemStore, OrvexEngine::ZelkorBehaviour)

    using Items = System::Collections::Generic::List<QueuedPopupItem*>;
    using Strings = System::Array<System::String*>;

    static constexpr int32_t kDefaultHoldSeconds = 86400;
    static constexpr int32_t kConfigArgumentCount = 3;

    void Ctor();
    void Init();

    void AddItem(QueuedPopupItem* item);
    bool ShowNext(bool onlyImmediate);
    void RequestImmediateShow();
    void ClearCurrentItem() { currentItem = nullptr; }
    QueuedPopupItem* GetCurrentItem() { return currentItem; }
    int32_t GetItemCount();
    bool HasItemOfKind(PopupItemKind itemKind) { return FindItemOfKind(itemKind) != nullptr; }
    QueuedPopupItem* FindItemOfKind(PopupItemKind itemKind);
    void RemoveItem(PopupItemKind itemKind);
    // Every item with the identifier, from every category.
    void RemoveItemsWithId(int32_t identifier);
    int32_t FindCategoryOf(QueuedPopupItem* item, PopupCategory& found);
    bool IsAlreadySeen(ServerMessageItem* message);
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    bool OnConfigReceived(Strings* args);
    void SetFirstLaunchHold(CooldownRule* hold);
    // Set when a configuration script posted a message for the player.
    void SetPendingFlag() { pendingFlag = true; }

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;
    System::String* SaveItems();
    void LoadItems(System::String* text);

    // The settings' keys.
    static System::String* restartAllKey();
    static System::String* chainImmediateKey();
    static System::String* holdEnabledKey();
    static System::String* holdSecondsKey();
    static System::String* cooldownsKey();
    static System::String* globalCooldownKey();
    static System::String* badArgumentsMessage();
    // The save data's key of SaveItems' text.
    static System::String* savedItemsKey() { return ZSTR("popupQueue"); }
    static System::String* argumentSeparator();

    // The list of a category, by its position in categories.
    Items* ListAt(int32_t position) { return (*itemsByCategory)[position]; }
    int32_t PositionOf(PopupCategory value);

    bool paused;
    bool restartAllCooldowns;
    bool chainImmediate;
    bool firstLaunchHoldEnabled;
    int32_t firstLaunchHoldSeconds;
    CooldownRule* firstLaunchHold;
    CooldownRule* globalCooldown;
    // Indexed as categories: a category's list and cooldown at its position.
    System::Array<Items*>* itemsByCategory;
    System::Array<CooldownRule*>* cooldownByCategory;
    System::Array<PopupCategory>* categories;
    QueuedPopupItem* currentItem;
    bool pendingFlag;

private:
    bool Blocked(int32_t position, bool onlyImmediate);
    void RestartCooldowns(int32_t shownPosition);
    // Removes, from every category, the items the predicate picks.
    template <class Predicate> void RemoveWhere(Predicate removed);
    static CooldownRule* Merge(CooldownRule* held, Dravik::JsonObject* read);
    static System::Collections::IEnumerator* ShowAfterFrame(CategorizedItemStore* self);
};

} // namespace Quenmoor
