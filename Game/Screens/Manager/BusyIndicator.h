#pragma once
// Stands in for the busy indicator that the quality level selector, the
// quality settings screen, the bank and the score sharing raise, which no
// Part specifies further. Journaled in QualityLevelJournal()
// ("BusyIndicator.Show", "BusyIndicator.Hide").
#include "Game/Flow/ControllerPartsReset.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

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

} // namespace Quenmoor
