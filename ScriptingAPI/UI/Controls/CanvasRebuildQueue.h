#pragma once
// OrvexEngine.UI.CanvasRebuildQueue: elements whose layout or geometry went
// stale queue here and are rebuilt once, just before the canvases render:
// layout in three stages, parents first, then clipping, then graphics.
#include "ScriptingAPI/Events/ItemPool.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace OrvexEngine
{
class Transform;
}

namespace OrvexEngine
{

enum class CanvasRebuildStage : int32_t
{
    Prelayout = 0,
    Layout = 1,
    PostLayout = 2,
    PreRender = 3,
    LatePreRender = 4,
};

class ICanvasRebuildTarget : public zelkor::Interface
{
    ZELKOR_INTERFACE(ICanvasRebuildTarget)
    virtual void Rebuild(CanvasRebuildStage stage) = 0;
    virtual Transform* get_transform() = 0;
    virtual void LayoutDone() = 0;
    virtual void GraphicDone() = 0;
    virtual bool IsDestroyed() = 0;
};

class CanvasRebuildQueue final : public System::Object
{
    ZELKOR_CLASS(CanvasRebuildQueue, System::Object)

    // The queues hold the targets' objects: interface pointers are no script
    // references of their own.
    using TargetSet = UI::IndexedCollection<System::Object*>;

    void Ctor();

    static CanvasRebuildQueue* get_instance();

    static void QueueLayoutRebuild(ICanvasRebuildTarget* element) { TryQueueLayoutRebuild(element); }
    static bool TryQueueLayoutRebuild(ICanvasRebuildTarget* element);
    static void QueueGraphicRebuild(ICanvasRebuildTarget* element) { TryQueueGraphicRebuild(element); }
    static bool TryQueueGraphicRebuild(ICanvasRebuildTarget* element);
    static void UnqueueRebuild(ICanvasRebuildTarget* element);
    static bool IsRebuildingLayout() { return get_instance()->m_RebuildingLayout; }
    static bool IsRebuildingGraphics() { return get_instance()->m_RebuildingGraphics; }
    // Live graphics the last run rebuilt (what a frame's canvas update cost).
    static int32_t get_lastGraphicRebuilds() { return get_instance()->m_LastGraphicRebuilds; }

    static bool IsLiveTarget(ICanvasRebuildTarget* element);
    static int32_t AncestorCount(Transform* transform);
    static int32_t CompareByDepth(System::Object* a, System::Object* b);

    // The canvases' will-render notification runs this.
    void RunRebuilds();

    // Tests start from an empty queue.
    static void ResetForTests();

    TargetSet* get_layoutQueue() const { return m_LayoutQueue; }
    TargetSet* get_graphicQueue() const { return m_GraphicQueue; }

private:
    bool AddLayout(ICanvasRebuildTarget* element);
    bool AddGraphic(ICanvasRebuildTarget* element);
    void Unqueue(ICanvasRebuildTarget* element);
    void PurgeDead();
    // The live targets the stage rebuilt.
    int32_t RebuildStage(TargetSet* queue, CanvasRebuildStage stage);

    bool m_RebuildingLayout;
    bool m_RebuildingGraphics;
    int32_t m_LastGraphicRebuilds;
    TargetSet* m_LayoutQueue;
    TargetSet* m_GraphicQueue;

    static CanvasRebuildQueue* s_Instance;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::CanvasRebuildStage);
