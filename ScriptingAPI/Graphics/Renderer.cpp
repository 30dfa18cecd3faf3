#include "ScriptingAPI/Graphics/Renderer.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/ValueSupport.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::Rendering::ShadowCastingMode, "OrvexEngine.Rendering", "ShadowCastingMode",
                     "OrvexEngine")
{
    using OrvexEngine::Rendering::ShadowCastingMode;
    b.Value("Off", ShadowCastingMode::Off)
        .Value("On", ShadowCastingMode::On)
        .Value("TwoSided", ShadowCastingMode::TwoSided)
        .Value("ShadowsOnly", ShadowCastingMode::ShadowsOnly);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::Rendering::ReflectionProbeUsage, "OrvexEngine.Rendering", "ReflectionProbeUsage",
                     "OrvexEngine")
{
    using OrvexEngine::Rendering::ReflectionProbeUsage;
    b.Value("Off", ReflectionProbeUsage::Off)
        .Value("BlendProbes", ReflectionProbeUsage::BlendProbes)
        .Value("BlendProbesAndSkybox", ReflectionProbeUsage::BlendProbesAndSkybox)
        .Value("Simple", ReflectionProbeUsage::Simple);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::Rendering::ReflectionProbeBlendInfo, "OrvexEngine.Rendering",
                           "ReflectionProbeBlendInfo", "OrvexEngine")
{
    ZELKOR_FIELD(probe, Public);
    ZELKOR_FIELD(weight, Public);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Renderer, "OrvexEngine", "Renderer", "OrvexEngine")
{
    ZELKOR_METHOD(set_enabled);
    ZELKOR_METHOD(get_shadowCastingMode);
    ZELKOR_METHOD(set_shadowCastingMode);
    ZELKOR_METHOD(get_receiveShadows);
    ZELKOR_METHOD(set_receiveShadows);
    ZELKOR_METHOD(get_material);
    ZELKOR_METHOD(set_material);
    ZELKOR_METHOD(get_sharedMaterial);
    ZELKOR_METHOD(set_sharedMaterial);
    ZELKOR_METHOD(get_sharedMaterials);
    ZELKOR_METHOD(set_sharedMaterials);
    ZELKOR_METHOD(get_bounds);
    ZELKOR_METHOD(set_lightmapIndex);
    ZELKOR_METHOD(set_lightmapScaleOffset);
    ZELKOR_METHOD(get_useLightProbes);
    ZELKOR_METHOD(set_useLightProbes);
    ZELKOR_METHOD(get_reflectionProbeUsage);
    ZELKOR_METHOD(set_reflectionProbeUsage);
    ZELKOR_METHOD(get_sortingLayerID);
    ZELKOR_METHOD(get_sortingOrder);
    ZELKOR_METHOD(set_sortingOrder);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::MeshRenderer, "OrvexEngine", "MeshRenderer", "OrvexEngine") {}

ZELKOR_REGISTER_CLASS(OrvexEngine::SortingLayer, "OrvexEngine", "SortingLayer", "OrvexEngine")
{
    ZELKOR_METHOD(GetLayerValueFromID);
}

