// The natives of the canvas, canvas group, canvas renderer and rect-transform
// utility script classes. Each resolves its script object first and raises
// the null-reference exception for a null or destroyed one.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Canvas/RectTransformUtility.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Transforms/RectTransform.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"

#include <cmath>

namespace
{
// The layout in which a script colour crosses the call: by pointer on the way in, by value on the
// way out. Field order and size have to match the script struct, since the values are read
// straight from its memory.
struct Rgba
{
    float r, g, b, a;
};
// The script rectangle's layout, a corner and a size rather than two corners. It is only read
// through a pointer here, so the same matching rule holds as for the colour.
struct Box
{
    float x, y, width, height;
};

// The natives use the result without a null test, so they depend on the raise leaving the native
// instead of coming back with null.
template <class T> T* Self(ScriptingObjectPtr self)
{
    return GetEngineObjectOrRaise<T>(self);
}
// For arguments that may be missing. The dynamic cast passes a null pointer through and turns an
// engine object of an unrelated type into null, so neither case raises here; an object of a type
// derived from T is accepted.
template <class T> T* Optional(ScriptingObjectPtr object)
{
    return dynamic_cast<T*>(ScriptingObjectGetCachedPtr(object));
}
// A null engine object becomes a null script reference, so getters can pass on an absent object
// without a test of their own.
ScriptingObjectPtr ToScript(Object* object)
{
    return object != nullptr ? GetOrCreateScriptObjectOf(object) : nullptr;
}

// Canvas.
int32_t Canvas_get_renderMode(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetRenderMode();
}
// A canvas counts as root exactly when it has no parent canvas; nothing else, such as its render
// mode, is looked at.
bool Canvas_get_isRootCanvas(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetParentCanvas() == nullptr;
}
// The camera is read from the root canvas, so a nested canvas reports its root's camera and not
// one of its own. With no camera set there, script gets null.
ScriptingObjectPtr Canvas_get_worldCamera(ScriptingObjectPtr self)
{
    return ToScript(Self<Canvas>(self)->GetRootCanvas()->GetCamera());
}
float Canvas_get_scaleFactor(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetScaleFactor();
}
void Canvas_set_scaleFactor(ScriptingObjectPtr self, float value)
{
    Self<Canvas>(self)->SetScaleFactor(value);
}
float Canvas_get_referencePixelsPerUnit(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetReferencePixelsPerUnit();
}
void Canvas_set_referencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    Self<Canvas>(self)->SetReferencePixelsPerUnit(value);
}
bool Canvas_get_pixelPerfect(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetPixelPerfect();
}
// The result is the canvas's position in the manager's list, so it can change when that list does.
// Without a manager it is 0, which therefore doesn't prove that the canvas was found. The canvas
// is resolved before the manager test, so a destroyed one raises in either case.
int32_t Canvas_get_renderOrder(ScriptingObjectPtr self)
{
    Canvas* canvas = Self<Canvas>(self);
    return HasCanvasManager() ? GetCanvasManager().IndexOf(canvas) : 0;
}
// Reads the stored flag directly, while writes go through SetOverrideSorting, so whatever else
// that method does is not bypassed.
bool Canvas_get_overrideSorting(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->m_OverrideSorting;
}
void Canvas_set_overrideSorting(ScriptingObjectPtr self, bool value)
{
    Self<Canvas>(self)->SetOverrideSorting(value);
}
int32_t Canvas_get_sortingOrder(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetSortingOrder();
}
void Canvas_set_sortingOrder(ScriptingObjectPtr self, int32_t value)
{
    Self<Canvas>(self)->SetSortingOrder(value);
}
int32_t Canvas_get_sortingLayerID(ScriptingObjectPtr self)
{
    return Self<Canvas>(self)->GetSortingLayerID();
}
void Canvas_set_sortingLayerID(ScriptingObjectPtr self, int32_t value)
{
    Self<Canvas>(self)->SetSortingLayerID(value);
}
// Static on the script side, so there is no self to resolve and nothing here raises.
ScriptingObjectPtr Canvas_GetDefaultCanvasMaterial()
{
    return ToScript(Canvas::GetDefaultCanvasMaterial());
}

