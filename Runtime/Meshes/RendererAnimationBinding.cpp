/*
 * Turns animation curve paths into compact bindings and applies sampled curve values to a
 * renderer's material slots or property overrides. The path functions at the top parse strings,
 * the value functions below them read and write a given renderer, and the two handler classes
 * connect those operations to the animator. A handler's Bind stores the request's slot or binding
 * word in the bound value, and its get and set calls look the renderer up again and check it
 * before use. The two handler objects are shared by all bindings and live from registration to
 * unregistration.
 */
#include "Runtime/Meshes/RendererAnimationBinding.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

namespace
{
constexpr char kSlotPrefix[] = "m_Materials.Array.data[";
constexpr char kPropertyPrefix[] = "material.";

// A property ID of the binding's name, looked up by its hash.
int PropertyIDOf(uint32_t binding)
{
    // The answer is -1 when no property name with this hash is registered, and callers test for
    // that before touching a renderer.
    return FindFastPropertyNameByHash(MaterialBindingHash(binding));
}
} // namespace

bool BindMaterialSlotPath(const char* path, int& slot)
{
    if (path == nullptr || std::strncmp(path, kSlotPrefix, sizeof(kSlotPrefix) - 1) != 0)
        return false;
    // The matched prefix already ends in '[', so the search finds that bracket; the check that
    // matters is the one for a closing bracket after it.
    const char* open = std::strchr(path, '[');
    if (open == nullptr || std::strchr(open, ']') == nullptr)
        return false;
    const long parsed = std::strtol(open + 1, nullptr, 10);
    // The upper limit keeps the cast to int exact where long has 64 bits.
    // "m_Materials.Array.data[3]" gives slot 3.
    if (parsed == -1 || parsed < 0 || parsed > 0x7FFFFFFF)
        return false;
    slot = int(parsed);
    return true;
}

bool BindMaterialPropertyPath(const char* path, uint32_t& binding)
{
    if (path == nullptr || std::strncmp(path, kPropertyPrefix, sizeof(kPropertyPrefix) - 1) != 0)
        return false;
    const std::string rest(path + sizeof(kPropertyPrefix) - 1);
    const size_t dot = rest.find('.');
    // Without a dot, find returns npos and substr takes the whole rest as the name, which keeps
    // the float kind set below.
    const std::string name = rest.substr(0, dot);
    if (name.empty())
        return false;
    int kind = kMaterialPropertyFloat, component = 0;
    if (dot != std::string::npos)
    {
        // Exactly one letter may follow the first dot, so "_Color.rg" and "_Color." are both
        // refused.
        if (rest.size() != dot + 2)
            return false;
        switch (rest[dot + 1])
        {
        case 'r':
            kind = kMaterialPropertyColor;
            component = 0;
            break;
        case 'g':
            kind = kMaterialPropertyColor;
            component = 1;
            break;
        case 'b':
            kind = kMaterialPropertyColor;
            component = 2;
            break;
        case 'a':
            kind = kMaterialPropertyColor;
            component = 3;
            break;
        case 'x':
            kind = kMaterialPropertyVector;
            component = 0;
            break;
        case 'y':
            kind = kMaterialPropertyVector;
            component = 1;
            break;
        case 'z':
            kind = kMaterialPropertyVector;
            component = 2;
            break;
        case 'w':
            kind = kMaterialPropertyVector;
            component = 3;
            break;
        default:
            return false;
        }
    }
    // Registers the name for its side effect, since the binding keeps just 28 bits of hash and
    // PropertyIDOf can find the name later through the registry alone.
    GetFastPropertyNameID(name.c_str());
    // For "material._Color.g" the kind is 1 and the component 1, so the top four bits are 0x5 and
    // the binding is 0x50000000 plus the name hash.
    binding = (PropertyNameHash(name.c_str()) & 0x0FFFFFFFu) | uint32_t(component) << 28 | uint32_t(kind) << 30;
    return true;
}

uint32_t DescribeMaterialPropertyBinding(uint32_t binding)
{
    // An unknown hash gives ID -1, which the mask cuts to 0x0FFFFFFF; the component and kind bits
    // stay readable above it.
    return (uint32_t(PropertyIDOf(binding)) & 0x0FFFFFFFu) | (binding & 0xF0000000u);
}

void SetMaterialSlotValue(Renderer& renderer, int slot, Object* material)
{
    // Slots outside the current list are ignored, so this never grows it. A null material is
    // stored as instance ID 0.
    if (slot >= 0 && slot < renderer.GetMaterialCount())
        renderer.SetMaterialSlot(slot, material != nullptr ? material->GetInstanceID() : 0);
}

Object* GetMaterialSlotValue(Renderer& renderer, int slot)
{
    if (slot < 0 || slot >= renderer.GetMaterialCount())
        return nullptr;
    return renderer.GetMaterials()[size_t(slot)].Dereference();
}

void SetMaterialPropertyValue(Renderer& renderer, uint32_t binding, float value)
{
    const int id = PropertyIDOf(binding);
    // Leaving before GetCustomProperties matters, because that call would create an override block
    // for a binding that resolves to nothing.
    if (id == -1)
        return;
    ShaderPropertyBlock& block = renderer.GetCustomProperties();
    const int component = MaterialBindingComponent(binding);
    switch (MaterialBindingKind(binding))
    {
    case kMaterialPropertyVector:
        block.SetPropertyFloatComponent(id, value, 4, component);
        break;
    // Colour components take the setter with gamma handling, while vector components are written
    // through the plain one; that is why the binding tells r, g, b, a from x, y, z, w.
    case kMaterialPropertyColor:
        block.SetPropertyFloatComponentGamma(id, value, 4, component);
        break;
    default:
        block.AddPropertyFloat(id, value);
        break;
    }
    // The hash is computed after the write so that it covers the new value.
    block.ComputeHash();
}

