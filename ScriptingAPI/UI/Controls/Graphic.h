/*
 * Declares the surface through which a drawn element meets its users. The rebuild queue drives it
 * through ICanvasRebuildTarget, the raycaster reads its draw depth, its raycast flag and HitTest,
 * and other controls subscribe to be told when layout, geometry or material goes stale. Colour,
 * dirty flags, cached engine references and listeners belong to each instance. The default
 * material, white texture, mesh and vertex helper are static and shared by all graphics, so
 * nothing instance-specific can be kept in them between rebuilds.
 */
#pragma once
// OrvexEngine.UI.Graphic: the base of every drawn canvas element. It keeps
// its colour and material, records what went stale, queues itself for the
// rebuild before the canvases render, rebuilds its mesh through the shared
// vertex helper and mesh modifiers into its canvas renderer, registers in
// the graphic table under its canvas and answers the raycaster's hit test.
#include "ScriptingAPI/UI/Controls/CanvasRebuildQueue.h"
#include "ScriptingAPI/UI/Controls/TweenInfo.h"
#include "ScriptingAPI/UI/EventSystem/UIComponentBase.h"
#include "ScriptingAPI/Events/TweenPlayer.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Text/UIVertex.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

#include <cstdint>

namespace OrvexEngine
{
class Camera;
class Canvas;
class CanvasRenderer;
class Material;
class Mesh;
class RectTransform;
class Texture;
class Texture2D;
} // namespace OrvexEngine

namespace OrvexEngine
{
class VertexHelper;

// Takes a material and returns one of the same type, so the result of one rewriter can be handed
// to the next.
class IMaterialRewriter : public zelkor::Interface
{
    ZELKOR_INTERFACE(IMaterialRewriter)
    virtual Material* RewriteMaterial(Material* material) = 0;
};

class IHitLocationFilter : public zelkor::Interface
{
    ZELKOR_INTERFACE(IHitLocationFilter)
    virtual bool AcceptsHitLocation(Vector2 screenPoint, Camera* eventCamera) = 0;
};

class Graphic : public UIComponentBase, public ICanvasRebuildTarget
{
    ZELKOR_CLASS(Graphic, UIComponentBase)

    using DirtyCallback = System::Delegate<void()>;

    void Ctor();

    Color get_tintColor() const { return m_TintColor; }
    void set_tintColor(Color value);
    // Assigns when any component differs; true when it assigned.
    static bool SetColorIfChanged(Color& current, Color value);
    bool get_acceptsRaycasts() const { return m_AcceptsRaycasts; }
    // Only stores the flag and marks nothing dirty: GraphicRaycaster reads it afresh on each pass,
    // so a change counts from the next raycast.
    void set_acceptsRaycasts(bool value) { m_AcceptsRaycasts = value; }
    bool get_useLegacyMeshPath() const { return m_UseLegacyMeshPath; }
    // Switching the path does not mark the geometry dirty. A mesh that is already built stays as
    // it is until something else asks for a rebuild.
    void set_useLegacyMeshPath(bool value) { m_UseLegacyMeshPath = value; }
    bool get_geometryDirty() const { return m_GeometryDirty; }
    bool get_materialDirty() const { return m_MaterialDirty; }

    // A depth of -1 makes GraphicRaycaster skip the graphic. Other depths order the hits, the
    // highest first.
    int32_t get_drawDepth();
    RectTransform* get_attachedRectTransform();
    CanvasRenderer* get_attachedCanvasRenderer();
    Canvas* get_owningCanvas();

