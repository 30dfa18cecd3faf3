/*
 * Registration starts the vegetation managers and puts two functions into the engine's callback
 * lists. One runs as a camera begins to render and hands the billboard manager that camera's
 * forward and right axes, with the quality level's facing choice. The other runs at player
 * clean-up and undoes the registration.
 */
#include "Runtime/Camera/VegetationHooks.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/TreeBillboards.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// Both callbacks come off the lists before the managers go, so no later camera render is sent to
// the billboards.
void CleanupVegetation()
{
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    lists.beginCameraRender.Unregister(&TreeBillboardsCameraRender);
    lists.playerCleanup.Unregister(&CleanupVegetation);
    CleanupVegetationManagers();
}
} // namespace

void TreeBillboardsCameraRender(Camera* camera)
{
    TreeBillboards* billboards = GetTreeBillboards();
    if (billboards == nullptr || camera == nullptr)
        return;
    // World axes stand in when the camera has no game object or transform.
    Vector3f forward(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
    if (GameObject* gameObject = camera->GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransform())
        {
            forward = transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
            right = transform->TransformDirection(Vector3f(1.0f, 0.0f, 0.0f));
        }
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const bool faceCameraPosition = quality != nullptr && quality->GetCurrentLevel().billboardsFaceCameraPosition;
    billboards->OnCameraRender(forward, right, faceCameraPosition);
}

void RegisterVegetationModule()
{
    InitializeVegetationManagers();
    EngineCallbackLists& lists = EngineCallbackLists::Get();
    // Removing before adding keeps a repeated call from listing a function twice.
    lists.beginCameraRender.Unregister(&TreeBillboardsCameraRender);
    lists.beginCameraRender.Register(&TreeBillboardsCameraRender);
    lists.playerCleanup.Unregister(&CleanupVegetation);
    lists.playerCleanup.Register(&CleanupVegetation);
}
