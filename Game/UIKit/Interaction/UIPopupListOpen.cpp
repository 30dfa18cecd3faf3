// UIPopupList's open list: building it under a temporary root beside the
// trigger, placing it above or below and on screen, the opening and closing
// animations, the highlight and the two coroutines.
#include "Game/UIKit/Interaction/UIPopupList.h"

#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UIEventRelay.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"

#include <algorithm>
#include <string>

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Mathf;
using OrvexEngine::Object;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using System::String;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// Accepts null, so the result of any tween's Begin can be passed straight in.
void EaseOut(UITweenBase* tween)
{
    if (tween)
        tween->easing = TweenEasing::EaseOut;
}

// A child sprite of the atlas, sliced when the sprite has borders.
UIAtlasSprite* AddAtlasSprite(GameObject* parent, UIAtlas* atlas, String* name)
{
    // An unset sprite name becomes the empty string before the atlas is asked. When no record is
    // found the sprite is still created, as Simple.
    if (!name)
        name = String::Empty();
    UISpriteRecord* record = Live(atlas) ? atlas->GetSprite(name) : nullptr;
    UIAtlasSprite* sprite = UiKitUtil::AddWidget<UIAtlasSprite>(parent);
    sprite->set_type(record && record->get_hasBorder() ? SpriteType::Sliced : SpriteType::Simple);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(name);
    return sprite;
}

} // namespace

// The phases depend on each other: the root is placed at the trigger, frame and marker are built,
// labels are measured, everything is sized, and only then can the list be animated, moved above
// and kept on screen.
void UIPopupList::Open()
{
    GameObject* own = get_gameObject();
    // A call while the list is showing closes it, so a second click on the trigger works as a
    // toggle. The same path covers a list that lacks an atlas, a font or entries.
    if (!get_enabled() || !own->get_activeInHierarchy() || Live(dropDown.Get()) || !spriteAtlas || !get_hasFont() ||
        entries->get_Count() == 0)
    {
        Close();
        return;
    }
    entryLabels->Clear();
    if (!ownerPanel)
        ownerPanel = UIPanel::FindFor(get_transform());
    if (!ownerPanel)
        return;
    // Taken only once nothing above can return early, since Close gives the keys back only if a
    // dropDown exists.
    set_ownsKeyInput(true);

    // The root goes beside the trigger, so its local positions are in the same space as the bounds
    // measured below. Without a parent, world coordinates serve as local ones.
    Transform* parent = get_transform()->get_parent();
    GameObject* root =
        parent ? UITools::AddChild(parent->get_gameObject()) : zelkor::New<GameObject>(String::New(kDropDownName));
    root->set_name(String::New(kDropDownName));
    root->set_layer(own->get_layer());
    dropDown = root;
    // A watcher left from an earlier opening is stopped before openedFrom changes under it.
    StopCoroutine(ZSTR("CloseWhenDeselected"));
    if (GameObject* selection = UICamera::get_selection())
        openedFrom = selection;
    else
    {
        // With nothing selected, this object becomes the selection, so that there is something
        // whose loss can close the list.
        openedFrom = own;
        UICamera::set_selection(own);
    }

    Vector3 min;
    Vector3 max;
    // Opened by script while another object is selected, the list acts like a context menu at the
    // pointer. min and max are then the same point, so the trigger adds nothing to the width.
    if (openTrigger == OpenTrigger::ScriptOnly && openedFrom.Get() != own)
    {
        OrvexEngine::Camera* camera = ownerPanel->get_viewCamera();
        const Vector2 pointer = UICamera::lastPointerPosition;
        Vector3 world(pointer.x, pointer.y, 0);
        if (Live(camera))
            world = camera->ScreenToWorldPoint(world);
        min = max = parent ? parent->InverseTransformPoint(world) : world;
    }
    else
    {
        const OrvexEngine::Bounds bounds = parent ? UiKitMath::LocalWidgetBounds(parent, get_transform(), false, true)
                                                  : UiKitMath::WorldWidgetBounds(get_transform());
        min = bounds.get_min();
        max = bounds.get_max();
    }
    Transform* rootTransform = root->get_transform();
    // min is the bottom-left corner of the trigger, so the list hangs down from it. OpensAbove
    // later reads this position, so it must be set before that call.
    rootTransform->set_localPosition(min);
    // Started only after openedFrom is set, because the watcher closes the list as soon as the
    // selection differs from it.
    StartCoroutine(ZSTR("CloseWhenDeselected"));
    rootTransform->set_localRotation(OrvexEngine::Quaternion::get_identity());
    rootTransform->set_localScale(Vector3(1, 1, 1));

    if (!BuildFrameAndMarker(root))
        return;
    UIAtlasSprite* frame = frameWidget.Get();
    const Vector4 border = frame->get_border();
    const float rowHeight = float(get_effectiveFontSize()) * get_effectiveFontScale();
    const float side = border.x + entryPadding.x;
    // y runs downward from the root and is negative throughout; it ends as the lower edge of the
    // content. x collects the widest label.
    float y = -entryPadding.y;
    float x = 0.0f;
    // A value no longer among the entries is cleared without an announcement, so the marker starts
    // on the first entry.
    if (IndexOfEntry(selectedEntry) < 0)
        selectedEntry = nullptr;
    BuildEntryLabels(root, rowHeight, y, x);

    // Makes the frame at least as wide as the trigger. With a trigger 200 wide, scale 1 and a side
    // of 10, the column is at least 180, and SizeEntries adds the two sides back to reach 200.
    x = std::max(x, (max.x - min.x) * get_effectiveFontScale() - side * 2.0f);
    SizeEntries(rowHeight, x, y);

    const bool above = OpensAbove(root);
    if (animateOpen)
        AnimateOpening(above, rowHeight, y);
    // Lifts the root so that the frame's bottom edge overlaps the trigger's top by one border.
    // With max.y 30, y -69 and border 5 the root goes to 94; a frame 74 high then spans 99 down to
    // 25.
    if (above)
        rootTransform->set_localPosition(Vector3(min.x, max.y - y - border.y, min.z));

    // Keep the list on screen. The box goes from its bottom-left to its
    // top-right corner: given upside down, a list running off the bottom
    // edge would not be moved.
    Vector3 p = rootTransform->get_localPosition();
    const float width = float(frame->get_width());
    const float height = float(frame->get_height());
    const Vector3 offset = ownerPanel->ConstrainOffset(Vector2(p.x, p.y - height), Vector2(p.x + width, p.y));
    p = p + offset;
    // Rounding comes after the screen correction, which may itself be fractional.
    p.x = Mathf::Round(p.x);
    p.y = Mathf::Round(p.y);
    rootTransform->set_localPosition(p);
}

