#pragma once
// The renderer's custom animation bindings for the animator: custom type 21
// swaps a material slot (an object-reference curve; the attribute is the
// slot), custom type 22 animates a material property through the
// renderer's own property overrides (a float curve; the attribute packs
// the property and the component, MaterialPropertyAttribute).
#include "Runtime/ObjectModel/Objects/Modules/AnimationBindingHandler.h"

#include <cstdint>
#include <string>

constexpr int kRendererBindingClassID = 25;
constexpr int kRendererBindingCustomType = 21;
constexpr int kRendererMaterialBindingCustomType = 22;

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

// The attribute of a material property curve: "_Name" (a float) or
// "_Name.c" with c one of x y z w or r g b a (a component of a vector or
// colour). False for any other path.
bool MaterialPropertyAttribute(const std::string& property, uint32_t& attribute);

// Made and registered at the renderer's class post-initialisation (when the
// animation interface exists), unregistered and freed at its clean-up.
void RegisterRendererAnimationBindings();
void UnregisterRendererAnimationBindings();
