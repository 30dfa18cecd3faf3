#pragma once
// Text preparation of GLSL programs: no GL involved, so any bytes a shader
// asset holds can be run through it.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Hash128;

// Stage sources indexed like the program's shader slots: 1 vertex,
// 2 fragment, 3 geometry, 4 hull, 5 domain (0 unused); empty = absent.
struct GlslStageSources
{
    std::string stages[6];
};
GlslStageSources SplitGlslStages(std::string_view text);

// Puts a default float precision after the leading preprocessor lines when
// the text has a precision statement of its own (OpenGL ES 2.0 fragments).
std::string InsertDefaultPrecision(std::string_view source, bool highp);

// True when the text uses the cube LOD or gradient extension functions.
bool UsesCubeLodExtension(std::string_view source);
// Rewrites those calls in place (same length): LodEXT -> Lod, GradEXT ->
// GradARB.
void ApplyCubeLodWorkaround(std::string& source);

constexpr size_t kProgramBinaryHeaderSize = 16 + 4;
// A cache file is {digest (16 bytes), binary format (4), driver binary}: the
// binary when the file carries this digest, else null (a miss).
const uint8_t* FindProgramBinary(const std::vector<uint8_t>& file, const Hash128& digest, GLenum* format,
                                 size_t* length);
