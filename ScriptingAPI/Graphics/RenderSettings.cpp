#include "ScriptingAPI/Graphics/RenderSettings.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::FogMode, "OrvexEngine", "FogMode", "OrvexEngine")
{
    using M = OrvexEngine::FogMode;
    b.Value("Linear", M::Linear)
        .Value("Exponential", M::Exponential)
        .Value("ExponentialSquared", M::ExponentialSquared);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::AnisotropicFiltering, "OrvexEngine", "AnisotropicFiltering", "OrvexEngine")
{
    using M = OrvexEngine::AnisotropicFiltering;
    b.Value("Disable", M::Disable).Value("Enable", M::Enable).Value("ForceEnable", M::ForceEnable);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::BlendWeights, "OrvexEngine", "BlendWeights", "OrvexEngine")
{
    using M = OrvexEngine::BlendWeights;
    b.Value("OneBone", M::OneBone).Value("TwoBones", M::TwoBones).Value("FourBones", M::FourBones);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::ColorSpace, "OrvexEngine", "ColorSpace", "OrvexEngine")
{
    b.Value("Gamma", OrvexEngine::ColorSpace::Gamma).Value("Linear", OrvexEngine::ColorSpace::Linear);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Resolution, "OrvexEngine", "Resolution", "OrvexEngine")
{
    ZELKOR_FIELD(m_Width, Private);
    ZELKOR_FIELD(m_Height, Private);
    ZELKOR_FIELD(m_RefreshRate, Private);
    ZELKOR_METHOD(get_width);
    ZELKOR_METHOD(get_height);
    ZELKOR_METHOD(get_refreshRate);
    ZELKOR_METHOD(ToString);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::RenderSettings, "OrvexEngine", "RenderSettings", "OrvexEngine")
{
    ZELKOR_METHOD(set_fog);
    ZELKOR_METHOD(get_fogMode);
    ZELKOR_METHOD(set_fogMode);
    ZELKOR_METHOD(set_fogColor);
    ZELKOR_METHOD(get_fogDensity);
    ZELKOR_METHOD(get_fogStartDistance);
    ZELKOR_METHOD(set_fogStartDistance);
    ZELKOR_METHOD(get_fogEndDistance);
    ZELKOR_METHOD(set_fogEndDistance);
    ZELKOR_METHOD(set_ambientLight);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::QualitySettings, "OrvexEngine", "QualitySettings", "OrvexEngine")
{
    ZELKOR_METHOD(set_pixelLightCount);
    ZELKOR_METHOD(set_masterTextureLimit);
    ZELKOR_METHOD(set_anisotropicFiltering);
    ZELKOR_METHOD(set_lodBias);
    ZELKOR_METHOD(set_blendWeights);
    ZELKOR_METHOD(get_activeColorSpace);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::LightmapData, "OrvexEngine", "LightmapData", "OrvexEngine")
{
    ZELKOR_FIELD(m_Lightmap, Private);
    ZELKOR_FIELD(m_IndirectLightmap, Private);
    ZELKOR_METHOD(SetLightmap);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::LightmapSettings, "OrvexEngine", "LightmapSettings", "OrvexEngine")
{
    ZELKOR_METHOD(get_lightmaps);
    ZELKOR_METHOD(set_lightmaps);
}

