#include "Runtime/Animation/AnimationRendererSeam.h"

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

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
// Blend shapes wait for the skinned mesh renderer.
int NoChannel(Object*, const char*)
{
    return -1;
}
void NoWeight(Object*, int, float) {}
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
    if (kind == 11)
        block.AddPropertyFloat(propertyID, value);
    else if (kind == 12)
        block.SetPropertyFloatComponent(propertyID, value, 4, component);
    else
        return;
    block.ComputeHash();
}
int NameID(const char* name)
{
    return GetFastPropertyNameID(name);
}

constexpr AnimationRendererSeam kNone = {&FirstRenderer, &IsVisible,        &NoChannel, &NoWeight,
                                         &MaterialCount, &SetMaterialValue, &NameID};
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
