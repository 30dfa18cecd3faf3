/*
 * Binds the canvas script classes to the engine. The blocks at the top describe the classes to the
 * script runtime by name, and most bodies below forward to a named internal call, held in a
 * function-local static that is built on first use and then reused. The listener state is one
 * static delegate on Canvas: listeners join and leave it, and SendWillRenderCanvases raises it.
 * SetMaterialAndTexture and the vertex stream methods add a little logic of their own by combining
 * several of these calls in a fixed order.
 */
#include "ScriptingAPI/Canvas/Canvas.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Mesh.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <algorithm>

ZELKOR_REGISTER_ENUM(OrvexEngine::RenderMode, "OrvexEngine", "RenderMode", "OrvexEngine")
{
    using OrvexEngine::RenderMode;
    b.Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
}

// Members are listed by name, so renaming or removing a method of Canvas means changing its line
// here too. A property without a set_ line, such as renderMode or worldCamera, is read-only
// through this class.
ZELKOR_REGISTER_CLASS(OrvexEngine::Canvas, "OrvexEngine", "Canvas", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(willRenderCanvases, Private);
    ZELKOR_METHOD(get_renderMode);
    ZELKOR_METHOD(get_isRootCanvas);
    ZELKOR_METHOD(get_worldCamera);
    ZELKOR_METHOD(get_scaleFactor);
    ZELKOR_METHOD(set_scaleFactor);
    ZELKOR_METHOD(get_referencePixelsPerUnit);
    ZELKOR_METHOD(set_referencePixelsPerUnit);
    ZELKOR_METHOD(get_pixelPerfect);
    ZELKOR_METHOD(get_renderOrder);
    ZELKOR_METHOD(get_overrideSorting);
    ZELKOR_METHOD(set_overrideSorting);
    ZELKOR_METHOD(get_sortingOrder);
    ZELKOR_METHOD(set_sortingOrder);
    ZELKOR_METHOD(get_sortingLayerID);
    ZELKOR_METHOD(set_sortingLayerID);
    ZELKOR_METHOD(GetDefaultCanvasMaterial);
    ZELKOR_METHOD(AddWillRenderListener);
    ZELKOR_METHOD(RemoveWillRenderListener);
    ZELKOR_METHOD(SendWillRenderCanvases);
    ZELKOR_METHOD(NotifyCanvasesWillRender);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasGroup, "OrvexEngine", "CanvasGroup", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(get_alpha);
    ZELKOR_METHOD(set_alpha);
    ZELKOR_METHOD(get_interactable);
    ZELKOR_METHOD(get_blocksRaycasts);
    ZELKOR_METHOD(IsRaycastLocationValid);
    ZELKOR_METHOD(get_ignoreParentGroups);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::CanvasRenderer, "OrvexEngine", "CanvasRenderer", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(SetColor);
    ZELKOR_METHOD(INTERNAL_CALL_SetColor);
    ZELKOR_METHOD(GetColor);
    ZELKOR_METHOD(EnableRectClipping);
    ZELKOR_METHOD(INTERNAL_CALL_EnableRectClipping);
    ZELKOR_METHOD(DisableRectClipping);
    ZELKOR_METHOD(set_hasPopInstruction);
    ZELKOR_METHOD(get_materialCount);
    ZELKOR_METHOD(set_materialCount);
    ZELKOR_METHOD(SetMaterial);
    ZELKOR_METHOD(SetMaterialAndTexture);
    ZELKOR_METHOD(SetTexture);
    ZELKOR_METHOD(set_popMaterialCount);
    ZELKOR_METHOD(SetPopMaterial);
    ZELKOR_METHOD(SetMesh);
    ZELKOR_METHOD(Clear);
    ZELKOR_METHOD(get_cull);
    ZELKOR_METHOD(set_cull);
    ZELKOR_METHOD(get_absoluteDepth);
    ZELKOR_METHOD(get_hasMoved);
    ZELKOR_METHOD(SplitUIVertexStreams);
    ZELKOR_METHOD(AppendUIVertexStreams);
    ZELKOR_METHOD(CreateUIVertexStream);
    ZELKOR_METHOD(SplitUIVertexStreamsInternal);
    ZELKOR_METHOD(SplitIndiciesStreamsInternal);
    ZELKOR_METHOD(CreateUIVertexStreamInternal);
}

