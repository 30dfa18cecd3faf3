#pragma once
// Stand-ins for what labels and the line list read of controls that are not
// built yet: the progress bar a change callback is running for (its value),
// a scroll bar's bar size and change callbacks, and the press button a
// localizer fills. They keep what they are given. The bar and button parts
// now answer from the real bars and buttons.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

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

    // A press button on the sprite's object or its nearest ancestor that
    // tweens the sprite's object takes the value as its normal sprite.
    static void GiveButtonNormalSprite(UIAtlasSprite* sprite, System::String* value);

    static void ResetForTests();
};

} // namespace Quenmoor
