#pragma once
// Stand-ins for what the sound manager asks of neighbours that do not have
// it yet: the runner's flag that keeps the ride loops quiet
// (RunnerSoundState::IsLoopBlocked), and the settings' resource slots the
// data manager's hook refreshes (ResourceSlotLoader::Refresh). Journal:
// SoundJournal().
#include "Game/Seams/ContentAndSound.h"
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

class RunnerController;

// The settings' resource slots: "ResourceSlotLoader.Refresh".
class ResourceSlotLoader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ResourceSlotLoader, OrvexEngine::ZelkorBehaviour)

    void Refresh();
};

class RunnerSoundState final : public System::Object
{
    ZELKOR_CLASS(RunnerSoundState, System::Object)

    // Whether the runner keeps the state-6 and state-7 loops quiet; tests
    // set loopBlocked.
    static bool IsLoopBlocked(RunnerController* runner);
    static bool loopBlocked;
    static void ResetForTests() { loopBlocked = false; }
};

} // namespace Quenmoor
