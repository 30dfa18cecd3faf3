#pragma once
// Animated blend-shape weights: a curve's "blendShape.<channel>" path bound
// to a channel of a skinned mesh renderer's mesh, and the conversion to and
// from the serialized weight path.
#include "Runtime/ObjectModel/Objects/Modules/AnimationBindingHandler.h"

#include <cstdint>
#include <string>

class Object;
class Mesh;
struct BlendShapeData;

// A curve's binding: the channel name's hash from its path, then, once
// bound, the channel index and the renderer.
struct BlendShapeCurveBinding
{
    uint32_t attribute = 0;
    int32_t channel = -1;
    Object* target = nullptr;
};

constexpr int kFloatValueTypeCode = 100002;

// Custom type 20 of the skinned mesh renderer (class 137) for the
// animator: the request's attribute is the channel name's hash, the bound
// record keeps the channel index.
class BlendshapePropertyBinding final : public animation::CustomBindingHandler
{
public:
    int32_t Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound) override;
    float GetFloat(const animation::BoundValue& bound) override;
    void SetFloat(const animation::BoundValue& bound, float value) override;

    float GetFloatValue(const BlendShapeCurveBinding& bound) const;
    void SetFloatValue(const BlendShapeCurveBinding& bound, float value) const;
    void SetPPtrValue(const BlendShapeCurveBinding&, int) const {}
    int GetPPtrValue(const BlendShapeCurveBinding&) const { return 0; }
    bool GenerateBinding(const std::string& path, bool isObjectReference, BlendShapeCurveBinding& out) const;
    // The value-type code of a float, or -1 when no channel has the hash.
    int BindValue(Object& target, BlendShapeCurveBinding& bound) const;
    std::string SerializedPropertyPathToCurveAttribute(Object& target, const char* propertyPath) const;
    std::string CurveAttributeToSerializedPath(const BlendShapeCurveBinding& bound) const;
};

// Channel lookups on a mesh's blend-shape data.
const char* GetBlendShapeChannelName(const BlendShapeData& data, int index);
int GetBlendShapeChannelIndex(const BlendShapeData& data, const char* name);
int GetBlendShapeChannelIndexByHash(const BlendShapeData& data, uint32_t hash);
uint32_t BlendShapeNameHash(const char* name);

constexpr int kBlendShapeBindingClassID = 137;
constexpr int kBlendShapeBindingCustomType = 20;

// Made at the skinned mesh renderer's class initialisation, and registered
// with the animation interface when there is one; unregistered and freed at
// its clean-up; null outside that.
BlendshapePropertyBinding* GetBlendShapeBinding();
void RegisterBlendShapeAnimationBinding();
void UnregisterBlendShapeAnimationBinding();
