#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"

#include <cmath>

namespace
{
float GammaToLinear(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    return std::pow(x, 2.2f);
}
} // namespace

Vector4f GetTextureDecodeValues(int usageMode, bool linear)
{
    switch (usageMode)
    {
    case 1:
    case 7:
        return Vector4f(2.0f, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(34.493244f, 2.2f, 0.0f, 0.0f) : Vector4f(5.0f, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, bool linear, float intensity)
{
    switch (usageMode)
    {
    case 0:
        return Vector4f(linear ? GammaToLinear(intensity) : intensity, 0.01f, 0.0f, 0.0f);
    case 1:
    case 7:
        return Vector4f(2.0f * intensity, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        return linear ? Vector4f(34.493244f * GammaToLinear(intensity), 2.2f, 0.0f, 0.0f)
                      : Vector4f(5.0f * intensity, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}
