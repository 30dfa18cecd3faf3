#pragma once
// The texts of the built-in shaders, compiled in from
// Runtime/Shaders/BuiltinShaders/: the data writer puts them into the
// built-in resources, tests read them.
#include <string_view>
#include <vector>

struct BuiltinShaderText
{
    const char* fileName; // "Internal-ErrorShader.shader"
    std::string_view text;
};

const std::vector<BuiltinShaderText>& GetBuiltinShaderTexts();
// Empty for a name that is not built in.
std::string_view FindBuiltinShaderText(std::string_view fileName);

// Where the built-in resources file keeps each shader (local IDs), as the
// built-in resource table registers them.
constexpr long long kErrorShaderLocalID = 17;
constexpr long long kClearShaderLocalID = 68;