namespace OrvexEngine
{

using SObject = System::Object;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// Null stands for no listeners. The delegate is shared by all canvases and takes no arguments, so
// a listener is not told which canvas is about to render.
Canvas::WillRenderCanvases* Canvas::willRenderCanvases = nullptr;

// Declares the static s_Call used by the instance wrappers. Name must be a string literal, because
// the pieces are joined by literal concatenation: Canvas with "get_scaleFactor" gives
// "OrvexEngine.Canvas::get_scaleFactor". The object pointer always comes first in the signature,
// and __VA_OPT__ adds the comma only when further parameter types follow, so a getter becomes
// float(Canvas*) and the matching setter void(Canvas*, float).
#define ORVEX_WRAPPER_CALL(Class, R, Name, ...)                                                                        \
    static InternalCall<R(Class* __VA_OPT__(, ) __VA_ARGS__)> s_Call("OrvexEngine." #Class "::" Name, kInstanceCall)

// ---- Canvas ----

RenderMode Canvas::get_renderMode()
{
    // The call object is built when this line first runs, and later calls go straight to the
    // invocation. The language guards the initialisation of a function-local static, so two
    // threads arriving together still build it once.
    ORVEX_WRAPPER_CALL(Canvas, RenderMode, "get_renderMode");
    return s_Call(this);
}

bool Canvas::get_isRootCanvas()
{
    ORVEX_WRAPPER_CALL(Canvas, bool, "get_isRootCanvas");
    return s_Call(this);
}

Camera* Canvas::get_worldCamera()
{
    ORVEX_WRAPPER_CALL(Canvas, Camera*, "get_worldCamera");
    return s_Call(this);
}

float Canvas::get_scaleFactor()
{
    ORVEX_WRAPPER_CALL(Canvas, float, "get_scaleFactor");
    return s_Call(this);
}

void Canvas::set_scaleFactor(float value)
{
    ORVEX_WRAPPER_CALL(Canvas, void, "set_scaleFactor", float);
    // The factor goes to the engine as given; zero and negative values are not filtered on this
    // side.
    s_Call(this, value);
}

float Canvas::get_referencePixelsPerUnit()
{
    ORVEX_WRAPPER_CALL(Canvas, float, "get_referencePixelsPerUnit");
    return s_Call(this);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    ORVEX_WRAPPER_CALL(Canvas, void, "set_referencePixelsPerUnit", float);
    s_Call(this, value);
}

bool Canvas::get_pixelPerfect()
{
    ORVEX_WRAPPER_CALL(Canvas, bool, "get_pixelPerfect");
    return s_Call(this);
}

int32_t Canvas::get_renderOrder()
{
    ORVEX_WRAPPER_CALL(Canvas, int32_t, "get_renderOrder");
    return s_Call(this);
}

bool Canvas::get_overrideSorting()
{
    ORVEX_WRAPPER_CALL(Canvas, bool, "get_overrideSorting");
    return s_Call(this);
}

void Canvas::set_overrideSorting(bool value)
{
    ORVEX_WRAPPER_CALL(Canvas, void, "set_overrideSorting", bool);
    s_Call(this, value);
}

int32_t Canvas::get_sortingOrder()
{
    ORVEX_WRAPPER_CALL(Canvas, int32_t, "get_sortingOrder");
    return s_Call(this);
}

void Canvas::set_sortingOrder(int32_t value)
{
    ORVEX_WRAPPER_CALL(Canvas, void, "set_sortingOrder", int32_t);
    s_Call(this, value);
}

int32_t Canvas::get_sortingLayerID()
{
    ORVEX_WRAPPER_CALL(Canvas, int32_t, "get_sortingLayerID");
    return s_Call(this);
}

void Canvas::set_sortingLayerID(int32_t value)
{
    ORVEX_WRAPPER_CALL(Canvas, void, "set_sortingLayerID", int32_t);
    s_Call(this, value);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    // Written out instead of using ORVEX_WRAPPER_CALL, because the macro puts an object pointer
    // first in the signature and marks the call kInstanceCall. This method has no object, so the
    // parameter list is empty and the call is kStaticCall.
    static InternalCall<Material*()> s_Call("OrvexEngine.Canvas::GetDefaultCanvasMaterial", kStaticCall);
    return s_Call();
}

void Canvas::AddWillRenderListener(WillRenderCanvases* listener)
{
    // The combined delegate comes back as the return value and must be stored, or the new listener
    // would be lost. On the first add the left operand is null.
    willRenderCanvases = WillRenderCanvases::Combine(willRenderCanvases, listener);
}

void Canvas::RemoveWillRenderListener(WillRenderCanvases* listener)
{
    // Whatever Remove returns becomes the new list; a null result puts the class back into its
    // no-listener state.
    willRenderCanvases = WillRenderCanvases::Remove(willRenderCanvases, listener);
}

void Canvas::SendWillRenderCanvases()
{
    // NotifyCanvasesWillRender and ForceUpdateCanvases both end up here, so this one null test
    // covers them as well.
    if (willRenderCanvases != nullptr)
        willRenderCanvases->Invoke();
}

// ---- CanvasGroup ----

float CanvasGroup::get_alpha()
{
    ORVEX_WRAPPER_CALL(CanvasGroup, float, "get_alpha");
    return s_Call(this);
}

void CanvasGroup::set_alpha(float value)
{
    ORVEX_WRAPPER_CALL(CanvasGroup, void, "set_alpha", float);
    // No clamping happens here: an alpha of 1.5 is handed on as 1.5.
    s_Call(this, value);
}

bool CanvasGroup::get_interactable()
{
    ORVEX_WRAPPER_CALL(CanvasGroup, bool, "get_interactable");
    return s_Call(this);
}

bool CanvasGroup::get_blocksRaycasts()
{
    ORVEX_WRAPPER_CALL(CanvasGroup, bool, "get_blocksRaycasts");
    return s_Call(this);
}

bool CanvasGroup::get_ignoreParentGroups()
{
    ORVEX_WRAPPER_CALL(CanvasGroup, bool, "get_ignoreParentGroups");
    return s_Call(this);
}

// ---- CanvasRenderer ----

void CanvasRenderer::SetColor(Color color)
{
    // The by-value parameter doubles as the lvalue that Color& needs. Anything written through
    // that reference would land in this copy and leave the caller's color alone.
    INTERNAL_CALL_SetColor(this, color);
}

void CanvasRenderer::INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color)
{
    // The renderer travels as an ordinary first argument, hence kStaticCall, although the call
    // concerns one renderer. The string carries the INTERNAL_CALL_ name rather than SetColor, and
    // it has to match the name the engine uses for the call.
    static InternalCall<void(CanvasRenderer*, Color&)> s_Call("OrvexEngine.CanvasRenderer::INTERNAL_CALL_SetColor",
                                                             kStaticCall);
    s_Call(self, color);
}

Color CanvasRenderer::GetColor()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, Color, "GetColor");
    return s_Call(this);
}