// Takes x as the column width and y as the end of the last row, and returns x as the frame's width
// and y as its bottom edge. It needs the atlas and the marker's sprite record, which Open has
// checked by then.
void UIPopupList::SizeEntries(float rowHeight, float& x, float& y)
{
    UIAtlasSprite* frame = frameWidget.Get();
    UIAtlasSprite* marker = markerWidget.Get();
    const Vector4 border = frame->get_border();
    const float side = border.x + entryPadding.x;
    // One row step high, so neighbouring entries touch and the pointer finds no gap between them.
    const Vector3 colliderSize(x, rowHeight + entryPadding.y, 1);
    for (int32_t i = 0; i < entryLabels->get_Count(); ++i)
    {
        UILabel* label = entryLabels->get_Item(i);
        GameObject* entry = label->get_gameObject();
        UITools::AttachWidgetCollider(entry);
        // The box is set by hand to the full column width, which may be wider than the text, so
        // the label must not fit it to itself.
        label->fitColliderToSize = false;
        if (auto* box = entry->GetComponent<OrvexEngine::BoxCollider>(); Live(box))
        {
            // Labels hang from their top-left corner, so the centre lies half a column to the
            // right and half a row down.
            box->set_center(Vector3(x * 0.5f, -rowHeight * 0.5f, box->get_center().z));
            box->set_size(colliderSize);
        }
        else if (auto* flat = entry->GetComponent<OrvexEngine::BoxCollider2D>(); Live(flat))
        {
            flat->set_offset(Vector2(x * 0.5f, -rowHeight * 0.5f));
            flat->set_size(Vector2(colliderSize.x, colliderSize.y));
        }
    }

    // Kept before the sides are added to x, since the labels get the inner width and the frame the
    // outer one.
    const int32_t labelWidth = Mathf::RoundToInt(x);
    x += side * 2.0f;
    // The frame's top is at border.y, so its height is border.y - y. Three rows of 16 with padding
    // 4 end at y = -64; a border of 5 makes that -69 and the height 74.
    y -= border.y;
    frame->set_width(Mathf::RoundToInt(x));
    frame->set_height(Mathf::RoundToInt(border.y - y));
    for (int32_t i = 0; i < entryLabels->get_Count(); ++i)
    {
        UILabel* label = entryLabels->get_Item(i);
        // The labels grew freely while being measured; now they share one width and shrink their
        // text if it does not fit.
        label->set_overflowMethod(LabelOverflow::ShrinkContent);
        label->set_width(labelWidth);
    }
    // Twice the border, because the marker overhangs the entry on both sides. A column of 100 with
    // a left border of 3 at pixel scale 1 gives a width of 106, and MarkerTargetFor starts it 3 to
    // the left.
    const float s = 2.0f * spriteAtlas->get_pixelScale();
    UISpriteRecord* markerRecord = marker->GetAtlasSprite();
    marker->set_width(Mathf::RoundToInt(x - side * 2.0f + float(markerRecord->borderLeft) * s));
    marker->set_height(Mathf::RoundToInt(rowHeight + float(markerRecord->borderTop) * s));
}

