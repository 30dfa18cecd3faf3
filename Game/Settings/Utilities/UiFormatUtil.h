#pragma once
// UiFormatUtil: a count shown up to a cap with a marker past it, and a
// renderer's material given a shader and, unless it is (0, 0, 0, 0), a tint.
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{
class Renderer;
class Shader;
} // namespace OrvexEngine

namespace Quenmoor
{

class UILabel;

class UiFormatUtil final : public System::Object
{
    ZELKOR_CLASS(UiFormatUtil, System::Object)

    // min(value, cap), with "+" after it when value is above the cap.
    static void SetCappedCount(int32_t value, UILabel* label, int32_t cap);
    static System::String* CappedMarker();
    // Nothing unless both the shader and the renderer are alive.
    static void SetShaderAndTint(OrvexEngine::Shader* shader, OrvexEngine::Color colour,
                                 OrvexEngine::Renderer* renderer);
    static System::String* TintName();
};

} // namespace Quenmoor
