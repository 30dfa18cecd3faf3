/*
 * Supplies the default renderer functions that legacy animation calls through a table of function
 * pointers. Blend shapes are resolved to a channel first and then weighted through the skinned
 * mesh binding; material values go into the renderer's own property block. The table is one shared
 * mutable object, and a reset puts the defaults back.
 */
#include "Runtime/Animation/AnimationRendererSeam.h"

#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <string>

namespace
{
Object* FirstRenderer(GameObject& gameObject)
{
    return FindRendererComponent(gameObject);
}
bool IsVisible(Object* renderer)
{
    return renderer != nullptr && static_cast<Renderer*>(renderer)->m_VisibleInScene;
}
// Blend shapes go through the skinned mesh renderer's binding.
int BlendShapeChannel(Object* renderer, const char* channelName)
{
    // Binding names carry a prefix, so channel "smile" is looked up as "blendShape.smile". A
    // missing renderer or binding, or a failed bind, gives -1.
    const BlendshapePropertyBinding* binding = GetBlendShapeBinding();
    BlendShapeCurveBinding bound;
    if (renderer == nullptr || binding == nullptr ||
        !binding->GenerateBinding(std::string("blendShape.") + channelName, false, bound) ||
        binding->BindValue(*renderer, bound) < 0)
        return -1;
    return bound.channel;
}
void BlendShapeWeight(Object* renderer, int channel, float weight)
{
    if (const BlendshapePropertyBinding* binding = GetBlendShapeBinding())
        binding->SetFloatValue(BlendShapeCurveBinding{0, channel, renderer}, weight);
}
int MaterialCount(Object* renderer)
{
    return renderer != nullptr ? static_cast<Renderer*>(renderer)->GetMaterialCount() : 0;
}
// The renderer's own property overrides take the value, whatever its slot.
void SetMaterialValue(Object* target, int, int kind, int propertyID, int component, float value)
{
    if (target == nullptr)
        return;
    ShaderPropertyBlock& block = static_cast<Renderer*>(target)->GetCustomProperties();
    // Kinds other than 11 and 12 leave before anything is written.
    if (kind == 11)
        block.AddPropertyFloat(propertyID, value);
    else if (kind == 12)
        block.SetPropertyFloatComponent(propertyID, value, 4, component);
    else
        return;
    // The block's hash follows its contents, so it is renewed after a write.
    block.ComputeHash();
}
int NameID(const char* name)
{
    return GetFastPropertyNameID(name);
}

// Positional initialisation: the order must match the members of AnimationRendererSeam.
constexpr AnimationRendererSeam kNone = {
    &FirstRenderer, &IsVisible, &BlendShapeChannel, &BlendShapeWeight, &MaterialCount, &SetMaterialValue, &NameID};
AnimationRendererSeam s_Seam = kNone;
} // namespace

AnimationRendererSeam& GetAnimationRendererSeam()
{
    return s_Seam;
}

void ResetAnimationRendererSeam()
{
    s_Seam = kNone;
}
