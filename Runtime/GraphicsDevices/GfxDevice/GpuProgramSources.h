#pragma once
// Program texts and their API tags: which renderer can use a text, the
// creation of a program from one, and the splitting of a combined GLSL text
// into its stage sections.
#include <cstddef>
#include <string>
#include <string_view>

class GpuProgram;
struct CreateGpuProgramOutput;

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
    kGpuProgramTagD3D,
    kGpuProgramTagFlash,
    kGpuProgramTagAssembly, // known to the support check only
};
// The first tag of the table the text starts with, and its length (0 none).
GpuProgramTag FindGpuProgramTag(std::string_view text, size_t* tagLength, bool withAssembly = false);

// True when the text cannot be used on the renderer at that API level (the
// acceptance flags of the capability record widen the GL ES levels).
bool IsProgramTextUnsupported(std::string_view text, int renderer, int apiLevel);
// The same for the back-end device at its level (every text without one).
bool IsProgramTextUnsupported(std::string_view text);

// The base of the device's CreateGpuProgram: the program for a text, or null
// (with a message for "!!error", empty and unknown texts).
GpuProgram* CreateGpuProgramFromSource(const char* text, CreateGpuProgramOutput* output, int renderer, int apiLevel);
GpuProgram* CreateGpuProgramFromSource(const char* text, CreateGpuProgramOutput* output);

// Builds a Metal program from a whole text, tag included; the Metal back
// end registers it.
using MetalGpuProgramFactory = GpuProgram* (*)(std::string_view text, CreateGpuProgramOutput* output);
void SetMetalGpuProgramFactory(MetalGpuProgramFactory factory);

// Appends the body of every "#ifdef name" block (nesting counted) to
// section, and the text outside those blocks to remainder (when given).
void ExtractDefineBlock(std::string_view name, std::string_view source, std::string& section, std::string* remainder);

// "VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1".."TEXCOORD3",
// "TANGENT" (any case) -> 0..7, else -1.
int ShaderChannelFromName(std::string_view name);
