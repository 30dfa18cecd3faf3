/*
 * Moves a panel's transform towards a target position a little each frame and stops itself on
 * arrival. Launch sets up or reuses the component on an object and enables it; Update then runs
 * Advance, which shifts the panel's clip scroll against the movement and refreshes the scroll
 * bars. Arrival disables the component and calls onFinished.
 */
#include "Game/UIKit/Internal/SpringPanel.h"

#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/RealTimeClock.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SpringPanel, "", "SpringPanel", "Game")
{
    using Quenmoor::SpringPanel;
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(strength, Public);
    ZELKOR_FIELD(onFinished, Public).NotSerialized();
    ZELKOR_FIELD(panel, Private).NotSerialized();
    ZELKOR_FIELD(ownTransform, Private).NotSerialized();
    ZELKOR_FIELD(scrollView, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
}

namespace Quenmoor
{

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

SpringPanel* SpringPanel::s_Current = nullptr;

void SpringPanel::Ctor()
{
    ZelkorBehaviour::Ctor();
    strength = 10.0f;
}

SpringPanel* SpringPanel::Launch(OrvexEngine::GameObject* object, Vector3 position, float springStrength)
{
    SpringPanel* spring = zelkor::NotNull(object)->GetComponent<SpringPanel>();
    if (!spring)
        spring = object->AddComponent<SpringPanel>();
    if (!spring)
        return nullptr;
    spring->target = position;
    spring->strength = springStrength;
    // A reused spring drops its earlier callback, so a caller must set onFinished after Launch
    // returns.
    spring->onFinished = nullptr;
    spring->set_enabled(true);
    return spring;
}

void SpringPanel::Start()
{
    panel = GetComponent<UIPanel>();
    scrollView = GetComponent<UIScroller>();
    ownTransform = get_transform();
}

void SpringPanel::Update()
{
    Advance();
}

void SpringPanel::Advance()
{
    // Covers a call to Advance before Start has run; panel and scrollView may stay null and are
    // tested below.
    if (!ownTransform)
        ownTransform = get_transform();
    const float delta = RealTimeClock::get_frameDelta();
    const Vector3 before = ownTransform->get_localPosition();
    Vector3 after = Vector3::Lerp(before, target, UiKitMath::SpringFactor(strength, delta));
    bool finished = false;
    // The length is squared, so 0.01 means closer than 0.1 units; the position then snaps exactly
    // to the target.
    if ((after - target).get_sqrMagnitude() < 0.01f)
    {
        after = target;
        set_enabled(false);
        finished = true;
    }
    ownTransform->set_localPosition(after);
    const Vector3 offset = after - before;
    if (panel)
    {
        const Vector2 clip = panel->get_clipScroll();
        // Moving the panel 5 units right lowers clip.x by 5, so the clipped window stays in place
        // while the content slides.
        panel->set_clipScroll(Vector2(clip.x - offset.x, clip.y - offset.y));
    }
    if (scrollView)
        scrollView->RefreshBars(false);
    if (finished && onFinished)
    {
        // s_Current is set only during the callback, which can read there which spring finished.
        // The component is already disabled, so a Launch from inside the callback stays enabled.
        s_Current = this;
        onFinished->Invoke();
        s_Current = nullptr;
    }
}

} // namespace Quenmoor