void CanvasRenderer::EnableRectClipping(Rect rect)
{
    // Same pattern as SetColor: the reference points at the local copy of rect, so it is valid
    // just for the length of the call.
    INTERNAL_CALL_EnableRectClipping(this, rect);
}

void CanvasRenderer::INTERNAL_CALL_EnableRectClipping(CanvasRenderer* self, Rect& rect)
{
    static InternalCall<void(CanvasRenderer*, Rect&)> s_Call(
        "OrvexEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping", kStaticCall);
    s_Call(self, rect);
}

void CanvasRenderer::DisableRectClipping()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "DisableRectClipping");
    s_Call(this);
}

void CanvasRenderer::set_hasPopInstruction(bool value)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "set_hasPopInstruction", bool);
    s_Call(this, value);
}

int32_t CanvasRenderer::get_materialCount()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, int32_t, "get_materialCount");
    return s_Call(this);
}

void CanvasRenderer::set_materialCount(int32_t value)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "set_materialCount", int32_t);
    s_Call(this, value);
}

void CanvasRenderer::SetMaterial(Material* material, int32_t index)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "SetMaterial", Material*, int32_t);
    // The index is not compared with get_materialCount() here, so a caller makes room through
    // set_materialCount first, as SetMaterialAndTexture does.
    s_Call(this, material, index);
}

