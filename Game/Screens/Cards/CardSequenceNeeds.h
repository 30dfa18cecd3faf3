#pragma once
// What the card sequence between runs reads of parts the tree has no home for: the
// rate prompt's flag and share texts of the save data, the data manager's
// intro and placement flags, the session's return, and the
// refresh calls of the track's timed events and the tuning (the offer
// schedule's are OfferSchedule's). Calls are journaled (CardSequenceJournal(), beside the gift
// schedule: "SessionController.SetMode true"); tests set the values. The
// gift schedule and the global challenge service are in the data's rewards
// and challenges.
#include "Game/Data/Rewards/GiftSchedule.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class CardSequenceNeeds final : public System::Object
{
    ZELKOR_CLASS(CardSequenceNeeds, System::Object)

    using Ids = System::Collections::Generic::List<int32_t>;
    using Names = System::Collections::Generic::List<System::String*>;

    // The session controller's return.
    static void SetSessionMode(bool returning);
    static int32_t CountNewItems() { return newItemCount; }
    // Refresh calls of other parts.
    static void TouchTimedEvents();
    static void RefreshTuning(bool force);
    // The score service's sign-in retry handlers.
    static void RemoveAuthenticationHandlers();
    static void ResetForTests();

    static int32_t newItemCount;
    // Save data: the rate prompt's flag and the share texts.
    static bool rateAppPromptArmed;
    static System::String* shareMessageFormat;
    static System::String* shareText;
    // Data manager flags.
    static bool newItemIntroPending;
    static bool useAltPlacement;
};

} // namespace Quenmoor
