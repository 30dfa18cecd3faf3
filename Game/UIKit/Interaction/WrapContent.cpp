/*
 * Lays the children out one spacing apart along the scroll axis, then keeps them cycling by
 * shifting those too far from the view's centre by the length of the whole row. Start sorts and
 * places them, runs a first wrap and hooks the panel, whose callback runs the wrap again.
 * FindScroller and CollectItems supply the axis, references and item list that the other steps
 * work from, so they must run first. An item's data index is not stored but worked out from its
 * position.
 */
#include "Game/UIKit/Interaction/WrapContent.h"

#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::WrapContent, "", "WrapContent", "Game")
{
    using Quenmoor::WrapContent;
    ZELKOR_FIELD(itemSpacing, Public);
    ZELKOR_FIELD(cullFarItems, Public);
    ZELKOR_FIELD(lowestIndex, Public);
    ZELKOR_FIELD(highestIndex, Public);
    ZELKOR_FIELD(onInitItem, Public).NotSerialized();
    // Start finds the references, the axis and the items again, so this working state is not
    // saved.
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(scroller, Private).NotSerialized();
    ZELKOR_FIELD(alongX, Private).NotSerialized();
    ZELKOR_FIELD(firstPass, Private).NotSerialized();
    ZELKOR_FIELD(items, Private).NotSerialized();
    ZELKOR_FIELD(spacingReported, Private).NotSerialized();
    ZELKOR_METHOD(SortByScrollAxis);
    ZELKOR_METHOD(SortByName);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnValidate);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

float& Along(Vector3& v, bool alongX)
{
    return alongX ? v.x : v.y;
}

} // namespace

void WrapContent::Ctor()
{
    ZelkorBehaviour::Ctor();
    itemSpacing = 100;
    cullFarItems = true;
    firstPass = true;
    items = TransformList::New();
}

// Sorting comes first because WrapNow needs the scroller, the axis and a filled list. firstPass is
// still set during this WrapNow, so items that stay in place are initialised too.
void WrapContent::Start()
{
    SortByScrollAxis();
    WrapNow();
    if (scroller && ownerPanel)
        ownerPanel->onClipMoved = UIPanel::OnClipMoved::Bind<&WrapContent::OnPanelMoved>(this);
    firstPass = false;
}

void WrapContent::OnPanelMoved(UIPanel*)
{
    WrapNow();
}

// An axis mode other than the two single-axis ones also gives false, yet leaves scroller and
// ownerPanel set; alongX then keeps its old value.
bool WrapContent::FindScroller()
{
    ownTransform = get_transform();
    ownerPanel = UiKitUtil::FindInParents<UIPanel>(get_gameObject());
    scroller = ownerPanel ? ownerPanel->GetComponent<UIScroller>() : nullptr;
    if (!scroller)
        return false;
    if (scroller->axisMode == ScrollAxisMode::XOnly)
        alongX = true;
    else if (scroller->axisMode == ScrollAxisMode::YOnly)
        alongX = false;
    else
        return false;
    return true;
}

void WrapContent::SortByScrollAxis()
{
    if (FindScroller())
    {
        CollectItems(alongX ? &UIGridLayout::CompareByX : &UIGridLayout::CompareByY);
        ResetItemPositions();
    }
}

void WrapContent::SortByName()
{
    if (FindScroller())
    {
        CollectItems(&UIGridLayout::CompareByName);
        ResetItemPositions();
    }
}

void WrapContent::CollectItems(Comparison compare)
{
    items->Clear();
    Transform* own = ownTransform.Get();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
        items->Add(own->GetChild(i));
    items->Sort(compare);
}

// Item i goes i spacings along x, or down along negative y: with a spacing of 100 the third item
// of a column sits at y -200 and gets data index -2. Index limits for a column therefore run from
// 0 downwards.
void WrapContent::ResetItemPositions()
{
    for (int32_t i = 0; i < items->get_Count(); ++i)
    {
        Transform* item = (*items)[i];
        const float at = float(i * itemSpacing);
        item->set_localPosition(alongX ? Vector3(at, 0, 0) : Vector3(0, -at, 0));
        RefreshItem(item, i);
    }
}

