/*
 * Keeps the compiled-in shader texts in a table built on first use and searches it in order for an
 * exact file name.
 */
#include "Runtime/Shaders/Assets/BuiltinShaders.h"

const std::vector<BuiltinShaderText>& GetBuiltinShaderTexts()
{
    static const std::vector<BuiltinShaderText> texts = {
#include "BuiltinShaderTexts.inc"
    };
    return texts;
}

std::string_view FindBuiltinShaderText(std::string_view fileName)
{
    for (const BuiltinShaderText& shader : GetBuiltinShaderTexts())
        if (fileName == shader.fileName)
            return shader.text;
    return {};
}
