/*
 * Lets script code read and change a renderer's materials, shadow, probe, lightmap and sorting
 * settings. Each instance call first resolves its script object through Self; some settings then
 * go through the renderer's methods, others straight to its fields. Materials cross the border in
 * two forms: the renderer's slots are set by instance ID, and reads turn the material found into a
 * script object. The sorting layer lookup stands apart, as it asks the tag manager and needs no
 * renderer.
 */
#include "Runtime/Zelkor/RendererBindings.h"

#include "Runtime/Meshes/Renderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/TagManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <algorithm>

namespace
{
// Raises when there is no engine object to return, so callers dereference the result at once.
Renderer* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<Renderer>(self);
}

// Keeps null as null, so an empty or unresolved material slot reads as null in script code.
ScriptingObjectPtr ScriptObjectOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptObjectOf(object) : ScriptingNullObject();
}

ScriptingClassPtr MaterialClass()
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->ScriptClassForClassID(kClassIDMaterial) : nullptr;
    // Without a script class for materials the array is typed by the general object class, which
    // can still hold them.
    if (klass == nullptr && manager != nullptr)
        klass = manager->GetObjectClass();
    return klass;
}

void StoreFirstMaterial(Renderer& renderer, ScriptingObjectPtr material)
{
    // Grows an empty list to one slot so that slot 0 exists, and never shrinks it: with three
    // materials the count stays 3 and slots 1 and 2 keep theirs.
    renderer.SetMaterialCount(std::max(renderer.GetMaterialCount(), 1));
    renderer.SetMaterialSlot(0, ScriptingObjectGetInstanceID(material));
}
} // namespace

void Renderer_Set_Custom_PropEnabled(ScriptingObjectPtr self, bool value)
{
    Self(self)->SetEnabled(value);
}

int32_t Renderer_Get_Custom_PropShadowCastingMode(ScriptingObjectPtr self)
{
    return Self(self)->m_CastShadows;
}

void Renderer_Set_Custom_PropShadowCastingMode(ScriptingObjectPtr self, int32_t value)
{
    // Only the low eight bits are kept: 2 is stored as 2, 256 as 0.
    Self(self)->m_CastShadows = uint8_t(value);
}

bool Renderer_Get_Custom_PropReceiveShadows(ScriptingObjectPtr self)
{
    return Self(self)->m_ReceiveShadows;
}

void Renderer_Set_Custom_PropReceiveShadows(ScriptingObjectPtr self, bool value)
{
    Self(self)->m_ReceiveShadows = value;
}

ScriptingObjectPtr Renderer_Get_Custom_PropMaterial(ScriptingObjectPtr self)
{
    // Asks the renderer for slot 0 through GetMaterialInstance, whereas the shared getter below
    // reads the material list as it stands.
    return ScriptObjectOf(Self(self)->GetMaterialInstance(0));
}

void Renderer_Set_Custom_PropMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    StoreFirstMaterial(*Self(self), material);
}

ScriptingObjectPtr Renderer_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // Indexing an empty vector is undefined, so a renderer without slots answers null first.
    if (renderer->GetMaterialCount() == 0)
        return ScriptingNullObject();
    return ScriptObjectOf(renderer->GetMaterials()[0].Dereference());
}

ScriptingArrayPtr Renderer_Get_Custom_PropSharedMaterials(ScriptingObjectPtr self)
{
    Renderer* renderer = Self(self);
    // A reference to the renderer's own list, not a copy: nothing done in the loop may change the
    // number of slots.
    const std::vector<PPtr<Material>>& materials = renderer->GetMaterials();
    ScriptingArrayPtr array = ScriptingArrayNew(MaterialClass(), intptr_t(materials.size()));
    for (size_t i = 0; i < materials.size(); ++i)
        ScriptingArraySetRef(array, intptr_t(i), ScriptObjectOf(materials[i].Dereference()));
    return array;
}

void Renderer_Set_Custom_PropSharedMaterials(ScriptingObjectPtr self, ScriptingArrayPtr materials)
{
    // Checked before self is resolved and before the renderer is touched, so a null array leaves
    // the materials as they were.
    if (materials == nullptr)
        RaiseNullReferenceException("material array is null");
    Renderer* renderer = Self(self);
    const intptr_t count = ScriptingArrayLength(materials);
    // The slot count follows the array before any slot is filled, so every index in the loop
    // exists. Two elements given to a renderer with three slots leave two; an empty array leaves
    // none, and the shared material then reads as null.
    renderer->SetMaterialCount(int(count));
    for (intptr_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr element = ToScripting(zelkor_array_get_ref(materials, i));
        renderer->SetMaterialSlot(int(i), ScriptingObjectGetInstanceID(element));
    }
}

void Renderer_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB& value)
{
    Renderer* renderer = Self(self);
    GameObject* gameObject = renderer->GetGameObjectPtr();
    // The box comes from the renderer FindRendererComponent picks for the game object, which need
    // not be self. Self is used when there is no game object or nothing is found on it.
    Renderer* bounded = gameObject != nullptr ? FindRendererComponent(*gameObject) : nullptr;
    (bounded != nullptr ? bounded : renderer)->GetWorldAABB(value);
}

void Renderer_Set_Custom_PropLightmapIndex(ScriptingObjectPtr self, int32_t value)
{
    // The first argument is 0 here and in the scale and offset setter below; the two have to agree
    // to describe the same lightmap entry.
    Self(self)->SetLightmapIndex(0, value);
}

