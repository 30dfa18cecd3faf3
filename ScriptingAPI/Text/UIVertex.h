#pragma once
// OrvexEngine.UIVertex: the canvas vertex (60 bytes, the engine's layout),
// and the character and line records of the text generator.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace OrvexEngine
{

struct UIVertex
{
    Vector3 position;
    Vector3 normal;
    Color32 color;
    Vector2 uv0;
    Vector2 uv1;
    Vector4 tangent;

    // Opaque white, tangent (1, 0, 0, -1), normal (0, 0, -1), the rest 0.
    static Color32 s_DefaultColor;
    static Vector4 s_DefaultTangent;
    static UIVertex simpleVert;
};

static_assert(sizeof(UIVertex) == 60 && offsetof(UIVertex, color) == 24 && offsetof(UIVertex, uv0) == 28 &&
                  offsetof(UIVertex, tangent) == 44,
              "the engine's canvas vertex");
static_assert(std::is_standard_layout_v<UIVertex> && std::is_trivially_copyable_v<UIVertex>,
              "copied as plain memory");

struct UICharInfo
{
    Vector2 cursorPos;
    float charWidth;
};

struct UILineInfo
{
    int32_t startCharIdx;
    int32_t height;
};

static_assert(sizeof(UICharInfo) == 12 && sizeof(UILineInfo) == 8, "the native generator's records");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::UIVertex);
ZELKOR_VALUE_TYPE(OrvexEngine::UICharInfo);
ZELKOR_VALUE_TYPE(OrvexEngine::UILineInfo);