    virtual void MarkAllDirty();
    virtual void MarkLayoutDirty();
    virtual void MarkGeometryDirty();
    virtual void MarkMaterialDirty();
    virtual Material* get_fallbackMaterial();
    virtual Material* get_baseMaterial();
    virtual void set_baseMaterial(Material* value);
    virtual Material* get_effectiveMaterial();
    virtual Texture* get_drawTexture();
    virtual void RefreshMaterial();
    virtual void RefreshGeometry();
    // Deprecated: "Use OnPopulateMesh(VertexHelper vh) instead."
    virtual void OnPopulateMesh(Mesh* mesh);
    virtual void OnPopulateMesh(VertexHelper* vh);
    // Deprecated: "Use OnPopulateMesh instead."
    virtual void OnFillVertexList(System::Collections::Generic::List<UIVertex>* vertices) { (void)vertices; }
    virtual void MatchNativeSize() {}
    // GraphicRaycaster calls this last, after the depth, flag and rectangle checks have passed. An
    // override therefore only narrows the hit area within the rectangle, and it must accept a null
    // eventCamera, which is what an overlay canvas supplies.
    virtual bool HitTest(Vector2 screenPoint, Camera* eventCamera);

    Rect get_PixelSnappedRect();
    Vector2 PixelSnapPoint(Vector2 point);

    void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB);
    // Forwards with useRGB set to true, so useAlpha only decides whether alpha fades along with
    // the colour channels.
    void FadeToColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha)
    {
        FadeToColor(target, duration, ignoreTimeScale, useAlpha, true);
    }
    void FadeToAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Keep the delegate that was added and pass it again to remove it, as InputField does with the
    // callbacks it builds once in its constructor.
    void AddLayoutDirtiedListener(DirtyCallback* action) { m_OnLayoutDirtied += action; }
    void RemoveLayoutDirtiedListener(DirtyCallback* action) { m_OnLayoutDirtied -= action; }
    void AddGeometryDirtiedListener(DirtyCallback* action) { m_OnGeometryDirtied += action; }
    void RemoveGeometryDirtiedListener(DirtyCallback* action) { m_OnGeometryDirtied -= action; }
    void AddMaterialDirtiedListener(DirtyCallback* action) { m_OnMaterialDirtied += action; }
    void RemoveMaterialDirtiedListener(DirtyCallback* action) { m_OnMaterialDirtied -= action; }

    // The rebuild queue's side.
    void Rebuild(CanvasRebuildStage stage) override;
    // The rebuild queue's interface and the component base both offer a transform; this override
    // answers the interface with the component's own.
    Transform* get_transform() override { return Component::get_transform(); }
    // Both completion hooks are empty here, so a derived control overrides them only if it has
    // work to do once its rebuild has finished.
    void LayoutDone() override {}
    void GraphicDone() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }

    UI::TweenPlayer<ColorTweenInfo>* get_colorTweenRunner() const { return m_ColorTweenRunner; }

    static Mesh* get_sharedMesh();
    static VertexHelper* get_sharedVertexHelper();
    static void Cctor();
    // Tests drop the shared engine objects with the engine they belonged to.
    static void ResetSharedStateForTests();

    // Notifications from the engine.
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnBeforeTransformParentChanged() override;
    void OnTransformParentChanged() override;
    void OnCanvasHierarchyChanged() override;
    void OnDidApplyAnimationProperties() override;

private:
    void RefreshOwningCanvas();
    void RebuildMeshCurrentPath();
    void RebuildMeshLegacyPath();

    zelkor::EngineRef<Material> m_CustomMaterial;
    Color m_TintColor;
    bool m_AcceptsRaycasts;
    zelkor::EngineRef<RectTransform> m_RectTransform;
    zelkor::EngineRef<CanvasRenderer> m_CanvasRenderer;
    zelkor::EngineRef<Canvas> m_Canvas;
    bool m_GeometryDirty;
    bool m_MaterialDirty;
    System::Event<void()> m_OnLayoutDirtied;
    System::Event<void()> m_OnGeometryDirtied;
    System::Event<void()> m_OnMaterialDirtied;
    UI::TweenPlayer<ColorTweenInfo>* m_ColorTweenRunner;
    bool m_UseLegacyMeshPath;

    // One instance of each serves every graphic. Whoever fills the mesh or the vertex helper must
    // finish with it before another graphic rebuilds.
    static zelkor::EngineRef<Material> s_SharedDefaultMaterial;
    static zelkor::EngineRef<Texture2D> s_WhiteTexture;
    static zelkor::EngineRef<Mesh> s_SharedMesh;
    static VertexHelper* s_SharedVertexHelper;
};

} // namespace OrvexEngine
