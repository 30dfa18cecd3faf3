#pragma once
// Stand-ins for what labels and the line list read of controls that are not
// built yet: the progress bar a change callback is running for (its value),
// a scroll bar's bar size and change callbacks, the popup list whose
// choice a label shows, and the press button a localizer fills. They keep
// what they are given. The bar and button parts now answer from the real
// bars and buttons.
#include "Game/Seams/UIKitParts.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class LabelNeedsSeam final
{
public:
    using BarChanged = System::Delegate<void()>;

    // The bar whose change callbacks run now; none outside them.
    static UIFillBar* CurrentBar();
    static void SetCurrentBar(UIFillBar* bar);
    // Adds to a bar's change callbacks.
    static void WatchBar(UIFillBar* bar, BarChanged* callback);
    // Sets a bar's value and runs its change callbacks with it current.
    static void SetBarValue(UIFillBar* bar, float value);
    // Whether a bar is a scroll bar (one with a bar size), and its size.
    static void MarkScrollBar(UIFillBar* bar);
    static bool IsScrollBar(UIFillBar* bar);
    static void SetBarSize(UIFillBar* bar, float size);
    static float BarSize(UIFillBar* bar);

    // The popup list whose change callbacks run now: its value and whether
    // it is localised.
    static bool HasCurrentChoiceList();
    static System::String* CurrentChoice();
    static bool CurrentChoiceLocalized();
    static void SetCurrentChoice(System::String* value, bool localized);
    static void ClearCurrentChoice();

    // A press button on the sprite's object or its nearest ancestor that
    // tweens the sprite's object takes the value as its normal sprite.
    static void GiveButtonNormalSprite(UIAtlasSprite* sprite, System::String* value);

    static void ResetForTests();
};

} // namespace Quenmoor
