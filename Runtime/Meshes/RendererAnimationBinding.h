#pragma once
// How animation curves drive renderers: material slots (object-reference
// curves on "m_Materials.Array.data[N]") and material properties (float
// curves on "material.<name>" or "material.<name>.<letter>").
#include "Runtime/ObjectModel/Objects/Modules/AnimationBindingHandler.h"

#include <cstdint>

class Object;
class Renderer;

enum RendererBindingType
{
    kBindingMaterialSlots = 21,
    kBindingMaterialProperties = 22,
};

// Property binding word: bits 0-27 the name hash, 28-29 component,
// 30-31 kind.
enum MaterialPropertyKind
{
    kMaterialPropertyVector = 0,
    kMaterialPropertyColor = 1,
    kMaterialPropertyFloat = 2,
};

// The slot of a material-slot path; false when there is none or it is -1.
bool BindMaterialSlotPath(const char* path, int& slot);
// A material-property path into its binding word; the name is also made a
// property name. False for paths that are not one.
bool BindMaterialPropertyPath(const char* path, uint32_t& binding);
inline uint32_t MaterialBindingHash(uint32_t binding)
{
    return binding & 0x0FFFFFFFu;
}
inline int MaterialBindingComponent(uint32_t binding)
{
    return int((binding >> 28) & 3u);
}
inline int MaterialBindingKind(uint32_t binding)
{
    return int(binding >> 30);
}
// The binding with the hash replaced by the property-name ID (-1 when no
// name has that hash), top four bits kept.
uint32_t DescribeMaterialPropertyBinding(uint32_t binding);

void SetMaterialSlotValue(Renderer& renderer, int slot, Object* material);
Object* GetMaterialSlotValue(Renderer& renderer, int slot);
// Writes go to the renderer's own property overrides; reads prefer them,
// then the first material that has the property, else 0.
void SetMaterialPropertyValue(Renderer& renderer, uint32_t binding, float value);
float GetMaterialPropertyValue(Renderer& renderer, uint32_t binding);

// The two as the animator's custom bindings of class Renderer (25): a slot
// handler whose requests carry the slot (object-reference curves only), a
// property handler whose requests carry the binding word (float curves
// only). Made and registered with the animation interface at the
// renderer's class post-initialisation, when every module's classes are
// up; unregistered and freed at its clean-up.
constexpr int kRendererBindingClassID = 25;

class RendererAnimationBinding final : public animation::CustomBindingHandler
{
public:
    int32_t Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound) override;
    float GetFloat(const animation::BoundValue&) override { return 0.0f; }
    void SetFloat(const animation::BoundValue&, float) override {}
    int32_t GetObject(const animation::BoundValue& bound) override;
    void SetObject(const animation::BoundValue& bound, int32_t instanceID) override;
};

class RendererMaterialAnimationBinding final : public animation::CustomBindingHandler
{
public:
    int32_t Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound) override;
    float GetFloat(const animation::BoundValue& bound) override;
    void SetFloat(const animation::BoundValue& bound, float value) override;
};

void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
