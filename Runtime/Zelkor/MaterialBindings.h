#pragma once
// The native side of OrvexEngine.Material: creation and copies, the shader,
// properties by ID (texture offset and scale by name), tags, passes, the
// render queue and keywords. A null or dead material raises the empty
// NullReferenceException before anything changes. The last pass a script
// set is kept engine-side (GetScriptPassMemory, Runtime/Shaders/Assets/
// Shader.h) for the immediate-mode drawing.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

ScriptingObjectPtr Material_Get_Custom_PropShader(ScriptingObjectPtr self);
void Material_Set_Custom_PropShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, int32_t nameID, const ColorRGBAf& color);
// (0, 0, 0, 0) for a property the sheet lacks.
ColorRGBAf Material_CUSTOM_GetColor(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_SetTexture(ScriptingObjectPtr self, int32_t nameID, ScriptingObjectPtr texture);
ScriptingObjectPtr Material_CUSTOM_GetTexture(ScriptingObjectPtr self, int32_t nameID);
void Material_CUSTOM_INTERNAL_CALL_SetTextureOffset(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                    const Vector2f& offset);
void Material_CUSTOM_INTERNAL_CALL_SetTextureScale(ScriptingObjectPtr self, ScriptingStringPtr name,
                                                   const Vector2f& scale);
void Material_CUSTOM_INTERNAL_CALL_SetMatrix(ScriptingObjectPtr self, int32_t nameID, const Matrix4x4f& matrix);
void Material_CUSTOM_SetFloat(ScriptingObjectPtr self, int32_t nameID, float value);
float Material_CUSTOM_GetFloat(ScriptingObjectPtr self, int32_t nameID);
bool Material_CUSTOM_HasProperty(ScriptingObjectPtr self, int32_t nameID);
ScriptingStringPtr Material_CUSTOM_GetTag(ScriptingObjectPtr self, ScriptingStringPtr tag, bool searchFallbacks,
                                          ScriptingStringPtr defaultValue);
int32_t Material_Get_Custom_PropPassCount(ScriptingObjectPtr self);
// False, with the pass message, for an index outside the passes; false
// without one for a pass the quality level does not allow.
bool Material_CUSTOM_SetPass(ScriptingObjectPtr self, int32_t pass);
int32_t Material_Get_Custom_PropRenderQueue(ScriptingObjectPtr self);
void Material_Set_Custom_PropRenderQueue(ScriptingObjectPtr self, int32_t queue);
void Material_CUSTOM_Internal_CreateWithShader(ScriptingObjectPtr self, ScriptingObjectPtr shader);
void Material_CUSTOM_Internal_CreateWithMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
// A null or dead source logs and returns before the target is looked at.
void Material_CUSTOM_CopyPropertiesFromMaterial(ScriptingObjectPtr self, ScriptingObjectPtr source);
void Material_CUSTOM_EnableKeyword(ScriptingObjectPtr self, ScriptingStringPtr keyword);
ScriptingArrayPtr Material_Get_Custom_PropShaderKeywords(ScriptingObjectPtr self);

void RegisterMaterialBindings();
