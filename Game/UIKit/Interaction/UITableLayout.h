#pragma once
// UITableLayout lays out the children of its object in rows and columns,
// each column as wide as its widest cell and each row as tall as its
// tallest, optionally sorted, then keeps the block inside its panel. It is
// enabled only while a layout is pending: it lays out in Start or the next
// LateUpdate and disables itself again.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;
enum class PivotPoint : int32_t;

enum class TableGrowth : int32_t
{
    Downward = 0,
    Upward = 1,
};

enum class TableOrder : int32_t
{
    Unsorted = 0,
    ByName = 1,
    ByX = 2,
    ByY = 3,
    ByCallback = 4,
};

class UITableLayout : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UITableLayout, OrvexEngine::ZelkorBehaviour)

    using Growth = TableGrowth;
    using LaidOutCallback = System::Delegate<void()>;
    using TransformComparison = System::Delegate<int32_t(OrvexEngine::Transform*, OrvexEngine::Transform*)>;
    using TransformList = System::Collections::Generic::List<OrvexEngine::Transform*>;

    void Ctor();

    // True marks a layout pending and enables the table to run it.
    void set_layoutNow(bool value);
    TransformList* GetChildList();

    virtual void SortCustom(TransformList* list);
    virtual void Start();
    virtual void InitTable();
    virtual void LateUpdate();
    virtual void LayOut();
    void OnValidate();

    int32_t columnCount;
    TableGrowth growth;
    TableOrder order;
    PivotPoint alignPivot;
    PivotPoint cellPivot;
    bool skipInactive;
    bool constrainToPanel;
    OrvexEngine::Vector2 cellPadding;
    LaidOutCallback* onLaidOut;
    TransformComparison* customOrder;
    zelkor::EngineRef<UIPanel> ownerPanel;
    bool initialised;
    bool layoutPending;

protected:
    void LayOutCells(TransformList* children);
    void AlignBlock();
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::TableGrowth);
ZELKOR_ENUM(Quenmoor::TableOrder);
