#pragma once
// The process-wide state passes read: the global keyword set and the global
// property sheet. Made empty by a start-up hook of order -1 (before the
// property-name table) and destroyed by its clean-up; main thread only.
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct ShaderPassContext
{
    ShaderKeywordSet keywords;
    Shading::PropertySheet properties;
};

// Null before start-up and after clean-up.
ShaderPassContext* GetShaderPassContext();
void CreateShaderPassContext(void* = nullptr);
void DestroyShaderPassContext(void* = nullptr);