// Canvas group.
float CanvasGroup_get_alpha(ScriptingObjectPtr self)
{
    return Self<CanvasGroup>(self)->GetAlpha();
}
// Alpha is the one group property that can be written through these natives; the three flags after
// it have getters only.
void CanvasGroup_set_alpha(ScriptingObjectPtr self, float value)
{
    Self<CanvasGroup>(self)->SetAlpha(value);
}
bool CanvasGroup_get_interactable(ScriptingObjectPtr self)
{
    return Self<CanvasGroup>(self)->GetInteractable();
}
bool CanvasGroup_get_blocksRaycasts(ScriptingObjectPtr self)
{
    return Self<CanvasGroup>(self)->GetBlocksRaycasts();
}
bool CanvasGroup_get_ignoreParentGroups(ScriptingObjectPtr self)
{
    return Self<CanvasGroup>(self)->GetIgnoreParentGroups();
}

// Canvas renderer.
void CanvasRenderer_SetColor(ScriptingObjectPtr self, const Rgba* colour)
{
    // The renderer is resolved before the colour pointer is read, so a destroyed renderer raises
    // without the colour being touched.
    CanvasRenderer* renderer = Self<CanvasRenderer>(self);
    // SetColour takes a plain float array in red, green, blue, alpha order. This one lives on the
    // stack, so its values have to be taken before the call returns.
    const float c[4] = {colour->r, colour->g, colour->b, colour->a};
    renderer->SetColour(c);
}
// The four floats are copied out, so script holds a value and no pointer into the renderer. A
// stored {1, 0.5, 0, 1} comes back as r 1, g 0.5, b 0, a 1.
Rgba CanvasRenderer_GetColor(ScriptingObjectPtr self)
{
    const float* c = Self<CanvasRenderer>(self)->GetColour();
    return Rgba{c[0], c[1], c[2], c[3]};
}
void CanvasRenderer_EnableRectClipping(ScriptingObjectPtr self, const Box* rect)
{
    CanvasRenderer* renderer = Self<CanvasRenderer>(self);
    // Width and height go on as sizes, not as a far corner: a rectangle at (10, 20) measuring 100
    // by 50 is passed as {10, 20, 100, 50}, not {10, 20, 110, 70}.
    const float r[4] = {rect->x, rect->y, rect->width, rect->height};
    renderer->EnableRectClipping(r);
}
void CanvasRenderer_DisableRectClipping(ScriptingObjectPtr self)
{
    Self<CanvasRenderer>(self)->DisableRectClipping();
}
void CanvasRenderer_set_hasPopInstruction(ScriptingObjectPtr self, bool value)
{
    Self<CanvasRenderer>(self)->SetHasPopInstruction(value);
}
int32_t CanvasRenderer_get_materialCount(ScriptingObjectPtr self)
{
    return Self<CanvasRenderer>(self)->GetMaterialCount();
}
void CanvasRenderer_set_materialCount(ScriptingObjectPtr self, int32_t count)
{
    Self<CanvasRenderer>(self)->SetMaterialCount(count);
}
// The material is handed over by instance ID, not by pointer, so its type is not tested here as a
// texture's or mesh's is. The index goes on unaltered.
void CanvasRenderer_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    Self<CanvasRenderer>(self)->SetMaterial(ScriptingObjectGetInstanceID(material), index);
}
void CanvasRenderer_set_popMaterialCount(ScriptingObjectPtr self, int32_t count)
{
    Self<CanvasRenderer>(self)->SetPopMaterialCount(count);
}
// Pop materials have a count and slots set apart from the ordinary ones, so an index here refers
// to the pop list. They are passed by instance ID in the same way.
void CanvasRenderer_SetPopMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, int32_t index)
{
    Self<CanvasRenderer>(self)->SetPopMaterial(ScriptingObjectGetInstanceID(material), index);
}
// Only the renderer has to exist. A null texture, or an object that is not a texture, reaches
// SetTexture as null instead of raising.
void CanvasRenderer_SetTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    Self<CanvasRenderer>(self)->SetTexture(Optional<Texture>(texture));
}
// Follows the texture's rule: a missing mesh is passed on as null, and only a missing renderer
// raises.
void CanvasRenderer_SetMesh(ScriptingObjectPtr self, ScriptingObjectPtr mesh)
{
    Self<CanvasRenderer>(self)->SetMesh(Optional<Mesh>(mesh));
}
void CanvasRenderer_Clear(ScriptingObjectPtr self)
{
    Self<CanvasRenderer>(self)->Clear();
}
bool CanvasRenderer_get_cull(ScriptingObjectPtr self)
{
    return Self<CanvasRenderer>(self)->GetCull();
}
void CanvasRenderer_set_cull(ScriptingObjectPtr self, bool cull)
{
    Self<CanvasRenderer>(self)->SetCull(cull);
}
int32_t CanvasRenderer_get_absoluteDepth(ScriptingObjectPtr self)
{
    return Self<CanvasRenderer>(self)->GetAbsoluteDepth();
}
bool CanvasRenderer_get_hasMoved(ScriptingObjectPtr self)
{
    return Self<CanvasRenderer>(self)->GetHasMoved();
}