void UIPopupList::AnimateOpening(bool above, float rowHeight, float y)
{
    UIAtlasSprite* frame = frameWidget.Get();
    UIAtlasSprite* marker = markerWidget.Get();
    // Where the widgets start when the list opens upward. With a row height of 16 and y = -69 that
    // is -53, near the trigger, from which they rise to their rows.
    const float bottom = rowHeight + y;
    FadeIn(marker);
    SlideIn(marker, above, bottom);
    for (int32_t i = 0; i < entryLabels->get_Count(); ++i)
    {
        FadeIn(entryLabels->get_Item(i));
        SlideIn(entryLabels->get_Item(i), above, bottom);
    }
    FadeIn(frame);
    GrowIn(frame, above, rowHeight);
}

bool UIPopupList::BuildFrameAndMarker(GameObject* root)
{
    UIAtlas* atlas = spriteAtlas.Get();
    UIAtlasSprite* frame = AddAtlasSprite(root, atlas, frameSprite);
    frame->set_pivot(PivotPoint::TopLeft);
    // The depth is taken from the owning panel so that the frame lies over what the panel already
    // holds.
    frame->set_depth(UITools::NextFreeDepth(ownerPanel->get_gameObject()));
    frame->set_color(frameColor);
    frameWidget = frame;
    const Vector4 border = frame->get_border();
    // Kept for GrowIn, which needs it to work out the frame's starting height.
    frameBorder = border.y;
    frame->get_transform()->set_localPosition(Vector3(0, border.y, 0));

    UIAtlasSprite* marker = AddAtlasSprite(root, atlas, markerSprite);
    marker->set_pivot(PivotPoint::TopLeft);
    marker->set_color(markerColor);
    markerWidget = marker;
    // Without its highlight sprite the list stays open as it is, empty.
    return marker->GetAtlasSprite() != nullptr;
}

