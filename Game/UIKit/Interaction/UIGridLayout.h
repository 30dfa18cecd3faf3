#pragma once
// UIGridLayout: lays the children of its object out in fixed-size cells, by
// rows, by columns or by snapping each child to its nearest cell. It lays
// out once after start and once per request (layoutNow), then switches
// itself off until asked again.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;
enum class PivotPoint : int32_t;

enum class GridFlow : int32_t
{
    AcrossThenDown = 0,
    DownThenAcross = 1,
    SnapToCells = 2,
};

enum class GridOrder : int32_t
{
    Unsorted = 0,
    ByName = 1,
    ByX = 2,
    ByY = 3,
    ByCallback = 4,
};

class UIGridLayout : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIGridLayout, OrvexEngine::ZelkorBehaviour)

    using LaidOutCallback = System::Delegate<void()>;
    using ChildComparison = System::Delegate<int32_t(OrvexEngine::Transform*, OrvexEngine::Transform*)>;
    using ChildList = System::Collections::Generic::List<OrvexEngine::Transform*>;

    static constexpr float kSpringStiffness = 15.0f;

    void Ctor();

    void set_layoutNow(bool value);

    ChildList* GetChildList();
    OrvexEngine::Transform* ChildAt(int32_t index);
    int32_t IndexOfChild(OrvexEngine::Transform* child);
    void AttachChild(OrvexEngine::Transform* child);
    bool DetachChild(OrvexEngine::Transform* child);
    void KeepInsidePanel();

    static int32_t CompareByName(OrvexEngine::Transform* a, OrvexEngine::Transform* b);
    static int32_t CompareByX(OrvexEngine::Transform* a, OrvexEngine::Transform* b);
    static int32_t CompareByY(OrvexEngine::Transform* a, OrvexEngine::Transform* b);

    virtual void InitGrid();
    virtual void Start();
    virtual void Update();
    virtual void SortCustom(ChildList* list);
    virtual void LayOut();
    virtual void PlaceChildren(ChildList* list);
    void OnValidate();

    GridFlow flow;
    GridOrder order;
    PivotPoint alignPivot;
    int32_t itemsPerLine;
    float cellSizeX;
    float cellSizeY;
    bool springIntoPlace;
    bool skipInactive;
    bool constrainToPanel;
    LaidOutCallback* onLaidOut;
    ChildComparison* customOrder;
    bool legacySorted;

    bool layoutPending;
    zelkor::EngineRef<UIPanel> ownerPanel;
    bool initialised;
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::GridFlow);
ZELKOR_ENUM(Quenmoor::GridOrder);
