/*
 * Declares a behaviour with a single refresh request, which takes no arguments and returns
 * nothing, so a caller learns of its effect only through the journal.
 */
#pragma once
// Stand-in for what the data manager's hook asks of the settings' resource
// slots (ResourceSlotLoader::Refresh). Journal: SoundJournal().
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/SeamJournal.h"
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
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

// The settings' resource slots: "ResourceSlotLoader.Refresh".
class ResourceSlotLoader : public OrvexEngine::ZelkorBehaviour
{
    // The class adds no fields, so it has no state of its own to set up or serialise, and repeated
    // refreshes do not depend on each other. The method is not virtual: a subclass cannot change
    // what a call through this type does.
    ZELKOR_CLASS(ResourceSlotLoader, OrvexEngine::ZelkorBehaviour)

    void Refresh();
};

} // namespace Quenmoor
