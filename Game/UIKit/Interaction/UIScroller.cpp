#include "Game/UIKit/Interaction/UIScroller.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/SpringPanel.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UiKitList.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollAxisMode, "", "ScrollAxisMode", "Game")
{
    b.Value("XOnly", Quenmoor::ScrollAxisMode::XOnly);
    b.Value("YOnly", Quenmoor::ScrollAxisMode::YOnly);
    b.Value("XAndY", Quenmoor::ScrollAxisMode::XAndY);
    b.Value("Weighted", Quenmoor::ScrollAxisMode::Weighted);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollReleaseMode, "", "ScrollReleaseMode", "Game")
{
    b.Value("Halt", Quenmoor::ScrollReleaseMode::Halt);
    b.Value("Glide", Quenmoor::ScrollReleaseMode::Glide);
    b.Value("GlideAndSpring", Quenmoor::ScrollReleaseMode::GlideAndSpring);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ScrollBarVisibility, "", "ScrollBarVisibility", "Game")
{
    b.Value("AlwaysShown", Quenmoor::ScrollBarVisibility::AlwaysShown);
    b.Value("WhenScrollable", Quenmoor::ScrollBarVisibility::WhenScrollable);
    b.Value("WhileScrolling", Quenmoor::ScrollBarVisibility::WhileScrolling);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIScroller, "", "UIScroller", "Game")
{
    using Quenmoor::UIScroller;
    ZELKOR_FIELD(axisMode, Public);
    ZELKOR_FIELD(releaseMode, Public);
    ZELKOR_FIELD(keepInView, Public);
    ZELKOR_FIELD(lockWhenFitting, Public);
    ZELKOR_FIELD(easeDragStart, Public);
    ZELKOR_FIELD(halveOverscroll, Public);
    ZELKOR_FIELD(wheelSensitivity, Public);
    ZELKOR_FIELD(glideStrength, Public);
    ZELKOR_FIELD(glideDamping, Public);
    ZELKOR_FIELD(horizontalBar, Public);
    ZELKOR_FIELD(verticalBar, Public);
    ZELKOR_FIELD(barVisibility, Public);
    ZELKOR_FIELD(axisWeights, Public);
    ZELKOR_FIELD(contentAnchor, Public);
    ZELKOR_FIELD(onDragBegan, Public).NotSerialized();
    ZELKOR_FIELD(onDragEnded, Public).NotSerialized();
    ZELKOR_FIELD(onGlide, Public).NotSerialized();
    ZELKOR_FIELD(onCameToRest, Public).NotSerialized();
    ZELKOR_FIELD(legacyAxisScale, Private);
    ZELKOR_FIELD(legacyResetPoint, Private);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(ownerPanel, Private).NotSerialized();
    ZELKOR_FIELD(dragPlane, Private).NotSerialized();
    ZELKOR_FIELD(lastDragPoint, Private).NotSerialized();
    ZELKOR_FIELD(isPressed, Private).NotSerialized();
    ZELKOR_FIELD(velocity, Private).NotSerialized();
    ZELKOR_FIELD(pendingWheel, Private).NotSerialized();
    ZELKOR_FIELD(contentBoundsCache, Private).NotSerialized();
    ZELKOR_FIELD(boundsValid, Private).NotSerialized();
    ZELKOR_FIELD(isMoving, Public).NotSerialized();
    ZELKOR_FIELD(suppressBarFeedback, Private).NotSerialized();
    ZELKOR_FIELD(dragTouchId, Private).NotSerialized();
    ZELKOR_FIELD(dragStartOffset, Private).NotSerialized();
    ZELKOR_FIELD(dragBegun, Private).NotSerialized();
    ZELKOR_FIELD(hasStarted, Private).NotSerialized();
    ZELKOR_METHOD(ResetPosition);
    ZELKOR_METHOD(SyncFromBars);
    ZELKOR_METHOD(OnBarMoved);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(LateUpdate);
}

namespace Quenmoor
{

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

UiKitList<UIScroller*>*& ScrollerList()
{
    static UiKitList<UIScroller*>* s_List = nullptr;
    return s_List;
}

} // namespace

void UIScroller::Ctor()
{
    ZelkorBehaviour::Ctor();
    axisMode = ScrollAxisMode::XOnly;
    releaseMode = ScrollReleaseMode::GlideAndSpring;
    keepInView = true;
    easeDragStart = true;
    wheelSensitivity = 0.25f;
    glideStrength = 35.0f;
    glideDamping = 9.0f;
    barVisibility = ScrollBarVisibility::WhenScrollable;
    axisWeights = Vector2(1, 0);
    contentAnchor = PivotPoint::TopLeft;
    legacyAxisScale = Vector3(1, 0, 0);
    dragTouchId = kNoDragTouch;
}

UiKitList<UIScroller*>* UIScroller::get_enabledScrollers()
{
    UiKitList<UIScroller*>*& list = ScrollerList();
    if (!list)
        list = UiKitList<UIScroller*>::New();
    return list;
}

void UIScroller::ResetForTests()
{
    ScrollerList() = nullptr;
}

void UIScroller::Awake() {}
void UIScroller::OnEnable() {}
void UIScroller::Start() {}
void UIScroller::OnDisable() {}
void UIScroller::LateUpdate() {}

OrvexEngine::Bounds UIScroller::get_contentBounds()
{
    return contentBoundsCache;
}

bool UIScroller::get_allowsX()
{
    return axisMode == ScrollAxisMode::XOnly || axisMode == ScrollAxisMode::XAndY ||
           (axisMode == ScrollAxisMode::Weighted && axisWeights.x != 0.0f);
}

bool UIScroller::get_allowsY()
{
    return axisMode == ScrollAxisMode::YOnly || axisMode == ScrollAxisMode::XAndY ||
           (axisMode == ScrollAxisMode::Weighted && axisWeights.y != 0.0f);
}

bool UIScroller::get_overflowsX()
{
    return false;
}
bool UIScroller::get_overflowsY()
{
    return false;
}
bool UIScroller::get_overflowsView()
{
    return !lockWhenFitting;
}
void UIScroller::set_glideVelocity(Vector3 value)
{
    velocity = value;
}
void UIScroller::ResetPosition() {}
void UIScroller::SyncFromBars() {}
void UIScroller::RefreshBars(bool) {}
bool UIScroller::PullIntoView(bool, bool, bool)
{
    return false;
}
void UIScroller::StopSpring() {}
void UIScroller::MoveBy(Vector3) {}
void UIScroller::MoveByWorld(Vector3) {}
void UIScroller::SetScrollFraction(float, float, bool) {}
void UIScroller::HandlePress(bool) {}
void UIScroller::HandleDrag() {}
void UIScroller::HandleWheel(float) {}
void UIScroller::OnBarMoved() {}
void UIScroller::AttachBars() {}
void UIScroller::RefreshBar(UIFillBar*, float, float, float, float, bool) {}
void UIScroller::ConvertLegacy() {}
UIPanel* UIScroller::FindPanel()
{
    return ownerPanel.Get();
}
bool UIScroller::PanelConfines()
{
    return false;
}
Vector3 UIScroller::FilterByAxes(Vector3 worldOffset)
{
    return worldOffset;
}
void UIScroller::FadeBars(float) {}
void UIScroller::Notify(Notification* notification)
{
    if (notification)
        notification->Invoke();
}
bool UIScroller::SnapDuringGlide()
{
    return false;
}
void UIScroller::SnapOnRelease() {}

} // namespace Quenmoor