// Rect-transform utility. A null rect transform is not inside anything.
bool RectTransformUtility_ContainsScreenPoint(ScriptingObjectPtr rect, const Vector2f* point, ScriptingObjectPtr camera)
{
    // The null test comes first in the condition, so neither the transform nor the point is
    // dereferenced without a rect transform. A null camera does not decide the answer here; it is
    // passed on as null.
    auto* rt = Optional<RectTransform>(rect);
    return rt != nullptr && RectangleContainsScreenPoint(*rt, *point, Optional<Camera>(camera));
}
// The result goes out through a pointer and nothing is raised for a null element or canvas; both
// are passed on as null. The adjusted point is computed before the store, so point and out may
// share storage.
void RectTransformUtility_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element, ScriptingObjectPtr canvas,
                                           Vector2f* out)
{
    *out = PixelAdjustPoint(*point, Optional<Transform>(element), Optional<Canvas>(canvas));
}
// Unlike the point version, this one returns its rectangle by value, and both arguments may again
// arrive as null.
Rectf RectTransformUtility_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas)
{
    return PixelAdjustRect(Optional<RectTransform>(rect), Optional<Canvas>(canvas));
}

// Ties each native to the script method name it answers. A new native has no effect until it gets
// an entry here, and renaming a script method or changing its parameters means changing the string
// too.
void RegisterCanvasBindings()
{
    // The casts to a plain pointer drop the function's type, so the compiler cannot catch a native
    // whose parameters disagree with its string. Instance methods leave self out of the string:
    // set_sortingOrder(System.Int32) pairs with a function taking self and an int32_t. The
    // INTERNAL_CALL_ canvas renderer entries do list the renderer as first parameter, and take the
    // struct by reference. The utility entries carry no parameter list at all.
    const std::pair<const char*, const void*> calls[] = {
        {"OrvexEngine.Canvas::get_renderMode()", reinterpret_cast<const void*>(&Canvas_get_renderMode)},
        {"OrvexEngine.Canvas::get_isRootCanvas()", reinterpret_cast<const void*>(&Canvas_get_isRootCanvas)},
        {"OrvexEngine.Canvas::get_worldCamera()", reinterpret_cast<const void*>(&Canvas_get_worldCamera)},
        {"OrvexEngine.Canvas::get_scaleFactor()", reinterpret_cast<const void*>(&Canvas_get_scaleFactor)},
        {"OrvexEngine.Canvas::set_scaleFactor(System.Single)", reinterpret_cast<const void*>(&Canvas_set_scaleFactor)},
        {"OrvexEngine.Canvas::get_referencePixelsPerUnit()",
         reinterpret_cast<const void*>(&Canvas_get_referencePixelsPerUnit)},
        {"OrvexEngine.Canvas::set_referencePixelsPerUnit(System.Single)",
         reinterpret_cast<const void*>(&Canvas_set_referencePixelsPerUnit)},
        {"OrvexEngine.Canvas::get_pixelPerfect()", reinterpret_cast<const void*>(&Canvas_get_pixelPerfect)},
        {"OrvexEngine.Canvas::get_renderOrder()", reinterpret_cast<const void*>(&Canvas_get_renderOrder)},
        {"OrvexEngine.Canvas::get_overrideSorting()", reinterpret_cast<const void*>(&Canvas_get_overrideSorting)},
        {"OrvexEngine.Canvas::set_overrideSorting(System.Boolean)",
         reinterpret_cast<const void*>(&Canvas_set_overrideSorting)},
        {"OrvexEngine.Canvas::get_sortingOrder()", reinterpret_cast<const void*>(&Canvas_get_sortingOrder)},
        {"OrvexEngine.Canvas::set_sortingOrder(System.Int32)", reinterpret_cast<const void*>(&Canvas_set_sortingOrder)},
        {"OrvexEngine.Canvas::get_sortingLayerID()", reinterpret_cast<const void*>(&Canvas_get_sortingLayerID)},
        {"OrvexEngine.Canvas::set_sortingLayerID(System.Int32)",
         reinterpret_cast<const void*>(&Canvas_set_sortingLayerID)},
        {"OrvexEngine.Canvas::GetDefaultCanvasMaterial()",
         reinterpret_cast<const void*>(&Canvas_GetDefaultCanvasMaterial)},
        {"OrvexEngine.CanvasGroup::get_alpha()", reinterpret_cast<const void*>(&CanvasGroup_get_alpha)},
        {"OrvexEngine.CanvasGroup::set_alpha(System.Single)", reinterpret_cast<const void*>(&CanvasGroup_set_alpha)},
        {"OrvexEngine.CanvasGroup::get_interactable()", reinterpret_cast<const void*>(&CanvasGroup_get_interactable)},
        {"OrvexEngine.CanvasGroup::get_blocksRaycasts()",
         reinterpret_cast<const void*>(&CanvasGroup_get_blocksRaycasts)},
        {"OrvexEngine.CanvasGroup::get_ignoreParentGroups()",
         reinterpret_cast<const void*>(&CanvasGroup_get_ignoreParentGroups)},
        {"OrvexEngine.CanvasRenderer::INTERNAL_CALL_SetColor(OrvexEngine.CanvasRenderer,OrvexEngine.Color&)",
         reinterpret_cast<const void*>(&CanvasRenderer_SetColor)},
        {"OrvexEngine.CanvasRenderer::GetColor()", reinterpret_cast<const void*>(&CanvasRenderer_GetColor)},
        {"OrvexEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(OrvexEngine.CanvasRenderer,"
         "OrvexEngine.Rect&)",
         reinterpret_cast<const void*>(&CanvasRenderer_EnableRectClipping)},
        {"OrvexEngine.CanvasRenderer::DisableRectClipping()",
         reinterpret_cast<const void*>(&CanvasRenderer_DisableRectClipping)},
        {"OrvexEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)",
         reinterpret_cast<const void*>(&CanvasRenderer_set_hasPopInstruction)},
        {"OrvexEngine.CanvasRenderer::get_materialCount()",
         reinterpret_cast<const void*>(&CanvasRenderer_get_materialCount)},
        {"OrvexEngine.CanvasRenderer::set_materialCount(System.Int32)",
         reinterpret_cast<const void*>(&CanvasRenderer_set_materialCount)},
        {"OrvexEngine.CanvasRenderer::SetMaterial(OrvexEngine.Material,System.Int32)",
         reinterpret_cast<const void*>(&CanvasRenderer_SetMaterial)},
        {"OrvexEngine.CanvasRenderer::SetTexture(OrvexEngine.Texture)",
         reinterpret_cast<const void*>(&CanvasRenderer_SetTexture)},
        {"OrvexEngine.CanvasRenderer::set_popMaterialCount(System.Int32)",
         reinterpret_cast<const void*>(&CanvasRenderer_set_popMaterialCount)},
        {"OrvexEngine.CanvasRenderer::SetPopMaterial(OrvexEngine.Material,System.Int32)",
         reinterpret_cast<const void*>(&CanvasRenderer_SetPopMaterial)},
        {"OrvexEngine.CanvasRenderer::SetMesh(OrvexEngine.Mesh)",
         reinterpret_cast<const void*>(&CanvasRenderer_SetMesh)},
        {"OrvexEngine.CanvasRenderer::Clear()", reinterpret_cast<const void*>(&CanvasRenderer_Clear)},
        {"OrvexEngine.CanvasRenderer::get_cull()", reinterpret_cast<const void*>(&CanvasRenderer_get_cull)},
        {"OrvexEngine.CanvasRenderer::set_cull(System.Boolean)",
         reinterpret_cast<const void*>(&CanvasRenderer_set_cull)},
        {"OrvexEngine.CanvasRenderer::get_absoluteDepth()",
         reinterpret_cast<const void*>(&CanvasRenderer_get_absoluteDepth)},
        {"OrvexEngine.CanvasRenderer::get_hasMoved()", reinterpret_cast<const void*>(&CanvasRenderer_get_hasMoved)},
        {"OrvexEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
         reinterpret_cast<const void*>(&RectTransformUtility_ContainsScreenPoint)},
        {"OrvexEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",
         reinterpret_cast<const void*>(&RectTransformUtility_PixelAdjustPoint)},
        {"OrvexEngine.RectTransformUtility::PixelAdjustRect",
         reinterpret_cast<const void*>(&RectTransformUtility_PixelAdjustRect)},
    };
    // The table is local and gone after this loop, but its names are string literals, so the
    // pointers handed over stay valid.
    for (const auto& [name, function] : calls)
        RegisterInternalCall(name, function);
}

// Passes the registration function on while the program's static objects are being built. That
// function is private to this file and nothing else here uses it, so removing this object would
// leave all the natives above unregistered.
const ModuleInternalCalls s_Registrar(&RegisterCanvasBindings);
} // namespace
