#include "Game/UIKit/Interaction/DragScrollView.h"

#include "Game/UIKit/Interaction/UIScroller.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DragScrollView, "", "DragScrollView", "Game")
{
    using Quenmoor::DragScrollView;
    b.Sealed();
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_FIELD(legacyScrollView, Private);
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

void DragScrollView::OnEnable() {}
void DragScrollView::Start() {}
void DragScrollView::FindScrollView() {}
void DragScrollView::OnTouchPressed(bool) {}
void DragScrollView::OnDragged(OrvexEngine::Vector2) {}
void DragScrollView::OnScrolled(float) {}
bool DragScrollView::Forwards()
{
    return false;
}

} // namespace Quenmoor
