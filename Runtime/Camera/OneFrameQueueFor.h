#pragma once
// The queue a one-frame renderer goes to: the camera's, or the renderer
// scene's without a camera. Kept apart so the camera's header stays out of
// the renderer code.
class Camera;
class OneFrameRendererList;

OneFrameRendererList& OneFrameQueueFor(Camera* camera);
