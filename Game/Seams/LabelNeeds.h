#pragma once
// Stand-in for what labels read of the popup list until it lands: the
// popup list whose choice a label shows. It keeps what it is given.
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

    static void ResetForTests();
};

} // namespace Quenmoor
