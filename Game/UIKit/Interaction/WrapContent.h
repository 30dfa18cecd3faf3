#pragma once
// WrapContent turns a short row or column of equally spaced children under
// a scroll view into an endless list: as the view moves, a child that
// leaves one end of the visible range jumps to the other end and is
// initialised again, through a callback, with its new data index. Children
// far from the view are deactivated.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;
class UIScroller;

class WrapContent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(WrapContent, OrvexEngine::ZelkorBehaviour)

    // (item, position in items, data index).
    using InitItemCallback = System::Delegate<void(OrvexEngine::GameObject*, int32_t, int32_t)>;
    using TransformList = System::Collections::Generic::List<OrvexEngine::Transform*>;

    void Ctor();

    void SortByScrollAxis();
    void SortByName();
    bool FindScroller();
    void ResetItemPositions();
    void WrapNow();

    virtual void Start();
    virtual void OnPanelMoved(UIPanel* panel);
    virtual void RefreshItem(OrvexEngine::Transform* item, int32_t position);
    void OnValidate();

    int32_t itemSpacing;
    bool cullFarItems;
    int32_t lowestIndex;
    int32_t highestIndex;
    InitItemCallback* onInitItem;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UIPanel> ownerPanel;
    zelkor::EngineRef<UIScroller> scroller;
    bool alongX;
    bool firstPass;
    TransformList* items;
    // A spacing of 0 was reported once.
    bool spacingReported;

protected:
    // False, reported once, while the spacing is 0: no index can be had.
    bool HasSpacing();
    using Comparison = int32_t (*)(OrvexEngine::Transform*, OrvexEngine::Transform*);
    // Rebuilds items from the children, sorted by the comparison.
    void CollectItems(Comparison compare);
};

} // namespace Quenmoor
