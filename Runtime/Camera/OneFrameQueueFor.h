#pragma once
// The queue a one-frame renderer goes to: the camera's, or the renderer
// scene's without a camera; and the step that empties the queues. Kept
// apart so the camera's header and the renderer code stay out of each
// other's way.
class Camera;
class OneFrameRendererList;

OneFrameRendererList& OneFrameQueueFor(Camera* camera);

// The player's end-of-frame step clears the one-frame queues
// (IntermediateRenderer.cpp).
void FillIntermediateRendererPlayerSteps();
// A destroyed camera's queue goes with its renderers.
void ForgetCameraOneFrameRenderers(int cameraInstanceID);