void UIPopupList::BuildEntryLabels(GameObject* root, float rowHeight, float& y, float& x)
{
    const float left = frameWidget->get_border().x + entryPadding.x;
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        String* entry = entries->get_Item(i);
        UILabel* label = UiKitUtil::AddWidget<UILabel>(root);
        label->get_gameObject()->set_name(String::New(std::to_string(i)));
        label->set_pivot(PivotPoint::TopLeft);
        label->set_bitmapFont(labelBitmapFont.Get());
        if (labelEngineFont)
            label->set_engineFont(labelEngineFont.Get());
        label->set_fontSize(labelFontSize);
        label->set_fontStyle(labelFontStyle);
        label->set_text(localizeEntries ? Localization::Get(entry) : entry);
        label->set_color(entryColor);
        // The label is placed before y is lowered, so the first row starts one padding below the
        // root.
        label->get_transform()->set_localPosition(Vector3(left - label->get_pivotFraction().x, y, -1));
        // Lets the label take its natural size, so that the measured width below is that of the
        // whole text.
        label->set_overflowMethod(LabelOverflow::GrowBoth);
        label->set_lineAlignment(labelAlignment);
        y -= rowHeight;
        y -= entryPadding.y;
        x = std::max(x, label->get_measuredSize().x);

        UIEventRelay* relay = UIEventRelay::For(label->get_gameObject());
        relay->hovered = UIEventRelay::RelayFlagHandler::Bind<&UIPopupList::OnEntryHover>(this);
        relay->pressed = UIEventRelay::RelayFlagHandler::Bind<&UIPopupList::OnEntryPress>(this);
        relay->clicked = UIEventRelay::RelayHandler::Bind<&UIPopupList::OnEntryClick>(this);
        // The untranslated entry travels with the label; ChooseEntry reads it back as the new
        // value.
        relay->payload = entry;

        // Marks the selected entry, or the first when nothing is selected. The marker jumps, as
        // there is no earlier position to glide from. With duplicate texts the last match keeps
        // it.
        if (String::Equals(entry, selectedEntry) || (i == 0 && String::IsNullOrEmpty(selectedEntry)))
            MoveMarker(label, true);
        entryLabels->Add(label);
    }
}

bool UIPopupList::OpensAbove(GameObject* root)
{
    if (placement == Placement::AboveTrigger)
        return true;
    if (placement != Placement::Automatic)
        return false;
    // The layer of the object that was selected at opening decides which camera judges the
    // position; this object's own layer is the fallback.
    GameObject* from = openedFrom.Get();
    UICamera* events = UICamera::EventCameraForLayer((Live(from) ? from : get_gameObject())->get_layer());
    OrvexEngine::Camera* camera = Live(events) ? events->get_ownCamera() : nullptr;
    if (!Live(camera))
        return false;
    // A trigger in the lower half of the view has more room above it. At a height of 0.3 the list
    // opens upward, at 0.7 downward.
    return camera->WorldToViewportPoint(root->get_transform()->get_position()).y < 0.5f;
}

// ---- animations ----

void UIPopupList::FadeIn(UIElement* widget)
{
    // The colour is read before alpha is set to zero, because it is where the tween must end.
    const Color before = widget->get_color();
    widget->set_alpha(0.0f);
    EaseOut(TweenColor::Begin(widget->get_gameObject(), kAnimationSeconds, before));
}

void UIPopupList::SlideIn(UIElement* widget, bool above, float bottom)
{
    Transform* t = widget->get_transform();
    // The final position is read first and then used as the tween's goal, so layout has to be
    // finished before this runs.
    const Vector3 at = t->get_localPosition();
    t->set_localPosition(Vector3(at.x, above ? bottom : 0.0f, at.z));
    EaseOut(TweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, at));
}

void UIPopupList::GrowIn(UIElement* background, bool above, float rowHeight)
{
    const float height = float(background->get_height());
    // The frame starts at the size of a single row with its borders. With a row of 16, a border of
    // 5 and a height of 74 it is 26, a scale of about 0.35.
    const float shown = rowHeight + 2.0f * frameBorder;
    Transform* t = background->get_transform();
    t->set_localScale(Vector3(1, height > 0.0f ? shown / height : 1.0f, 1));
    EaseOut(TweenScale::Begin(background->get_gameObject(), kAnimationSeconds, Vector3(1, 1, 1)));
    // Scaling keeps the top edge in place, which suits a list opening downward. Opening upward,
    // the frame also starts lower by the hidden part, 74 - 26 = 48, so that its bottom edge stays
    // put while it grows.
    if (!above)
        return;
    const Vector3 at = t->get_localPosition();
    t->set_localPosition(Vector3(at.x, at.y - (height - shown), at.z));
    EaseOut(TweenPosition::Begin(background->get_gameObject(), kAnimationSeconds, at));
}

// ---- closing ----

