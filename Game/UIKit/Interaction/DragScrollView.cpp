/*
 * Passes presses, drags and wheel turns on to a scroll view that is either assigned or found among
 * the parents. The autoFound flag tells the two apart, and lastFound reveals an assignment made
 * between searches. Start runs the first search; enabling again and releasing can repeat it.
 */
#include "Game/UIKit/Interaction/DragScrollView.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DragScrollView, "", "DragScrollView", "Game")
{
    using Quenmoor::DragScrollView;
    b.Sealed();
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(legacyScrollView, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(lastFound, Private).NotSerialized();
    ZELKOR_FIELD(autoFound, Private).NotSerialized();
    ZELKOR_FIELD(started, Private).NotSerialized();
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnTouchPressed);
    ZELKOR_METHOD(OnDragged);
    ZELKOR_METHOD(OnScrolled);
}

namespace Quenmoor
{

using OrvexEngine::Object;

void DragScrollView::OnEnable()
{
    ownTransform = get_transform();
    // The old field is only used when no scroll view is set, and is emptied so that it moves over
    // once.
    if (!scrollView && legacyScrollView)
    {
        scrollView = legacyScrollView;
        legacyScrollView = nullptr;
    }
    // The first enable comes before Start, which does the search itself.
    if (started && (autoFound || !lastFound))
        FindScrollView();
}

void DragScrollView::Start()
{
    started = true;
    FindScrollView();
}

// An assigned scroll view that differs from the one found is kept. If both are the same it counts
// as found, so it will follow the item to another list.
void DragScrollView::FindScrollView()
{
    UIScroller* found = UiKitUtil::FindInParents<UIScroller>(get_gameObject());
    if (!scrollView || (autoFound && !Object::op_Equality(scrollView.Get(), found)))
    {
        scrollView = found;
        autoFound = true;
    }
    else if (Object::op_Equality(scrollView.Get(), found))
        autoFound = true;
    lastFound = scrollView;
}

bool DragScrollView::Forwards()
{
    return scrollView && UITools::GetActive(this);
}

void DragScrollView::OnTouchPressed(bool down)
{
    // A scroll view set by hand since the last search is kept from now on.
    if (autoFound && !Object::op_Equality(lastFound.Get(), scrollView.Get()))
    {
        lastFound = scrollView;
        autoFound = false;
    }
    if (!Forwards())
        return;
    // The release goes out before the new search, so the list that saw the press also sees its
    // end.
    scrollView->HandlePress(down);
    // The item may have been moved into another list meanwhile.
    if (!down && autoFound)
        FindScrollView();
}

void DragScrollView::OnDragged(OrvexEngine::Vector2)
{
    if (Forwards())
        scrollView->HandleDrag();
}

void DragScrollView::OnScrolled(float delta)
{
    if (Forwards())
        scrollView->HandleWheel(delta);
}

} // namespace Quenmoor
