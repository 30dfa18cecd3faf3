// Position, rotation, scale and whole-transform tweens.
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/Tween/TweenSupport.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::TweenPosition, "", "TweenPosition", "Game")
{
    using Quenmoor::TweenPosition;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(worldSpace, Public);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(rect, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenRotation, "", "TweenRotation", "Game")
{
    using Quenmoor::TweenRotation;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(slerp, Public);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenScale, "", "TweenScale", "Game")
{
    using Quenmoor::TweenScale;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(updateTable, Public);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(table, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenTransform, "", "TweenTransform", "Game")
{
    using Quenmoor::TweenTransform;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(reparentOnFinish, Public);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(startPosition, Private).NotSerialized();
    ZELKOR_FIELD(startRotation, Private).NotSerialized();
    ZELKOR_FIELD(startScale, Private).NotSerialized();
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

Vector3 Blend(Vector3 from, Vector3 to, float f)
{
    return from * (1.0f - f) + to * f;
}

// The table above asked to lay out again; none found, the tween stops
// asking.
void RequestTable(GameObject* object, bool& updateTable, zelkor::EngineRef<UITableLayout>& table)
{
    if (!updateTable)
        return;
    if (!table)
    {
        table = UiKitUtil::FindInParents<UITableLayout>(object);
        if (!table)
        {
            updateTable = false;
            return;
        }
    }
    table->set_layoutNow(true);
}

} // namespace

// ---- TweenPosition ----

void TweenPosition::Awake()
{
    rect = GetComponent<UIAnchoredRect>();
}

Transform* TweenPosition::get_cachedTransform()
{
    if (!ownTransform)
        ownTransform = get_transform();
    return ownTransform.Get();
}

TweenPosition* TweenPosition::Begin(GameObject* target, float duration, Vector3 position)
{
    TweenPosition* tween = UiKitUtil::BeginTween<TweenPosition>(target, duration);
    if (!tween)
        return nullptr;
    tween->from = tween->get_value();
    tween->to = position;
    tween->ApplyAtOnce(duration);
    return tween;
}

TweenPosition* TweenPosition::Begin(GameObject* target, float duration, Vector3 position, bool worldSpace)
{
    TweenPosition* tween = UiKitUtil::BeginTween<TweenPosition>(target, duration);
    if (!tween)
        return nullptr;
    tween->worldSpace = worldSpace;
    tween->from = tween->get_value();
    tween->to = position;
    tween->ApplyAtOnce(duration);
    return tween;
}

Vector3 TweenPosition::get_value()
{
    Transform* t = get_cachedTransform();
    return worldSpace ? t->get_position() : t->get_localPosition();
}

void TweenPosition::set_value(Vector3 position)
{
    Transform* t = get_cachedTransform();
    if (rect && !worldSpace && rect->get_hasAnchors())
    {
        const Vector3 by = position - t->get_localPosition();
        UiKitMath::ShiftRect(rect.Get(), by.x, by.y);
    }
    else if (worldSpace)
        t->set_position(position);
    else
        t->set_localPosition(position);
}

void TweenPosition::ApplyValue(float f, bool)
{
    set_value(Blend(from, to, f));
}

// ---- TweenRotation ----

Transform* TweenRotation::get_cachedTransform()
{
    if (!ownTransform)
        ownTransform = get_transform();
    return ownTransform.Get();
}

TweenRotation* TweenRotation::Begin(GameObject* target, float duration, Quaternion rotation)
{
    TweenRotation* tween = UiKitUtil::BeginTween<TweenRotation>(target, duration);
    if (!tween)
        return nullptr;
    tween->from = tween->get_value().get_eulerAngles();
    tween->to = rotation.get_eulerAngles();
    tween->ApplyAtOnce(duration);
    return tween;
}

Quaternion TweenRotation::get_value()
{
    return get_cachedTransform()->get_localRotation();
}

void TweenRotation::set_value(Quaternion rotation)
{
    get_cachedTransform()->set_localRotation(rotation);
}

void TweenRotation::ApplyValue(float f, bool)
{
    using OrvexEngine::Mathf;
    if (slerp)
        set_value(Quaternion::Slerp(Quaternion::Euler(from), Quaternion::Euler(to), f));
    else
        set_value(Quaternion::Euler(Mathf::Lerp(from.x, to.x, f), Mathf::Lerp(from.y, to.y, f),
                                    Mathf::Lerp(from.z, to.z, f)));
}

// ---- TweenScale ----

void TweenScale::Ctor()
{
    UITweenBase::Ctor();
    from = Vector3(1, 1, 1);
    to = Vector3(1, 1, 1);
}

Transform* TweenScale::get_cachedTransform()
{
    if (!ownTransform)
        ownTransform = get_transform();
    return ownTransform.Get();
}

TweenScale* TweenScale::Begin(GameObject* target, float duration, Vector3 scale)
{
    return tweensupport::BeginTowards<TweenScale>(target, duration, scale);
}

TweenScale* TweenScale::Begin(GameObject* target, float duration, Vector3 scale,
                              zelkor::EngineRef<TweenScale>& remembered, zelkor::EngineRef<GameObject>& rememberedOn)
{
    return tweensupport::BeginTowardsRemembered(target, duration, scale, remembered, rememberedOn);
}

Vector3 TweenScale::get_value()
{
    return get_cachedTransform()->get_localScale();
}

void TweenScale::set_value(Vector3 scale)
{
    get_cachedTransform()->set_localScale(scale);
}

void TweenScale::ApplyValue(float f, bool)
{
    set_value(Blend(from, to, f));
    RequestTable(get_gameObject(), updateTable, table);
}

// ---- TweenTransform ----

TweenTransform* TweenTransform::Begin(GameObject* target, float duration, Transform* to)
{
    return Begin(target, duration, nullptr, to);
}

TweenTransform* TweenTransform::Begin(GameObject* target, float duration, Transform* from, Transform* to)
{
    TweenTransform* tween = UiKitUtil::BeginTween<TweenTransform>(target, duration);
    if (!tween)
        return nullptr;
    tween->from = from;
    tween->to = to;
    tween->ApplyAtOnce(duration);
    return tween;
}

void TweenTransform::ApplyValue(float f, bool isFinished)
{
    if (!to)
        return;
    if (!ownTransform)
    {
        ownTransform = get_transform();
        startPosition = ownTransform->get_position();
        startRotation = ownTransform->get_rotation();
        startScale = ownTransform->get_localScale();
    }
    Transform* own = ownTransform.Get();
    Transform* end = to.Get();
    if (from)
    {
        Transform* start = from.Get();
        own->set_position(Blend(start->get_position(), end->get_position(), f));
        own->set_localScale(Blend(start->get_localScale(), end->get_localScale(), f));
        own->set_rotation(Quaternion::Slerp(start->get_rotation(), end->get_rotation(), f));
    }
    else
    {
        own->set_position(Blend(startPosition, end->get_position(), f));
        own->set_localScale(Blend(startScale, end->get_localScale(), f));
        own->set_rotation(Quaternion::Slerp(startRotation, end->get_rotation(), f));
    }
    if (reparentOnFinish && isFinished)
        own->set_parent(end);
}

} // namespace Quenmoor
