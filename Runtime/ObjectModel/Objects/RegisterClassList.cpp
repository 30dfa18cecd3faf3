// The class list: one line per engine class, in any order (the table is
// processed in class-ID order). A class with no callbacks passes nulls.
#include "Runtime/ObjectModel/Objects/BehaviourManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AssetBundle.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/ResourceManager.h"

// Builds one RegisterClassInitCallbacks call. The ID and RegisterClassWithBases are taken from the
// class itself, so a listed class has to provide both and its header has to be included above. The
// other arguments keep their order: initialize, post-initialize, cleanup.
#define ORVEX_CLASS_ENTRY(ClassName, Initialize, PostInitialize, Cleanup)                                              \
    RegisterClassInitCallbacks(ClassName::kClassID, &ClassName::RegisterClassWithBases, Initialize, PostInitialize,    \
                               Cleanup)

// Hands the entries over and calls none of the listed callbacks itself. A new engine class needs a
// line here, with null for each stage it does not use.
void RegisterClassList()
{
    // Initialize and cleanup are given as a pair; whoever changes what one sets up has to look at
    // the other.
    ORVEX_CLASS_ENTRY(GameObject, &GameObject::InitializeClass, nullptr, &GameObject::CleanupClass);
    ORVEX_CLASS_ENTRY(Component, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(Transform, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(EditorExtension, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GlobalGameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(LevelGameManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(DelayedCallManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(TagManager, nullptr, nullptr, nullptr);
    // The callbacks here are free functions, not members of Behaviour: the behaviour managers are
    // created and destroyed through this class's entry, so removing the line would also take away
    // their creation.
    ORVEX_CLASS_ENTRY(Behaviour, &CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers);
    ORVEX_CLASS_ENTRY(NamedObject, nullptr, nullptr, nullptr);
    // Has an initialize step with no cleanup to match it in this table.
    ORVEX_CLASS_ENTRY(RectTransform, &RectTransform::InitializeClass, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(TimeManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(BuildSettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(ResourceManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(QualitySettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(RuntimeInitializeOnLoadManager, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(InputManager, &InputManager::InitializeClass, nullptr, &InputManager::CleanupClass);
    // The one entry with a post-initialize callback. Swapping it with the initialize argument
    // would move the work to the wrong stage.
    ORVEX_CLASS_ENTRY(PlayerSettings, &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr);
    ORVEX_CLASS_ENTRY(LightmapSettings, nullptr, nullptr, nullptr);
    ORVEX_CLASS_ENTRY(GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass);
    ORVEX_CLASS_ENTRY(AssetBundle, nullptr, nullptr, nullptr);
}