void CanvasRenderer::SetMaterialAndTexture(Material* material, Texture* texture)
{
    // Must run before SetMaterial, so that slot 0 exists when it is filled. The maximum raises the
    // count but does not lower it: 0 becomes 1, while 3 is written back as 3 and the further slots
    // are kept. The material in those further slots is not changed by this method.
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "SetTexture", Texture*);
    s_Call(this, texture);
}

void CanvasRenderer::set_popMaterialCount(int32_t value)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "set_popMaterialCount", int32_t);
    s_Call(this, value);
}

void CanvasRenderer::SetPopMaterial(Material* material, int32_t index)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "SetPopMaterial", Material*, int32_t);
    s_Call(this, material, index);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "SetMesh", Mesh*);
    s_Call(this, mesh);
}

void CanvasRenderer::Clear()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "Clear");
    s_Call(this);
}

bool CanvasRenderer::get_cull()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, bool, "get_cull");
    return s_Call(this);
}

void CanvasRenderer::set_cull(bool value)
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, void, "set_cull", bool);
    s_Call(this, value);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, int32_t, "get_absoluteDepth");
    return s_Call(this);
}

bool CanvasRenderer::get_hasMoved()
{
    ORVEX_WRAPPER_CALL(CanvasRenderer, bool, "get_hasMoved");
    return s_Call(this);
}

void CanvasRenderer::SplitUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                          List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                          List<Vector4>* tangents, List<int32_t>* indicies)
{
    // Takes two steps because the channels and the indices are separate internal calls. Both
    // receive the same verts list, and the typed lists convert to plain object pointers on the way
    // in.
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
    SplitIndiciesStreamsInternal(verts, indicies);
}

void CanvasRenderer::AppendUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                           List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                           List<Vector4>* tangents)
{
    // The same internal call as the first step of SplitUIVertexStreams. The index step is left
    // out, so a caller that needs indices has to supply them itself.
    SplitUIVertexStreamsInternal(verts, positions, colors, uv0S, uv1S, normals, tangents);
}

void CanvasRenderer::CreateUIVertexStream(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                          List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                          List<Vector4>* tangents, List<int32_t>* indicies)
{
    CreateUIVertexStreamInternal(verts, positions, colors, uv0S, uv1S, normals, tangents, indicies);
}

void CanvasRenderer::SplitUIVertexStreamsInternal(SObject* verts, SObject* positions, SObject* colors, SObject* uv0S,
                                                  SObject* uv1S, SObject* normals, SObject* tangents)
{
    // The seven parameters share one type, so the compiler cannot catch two lists passed in the
    // wrong order. The sequence has to stay the same in the callers, in this signature and on the
    // engine side.
    static InternalCall<void(SObject*, SObject*, SObject*, SObject*, SObject*, SObject*, SObject*)> s_Call(
        "OrvexEngine.CanvasRenderer::SplitUIVertexStreamsInternal", kStaticCall);
    s_Call(verts, positions, colors, uv0S, uv1S, normals, tangents);
}

void CanvasRenderer::SplitIndiciesStreamsInternal(SObject* verts, SObject* indicies)
{
    static InternalCall<void(SObject*, SObject*)> s_Call("OrvexEngine.CanvasRenderer::SplitIndiciesStreamsInternal",
                                                       kStaticCall);
    s_Call(verts, indicies);
}

void CanvasRenderer::CreateUIVertexStreamInternal(SObject* verts, SObject* positions, SObject* colors, SObject* uv0S,
                                                  SObject* uv1S, SObject* normals, SObject* tangents, SObject* indicies)
{
    // Unlike the split direction, one call covers channels and indices together, with indicies
    // last. The element types known to CreateUIVertexStream are gone here, so a list of the wrong
    // kind would still compile.
    static InternalCall<void(SObject*, SObject*, SObject*, SObject*, SObject*, SObject*, SObject*, SObject*)> s_Call(
        "OrvexEngine.CanvasRenderer::CreateUIVertexStreamInternal", kStaticCall);
    s_Call(verts, positions, colors, uv0S, uv1S, normals, tangents, indicies);
}

} // namespace OrvexEngine
