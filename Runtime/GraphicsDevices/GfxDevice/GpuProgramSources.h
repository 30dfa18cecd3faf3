#pragma once
// What the device needs of the shader system's GPU program sources: the
// sections of a combined text and names of shader channels. Parameter names
// take their IDs from the property-name table (FastPropertyName.h).
#include <cstddef>
#include <string>
#include <string_view>

// Collects the body of every "#ifdef NAME" block (nesting counted) into
// section, and the text outside those blocks into rest (when given).
void ExtractShaderSection(std::string& section, std::string_view name, std::string_view text, std::string* rest);

// True when arraySize is above 1 or the name (4 or more characters) ends
// with "[0]"; endsWithZero tells the latter.
bool IsArrayUniform(const char* name, size_t length, int arraySize, bool* endsWithZero);

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1".."TEXCOORD3",
// "TANGENT" (any case) -> 0..7, else -1.
int ShaderChannelFromName(std::string_view name);

// The tag of a program text and whether the device can use it.
enum GpuProgramTag
{
    kGpuProgramTagNone,
    kGpuProgramTagGLSL,
    kGpuProgramTagGLES31AEP,
    kGpuProgramTagGLES31,
    kGpuProgramTagGLES3,
    kGpuProgramTagGLES,
    kGpuProgramTagGL3x,
    kGpuProgramTagGL4x,
    kGpuProgramTagMetal,
    kGpuProgramTagOther, // Direct3D and Flash stages
};
// The tag and its length (0 when none).
GpuProgramTag FindGpuProgramTag(std::string_view text, size_t* tagLength);
bool IsGpuProgramTagUsable(GpuProgramTag tag, int rendererCode, int apiLevel);
