/*
 * Fills a store event row's title and badge from the event it is given, and blanks them again on
 * Clear.
 */
#include "Game/Screens/Store/ActiveEventRow.h"

#include "Game/Data/Store/StoreItemEvent.h"
#include "Game/Screens/Widgets/ItemBadge.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ActiveEventRow, "", "ActiveEventRow", "Game")
{
    using Quenmoor::ActiveEventRow;
    ZELKOR_FIELD(event, Private).NotSerialized();
    ZELKOR_FIELD(shown, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(badge, Public);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(Clear);
}

namespace Quenmoor
{

void ActiveEventRow::Ctor()
{
    ZelkorBehaviour::Ctor();
    event = nullptr;
    shown = false;
}

void ActiveEventRow::Setup(StoreItemEvent* runningEvent)
{
    event = runningEvent;
    // A null event is remembered, but the label and badge keep their last look; Clear is what
    // blanks them. The shown flag is not touched here either.
    if (!runningEvent)
        return;
    // An event without a title shows its product id, so the row is not left nameless.
    if (titleLabel)
        titleLabel->set_text(System::String::IsNullOrEmpty(runningEvent->title) ? runningEvent->productId
                                                                               : runningEvent->title);
    if (badge)
    {
        badge->ShowMarkerA(!runningEvent->seen);
        // An empty price list counts the same as none.
        badge->ShowMarkerB(runningEvent->prices && runningEvent->prices->get_Count() > 0);
    }
}

void ActiveEventRow::Clear()
{
    event = nullptr;
    shown = false;
    if (titleLabel)
        titleLabel->set_text(System::String::Empty());
    if (badge)
    {
        badge->ShowMarkerA(false);
        badge->ShowMarkerB(false);
    }
}

} // namespace Quenmoor