namespace OrvexEngine
{

using zelkor::InternalCall;

System::String* Resolution::ToString() const
{
    return System::String::Format(ZSTR("{0} x {1} @ {2}Hz"), m_Width, m_Height, m_RefreshRate);
}
using zelkor::kStaticCall;

void RenderSettings::set_fog(bool value)
{
    static InternalCall<void(bool)> s_Call("OrvexEngine.RenderSettings::set_fog", kStaticCall);
    s_Call(value);
}

FogMode RenderSettings::get_fogMode()
{
    static InternalCall<FogMode()> s_Call("OrvexEngine.RenderSettings::get_fogMode", kStaticCall);
    return s_Call();
}

void RenderSettings::set_fogMode(FogMode value)
{
    static InternalCall<void(FogMode)> s_Call("OrvexEngine.RenderSettings::set_fogMode", kStaticCall);
    s_Call(value);
}

void RenderSettings::set_fogColor(const Color& value)
{
    INTERNAL_set_fogColor(detail::ByRef(value));
}

void RenderSettings::INTERNAL_set_fogColor(Color& value)
{
    static InternalCall<void(Color&)> s_Call("OrvexEngine.RenderSettings::INTERNAL_set_fogColor", kStaticCall);
    s_Call(value);
}

float RenderSettings::get_fogDensity()
{
    static InternalCall<float()> s_Call("OrvexEngine.RenderSettings::get_fogDensity", kStaticCall);
    return s_Call();
}

float RenderSettings::get_fogStartDistance()
{
    static InternalCall<float()> s_Call("OrvexEngine.RenderSettings::get_fogStartDistance", kStaticCall);
    return s_Call();
}

void RenderSettings::set_fogStartDistance(float value)
{
    static InternalCall<void(float)> s_Call("OrvexEngine.RenderSettings::set_fogStartDistance", kStaticCall);
    s_Call(value);
}

float RenderSettings::get_fogEndDistance()
{
    static InternalCall<float()> s_Call("OrvexEngine.RenderSettings::get_fogEndDistance", kStaticCall);
    return s_Call();
}

void RenderSettings::set_fogEndDistance(float value)
{
    static InternalCall<void(float)> s_Call("OrvexEngine.RenderSettings::set_fogEndDistance", kStaticCall);
    s_Call(value);
}

void RenderSettings::set_ambientLight(const Color& value)
{
    INTERNAL_set_ambientLight(detail::ByRef(value));
}

void RenderSettings::INTERNAL_set_ambientLight(Color& value)
{
    static InternalCall<void(Color&)> s_Call("OrvexEngine.RenderSettings::INTERNAL_set_ambientLight", kStaticCall);
    s_Call(value);
}

void QualitySettings::set_pixelLightCount(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.QualitySettings::set_pixelLightCount", kStaticCall);
    s_Call(value);
}

void QualitySettings::set_masterTextureLimit(int32_t value)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.QualitySettings::set_masterTextureLimit", kStaticCall);
    s_Call(value);
}

void QualitySettings::set_anisotropicFiltering(AnisotropicFiltering value)
{
    static InternalCall<void(AnisotropicFiltering)> s_Call("OrvexEngine.QualitySettings::set_anisotropicFiltering",
                                                           kStaticCall);
    s_Call(value);
}

void QualitySettings::set_lodBias(float value)
{
    static InternalCall<void(float)> s_Call("OrvexEngine.QualitySettings::set_lodBias", kStaticCall);
    s_Call(value);
}

void QualitySettings::set_blendWeights(BlendWeights value)
{
    static InternalCall<void(BlendWeights)> s_Call("OrvexEngine.QualitySettings::set_blendWeights", kStaticCall);
    s_Call(value);
}

ColorSpace QualitySettings::get_activeColorSpace()
{
    static InternalCall<ColorSpace()> s_Call("OrvexEngine.QualitySettings::get_activeColorSpace", kStaticCall);
    return s_Call();
}

void LightmapData::Ctor()
{
    System::Object::Ctor();
}

System::Array<LightmapData*>* LightmapSettings::get_lightmaps()
{
    static InternalCall<System::Array<LightmapData*>*()> s_Call("OrvexEngine.LightmapSettings::get_lightmaps",
                                                                kStaticCall);
    return s_Call();
}

void LightmapSettings::set_lightmaps(System::Array<LightmapData*>* value)
{
    static InternalCall<void(System::Array<LightmapData*>*)> s_Call("OrvexEngine.LightmapSettings::set_lightmaps",
                                                                    kStaticCall);
    s_Call(value);
}

} // namespace OrvexEngine
