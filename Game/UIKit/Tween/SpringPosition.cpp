#include "Game/UIKit/Tween/SpringPosition.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UiKitUtil.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SpringPosition, "", "SpringPosition", "Game")
{
    using Quenmoor::SpringPosition;
    b.Sealed();
    ZELKOR_FIELD(destination, Public);
    ZELKOR_FIELD(stiffness, Public);
    ZELKOR_FIELD(worldSpace, Public);
    ZELKOR_FIELD(useUnscaledTime, Public);
    ZELKOR_FIELD(driveScrollView, Public);
    ZELKOR_FIELD(arrivedCallback, Public).NotSerialized();
    ZELKOR_FIELD(arriveReceiver, Public);
    ZELKOR_FIELD(arriveMessage, Public);
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(arriveThreshold, Private).NotSerialized();
    ZELKOR_FIELD(scrollView, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Time;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

SpringPosition* SpringPosition::s_Current = nullptr;

void SpringPosition::Ctor()
{
    ZelkorBehaviour::Ctor();
    stiffness = 10.0f;
}

SpringPosition* SpringPosition::Begin(OrvexEngine::GameObject* target, Vector3 to, float strength)
{
    SpringPosition* spring = zelkor::NotNull(target)->GetComponent<SpringPosition>();
    if (!spring)
        spring = target->AddComponent<SpringPosition>();
    if (!spring)
        return nullptr;
    spring->destination = to;
    spring->stiffness = strength;
    spring->arrivedCallback = nullptr;
    if (!spring->get_enabled())
    {
        spring->arriveThreshold = 0.0f;
        spring->set_enabled(true);
    }
    return spring;
}

void SpringPosition::Start()
{
    ownTransform = get_transform();
    if (driveScrollView)
        scrollView = UiKitUtil::FindInParents<UIScroller>(get_gameObject());
}

void SpringPosition::Update()
{
    if (!ownTransform)
        ownTransform = get_transform();
    Transform* t = ownTransform.Get();
    const float delta = useUnscaledTime ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
    Vector3 p = worldSpace ? t->get_position() : t->get_localPosition();
    if (arriveThreshold == 0.0f)
        arriveThreshold = (destination - p).get_sqrMagnitude() * (worldSpace ? 0.001f : 0.00001f);
    p = Vector3::Lerp(p, destination, UiKitMath::SpringFactor(stiffness, delta));
    const bool arrived = arriveThreshold >= (destination - p).get_sqrMagnitude();
    if (arrived)
        p = destination;
    if (worldSpace)
        t->set_position(p);
    else
        t->set_localPosition(p);
    if (arrived)
    {
        NotifyArrived();
        set_enabled(false);
    }
    if (scrollView)
        scrollView->RefreshBars(true);
}

void SpringPosition::NotifyArrived()
{
    s_Current = this;
    if (arrivedCallback)
        arrivedCallback->Invoke();
    if (arriveReceiver && !System::String::IsNullOrEmpty(arriveMessage))
        arriveReceiver->SendMessage(arriveMessage, this, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    s_Current = nullptr;
}

} // namespace Quenmoor
