#pragma once
// Stand-ins for what labels and the localizer read of the popup list and
// the input field until those land: the popup list whose choice a label
// shows and the input field a localized label fills. They keep what they are given; no input
// field is found.
#include "Game/Seams/UIKitParts.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class LabelNeedsSeam final
{
public:
    // The popup list whose change callbacks run now: its value and whether
    // it is localised.
    static bool HasCurrentChoiceList();
    static System::String* CurrentChoice();
    static bool CurrentChoiceLocalized();
    static void SetCurrentChoice(System::String* value, bool localized);
    static void ClearCurrentChoice();

    // An input field on the label's object or its nearest ancestor that
    // shows this label takes the value as its default text: true when one
    // did.
    static bool GiveInputDefault(class UILabel* label, System::String* value);

    static void ResetForTests();
};

} // namespace Quenmoor
