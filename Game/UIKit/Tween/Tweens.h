/*
 * Declares the concrete tween components that plug into UITweenBase. The base turns elapsed time
 * into a factor, eases it and passes it to the ApplyValue override, where a class writes its own
 * blend of from and to. Most share one shape: a static Begin for code, get_value and set_value for
 * the target, and capture methods that the base's Reset calls to take the present value as both
 * ends. References to targets are caches, kept between steps so that a step needn't search the
 * object again. Classes that animate by other means, such as whole transforms, leave the capture
 * methods to the empty base versions.
 */
#pragma once
// The thirteen tweens of the kit. Each finds its target on its own object
// (looked up again while missing), reads and writes it through `value`,
// maps the eased factor in ApplyValue and starts through a static Begin on
// the object's group-0 tween. A tween that finds no target left stops with
// one log line.
#include "Game/UIKit/Tween/UITweenBase.h"

#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
// Forward declarations are enough here, since the header names these types just in pointers and
// EngineRefs. Code that calls into them has to include their own headers.
class AudioSource;
class Camera;
class Light;
class Material;
class SpriteRenderer;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIAnchoredRect;
class UIElement;
class UIFillBar;
class UITableLayout;

// The value may live in one of several kinds of component, so there is a reference for each kind
// and FindTarget decides whether one is usable.
class TweenAlpha final : public UITweenBase
{
    ZELKOR_CLASS(TweenAlpha, UITweenBase)

    void Ctor();
    static TweenAlpha* Begin(OrvexEngine::GameObject* target, float duration, float alpha);

    float get_value();
    void set_value(float alpha);
    void ApplyValue(float f, bool isFinished) override;
    // Goes through get_value, so what is captured is what the target shows now and not the tween's
    // last factor. After Reset has captured both ends they are equal, and the tween shows no
    // movement until one is changed.
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    float from;
    float to;
    bool searched;
    zelkor::EngineRef<UIAnchoredRect> rect;
    zelkor::EngineRef<OrvexEngine::SpriteRenderer> spriteRenderer;
    zelkor::EngineRef<OrvexEngine::Material> material;

private:
    // Whether a live target is known, searching (again) when none is.
    bool FindTarget();
};

// Like TweenAlpha it can serve several kinds of target, with a light as a further one.
class TweenColor final : public UITweenBase
{
    ZELKOR_CLASS(TweenColor, UITweenBase)

    void Ctor();
    static TweenColor* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Color colour);
    // The same through a tween the caller remembers between starts.
    static TweenColor* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Color colour,
                             zelkor::EngineRef<TweenColor>& remembered,
                             zelkor::EngineRef<OrvexEngine::GameObject>& rememberedOn);

    OrvexEngine::Color get_value();
    void set_value(OrvexEngine::Color colour);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    // Writes the start straight to the target, past the easing, the curve and the factor. A tween
    // that is still enabled overwrites it on its next step.
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    OrvexEngine::Color from;
    OrvexEngine::Color to;
    bool searched;
    zelkor::EngineRef<UIElement> widget;
    zelkor::EngineRef<OrvexEngine::SpriteRenderer> spriteRenderer;
    zelkor::EngineRef<OrvexEngine::Material> material;
    zelkor::EngineRef<OrvexEngine::Light> light;

private:
    bool FindTarget();
};

// Keeps one camera reference; the base's Step drives it like any other tween, through ApplyValue.
class TweenFieldOfView final : public UITweenBase
{
    ZELKOR_CLASS(TweenFieldOfView, UITweenBase)

    void Ctor();
    static TweenFieldOfView* Begin(OrvexEngine::GameObject* target, float duration, float fieldOfView);

    OrvexEngine::Camera* get_cachedCamera();
    float get_value();
    void set_value(float fieldOfView);
    void ApplyValue(float f, bool isFinished) override;
    // Both captures read the camera through get_value, so a change to how the value is read
    // reaches them as well.
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    float from;
    float to;
    zelkor::EngineRef<OrvexEngine::Camera> camera;
};

// Separate from TweenFieldOfView although both hold a camera, as each one drives a different
// camera value. The two keep their own references and factors, so they can run side by side.
class TweenOrthographicSize final : public UITweenBase
{
    ZELKOR_CLASS(TweenOrthographicSize, UITweenBase)

