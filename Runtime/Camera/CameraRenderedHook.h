#pragma once
// Called after a camera has rendered everything (the GI system view draws
// over the image there); null: nothing. Installed by a module above the
// camera.
class Camera;

using CameraRenderedHook = void (*)(Camera& camera);
void SetCameraRenderedHook(CameraRenderedHook hook);
CameraRenderedHook GetCameraRenderedHook();
