/*
 * Compares floats, times idleness on the game clock, decides when a prompt is due, and turns or
 * moves an object through its transform. The prompt reads the timer's stamp directly and weighs it
 * with its own dismissal time, so resetting the timer and dismissing the prompt each put off the
 * next showing.
 */
#include "Game/Settings/Utilities/GameUtilities.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(Quenmoor::FloatUtil, "", "FloatUtil", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::IdleTimer, "", "IdleTimer", "Game")
{
    using Quenmoor::IdleTimer;
    ZELKOR_FIELD(stamp, Private);
    ZELKOR_METHOD(GetStamp);
    ZELKOR_METHOD(Elapsed);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(ResetIfAlive);
}

ZELKOR_REGISTER_CLASS(Quenmoor::IdlePrompt, "", "IdlePrompt", "Game")
{
    using Quenmoor::IdlePrompt;
    ZELKOR_FIELD(timer, Public);
    ZELKOR_FIELD(idleThreshold, Public);
    ZELKOR_FIELD(cooldown, Public);
    ZELKOR_FIELD(lastShown, Private);
    ZELKOR_FIELD(lastDismissed, Private);
    ZELKOR_FIELD(showing, Private);
    ZELKOR_METHOD(IsShowing);
    ZELKOR_METHOD(ShouldShow);
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Dismiss);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(CanShow);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CameraHookBase, "", "CameraHookBase", "Game")
{
    using Quenmoor::CameraHookBase;
    ZELKOR_METHOD(OnHookA);
    ZELKOR_METHOD(OnHookB);
    ZELKOR_METHOD(OnHookC);
    ZELKOR_METHOD(OnHookD);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MotionBase, "", "MotionBase", "Game")
{
    using Quenmoor::MotionBase;
    ZELKOR_FIELD(speed, Public);
    ZELKOR_METHOD(OnMotionStart);
    ZELKOR_METHOD(OnMotionStop);
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Time;

bool FloatUtil::AllApproximately(float a, float b)
{
    return Mathf::Approximately(a, b);
}

bool FloatUtil::AllApproximately(float a, float b, float c)
{
    // Only neighbours are compared, so small differences can add up along the chain: a and c may
    // lie further apart than either pair.
    return Mathf::Approximately(a, b) && Mathf::Approximately(b, c);
}

bool FloatUtil::AllApproximately(float a, float b, float c, float d)
{
    return Mathf::Approximately(a, b) && Mathf::Approximately(b, c) && Mathf::Approximately(c, d);
}

float IdleTimer::Elapsed()
{
    return Time::get_time() - stamp;
}

void IdleTimer::Reset()
{
    stamp = Time::get_time();
}

void IdleTimer::ResetIfAlive(OrvexEngine::Object* object)
{
    // A reference that converts to false leaves the stamp alone, and the idle time runs on.
    if (OrvexEngine::Object::op_Implicit(object))
        stamp = Time::get_time();
}

bool IdlePrompt::ShouldShow()
{
    if (!timer)
        return false;
    float now = Time::get_time();
    // Both limits must be passed, not just reached. With a threshold of 10, a cooldown of 30, a
    // stamp of 100 and a dismissal at 85, time 111 is idle enough but only 26 past the dismissal;
    // the answer turns true after 115. Neither showing nor CanShow is consulted.
    return now - timer->stamp > idleThreshold && now - lastDismissed > cooldown;
}

bool IdlePrompt::Show()
{
    showing = true;
    lastShown = Time::get_time();
    return true;
}

void IdlePrompt::Dismiss()
{
    showing = false;
    // The cooldown in ShouldShow counts from here, not from lastShown.
    lastDismissed = Time::get_time();
}

void MotionBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    speed = 1.0f;
}

void MotionBase::LookAlong(const OrvexEngine::Vector3& direction)
{
    // The world's Y axis is the up direction, so the object stays upright as it turns.
    zelkor::NotNull(get_transform())
        ->set_rotation(OrvexEngine::Quaternion::LookRotation(direction, OrvexEngine::Vector3(0.0f, 1.0f, 0.0f)));
}

void MotionBase::MoveAlong(const OrvexEngine::Vector3& direction, float newSpeed, float maxStep)
{
    // Kept after the call, replacing the 1.0 from the constructor.
    speed = newSpeed;
    // At speed 6 and a frame of 0.05 s the step is 0.3, cut to 0.2 when maxStep is 0.2. A negative
    // speed or maxStep gives 0, so this never moves backwards along the direction.
    float step = std::max(0.0f, std::min(speed * Time::get_deltaTime(), maxStep));
    OrvexEngine::Transform* transform = zelkor::NotNull(get_transform());
    // The direction is not normalised: the step equals the distance moved only when its length is
    // 1.
    transform->set_position(transform->get_position() + direction * step);
}

void MotionBase::SetPosition(const OrvexEngine::Vector3& position)
{
    zelkor::NotNull(get_transform())->set_position(position);
}

} // namespace Quenmoor
