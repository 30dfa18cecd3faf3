/*
 * Turns a graphic into a stencil mask by supplying two materials: one writes this mask's stencil
 * bit while the graphic draws, and the other goes to the canvas renderer as pop material to take
 * that bit away again. RewriteMaterial derives the bit from the number of active masks above, so
 * nested masks use different bits. Enabling and disabling mark the graphic's material dirty,
 * switch the pop instruction and tell the maskable graphics below to count their masks again.
 */
#include "ScriptingAPI/UI/Controls/Mask.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Controls/MaskQueries.h"
#include "ScriptingAPI/UI/Controls/StencilMaterialCache.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Mask, "OrvexEngine", "Mask", "OrvexEngine")
{
    b.Implements<OrvexEngine::IHitLocationFilter>();
    b.Implements<OrvexEngine::IMaterialRewriter>();
    // Data saved under the name m_ShowGraphic still loads into this field, so the alias must stay
    // as long as such data exists.
    ZELKOR_FIELD(m_ShowMaskGraphic, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("m_ShowGraphic");
    // These references are runtime state: the getters look the components up again, and
    // RewriteMaterial rebuilds the materials.
    ZELKOR_FIELD(m_RectTransform, Private).NotSerialized();
    ZELKOR_FIELD(m_Graphic, Private).NotSerialized();
    ZELKOR_FIELD(m_MaskMaterial, Private).NotSerialized();
    ZELKOR_FIELD(m_UnmaskMaterial, Private).NotSerialized();
    ZELKOR_METHOD(get_showMaskGraphic);
    ZELKOR_METHOD(set_showMaskGraphic);
}

namespace OrvexEngine
{

void Mask::Ctor()
{
    m_ShowMaskGraphic = true;
    UIComponentBase::Ctor();
}

RectTransform* Mask::get_rectTransform()
{
    if (m_RectTransform.Get() == nullptr)
        m_RectTransform = zelkor::EngineRef<RectTransform>(GetComponent<RectTransform>());
    return m_RectTransform.Get();
}

Graphic* Mask::get_graphic()
{
    if (m_Graphic.Get() == nullptr)
        m_Graphic = zelkor::EngineRef<Graphic>(GetComponent<Graphic>());
    return m_Graphic.Get();
}

// The flag is only read in RewriteMaterial, where it picks the colour write mask, so a change has
// no effect until the graphic's material is marked dirty.
void Mask::set_showMaskGraphic(bool value)
{
    if (m_ShowMaskGraphic == value)
        return;
    m_ShowMaskGraphic = value;
    if (zelkor::EngineRef<Graphic> graphic(get_graphic()); graphic != nullptr)
        graphic->MarkMaterialDirty();
}

bool Mask::MaskEnabled()
{
    zelkor::Raise<System::NotSupportedException>("MaskEnabled is no longer supported: use Mask.enabled instead");
}

// A disabled mask returns true so that it filters nothing. An enabled one tests its rectangle, not
// the shape its graphic draws: a point in the empty corner of a round mask still passes.
bool Mask::AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera)
{
    if (!get_isActiveAndEnabled())
        return true;
    return RectTransformUtility::RectangleContainsScreenPoint(get_rectTransform(), screenPoint, eventCamera);
}

Material* Mask::RewriteMaterial(Material* baseMaterial)
{
    zelkor::EngineRef<Graphic> graphic(get_graphic());
    // The graphic asks every rewriter on its object, enabled or not: a
    // disabled mask must not keep masking.
    if (graphic == nullptr || !IsActive())
        return baseMaterial;
    Transform* root = MaskQueries::FindSortingRoot(get_transform());
    const int32_t depth = MaskQueries::CountMasksAbove(get_transform(), root);
    // Each level owns one stencil bit. Depths 0 to 7 give bits 1 to 128, which fill an 8-bit
    // stencil value; depth 8 would need 256.
    if (depth >= kMaxDepth)
    {
        Debug::LogErrorWithContext(
            ZSTR("Mask nesting is limited to 8 levels: this mask is ignored and masks nothing"), get_gameObject());
        return baseMaterial;
    }
    const int32_t bit = 1 << depth;
    const int32_t colorMask = m_ShowMaskGraphic ? kColorWriteAll : kColorWriteNone;
    CanvasRenderer* renderer = graphic->get_attachedCanvasRenderer();
    // The outermost mask has no parent bits to test, so it writes 1 wherever it draws, and its pop
    // material sets the stencil back to zero.
    if (depth == 0)
    {
        StencilMaterialCache::Replace(
            m_MaskMaterial,
            StencilMaterialCache::Add(baseMaterial, 1, StencilOperation::Replace, StencilCompare::Always, colorMask));
        StencilMaterialCache::Replace(
            m_UnmaskMaterial, StencilMaterialCache::Add(baseMaterial, 1, StencilOperation::Zero, StencilCompare::Always,
                                                        kColorWriteNone));
    }
    else
    {
        // A nested mask writes only where all the masks above it drew. At depth 2, bit is 4: the
        // test compares the low bits with 3, and a pass writes 7, which keeps the parents' bits
        // and adds its own.
        StencilMaterialCache::Replace(
            m_MaskMaterial, StencilMaterialCache::Add(baseMaterial, bit | (bit - 1), StencilOperation::Replace,
                                                      StencilCompare::Equal, colorMask, bit - 1, bit | (bit - 1)));
        renderer->set_hasPopInstruction(true);
        // The reverse step: at depth 2 it finds the same pixels by the low bits 3, then writes 3
        // through write mask 7. That clears bit 4 and leaves the parents' bits for their other
        // children.
        StencilMaterialCache::Replace(
            m_UnmaskMaterial, StencilMaterialCache::Add(baseMaterial, bit - 1, StencilOperation::Replace,
                                                        StencilCompare::Equal, kColorWriteNone, bit - 1, bit | (bit - 1)));
    }
    renderer->set_popMaterialCount(1);
    renderer->SetPopMaterial(m_UnmaskMaterial.Get(), 0);
    return m_MaskMaterial.Get();
}

// The notification goes out even without a graphic. Graphics below cache their stencil depth and
// would keep the old one if they were not told.
void Mask::OnEnable()
{
    UIComponentBase::OnEnable();
    if (zelkor::EngineRef<Graphic> graphic(get_graphic()); graphic != nullptr)
    {
        graphic->get_attachedCanvasRenderer()->set_hasPopInstruction(true);
        graphic->MarkMaterialDirty();
    }
    MaskQueries::NotifyMaskChanged(this);
}

void Mask::OnDisable()
{
    UIComponentBase::OnDisable();
    if (zelkor::EngineRef<Graphic> graphic(get_graphic()); graphic != nullptr)
    {
        graphic->MarkMaterialDirty();
        CanvasRenderer* renderer = graphic->get_attachedCanvasRenderer();
        // The renderer can be absent here, unlike in OnEnable, which uses it unchecked.
        if (zelkor::EngineRef<CanvasRenderer>(renderer) != nullptr)
        {
            renderer->set_hasPopInstruction(false);
            renderer->set_popMaterialCount(0);
        }
    }
    // Released only after the pop material count is zero, so the renderer no longer lists the
    // unmask material when this mask gives it up.
    StencilMaterialCache::Release(m_MaskMaterial);
    StencilMaterialCache::Release(m_UnmaskMaterial);
    MaskQueries::NotifyMaskChanged(this);
}

} // namespace OrvexEngine
