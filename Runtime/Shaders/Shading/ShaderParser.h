#pragma once
// The parser of shader texts: from the scanner's tokens to the parsed form.
// All state belongs to the parse; the registries it fills (property names,
// tags, keywords) are process-wide, so one parse runs at a time and a parse
// started while another runs is refused.
#include "Runtime/Shaders/Shading/ParsedShader.h"

#include <cstddef>

namespace Shading
{
class ShaderErrors;

// What the parse asks of the runtime; a null entry leaves that part out.
struct ShaderParserSetup
{
    // GetShaderTagID: the tag's ID, registered on first use.
    int (*getTagID)(const char* name) = nullptr;
    // GetShaderKeywordIndex: the keyword's index, or -1.
    int (*getKeywordIndex)(const char* name) = nullptr;
    // IsApiExcluded: true when a sub-program block of this name is not for the renderer.
    bool (*isApiExcluded)(const char* blockName, int renderer) = nullptr;
    int renderer = 0;
};

enum ShaderParseResult : int
{
    kShaderParseAccepted = 0,
    // A syntax error, a text that could not be read, or a parse already running.
    kShaderParseSyntaxError = 1,
    // Blocks nested deeper than the parser's stack holds.
    kShaderParseStackExhausted = 2,
};

// Open Category blocks beyond this end the parse with "memory exhausted".
constexpr int kMaxOpenParserBlocks = 2000;

// Scans and parses the text into the shader (which should be empty); errors
// and warnings go to the set. What was complete when a parse stopped early
// stays in the shader.
int RunShaderParser(const char* text, std::size_t length, const ShaderParserSetup& setup, ShaderErrors& errors,
                    ParserShader& shader);
} // namespace Shading
