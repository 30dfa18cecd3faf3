#include "Runtime/Meshes/RendererAnimationBinding.h"

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstring>

namespace
{
// Attribute bits of a material property: the property's name ID, the
// component and whether it is one of a vector.
constexpr uint32_t kPropertyMask = 0xFFFFFFu;
constexpr int kComponentShift = 24;
constexpr uint32_t kVectorComponent = 1u << 28;

RendererAnimationBinding* s_RendererBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialBinding = nullptr;

Renderer* AsRenderer(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(kClassIDRenderer) ? static_cast<Renderer*>(object) : nullptr;
}

uint32_t Word(const animation::BoundValue& bound)
{
    return uint32_t(reinterpret_cast<uintptr_t>(bound.m_Field));
}
} // namespace

int32_t RendererAnimationBinding::Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    if (!request.isObjectReference || renderer == nullptr ||
        request.attribute >= uint32_t(renderer->GetMaterialCount()))
        return animation::kCustomBindNone;
    bound.m_Field = reinterpret_cast<void*>(uintptr_t(request.attribute));
    return kClassIDMaterial;
}

int32_t RendererAnimationBinding::GetObject(const animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    // The slot count may have shrunk since the binding was made.
    if (renderer == nullptr || Word(bound) >= uint32_t(renderer->GetMaterialCount()))
        return 0;
    return renderer->GetMaterial(int(Word(bound)));
}

void RendererAnimationBinding::SetObject(const animation::BoundValue& bound, int32_t instanceID)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    if (renderer != nullptr && Word(bound) < uint32_t(renderer->GetMaterialCount()))
        renderer->SetMaterialSlot(int(Word(bound)), instanceID);
}

bool MaterialPropertyAttribute(const std::string& property, uint32_t& attribute)
{
    const size_t dot = property.find('.');
    const std::string name = property.substr(0, dot);
    if (name.empty())
        return false;
    attribute = uint32_t(GetFastPropertyNameID(name.c_str())) & kPropertyMask;
    if (dot == std::string::npos)
        return true;
    if (dot + 2 != property.size())
        return false;
    const char* const found = std::strchr("xyzwrgba", property[dot + 1]);
    if (found == nullptr || *found == '\0')
        return false;
    attribute |= kVectorComponent | uint32_t((found - "xyzwrgba") % 4) << kComponentShift;
    return true;
}

int32_t RendererMaterialAnimationBinding::Bind(const animation::CustomBindingRequest& request,
                                               animation::BoundValue& bound)
{
    if (request.isObjectReference || AsRenderer(bound.m_TargetObject) == nullptr)
        return animation::kCustomBindNone;
    bound.m_Field = reinterpret_cast<void*>(uintptr_t(request.attribute));
    return animation::kCustomBindFloat;
}

float RendererMaterialAnimationBinding::GetFloat(const animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    if (renderer == nullptr)
        return 0.0f;
    const uint32_t word = Word(bound);
    const ShaderPropertyBlock& block = renderer->GetCustomProperties();
    const int name = int(word & kPropertyMask);
    if ((word & kVectorComponent) == 0)
    {
        const float* value = block.FindFloat(name);
        return value != nullptr ? *value : 0.0f;
    }
    const float* vector = block.FindVector(name);
    return vector != nullptr ? vector[(word >> kComponentShift) & 3u] : 0.0f;
}

void RendererMaterialAnimationBinding::SetFloat(const animation::BoundValue& bound, float value)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    if (renderer == nullptr)
        return;
    const uint32_t word = Word(bound);
    ShaderPropertyBlock& block = renderer->GetCustomProperties();
    const int name = int(word & kPropertyMask);
    if ((word & kVectorComponent) == 0)
        block.AddPropertyFloat(name, value);
    else
        block.SetPropertyFloatComponent(name, value, 4, int((word >> kComponentShift) & 3u));
    block.ComputeHash();
}

void RegisterRendererAnimationBindings()
{
    if (s_RendererBinding != nullptr)
        return;
    s_RendererBinding = new RendererAnimationBinding();
    s_MaterialBinding = new RendererMaterialAnimationBinding();
    if (IAnimation* animation = GetAnimationInterface())
    {
        animation->RegisterCustomBinding(kRendererBindingClassID, kRendererBindingCustomType, s_RendererBinding);
        animation->RegisterCustomBinding(kRendererBindingClassID, kRendererMaterialBindingCustomType,
                                         s_MaterialBinding);
    }
}

void UnregisterRendererAnimationBindings()
{
    // The registry must not keep handlers that are freed.
    if (IAnimation* animation = GetAnimationInterface(); animation != nullptr && s_RendererBinding != nullptr)
    {
        animation->RegisterCustomBinding(kRendererBindingClassID, kRendererBindingCustomType, nullptr);
        animation->RegisterCustomBinding(kRendererBindingClassID, kRendererMaterialBindingCustomType, nullptr);
    }
    delete s_RendererBinding;
    delete s_MaterialBinding;
    s_RendererBinding = nullptr;
    s_MaterialBinding = nullptr;
}
