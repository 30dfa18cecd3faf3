#pragma once
// Stand-ins for the parts of the widget kit (subsystems 16 and 17) the flow
// uses until the kit is built: a popup panel's strength; an atlas sprite's
// quad; tweens with their finish
// callbacks; the position tween's start; a fill bar's
// value; reference atlases and fonts with their replacements, a press
// button's click list. They keep
// what they are given. Journal: UIKitJournal().
#include "Game/Seams/SeamJournal.h"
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

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

SeamJournal& UIKitJournal();

// What a popup's panel does at full strength: recorded,
// "UIElement.SetStrength <value>".
void SetWidgetStrength(UIElement* panel, float value);

} // namespace Quenmoor
