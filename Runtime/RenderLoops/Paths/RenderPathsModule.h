#pragma once
// Installs the camera's render-loop hooks: its render loop, the render-path
// dispatch, the image-effect passes, the built-in textures and the skybox.
// Safe to call again.
void RegisterRenderPathsModule();
