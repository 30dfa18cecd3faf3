#pragma once
// Stands in for what the quality level selector and the quality settings
// screen ask of neighbours that no Part specifies further: the busy
// indicator, and the game controller's reset of two of its components
// before a world reload. Journaled (QualityLevelJournal()).
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& QualityLevelJournal();

class BusyIndicator final : public System::Object
{
    ZELKOR_CLASS(BusyIndicator, System::Object)

    static void Show(System::String* title, System::String* message, bool modal, bool cancellable);
    static void Hide(bool immediately);
    static void ResetForTests();

    // Whether the indicator is up and how often it was raised.
    static inline bool shown = false;
    static inline int32_t shows = 0;
};

class ControllerPartsReset final : public System::Object
{
    ZELKOR_CLASS(ControllerPartsReset, System::Object)

    static void Run();
};

} // namespace Quenmoor