bool WrapContent::HasSpacing()
{
    if (itemSpacing != 0)
        return true;
    if (!spacingReported)
    {
        spacingReported = true;
        OrvexEngine::Debug::LogWarningWithContext(
            ZSTR("Wrap Content needs an item spacing other than 0: its items are neither wrapped nor initialised"),
            this);
    }
    return false;
}

// The item must be in place before this call, as the index is read back from its position: 300 at
// a spacing of 100 gives 3. A spacing of 0 stops here, before the division.
void WrapContent::RefreshItem(Transform* item, int32_t position)
{
    if (!onInitItem || !HasSpacing())
        return;
    const Vector3 local = item->get_localPosition();
    const float along = scroller && scroller->axisMode == ScrollAxisMode::YOnly ? local.y : local.x;
    onInitItem->Invoke(item->get_gameObject(), position, Mathf::RoundToInt(along / float(itemSpacing)));
}

void WrapContent::WrapNow()
{
    if (!scroller || !ownerPanel || !HasSpacing())
        return;
    const float spacing = float(itemSpacing);
    const int32_t n = items->get_Count();
    // Half the length of the whole row. With 5 items at 100, extent is 250 and span 500: an item
    // 300 past the centre moves by -500 and ends 200 before it.
    const float extent = spacing * float(n) * 0.5f;
    const float span = extent * 2.0f;

    // The view's bottom-left and top-right corners in the list's space.
    System::Array<Vector3>* corners = ownerPanel->get_worldCornerPoints();
    Transform* own = ownTransform.Get();
    Vector3 first = own->InverseTransformPoint((*corners)[0]);
    Vector3 third = own->InverseTransformPoint((*corners)[2]);
    Vector3 centre = Vector3::Lerp(first, third, 0.5f);
    // One extra spacing at each end keeps an item just outside the view active.
    const float low = Along(first, alongX) - spacing;
    const float high = Along(third, alongX) + spacing;
    const float clipAlong = alongX ? ownerPanel->get_clipScroll().x : ownerPanel->get_clipScroll().y;
    Vector3 ownPosition = own->get_localPosition();
    const float ownAlong = Along(ownPosition, alongX);
    bool allInRange = true;

    for (int32_t i = 0; i < n; ++i)
    {
        Transform* item = (*items)[i];
        Vector3 position = item->get_localPosition();
        float d = Along(position, alongX) - Along(centre, alongX);
        if (d < -extent || d > extent)
        {
            Along(position, alongX) += d < -extent ? span : -span;
            d = Along(position, alongX) - Along(centre, alongX);
            const int32_t index = Mathf::RoundToInt(Along(position, alongX) / spacing);
            // Equal limits, such as both 0, mean no limits. Otherwise an item whose new index
            // falls outside them keeps its old place and is not initialised.
            if (lowestIndex == highestIndex || (lowestIndex <= index && index <= highestIndex))
            {
                item->set_localPosition(position);
                RefreshItem(item, i);
            }
            else
                allInRange = false;
        }
        else if (firstPass)
            RefreshItem(item, i);
        if (cullFarItems)
        {
            const float seen = d + clipAlong - ownAlong;
            const bool shown = low < seen && seen < high;
            OrvexEngine::GameObject* object = item->get_gameObject();
            // A held item stays, however far it went; one already in its
            // state is left as it is.
            if (object->get_activeSelf() != shown && !UICamera::IsHeldDown(object))
                UITools::SetActive(object, shown, false);
        }
    }
    // The view may overscroll only while every item can still wrap.
    scroller->keepInView = !allInRange;
}

// An inverted range would admit no index in WrapNow. Raising the upper limit makes the two equal,
// which WrapNow reads as no limits.
void WrapContent::OnValidate()
{
    if (highestIndex < lowestIndex)
        highestIndex = lowestIndex;
}

} // namespace Quenmoor
