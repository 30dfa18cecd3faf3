#pragma once
// The native side of OrvexEngine.Renderer and OrvexEngine.SortingLayer:
// enabling, shadows, the material list (with the renderer's own copy of
// material 0), world bounds, lightmap placement, probes and sorting. A null
// or dead renderer raises the empty NullReferenceException before anything
// changes.
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value);
int32_t Renderer_Get_Custom_PropShadowCastingMode(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropShadowCastingMode(ScriptingObjectPtr self, int32_t value);
bool Renderer_Get_Custom_PropReceiveShadows(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropReceiveShadows(ScriptingObjectPtr self, bool value);
ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material);
ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self);
ScriptingArrayPtr Renderer_Get_Custom_PropSharedMaterials(ScriptingObjectPtr self);
// A null array raises NullReferenceException "material array is null".
void Renderer_Set_Custom_PropSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials);
void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB& value);
void Renderer_Set_Custom_PropLightmapIndex(ScriptingObjectPtr self, int32_t value);
void Renderer_CUSTOM_INTERNAL_set_lightmapScaleOffset(ScriptingObjectPtr self, const Vector4f& value);
bool Renderer_Get_Custom_PropUseLightProbes(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropUseLightProbes(ScriptingObjectPtr self, bool value);
int32_t Renderer_Get_Custom_PropReflectionProbeUsage(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropReflectionProbeUsage(ScriptingObjectPtr self, int32_t value);
int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self);
int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObjectPtr self);
void Renderer_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value);
int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t uniqueID);

void RegisterRendererBindings();
