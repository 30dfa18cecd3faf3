#pragma once
// The native side of OrvexEngine.Shader and OrvexEngine.ShaderVariantCollection:
// shaders by name, the global keyword set and global properties (read by
// every draw), property IDs, and variant warm-up.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>

ScriptingObjectPtr Shader_CUSTOM_Find(ScriptingStringPtr name);
bool Shader_Get_Custom_PropIsSupported(ScriptingObjectPtr self);
// A name past the keyword table's 128 gets no bit (the table logs once).
void Shader_CUSTOM_EnableKeyword(ScriptingStringPtr keyword);
void Shader_CUSTOM_DisableKeyword(ScriptingStringPtr keyword);
// No colour-space conversion: the four floats go in as they are.
void Shader_CUSTOM_INTERNAL_CALL_SetGlobalColor(int32_t nameID, const ColorRGBAf& color);
void Shader_CUSTOM_SetGlobalFloat(int32_t nameID, float value);
// -1 for a null name, without touching the table.
int32_t Shader_CUSTOM_PropertyToID(ScriptingStringPtr name);
bool ShaderVariantCollection_Get_Custom_PropIsWarmedUp(ScriptingObjectPtr self);
void ShaderVariantCollection_CUSTOM_WarmUp(ScriptingObjectPtr self);

void RegisterShaderBindings();
