#pragma once
// OrvexEngine.RenderSettings (the current scene's fog and ambient light),
// QualitySettings (the current quality level and the active colour space),
// LightmapSettings with LightmapData (one lightmap entry), and the
// Resolution value type the screen reports.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Math/Color.h"

#include <cstdint>

namespace OrvexEngine
{

class Texture2D;

enum class FogMode : int32_t
{
    Linear = 1,
    Exponential = 2,
    ExponentialSquared = 3,
};

enum class AnisotropicFiltering : int32_t
{
    Disable = 0,
    Enable = 1,
    ForceEnable = 2,
};

enum class BlendWeights : int32_t
{
    OneBone = 1,
    TwoBones = 2,
    FourBones = 4,
};

enum class ColorSpace : int32_t
{
    Gamma = 0,
    Linear = 1,
};

// The engine's Resolution: width, height, refresh rate.
struct Resolution
{
    int32_t m_Width;
    int32_t m_Height;
    int32_t m_RefreshRate;

    int32_t get_width() const { return m_Width; }
    void set_width(int32_t value) { m_Width = value; }
    int32_t get_height() const { return m_Height; }
    void set_height(int32_t value) { m_Height = value; }
    int32_t get_refreshRate() const { return m_RefreshRate; }
    void set_refreshRate(int32_t value) { m_RefreshRate = value; }
    // "<width> x <height> @ <refresh rate>Hz"
    System::String* ToString() const;
};

class RenderSettings final : public System::Object
{
    ZELKOR_CLASS(RenderSettings, System::Object)

    static void set_fog(bool value);
    static FogMode get_fogMode();
    static void set_fogMode(FogMode value);
    static void set_fogColor(const Color& value);
    static void INTERNAL_set_fogColor(Color& value);
    static float get_fogDensity();
    static float get_fogStartDistance();
    static void set_fogStartDistance(float value);
    static float get_fogEndDistance();
    static void set_fogEndDistance(float value);
    static void set_ambientLight(const Color& value);
    static void INTERNAL_set_ambientLight(Color& value);
};

class QualitySettings final : public System::Object
{
    ZELKOR_CLASS(QualitySettings, System::Object)

    static void set_pixelLightCount(int32_t value);
    static void set_masterTextureLimit(int32_t value);
    static void set_anisotropicFiltering(AnisotropicFiltering value);
    static void set_lodBias(float value);
    static void set_blendWeights(BlendWeights value);
    static ColorSpace get_activeColorSpace();
};

// The engine reads and writes both fields in place, in this order.
class LightmapData : public System::Object
{
    ZELKOR_CLASS(LightmapData, System::Object)

    void Ctor();
    void SetLightmap(Texture2D* texture) { m_Lightmap = texture; }

    Texture2D* m_Lightmap;
    Texture2D* m_IndirectLightmap;
};

class LightmapSettings final : public System::Object
{
    ZELKOR_CLASS(LightmapSettings, System::Object)

    static System::Array<LightmapData*>* get_lightmaps();
    static void set_lightmaps(System::Array<LightmapData*>* value);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::FogMode);
ZELKOR_ENUM(OrvexEngine::AnisotropicFiltering);
ZELKOR_ENUM(OrvexEngine::BlendWeights);
ZELKOR_ENUM(OrvexEngine::ColorSpace);
ZELKOR_VALUE_TYPE(OrvexEngine::Resolution);
