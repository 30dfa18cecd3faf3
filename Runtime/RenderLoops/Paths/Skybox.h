#pragma once
// The sky behind everything a camera draws: a six-sided material draws one
// cube face per pass, any other material a sphere with each usable pass.
class Camera;
class GfxDevice;
class Material;

// Nothing for a null material.
void RenderSkybox(Material* material, Camera& camera);
// The sun of the sky pass: _WorldSpaceLightPos0 and _LightColor0.
void SetupSkyboxSunLight(GfxDevice& device);
void DrawSkyboxFace(Material& material, int face);
void DrawSkyboxSphere(Material& material);
