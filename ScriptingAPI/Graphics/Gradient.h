#pragma once
// OrvexEngine.Gradient: owns a native gradient from construction to
// collection (two white, opaque keys at times 0 and 1 to start with), and
// the key value types. A gradient passed to native code inside a structure
// is its native pointer alone.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Color.h"

namespace OrvexEngine
{

struct GradientColorKey
{
    Color color;
    float time;

    constexpr GradientColorKey() : color(), time(0) {}
    constexpr GradientColorKey(Color col, float t) : color(col), time(t) {}
};

struct GradientAlphaKey
{
    float alpha;
    float time;

    constexpr GradientAlphaKey() : alpha(0), time(0) {}
    constexpr GradientAlphaKey(float a, float t) : alpha(a), time(t) {}
};

class Gradient final : public System::Object
{
    ZELKOR_CLASS(Gradient, System::Object)

    void Ctor();
    void Finalize() override;
    void Init();
    void Cleanup();

    void* m_Ptr;
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::GradientColorKey);
ZELKOR_VALUE_TYPE(OrvexEngine::GradientAlphaKey);