    void Ctor();
    static TweenOrthographicSize* Begin(OrvexEngine::GameObject* target, float duration, float size);

    OrvexEngine::Camera* get_cachedCamera();
    float get_value();
    void set_value(float size);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    float from;
    float to;
    zelkor::EngineRef<OrvexEngine::Camera> camera;
};

// Holds an audio source in place of a visual target; timing, easing and finish notifications still
// come from the base.
class TweenVolume final : public UITweenBase
{
    ZELKOR_CLASS(TweenVolume, UITweenBase)

    void Ctor();
    static TweenVolume* Begin(OrvexEngine::GameObject* target, float duration, float volume);

    OrvexEngine::AudioSource* get_audioSource();
    float get_value();
    void set_value(float volume);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    float from;
    float to;
    zelkor::EngineRef<OrvexEngine::AudioSource> source;
};

// Width and height: whole pixels, then a table above re-laid out when asked.
class TweenWidth final : public UITweenBase
{
    ZELKOR_CLASS(TweenWidth, UITweenBase)

    void Ctor();
    // Takes the widget and not a game object, because the start width is read from it. The tween
    // itself goes on the widget's game object. Returns null when no tween could be begun.
    static TweenWidth* Begin(UIElement* widget, float duration, int32_t width);

    UIElement* get_cachedWidget();
    // Gives 0 when there is no widget, so a 0 doesn't prove that the width is zero.
    int32_t get_value();
    // Does nothing without a widget and doesn't ask the table for a new layout; ApplyValue does
    // that.
    void set_value(int32_t width);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    // Whole numbers at both ends, but blended as float: 10 to 13 at 0.25 is 10.75 and shows as 11.
    // Above 16777216 a float can't hold every whole number, so such ends may be off.
    int32_t from;
    int32_t to;
    // A request that ApplyValue withdraws by itself: when no table is found above the object, this
    // turns false and stays so until it is set again.
    bool updateTable;
    zelkor::EngineRef<UIElement> widget;
    // Filled on the first step that asks for a layout, and searched again when the reference no
    // longer holds a table.
    zelkor::EngineRef<UITableLayout> table;
};

// Mirrors TweenWidth step for step, so a change to rounding, target loss or layout requests in one
// belongs in the other too.
class TweenHeight final : public UITweenBase
{
    ZELKOR_CLASS(TweenHeight, UITweenBase)

    void Ctor();
    // The present height becomes the start. With no duration the target height is already set on
    // return.
    static TweenHeight* Begin(UIElement* widget, float duration, int32_t height);

    UIElement* get_cachedWidget();
    int32_t get_value();
    void set_value(int32_t height);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    int32_t from;
    int32_t to;
    bool updateTable;
    zelkor::EngineRef<UIElement> widget;
    zelkor::EngineRef<UITableLayout> table;
};

// Has two possible ways to reach the position, the plain transform and an anchored rect, and so
// keeps a reference for each.
class TweenPosition final : public UITweenBase
{
    ZELKOR_CLASS(TweenPosition, UITweenBase)

    static TweenPosition* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 position);
    static TweenPosition* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 position,
                                bool worldSpace);

    void Awake();
    OrvexEngine::Transform* get_cachedTransform();
    OrvexEngine::Vector3 get_value();
    void set_value(OrvexEngine::Vector3 position);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    OrvexEngine::Vector3 from;
    OrvexEngine::Vector3 to;
    bool worldSpace;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UIAnchoredRect> rect;
};

// The ends are Euler angles while the target is read and written as a quaternion, so the capture
// and apply methods convert between the two.
class TweenRotation final : public UITweenBase
{
    ZELKOR_CLASS(TweenRotation, UITweenBase)

