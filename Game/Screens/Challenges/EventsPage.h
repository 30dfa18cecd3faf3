#pragma once
// EventsPage: the challenges screen's events tab. It lists the timed events
// the player has been served, the running ones first (the nearest end
// first), then the coming ones (the nearest start first), one row each:
// the event's title in its theme's title colour, its caption and the time
// to its end or start. Without any the placeholder shows. A row whose
// countdown runs out has the page refreshed on its next frame, so an event
// that starts moves up and one that ends leaves.
#include "Game/Screens/Menus/MenuPages.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class CountdownLabel;
class EventDefinition;
class UIGridLayout;
class UILabel;

class EventRow : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(EventRow, OrvexEngine::ZelkorBehaviour)

    static System::String* EndsPrefix() { return ZSTR("Ends in "); }
    static System::String* StartsPrefix() { return ZSTR("Starts in "); }

    void Ctor();
    // The running event counts down to its end, a coming one to its start.
    void Show(EventDefinition* shownEvent, bool running, System::Delegate<void()>* finished);

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<CountdownLabel> countdown;
    EventDefinition* event;
    bool running;
};

class EventsPage : public MenuPage
{
    ZELKOR_CLASS(EventsPage, MenuPage)

    using Rows = System::Collections::Generic::List<zelkor::EngineRef<EventRow>>;

    // The rows the page's area holds.
    static constexpr int32_t kMaxRows = 3;

    void Ctor();
    void Refresh() override;
    // A countdown's end asks for the refresh; the frame after runs it (the
    // countdown switches itself off once it has told its end, so a refresh
    // inside that call would leave the restarted countdown off).
    void OnCountdownFinished() { refreshDue = true; }
    void Update();
    // The events shown, in order, with how many of them run.
    static System::Collections::Generic::List<EventDefinition*>* CollectShown(int32_t& runningCount);

    zelkor::EngineRef<OrvexEngine::GameObject> rowPrefab;
    zelkor::EngineRef<UIGridLayout> rowGrid;
    zelkor::EngineRef<OrvexEngine::GameObject> placeholder;
    Rows* rows;
    bool refreshDue;
};

} // namespace Quenmoor
