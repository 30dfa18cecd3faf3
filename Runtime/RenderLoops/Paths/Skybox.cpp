// Placeholder bodies of the skybox; the real ones replace this file.
#include "Runtime/RenderLoops/Paths/Skybox.h"

void RenderSkybox(Material*, Camera&) {}
void SetupSkyboxSunLight(GfxDevice&) {}
void DrawSkyboxFace(Material&, int) {}
void DrawSkyboxSphere(Material&) {}
