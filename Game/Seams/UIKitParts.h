#pragma once
// Stand-in for what the flow asks of the popup list's panel until popup
// lists are built: its strength, recorded. The kit's headers below are
// included for the call sites that reached the kit through this file.
// Journal: UIKitJournal().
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