    static TweenRotation* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Quaternion rotation);

    OrvexEngine::Transform* get_cachedTransform();
    OrvexEngine::Quaternion get_value();
    void set_value(OrvexEngine::Quaternion rotation);
    void ApplyValue(float f, bool isFinished) override;
    // One rotation has many sets of angles, so a capture may differ from the angles once written:
    // -90 can come back as 270. Blending such angles one by one would turn the other way round.
    void CaptureFrom() override { from = get_value().get_eulerAngles(); }
    void CaptureTo() override { to = get_value().get_eulerAngles(); }
    // The conversion is needed as set_value takes a quaternion. It skips the blend between the
    // ends entirely.
    void ApplyFrom() { set_value(OrvexEngine::Quaternion::Euler(from)); }
    void ApplyTo() { set_value(OrvexEngine::Quaternion::Euler(to)); }

    // Angles can hold more than a quaternion: 0 and 360 are different ends here, yet the same
    // rotation once converted.
    OrvexEngine::Vector3 from;
    OrvexEngine::Vector3 to;
    bool slerp;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
};

class TweenScale final : public UITweenBase
{
    ZELKOR_CLASS(TweenScale, UITweenBase)

    void Ctor();
    static TweenScale* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 scale);
    // The last two arguments are the caller's own references, taken by non-const reference so that
    // Begin can update them. They should be kept and passed as a pair.
    static TweenScale* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Vector3 scale,
                             zelkor::EngineRef<TweenScale>& remembered,
                             zelkor::EngineRef<OrvexEngine::GameObject>& rememberedOn);

    OrvexEngine::Transform* get_cachedTransform();
    OrvexEngine::Vector3 get_value();
    void set_value(OrvexEngine::Vector3 scale);
    void ApplyValue(float f, bool isFinished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }
    void ApplyFrom() { set_value(from); }
    void ApplyTo() { set_value(to); }

    OrvexEngine::Vector3 from;
    OrvexEngine::Vector3 to;
    // Scaling can affect a table as a change of size does, hence the same pair of flag and table
    // reference as in the size tweens.
    bool updateTable;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UITableLayout> table;
};

// The object's own transform between two others; without `from`, from
// where it stood on the first step of the component.
class TweenTransform final : public UITweenBase
{
    ZELKOR_CLASS(TweenTransform, UITweenBase)

    static TweenTransform* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Transform* to);
    static TweenTransform* Begin(OrvexEngine::GameObject* target, float duration, OrvexEngine::Transform* from,
                                 OrvexEngine::Transform* to);

    void ApplyValue(float f, bool isFinished) override;

    // The ends are other objects' transforms and not values, so Reset captures nothing for this
    // class.
    zelkor::EngineRef<OrvexEngine::Transform> from;
    zelkor::EngineRef<OrvexEngine::Transform> to;
    bool reparentOnFinish;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    // ApplyValue moves the very transform that the start was taken from. Without a stored start
    // pose, each step would begin from the result of the step before.
    OrvexEngine::Vector3 startPosition;
    OrvexEngine::Quaternion startRotation;
    OrvexEngine::Vector3 startScale;
};

// A fill bar's value; the bar shows only above 0.01.
class TweenProgressBar final : public UITweenBase
{
    ZELKOR_CLASS(TweenProgressBar, UITweenBase)

    void Ctor();
    static TweenProgressBar* Begin(OrvexEngine::GameObject* target, float duration, float value);

    UIFillBar* get_bar();
    float get_value();
    // Leaves the bar's enabled state alone, so a value of 0 written here doesn't hide it.
    void set_value(float value);
    // A missing bar is logged as an error and disables the tween, in place of the base's
    // LoseTarget warning.
    void ApplyValue(float f, bool isFinished) override;

    // Ctor sets 0 and 1 for the two ends, and as nothing captures them, Reset keeps what was set.
    float from;
    float to;
    // Open to code outside the class because the shared ApplyBar function fills and reads it.
    zelkor::EngineRef<UIFillBar> bar;
};

// A slider's fill-bar value, as the progress bar's.
class TweenSlider final : public UITweenBase
{
    ZELKOR_CLASS(TweenSlider, UITweenBase)

    void Ctor();
    static TweenSlider* Begin(OrvexEngine::GameObject* target, float duration, float value);

    UIFillBar* get_bar();
    float get_value();
    void set_value(float value);
    // Shares the progress bar's step, so the 0.01 limit for showing the bar holds here too.
    void ApplyValue(float f, bool isFinished) override;

    float from;
    float to;
    // Found on the own object before its children, so a bar on the object itself wins over one
    // nested below.
    zelkor::EngineRef<UIFillBar> bar;
};

} // namespace Quenmoor