namespace OrvexEngine
{

using Rendering::ReflectionProbeUsage;
using Rendering::ShadowCastingMode;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

void Renderer::set_enabled(bool value)
{
    static InternalCall<void(Renderer*, bool)> s_Call("OrvexEngine.Renderer::set_enabled", kInstanceCall);
    s_Call(this, value);
}

ShadowCastingMode Renderer::get_shadowCastingMode()
{
    static InternalCall<ShadowCastingMode(Renderer*)> s_Call("OrvexEngine.Renderer::get_shadowCastingMode",
                                                             kInstanceCall);
    return s_Call(this);
}

void Renderer::set_shadowCastingMode(ShadowCastingMode value)
{
    static InternalCall<void(Renderer*, ShadowCastingMode)> s_Call("OrvexEngine.Renderer::set_shadowCastingMode",
                                                                   kInstanceCall);
    s_Call(this, value);
}

bool Renderer::get_receiveShadows()
{
    static InternalCall<bool(Renderer*)> s_Call("OrvexEngine.Renderer::get_receiveShadows", kInstanceCall);
    return s_Call(this);
}

void Renderer::set_receiveShadows(bool value)
{
    static InternalCall<void(Renderer*, bool)> s_Call("OrvexEngine.Renderer::set_receiveShadows", kInstanceCall);
    s_Call(this, value);
}

Material* Renderer::get_material()
{
    static InternalCall<Material*(Renderer*)> s_Call("OrvexEngine.Renderer::get_material", kInstanceCall);
    return s_Call(this);
}

void Renderer::set_material(Material* value)
{
    static InternalCall<void(Renderer*, Material*)> s_Call("OrvexEngine.Renderer::set_material", kInstanceCall);
    s_Call(this, value);
}

Material* Renderer::get_sharedMaterial()
{
    static InternalCall<Material*(Renderer*)> s_Call("OrvexEngine.Renderer::get_sharedMaterial", kInstanceCall);
    return s_Call(this);
}

void Renderer::set_sharedMaterial(Material* value)
{
    static InternalCall<void(Renderer*, Material*)> s_Call("OrvexEngine.Renderer::set_sharedMaterial", kInstanceCall);
    s_Call(this, value);
}

System::Array<Material*>* Renderer::get_sharedMaterials()
{
    static InternalCall<System::Array<Material*>*(Renderer*)> s_Call("OrvexEngine.Renderer::get_sharedMaterials",
                                                                     kInstanceCall);
    return s_Call(this);
}

void Renderer::set_sharedMaterials(System::Array<Material*>* value)
{
    static InternalCall<void(Renderer*, System::Array<Material*>*)> s_Call("OrvexEngine.Renderer::set_sharedMaterials",
                                                                           kInstanceCall);
    s_Call(this, value);
}

Bounds Renderer::get_bounds()
{
    static InternalCall<void(Renderer*, Bounds&)> s_Call("OrvexEngine.Renderer::INTERNAL_get_bounds", kInstanceCall);
    Bounds value;
    s_Call(this, value);
    return value;
}

void Renderer::set_lightmapIndex(int32_t value)
{
    static InternalCall<void(Renderer*, int32_t)> s_Call("OrvexEngine.Renderer::set_lightmapIndex", kInstanceCall);
    s_Call(this, value);
}

void Renderer::set_lightmapScaleOffset(const Vector4& value)
{
    static InternalCall<void(Renderer*, Vector4&)> s_Call("OrvexEngine.Renderer::INTERNAL_set_lightmapScaleOffset",
                                                          kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

bool Renderer::get_useLightProbes()
{
    static InternalCall<bool(Renderer*)> s_Call("OrvexEngine.Renderer::get_useLightProbes", kInstanceCall);
    return s_Call(this);
}

void Renderer::set_useLightProbes(bool value)
{
    static InternalCall<void(Renderer*, bool)> s_Call("OrvexEngine.Renderer::set_useLightProbes", kInstanceCall);
    s_Call(this, value);
}

ReflectionProbeUsage Renderer::get_reflectionProbeUsage()
{
    static InternalCall<ReflectionProbeUsage(Renderer*)> s_Call("OrvexEngine.Renderer::get_reflectionProbeUsage",
                                                                kInstanceCall);
    return s_Call(this);
}

void Renderer::set_reflectionProbeUsage(ReflectionProbeUsage value)
{
    static InternalCall<void(Renderer*, ReflectionProbeUsage)> s_Call("OrvexEngine.Renderer::set_reflectionProbeUsage",
                                                                      kInstanceCall);
    s_Call(this, value);
}

int32_t Renderer::get_sortingLayerID()
{
    static InternalCall<int32_t(Renderer*)> s_Call("OrvexEngine.Renderer::get_sortingLayerID", kInstanceCall);
    return s_Call(this);
}

int32_t Renderer::get_sortingOrder()
{
    static InternalCall<int32_t(Renderer*)> s_Call("OrvexEngine.Renderer::get_sortingOrder", kInstanceCall);
    return s_Call(this);
}

void Renderer::set_sortingOrder(int32_t value)
{
    static InternalCall<void(Renderer*, int32_t)> s_Call("OrvexEngine.Renderer::set_sortingOrder", kInstanceCall);
    s_Call(this, value);
}

int32_t SortingLayer::GetLayerValueFromID(int32_t id)
{
    static InternalCall<int32_t(int32_t)> s_Call("OrvexEngine.SortingLayer::GetLayerValueFromID", kStaticCall);
    return s_Call(id);
}

} // namespace OrvexEngine
