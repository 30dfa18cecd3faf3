#include "Runtime/ObjectModel/Objects/Object.h"
// Apart from the rest of ObjectDestruction.h: the scene registry brings in
// the scene loading, which callers of the destruction do not need to link.
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/ObjectDestruction.h"

void MarkDontDestroyOnLoad(Object* object)
{
    SceneRegistry* registry = GetSceneRegistry();
    if (object != nullptr && registry != nullptr)
        registry->AddPendingRoot(PPtr<Object>(object));
}