float GetMaterialPropertyValue(Renderer& renderer, uint32_t binding)
{
    const int id = PropertyIDOf(binding);
    if (id == -1)
        return 0.0f;
    const int kind = MaterialBindingKind(binding);
    const int component = MaterialBindingComponent(binding);
    // GetCustomPropertiesIfAny leaves a renderer without overrides as it is, so reading a curve's
    // value does not create a block.
    if (const ShaderPropertyBlock* block = renderer.GetCustomPropertiesIfAny())
    {
        if (kind == kMaterialPropertyFloat)
        {
            if (const float* found = block->FindFloat(id))
                return *found;
        }
        else if (const float* found = block->FindVector(id))
            return found[component];
    }
    FastPropertyName name;
    name.index = id;
    for (const PPtr<Material>& reference : renderer.GetMaterials())
    {
        // Empty slots and materials lacking the property are passed over; the first one that has
        // it decides the result, even if later materials differ.
        Material* material = reference.Dereference();
        if (material == nullptr || !material->HasProperty(name))
            continue;
        if (kind == kMaterialPropertyFloat)
            return material->GetFloat(name);
        // Vector properties are read through GetColor too, so component 0 to 3 picks x, y, z, w
        // just as it picks r, g, b, a.
        const ColorRGBAf color = material->GetColor(name);
        const float values[4] = {color.r, color.g, color.b, color.a};
        return values[component];
    }
    return 0.0f;
}

// The animator's custom bindings

namespace
{
RendererAnimationBinding* s_SlotBinding = nullptr;
RendererMaterialAnimationBinding* s_PropertyBinding = nullptr;

Renderer* AsRenderer(Object* object)
{
    // The class check has to come before the static_cast, which does no checking of its own. Null
    // and objects of other classes both give null.
    return object != nullptr && object->IsDerivedFromClass(kClassIDRenderer) ? static_cast<Renderer*>(object) : nullptr;
}

// What Bind kept of the request: the slot or the binding word.
uint32_t Word(const animation::BoundValue& bound)
{
    return uint32_t(reinterpret_cast<uintptr_t>(bound.m_Field));
}
} // namespace

int32_t RendererAnimationBinding::Bind(const animation::CustomBindingRequest& request, animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    // The unsigned comparison limits the slot to the list as it is at bind time; the accessors
    // compare again on every call.
    if (!request.isObjectReference || renderer == nullptr ||
        request.attribute >= uint32_t(renderer->GetMaterialCount()))
        return animation::kCustomBindNone;
    // m_Field carries the slot number itself, not an address. Word turns it back, and it must not
    // be dereferenced.
    bound.m_Field = reinterpret_cast<void*>(uintptr_t(request.attribute));
    return kClassIDMaterial;
}

int32_t RendererAnimationBinding::GetObject(const animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    // The slot list may have shrunk since the binding was made.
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

int32_t RendererMaterialAnimationBinding::Bind(const animation::CustomBindingRequest& request,
                                               animation::BoundValue& bound)
{
    if (request.isObjectReference || AsRenderer(bound.m_TargetObject) == nullptr)
        return animation::kCustomBindNone;
    // Here the pointer-sized field holds the whole 32-bit binding word. The property name is not
    // resolved until a value is read or written.
    bound.m_Field = reinterpret_cast<void*>(uintptr_t(request.attribute));
    return animation::kCustomBindFloat;
}

float RendererMaterialAnimationBinding::GetFloat(const animation::BoundValue& bound)
{
    Renderer* renderer = AsRenderer(bound.m_TargetObject);
    return renderer != nullptr ? GetMaterialPropertyValue(*renderer, Word(bound)) : 0.0f;
}

void RendererMaterialAnimationBinding::SetFloat(const animation::BoundValue& bound, float value)
{
    if (Renderer* renderer = AsRenderer(bound.m_TargetObject))
        SetMaterialPropertyValue(*renderer, Word(bound), value);
}

void RegisterRendererAnimationBindings()
{
    // A second call does nothing while the handlers exist, so the first call has to come once the
    // animation interface is available.
    if (s_SlotBinding != nullptr)
        return;
    s_SlotBinding = new RendererAnimationBinding();
    s_PropertyBinding = new RendererMaterialAnimationBinding();
    if (IAnimation* animation = GetAnimationInterface())
    {
        animation->RegisterCustomBinding(kRendererBindingClassID, kBindingMaterialSlots, s_SlotBinding);
        animation->RegisterCustomBinding(kRendererBindingClassID, kBindingMaterialProperties, s_PropertyBinding);
    }
}

void UnregisterRendererAnimationBindings()
{
    // The registry must not keep handlers that are freed.
    if (IAnimation* animation = GetAnimationInterface(); animation != nullptr && s_SlotBinding != nullptr)
    {
        animation->RegisterCustomBinding(kRendererBindingClassID, kBindingMaterialSlots, nullptr);
        animation->RegisterCustomBinding(kRendererBindingClassID, kBindingMaterialProperties, nullptr);
    }
    delete s_SlotBinding;
    delete s_PropertyBinding;
    // Cleared pointers let a later registration start afresh and make a repeated unregistration
    // harmless.
    s_SlotBinding = nullptr;
    s_PropertyBinding = nullptr;
}
