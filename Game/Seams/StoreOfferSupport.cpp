/*
 * Journals the store's choice popups and message centre items as text lines. A popup also keeps
 * its two actions in static fields and is then passed on to the game's UI manager when there is
 * one, so the journal and the actions are filled with or without a manager.
 */
#include "Game/Seams/StoreOfferSupport.h"

#include "Game/Data/Store/StoreItemEvent.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::StoreOfferPopups, "", "StoreOfferPopups", "Game")
{
    using Quenmoor::StoreOfferPopups;
    b.Sealed();
    ZELKOR_STATIC_FIELD(firstAction, Public);
    ZELKOR_STATIC_FIELD(secondAction, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreMessageCentre, "", "StoreMessageCentre", "Game")
{
    using Quenmoor::StoreMessageCentre;
    b.Sealed();
}

namespace Quenmoor
{

namespace
{
// Null becomes empty text, so the separators stay in place: a null title with "Hi", "Yes" and "No"
// is journaled as "|Hi|Yes|No".
std::string Text(System::String* text)
{
    return text ? text->ToUtf8() : std::string();
}
} // namespace

StoreOfferPopups::Action* StoreOfferPopups::firstAction = nullptr;
StoreOfferPopups::Action* StoreOfferPopups::secondAction = nullptr;

SeamJournal& StoreOfferJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void StoreOfferPopups::ShowChoicePopup(System::String* title, System::String* message, System::String* firstLabel,
                                       Action* first, System::String* secondLabel, Action* second)
{
    // Both fields are overwritten on each call, even with null, so they belong to the latest popup
    // only.
    firstAction = first;
    secondAction = second;
    StoreOfferJournal().Record("StoreOfferPopups.ShowChoicePopup " + Text(title) + "|" + Text(message) + "|" +
                               Text(firstLabel) + "|" + Text(secondLabel));
    // The game's manager shows it; the journal and the kept actions are what
    // the offers' tests read.
    if (GameUIManager* ui = GameRegistry::uiManager.Get(); OrvexEngine::Object::op_Implicit(ui))
        ui->ShowChoicePopup(title, message, firstLabel, first, secondLabel, second, true);
}

int32_t StoreMessageCentre::AddItem(System::String* title, System::String* text, int32_t eventId,
                                    System::String* productId, int32_t productKind)
{
    StoreOfferJournal().Record("StoreMessageCentre.AddItem " + std::to_string(eventId) + " " + Text(productId) + " " +
                               std::to_string(productKind) + " " + Text(title) + "|" + Text(text));
    // The answer is always 1, whatever the arguments, so it can't serve to tell items apart.
    return 1;
}

} // namespace Quenmoor
