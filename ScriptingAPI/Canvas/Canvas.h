/*
 * Gives UI code typed access to canvases, canvas groups and canvas renderers. The property getters
 * ask the engine on each call and nothing is cached on the C++ side, so a value read twice may
 * differ. The one piece of shared state is the static listener delegate on Canvas, which the add
 * and remove methods edit and the notification methods raise.
 */
#pragma once
// OrvexEngine.Canvas, CanvasGroup and CanvasRenderer: wrappers over the
// native canvas components (one internal call per member), the canvases'
// will-render notification the engine raises by name, the material
// shortcut, and the conversions between UIVertex lists and channel lists.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"
#include "ScriptingAPI/Text/UIVertex.h"

#include <cstdint>

namespace OrvexEngine
{

class Camera;
class Material;
class Mesh;
class Texture;

// get_renderMode returns the engine's result directly as this type, so the underlying int32_t and
// the explicit numbers have to agree with the engine. Reordering the names without keeping their
// numbers would change what a returned mode means.
enum class RenderMode : int32_t
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

class Canvas : public Behaviour
{
    ZELKOR_CLASS(Canvas, Behaviour)

    using WillRenderCanvases = System::Delegate<void()>;

    RenderMode get_renderMode();
    bool get_isRootCanvas();
    Camera* get_worldCamera();
    float get_scaleFactor();
    void set_scaleFactor(float value);
    float get_referencePixelsPerUnit();
    void set_referencePixelsPerUnit(float value);
    bool get_pixelPerfect();
    int32_t get_renderOrder();
    bool get_overrideSorting();
    void set_overrideSorting(bool value);
    int32_t get_sortingOrder();
    void set_sortingOrder(int32_t value);
    int32_t get_sortingLayerID();
    void set_sortingLayerID(int32_t value);
    static Material* GetDefaultCanvasMaterial();

    // Listeners are static rather than per canvas, so one that is no longer wanted stays in the
    // list until it is removed, even if the canvas it was added for is gone.
    static void AddWillRenderListener(WillRenderCanvases* listener);
    static void RemoveWillRenderListener(WillRenderCanvases* listener);
    // Raised by the engine under this name before the canvases rebuild.
    static void SendWillRenderCanvases();
    // A second name for the same notification: it runs the listeners synchronously, before
    // returning.
    static void NotifyCanvasesWillRender() { SendWillRenderCanvases(); }
    // Runs the pending canvas rebuilds now (nothing when no listener is set).
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }

    // Public in C++ although it is registered as a private field. Assigning to it directly
    // replaces every listener at once, so additions and removals go through the two methods above.
    static WillRenderCanvases* willRenderCanvases;
};

class CanvasGroup : public Behaviour
{
    ZELKOR_CLASS(CanvasGroup, Behaviour)

    float get_alpha();
    void set_alpha(float value);
    bool get_interactable();
    bool get_blocksRaycasts();
    // Takes no location: the answer is simply the group's blocksRaycasts setting.
    bool IsRaycastLocationValid() { return get_blocksRaycasts(); }
    bool get_ignoreParentGroups();
};

class CanvasRenderer : public Component
{
    ZELKOR_CLASS(CanvasRenderer, Component)

    template <class T> using List = System::Collections::Generic::List<T>;

    void SetColor(Color color);
    // The static form behind SetColor. It takes a non-const reference, so it needs a named Color
    // and not a temporary.
    static void INTERNAL_CALL_SetColor(CanvasRenderer* self, Color& color);
    Color GetColor();
    void EnableRectClipping(Rect rect);
    static void INTERNAL_CALL_EnableRectClipping(CanvasRenderer* self, Rect& rect);
    void DisableRectClipping();
    void set_hasPopInstruction(bool value);
    int32_t get_materialCount();
    void set_materialCount(int32_t value);
    void SetMaterial(Material* material, int32_t index);
    // At least one material slot; slot 0 gets the material.
    void SetMaterialAndTexture(Material* material, Texture* texture);
    void SetTexture(Texture* texture);
    void set_popMaterialCount(int32_t value);
    // Pop materials are set through their own count and index, apart from the ones SetMaterial
    // fills; SetMaterialAndTexture leaves them alone.
    void SetPopMaterial(Material* material, int32_t index);
    void SetMesh(Mesh* mesh);
    void Clear();
    bool get_cull();
    void set_cull(bool value);
    int32_t get_absoluteDepth();
    bool get_hasMoved();

    static void SplitUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                     List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                     List<Vector4>* tangents, List<int32_t>* indicies);
    // Takes the lists of SplitUIVertexStreams in the same order, but without the index list.
    static void AppendUIVertexStreams(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                      List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                      List<Vector4>* tangents);
    static void CreateUIVertexStream(List<UIVertex>* verts, List<Vector3>* positions, List<Color32>* colors,
                                     List<Vector2>* uv0S, List<Vector2>* uv1S, List<Vector3>* normals,
                                     List<Vector4>* tangents, List<int32_t>* indicies);
    // The Internal forms take untyped objects because a single engine entry point receives lists
    // of different element types. The typed methods above are the ones that check the element
    // types at compile time.
    static void SplitUIVertexStreamsInternal(System::Object* verts, System::Object* positions, System::Object* colors,
                                             System::Object* uv0S, System::Object* uv1S, System::Object* normals,
                                             System::Object* tangents);
    static void SplitIndiciesStreamsInternal(System::Object* verts, System::Object* indicies);
    static void CreateUIVertexStreamInternal(System::Object* verts, System::Object* positions, System::Object* colors,
                                             System::Object* uv0S, System::Object* uv1S, System::Object* normals,
                                             System::Object* tangents, System::Object* indicies);
};

} // namespace OrvexEngine

// Placed after the namespace is closed, which is why the enum name is fully qualified. Its value
// names are registered in Canvas.cpp.
ZELKOR_ENUM(OrvexEngine::RenderMode);
