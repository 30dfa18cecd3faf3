/*
 * Turns the event service's lists into a few reusable rows. Refresh takes the ordered events from
 * CollectShown, makes rows only when there are too few, and gives each shown row the same
 * callback. That callback just sets refreshDue, which Update turns into one Refresh, even when
 * several countdowns end together. Rows are kept between refreshes and switched off when not
 * needed.
 */
#include "Game/Screens/Challenges/EventsPage.h"

#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::EventRow, "", "EventRow", "Game")
{
    using Quenmoor::EventRow;
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(countdown, Public);
    ZELKOR_FIELD(event, Public).NotSerialized();
    ZELKOR_FIELD(running, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventsPage, "", "EventsPage", "Game")
{
    using Quenmoor::EventsPage;
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(placeholder, Public);
    ZELKOR_FIELD(rows, Public).NotSerialized();
    ZELKOR_FIELD(refreshDue, Public).NotSerialized();
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using System::Collections::Generic::List;

void EventRow::Ctor()
{
    ZelkorBehaviour::Ctor();
}

// With a null event the row records it and leaves its labels and countdown alone. An event without
// a theme keeps the title colour the row had before.
void EventRow::Show(EventDefinition* shownEvent, bool isRunning, System::Delegate<void()>* finished)
{
    event = shownEvent;
    running = isRunning;
    if (!shownEvent)
        return;
    if (titleLabel)
    {
        titleLabel->set_text(shownEvent->displayName);
        if (shownEvent->theme)
            titleLabel->set_color(shownEvent->theme->colour3);
    }
    if (descriptionLabel)
        descriptionLabel->set_text(shownEvent->caption);
    EventManager* service = GameRegistry::eventService;
    // The start and end times come from the service, so without it the texts are set but no
    // countdown starts.
    if (!service || !countdown)
        return;
    countdown->prefixText = isRunning ? EndsPrefix() : StartsPrefix();
    countdown->StartCountdown(isRunning ? service->GetEnd(shownEvent) : service->GetStart(shownEvent),
                              ChallengeLadderNeeds::CountdownStyle(shownEvent), finished);
}

void EventsPage::Ctor()
{
    MenuPage::Ctor();
    rows = Rows::New();
    refreshDue = false;
}

// Without a service the result is an empty list and a count of 0, never null, so Refresh can use
// it unchecked.
List<EventDefinition*>* EventsPage::CollectShown(int32_t& runningCount)
{
    auto* shown = List<EventDefinition*>::New();
    runningCount = 0;
    EventManager* service = GameRegistry::eventService;
    if (!service)
        return shown;
    auto* found = List<EventDefinition*>::New();
    // Adds everything found holds, sorted, to the end of shown. CollectUpcoming therefore has to
    // replace the running events in found, or they would be listed twice.
    const auto append = [&](auto earlier)
    {
        std::vector<EventDefinition*> sorted;
        for (EventDefinition* definition : *found)
            sorted.push_back(definition);
        // Events with equal times keep the service's order, so rows don't swap places between
        // refreshes for that reason.
        std::stable_sort(sorted.begin(), sorted.end(), earlier);
        for (EventDefinition* definition : sorted)
            shown->Add(definition);
    };
    service->CollectActive(found);
    append([](EventDefinition* a, EventDefinition* b) { return EventRules::CompareByEndTime(a, b) < 0; });
    // Taken between the two appends, so it marks where the coming events begin. With 2 running and
    // 3 coming it is 2: rows 0 and 1 count to an end, row 2 to a start, and the last two events
    // don't fit.
    runningCount = shown->get_Count();
    service->CollectUpcoming(found);
    append([](EventDefinition* a, EventDefinition* b) { return a->startTime < b->startTime; });
    return shown;
}

void EventsPage::Update()
{
    if (refreshDue)
        Refresh();
}

void EventsPage::Refresh()
{
    MenuPage::Refresh();
    // Cleared before the rows are shown, so a countdown that ends during Show can ask for another
    // refresh.
    refreshDue = false;
    int32_t runningCount = 0;
    List<EventDefinition*>* shown = CollectShown(runningCount);
    const int32_t count = std::min(shown->get_Count(), kMaxRows);
    // A countdown that runs out changes what the page lists.
    auto* changed = System::Delegate<void()>::Bind<&EventsPage::OnCountdownFinished>(this);
    // Runs past count to reach leftover rows: with 3 rows made and 1 event, rows 1 and 2 are
    // visited just to be switched off.
    for (int32_t i = 0; i < std::max(count, rows->get_Count()); ++i)
    {
        if (i == rows->get_Count())
        {
            OrvexEngine::GameObject* made =
                rowPrefab ? UITools::AddChild(rowGrid ? rowGrid->get_gameObject() : get_gameObject(), rowPrefab.Get())
                          : nullptr;
            EventRow* row = made ? made->GetComponent<EventRow>() : nullptr;
            // Without a new row, index i would lie outside the list, so the loop has to stop here.
            if (!row)
                break;
            rows->Add(row);
        }
        EventRow* row = (*rows)[i].Get();
        if (!row)
            continue;
        row->get_gameObject()->SetActive(i < count);
        if (i < count)
            row->Show((*shown)[i], i < runningCount, changed);
    }
    if (placeholder)
        placeholder->SetActive(count == 0);
    if (rowGrid)
        rowGrid->set_layoutNow(true);
}

} // namespace Quenmoor