void Renderer_CUSTOM_INTERNAL_set_lightmapScaleOffset(ScriptingObjectPtr self, const Vector4f& value)
{
    Self(self)->SetLightmapScaleOffset(0, value);
}

bool Renderer_Get_Custom_PropUseLightProbes(ScriptingObjectPtr self)
{
    // Only a stored 1 counts as true. A field holding 2 reads as false, and writing that answer
    // back stores 0.
    return Self(self)->m_UseLightProbes == 1;
}

void Renderer_Set_Custom_PropUseLightProbes(ScriptingObjectPtr self, bool value)
{
    Self(self)->m_UseLightProbes = value ? 1 : 0;
}

int32_t Renderer_Get_Custom_PropReflectionProbeUsage(ScriptingObjectPtr self)
{
    return Self(self)->m_ReflectionProbeUsage;
}

void Renderer_Set_Custom_PropReflectionProbeUsage(ScriptingObjectPtr self, int32_t value)
{
    Self(self)->m_ReflectionProbeUsage = value;
}

int32_t Renderer_Get_Custom_PropSortingLayerID(ScriptingObjectPtr self)
{
    return Self(self)->GetSortingLayerID();
}

int32_t Renderer_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return Self(self)->GetSortingOrder();
}

void Renderer_Set_Custom_PropSortingOrder(ScriptingObjectPtr self, int32_t value)
{
    Self(self)->SetSortingOrder(value);
}

int32_t SortingLayer_CUSTOM_GetLayerValueFromID(int32_t uniqueID)
{
    const TagManager* tags = GetTagManager();
    // Answers 0 when there is no tag manager. Script code holds the ID as a signed number and the
    // tag manager takes it unsigned, so the cast keeps the bits: -1 is looked up as 4294967295.
    return tags != nullptr ? tags->SortingLayerValueFromID(unsigned(uniqueID)) : 0;
}

void RegisterRendererBindings()
{
    RegisterInternalCall("OrvexEngine.Renderer::set_enabled", &Renderer_Set_Custom_PropEnabled);
    RegisterInternalCall("OrvexEngine.Renderer::get_shadowCastingMode", &Renderer_Get_Custom_PropShadowCastingMode);
    RegisterInternalCall("OrvexEngine.Renderer::set_shadowCastingMode", &Renderer_Set_Custom_PropShadowCastingMode);
    RegisterInternalCall("OrvexEngine.Renderer::get_receiveShadows", &Renderer_Get_Custom_PropReceiveShadows);
    RegisterInternalCall("OrvexEngine.Renderer::set_receiveShadows", &Renderer_Set_Custom_PropReceiveShadows);
    RegisterInternalCall("OrvexEngine.Renderer::get_material", &Renderer_Get_Custom_PropMaterial);
    RegisterInternalCall("OrvexEngine.Renderer::set_material", &Renderer_Set_Custom_PropMaterial);
    RegisterInternalCall("OrvexEngine.Renderer::get_sharedMaterial", &Renderer_Get_Custom_PropSharedMaterial);
    // Shares its setter with the material property above: both store into slot 0, and only the
    // getters differ.
    RegisterInternalCall("OrvexEngine.Renderer::set_sharedMaterial", &Renderer_Set_Custom_PropMaterial);
    RegisterInternalCall("OrvexEngine.Renderer::get_sharedMaterials", &Renderer_Get_Custom_PropSharedMaterials);
    RegisterInternalCall("OrvexEngine.Renderer::set_sharedMaterials", &Renderer_Set_Custom_PropSharedMaterials);
    RegisterInternalCall("OrvexEngine.Renderer::INTERNAL_get_bounds", &Renderer_CUSTOM_INTERNAL_get_bounds);
    RegisterInternalCall("OrvexEngine.Renderer::set_lightmapIndex", &Renderer_Set_Custom_PropLightmapIndex);
    RegisterInternalCall("OrvexEngine.Renderer::INTERNAL_set_lightmapScaleOffset",
                         &Renderer_CUSTOM_INTERNAL_set_lightmapScaleOffset);
    RegisterInternalCall("OrvexEngine.Renderer::get_useLightProbes", &Renderer_Get_Custom_PropUseLightProbes);
    RegisterInternalCall("OrvexEngine.Renderer::set_useLightProbes", &Renderer_Set_Custom_PropUseLightProbes);
    RegisterInternalCall("OrvexEngine.Renderer::get_reflectionProbeUsage",
                         &Renderer_Get_Custom_PropReflectionProbeUsage);
    RegisterInternalCall("OrvexEngine.Renderer::set_reflectionProbeUsage",
                         &Renderer_Set_Custom_PropReflectionProbeUsage);
    RegisterInternalCall("OrvexEngine.Renderer::get_sortingLayerID", &Renderer_Get_Custom_PropSortingLayerID);
    RegisterInternalCall("OrvexEngine.Renderer::get_sortingOrder", &Renderer_Get_Custom_PropSortingOrder);
    RegisterInternalCall("OrvexEngine.Renderer::set_sortingOrder", &Renderer_Set_Custom_PropSortingOrder);
    RegisterInternalCall("OrvexEngine.SortingLayer::GetLayerValueFromID", &SortingLayer_CUSTOM_GetLayerValueFromID);
}
