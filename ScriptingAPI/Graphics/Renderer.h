#pragma once
// OrvexEngine.Renderer over the engine's renderers (enabling, shadows,
// materials, bounds, lightmap placement, probes, sorting),
// OrvexEngine.MeshRenderer and OrvexEngine.SortingLayer. Every member reaches its binding; the two
// enumerations cross as 32-bit integers, stored unchanged.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Math/Bounds.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{

namespace Rendering
{
enum class ShadowCastingMode : int32_t
{
    Off = 0,
    On = 1,
    TwoSided = 2,
    ShadowsOnly = 3,
};

enum class ReflectionProbeUsage : int32_t
{
    Off = 0,
    BlendProbes = 1,
    BlendProbesAndSkybox = 2,
    Simple = 3,
};
} // namespace Rendering

class Material;

namespace Rendering
{
// One reflection probe that lights a renderer, and its share of the blend.
struct ReflectionProbeBlendInfo
{
    Behaviour* probe;
    float weight;
};
} // namespace Rendering

class Renderer : public Component
{
    ZELKOR_CLASS(Renderer, Component)

    void set_enabled(bool value);
    Rendering::ShadowCastingMode get_shadowCastingMode();
    void set_shadowCastingMode(Rendering::ShadowCastingMode value);
    bool get_receiveShadows();
    void set_receiveShadows(bool value);
    // The renderer's own copy of material 0, made on first use.
    Material* get_material();
    void set_material(Material* value);
    Material* get_sharedMaterial();
    void set_sharedMaterial(Material* value);
    System::Array<Material*>* get_sharedMaterials();
    void set_sharedMaterials(System::Array<Material*>* value);
    Bounds get_bounds();
    void set_lightmapIndex(int32_t value);
    void set_lightmapScaleOffset(const Vector4& value);
    bool get_useLightProbes();
    void set_useLightProbes(bool value);
    Rendering::ReflectionProbeUsage get_reflectionProbeUsage();
    void set_reflectionProbeUsage(Rendering::ReflectionProbeUsage value);
    int32_t get_sortingLayerID();
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
};

// The engine's mesh renderer: draws its object's mesh filter's mesh.
class MeshRenderer : public Renderer
{
    ZELKOR_CLASS(MeshRenderer, Renderer)
};

class SortingLayer : public System::Object
{
    ZELKOR_CLASS(SortingLayer, System::Object)

    // The layer's position relative to the default layer; 0 for ID 0 and
    // for an ID no layer has.
    static int32_t GetLayerValueFromID(int32_t id);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::Rendering::ShadowCastingMode);
ZELKOR_ENUM(OrvexEngine::Rendering::ReflectionProbeUsage);
ZELKOR_VALUE_TYPE(OrvexEngine::Rendering::ReflectionProbeBlendInfo);
