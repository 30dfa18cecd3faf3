#pragma once
// The native side of the static classes RenderSettings, QualitySettings,
// LightmapSettings, Graphics, Screen, GL and Gizmos, and of GUILayer's hit
// test. Without the scene's render or lightmap settings (or the quality
// settings) the getters answer the defaults' zero and the setters do
// nothing; without a device the GL calls do nothing.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Textures/ScreenManager.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

void RenderSettings_Set_Custom_PropFog(bool value);
int RenderSettings_Get_Custom_PropFogMode();
void RenderSettings_Set_Custom_PropFogMode(int value);
void RenderSettings_CUSTOM_INTERNAL_set_fogColor(const ColorRGBAf& value);
float RenderSettings_Get_Custom_PropFogDensity();
float RenderSettings_Get_Custom_PropFogStartDistance();
void RenderSettings_Set_Custom_PropFogStartDistance(float value);
float RenderSettings_Get_Custom_PropFogEndDistance();
void RenderSettings_Set_Custom_PropFogEndDistance(float value);
void RenderSettings_CUSTOM_INTERNAL_set_ambientLight(const ColorRGBAf& value);

void QualitySettings_Set_Custom_PropPixelLightCount(int value);
// These four compare with the current level first: an equal value
// re-applies nothing.
void QualitySettings_Set_Custom_PropMasterTextureLimit(int value);
void QualitySettings_Set_Custom_PropAnisotropicFiltering(int value);
void QualitySettings_Set_Custom_PropLodBias(float value);
void QualitySettings_Set_Custom_PropBlendWeights(int value);
// 1 exactly when the player renders in linear space, else 0.
int QualitySettings_Get_Custom_PropActiveColorSpace();

ScriptingArrayPtr LightmapSettings_Get_Custom_PropLightmaps();
// A null element raises "Element %d is null" before anything changes.
void LightmapSettings_Set_Custom_PropLightmaps(ScriptingArrayPtr lightmaps);

void Graphics_CUSTOM_Blit(ScriptingObjectPtr source, ScriptingObjectPtr destination);

Resolution Screen_Get_Custom_PropCurrentResolution();
int Screen_Get_Custom_PropWidth();
int Screen_Get_Custom_PropHeight();
float Screen_Get_Custom_PropDpi();
void Screen_Set_Custom_PropSleepTimeout(int value);

void GL_CUSTOM_Vertex3(float x, float y, float z);
void GL_CUSTOM_INTERNAL_CALL_Color(const ColorRGBAf& color);
void GL_CUSTOM_TexCoord2(float x, float y);
void GL_CUSTOM_MultiTexCoord2(int unit, float x, float y);
// Modes 1, 4, 5 and 7 (lines, triangles, strip, quads); any other raises
// "Invalid mode for GL.Begin".
void GL_CUSTOM_Begin(int mode);
void GL_CUSTOM_End();
void GL_CUSTOM_LoadOrtho();
void GL_CUSTOM_PushMatrix();
void GL_CUSTOM_PopMatrix();

ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(ScriptingObjectPtr self, const Vector3f& screenPosition);

void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f& from, const Vector3f& to);
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f& center, float radius);
void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf& color);

void RegisterGraphicsBindings();
