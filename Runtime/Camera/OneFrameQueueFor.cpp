/*
 * Looks a camera's queue up by its instance ID; a null camera is a valid argument that selects the
 * scene's list.
 */
#include "Runtime/Camera/OneFrameQueueFor.h"

#include "Runtime/Camera/Camera.h"

OneFrameRendererList& GetSceneOneFrameRenderers();
OneFrameRendererList& GetCameraOneFrameRenderers(int cameraInstanceID);

OneFrameRendererList& OneFrameQueueFor(Camera* camera)
{
    return camera != nullptr ? GetCameraOneFrameRenderers(camera->GetInstanceID()) : GetSceneOneFrameRenderers();
}
