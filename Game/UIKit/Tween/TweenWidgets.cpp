// Widget size and bar value tweens.
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/TweenSupport.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Mathf.h"

// The ends and updateTable are stored with the component. The two references are not stored, since
// ApplyValue can find them again from the object.
ZELKOR_REGISTER_CLASS(Quenmoor::TweenWidth, "", "TweenWidth", "Game")
{
    using Quenmoor::TweenWidth;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(updateTable, Public);
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_FIELD(table, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenHeight, "", "TweenHeight", "Game")
{
    using Quenmoor::TweenHeight;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(updateTable, Public);
    ZELKOR_FIELD(widget, Private).NotSerialized();
    ZELKOR_FIELD(table, Private).NotSerialized();
    ZELKOR_METHOD(CaptureFrom);
    ZELKOR_METHOD(CaptureTo);
    ZELKOR_METHOD(ApplyFrom);
    ZELKOR_METHOD(ApplyTo);
}

// No capture methods are listed because this class doesn't override them; the base's empty ones
// run, so Reset leaves from and to as they are.
ZELKOR_REGISTER_CLASS(Quenmoor::TweenProgressBar, "", "TweenProgressBar", "Game")
{
    using Quenmoor::TweenProgressBar;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(bar, Private).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::TweenSlider, "", "TweenSlider", "Game")
{
    using Quenmoor::TweenSlider;
    b.Sealed();
    ZELKOR_FIELD(from, Public);
    ZELKOR_FIELD(to, Public);
    ZELKOR_FIELD(bar, Private).NotSerialized();
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Mathf;

namespace
{

// Turns an object that fails the engine's own bool test into a plain null, so callers can choose
// between results with ordinary pointer tests.
template <class T> T* Live(T* object)
{
    return OrvexEngine::Object::op_Implicit(object) ? object : nullptr;
}

// Asks the nearest UITableLayout found from the object upwards to lay out again. Both references
// belong to the calling tween: the table is kept for later steps, and the flag may be cleared.
void RequestTable(GameObject* object, bool& updateTable, zelkor::EngineRef<UITableLayout>& table)
{
    if (!updateTable)
        return;
    if (!table)
    {
        table = UiKitUtil::FindInParents<UITableLayout>(object);
        if (!table)
        {
            // Clearing the tween's own flag stops a search through the parents on every later
            // step. It has to be set again if the object is later placed under a table.
            updateTable = false;
            return;
        }
    }
    // Runs after the new size is written, so the table measures the size of this step and not the
    // last one.
    table->set_layoutNow(true);
}

// Looks on the tween's own object first, then below it, and keeps what it finds. While nothing is
// found, every call searches again.
UIFillBar* FindBar(OrvexEngine::Component* tween, zelkor::EngineRef<UIFillBar>& bar)
{
    if (!bar)
    {
        UIFillBar* found = Live(tween->GetComponent<UIFillBar>());
        bar = found ? found : Live(tween->GetComponentInChildren<UIFillBar>());
    }
    return bar ? bar.Get() : nullptr;
}

// Shared step of the two bar tweens. It is a template because from, to and bar are declared in
// each class and not in the base.
template <class Tween> void ApplyBar(Tween* tween, float f, const char* what)
{
    UIFillBar* bar = FindBar(tween, tween->bar);
    if (!bar)
    {
        // The tween is passed as context, and disabling it below keeps Update from logging the
        // same error each frame.
        OrvexEngine::Debug::LogErrorWithContext(
            System::String::Concat(System::String::New(what), tween->get_gameObject()->get_name()), tween);
        tween->set_enabled(false);
        return;
    }
    // Blend without clamping f: from 0.2 to 0.6 at f 0.25 gives 0.15 + 0.15 = 0.3. A custom curve
    // that leaves 0 to 1 carries the value past the ends.
    bar->set_value(tween->from * (1.0f - f) + tween->to * f);
    // Tests the value read back from the bar, so whatever set_value made of it decides. A bar
    // running from 0 to 1 is still off at 0.005 and on at 0.02.
    bar->set_enabled(bar->get_value() > 0.01f);
}

} // namespace

// ---- TweenWidth ----

void TweenWidth::Ctor()
{
    // The base goes first, as it sets the curve, duration and rate that stepping relies on. Equal
    // ends mean an untouched tween holds 100.
    UITweenBase::Ctor();
    from = 100;
    to = 100;
}

UIElement* TweenWidth::get_cachedWidget()
{
    return tweensupport::OwnComponent(this, widget);
}

TweenWidth* TweenWidth::Begin(UIElement* target, float duration, int32_t width)
{
    TweenWidth* tween = UiKitUtil::BeginTween<TweenWidth>(zelkor::NotNull(target)->get_gameObject(), duration);
    if (!tween)
        return nullptr;
    // The start must be read before ApplyAtOnce, which may already write the new width.
    tween->from = target->get_width();
    tween->to = width;
    // With a duration of zero or less this writes the end width and disables the tween, so the
    // caller gets back one that has already stopped.
    tween->ApplyAtOnce(duration);
    return tween;
}

int32_t TweenWidth::get_value()
{
    UIElement* w = get_cachedWidget();
    // A missing widget reads as 0, and so CaptureFrom and CaptureTo would store 0.
    return w ? w->get_width() : 0;
}

void TweenWidth::set_value(int32_t width)
{
    if (UIElement* w = get_cachedWidget())
        w->set_width(width);
}

void TweenWidth::ApplyValue(float f, bool)
{
    UIElement* w = get_cachedWidget();
    if (!w)
    {
        // Stops before any write; the table is not asked to lay out either.
        LoseTarget();
        return;
    }
    // The blend is done in float and rounded once at the end: 100 to 103 at 0.5 is 101.5 and
    // becomes 102. Rounding each part alone could drift by a pixel.
    w->set_width(Mathf::RoundToInt(float(to) * f + float(from) * (1.0f - f)));
    RequestTable(get_gameObject(), updateTable, table);
}

// ---- TweenHeight ----

void TweenHeight::Ctor()
{
    UITweenBase::Ctor();
    from = 100;
    to = 100;
}

UIElement* TweenHeight::get_cachedWidget()
{
    return tweensupport::OwnComponent(this, widget);
}

TweenHeight* TweenHeight::Begin(UIElement* target, float duration, int32_t height)
{
    TweenHeight* tween = UiKitUtil::BeginTween<TweenHeight>(zelkor::NotNull(target)->get_gameObject(), duration);
    if (!tween)
        return nullptr;
    // Taken from the widget as it stands, so a new start in the middle of a run goes on from the
    // height now shown.
    tween->from = target->get_height();
    tween->to = height;
    tween->ApplyAtOnce(duration);
    return tween;
}

int32_t TweenHeight::get_value()
{
    UIElement* w = get_cachedWidget();
    return w ? w->get_height() : 0;
}

void TweenHeight::set_value(int32_t height)
{
    if (UIElement* w = get_cachedWidget())
        w->set_height(height);
}

void TweenHeight::ApplyValue(float f, bool)
{
    UIElement* w = get_cachedWidget();
    if (!w)
    {
        // Without the return, the line below would use a null widget.
        LoseTarget();
        return;
    }
    // Example: 40 to 80 at 0.25 is 20 + 30, so 50.
    w->set_height(Mathf::RoundToInt(float(to) * f + float(from) * (1.0f - f)));
    RequestTable(get_gameObject(), updateTable, table);
}

// ---- TweenProgressBar ----

void TweenProgressBar::Ctor()
{
    UITweenBase::Ctor();
    from = 0.0f;
    to = 1.0f;
}

UIFillBar* TweenProgressBar::get_bar()
{
    return FindBar(this, bar);
}

TweenProgressBar* TweenProgressBar::Begin(GameObject* target, float duration, float value)
{
    return tweensupport::BeginTowards<TweenProgressBar>(target, duration, value, false);
}

float TweenProgressBar::get_value()
{
    UIFillBar* b = get_bar();
    return b ? b->get_value() : 0.0f;
}

// Writes the value alone. Showing or hiding the bar by its value happens in ApplyBar, so a direct
// call leaves the enabled state untouched.
void TweenProgressBar::set_value(float value)
{
    if (UIFillBar* b = get_bar())
        b->set_value(value);
}

void TweenProgressBar::ApplyValue(float f, bool)
{
    ApplyBar(this, f, "TweenProgressBar needs a fill bar on or below ");
}

// ---- TweenSlider ----

void TweenSlider::Ctor()
{
    UITweenBase::Ctor();
    from = 0.0f;
    to = 1.0f;
}

// Same search and same kept reference as the progress bar's, but held per tween.
UIFillBar* TweenSlider::get_bar()
{
    return FindBar(this, bar);
}

TweenSlider* TweenSlider::Begin(GameObject* target, float duration, float value)
{
    return tweensupport::BeginTowards<TweenSlider>(target, duration, value, false);
}

float TweenSlider::get_value()
{
    UIFillBar* b = get_bar();
    return b ? b->get_value() : 0.0f;
}

void TweenSlider::set_value(float value)
{
    if (UIFillBar* b = get_bar())
        b->set_value(value);
}

// The text ends with a space because ApplyBar appends the object's name to it.
void TweenSlider::ApplyValue(float f, bool)
{
    ApplyBar(this, f, "TweenSlider needs a slider on or below ");
}

} // namespace Quenmoor