void UIPopupList::Close()
{
    // Runs even when nothing is open, which makes a repeated Close harmless.
    StopCoroutine(ZSTR("CloseWhenDeselected"));
    openedFrom = nullptr;
    GameObject* root = dropDown.Get();
    if (Live(root))
    {
        // Emptied at once, so that arrow keys pressed during the fade find no entries.
        entryLabels->Clear();
        set_ownsKeyInput(false);
        if (animateOpen)
        {
            if (auto* widgets = root->GetComponentsInChildren<UIElement>(false))
                for (UIElement* widget : *widgets)
                {
                    Color faded = widget->get_color();
                    faded.a = 0.0f;
                    EaseOut(TweenColor::Begin(widget->get_gameObject(), kAnimationSeconds, faded));
                }
            // The fading entries are still there for the length of the animation; without
            // colliders they can no longer be hovered or pressed.
            if (auto* colliders = root->GetComponentsInChildren<OrvexEngine::Collider>(false))
                for (OrvexEngine::Collider* collider : *colliders)
                    collider->set_enabled(false);
            if (auto* flats = root->GetComponentsInChildren<OrvexEngine::Collider2D>(false))
                for (OrvexEngine::Collider2D* collider : *flats)
                    collider->set_enabled(false);
            Object::Destroy(root, kAnimationSeconds);
        }
        else
            Object::DestroyNow(root);
    }
    // Cleared while the old root may still be fading, so get_isShowing is false right away and the
    // list can be opened again without waiting.
    dropDown = nullptr;
    frameWidget = nullptr;
    markerWidget = nullptr;
}

System::Collections::IEnumerator* UIPopupList::CloseWhenDeselected()
{
    // Checked once per frame. It catches a selection that moves away from another object, for
    // which this object's OnSelected would not be the one called.
    while (UICamera::get_selection() == openedFrom.Get())
        co_yield nullptr;
    Close();
}

// ---- the highlight ----

Vector3 UIPopupList::MarkerTargetFor(UILabel* label)
{
    // The marker's sprite record must exist; MoveMarker checks that before it calls this or starts
    // the follower.
    UISpriteRecord* record = markerWidget->GetAtlasSprite();
    const float pixel = spriteAtlas ? spriteAtlas->get_pixelScale() : 1.0f;
    const Vector3 at = label->get_transform()->get_localPosition();
    // Moved left and up by one scaled border, so that the sprite's edge surrounds the text instead
    // of covering it.
    return Vector3(at.x - float(record->borderLeft) * pixel, at.y + float(record->borderTop) * pixel, 1.0f);
}

void UIPopupList::MoveMarker(UILabel* label, bool instant)
{
    // Remembered even if the marker cannot move, since the arrow keys count from this label.
    markedLabel = label;
    UIAtlasSprite* marker = markerWidget.Get();
    if (!Live(marker) || !marker->GetAtlasSprite())
        return;
    const Vector3 target = MarkerTargetFor(label);
    // A press and the initial placement jump; hovering and arrow keys glide unless animation is
    // off.
    if (instant || !animateOpen)
    {
        marker->get_transform()->set_localPosition(target);
        return;
    }
    EaseOut(TweenPosition::Begin(marker->get_gameObject(), kMarkerSeconds, target));
    // A running follower reads markedLabel anew each frame, so it picks up the new goal by itself
    // and no second one is needed.
    if (!markerMoving)
    {
        markerMoving = true;
        StartCoroutine(ZSTR("FollowMarkerTween"));
    }
}

System::Collections::IEnumerator* UIPopupList::FollowMarkerTween()
{
    zelkor::EngineRef<TweenPosition> tween =
        markerWidget ? markerWidget->get_gameObject()->GetComponent<TweenPosition>() : nullptr;
    while (tween && tween->get_enabled() && markerWidget && markedLabel)
    {
        // The entry may still be sliding into place while the list opens, so the goal is worked
        // out again each frame; otherwise the marker would stop where the label had been.
        tween->to = MarkerTargetFor(markedLabel.Get());
        co_yield nullptr;
    }
    // Lets the next glide start a follower of its own.
    markerMoving = false;
}

} // namespace Quenmoor
