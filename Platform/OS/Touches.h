#pragma once
// Touch objects and touch events of the OS layer. A touch lives from the
// finger going down until it ends or is cancelled; its identifier is never
// handed out again in the process, so an engine table keyed by it cannot
// confuse one finger with a later one. Locations are in points of the
// touch's view, origin at the view's top-left corner. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

class View;

enum class TouchPhase : int32_t
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCancelled = 4,
};

struct TouchPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

class Touch
{
public:
    // A new touch with a fresh identifier, phase Began, in view.
    Touch(View* view, TouchPoint location, double timestamp);

    uint64_t GetIdentifier() const { return m_Identifier; }
    TouchPhase GetPhase() const { return m_Phase; }
    View* GetView() const { return m_View; }
    double GetTimestamp() const { return m_Timestamp; }
    int32_t GetTapCount() const { return m_TapCount; }
    float GetForce() const { return m_Force; }
    float GetMaximumPossibleForce() const { return m_MaximumForce; }

    // Location in another view's points: views here share the origin of the
    // screen, so this is the location offset by the two views' origins.
    TouchPoint LocationInView(const View* view) const;
    TouchPoint PreviousLocationInView(const View* view) const;

    // The layer's updates: a new location (the old one becomes previous),
    // a new phase, the event's time.
    void Update(TouchPhase phase, TouchPoint location, double timestamp);
    void SetTapCount(int32_t count) { m_TapCount = count; }
    void SetForce(float force, float maximum)
    {
        m_Force = force;
        m_MaximumForce = maximum;
    }

private:
    TouchPoint Convert(TouchPoint point, const View* view) const;

    uint64_t m_Identifier;
    TouchPhase m_Phase = TouchPhase::kBegan;
    View* m_View;
    TouchPoint m_Location;
    TouchPoint m_Previous;
    double m_Timestamp;
    int32_t m_TapCount = 1;
    float m_Force = 0.0f;
    float m_MaximumForce = 0.0f;
};

// The touches one callback carries (those that changed) and every touch of
// the event (all fingers down, changed or not).
struct TouchEvent
{
    std::vector<const Touch*> changed;
    std::vector<const Touch*> all;
};

// The fingers of the OS layer's screen: the headless replay and the
// windowed back end's mouse and finger events drive them by finger index
// (0 to 127); each change reaches the view's callback of its phase at once,
// with every touch still down as the event's set of all touches.
class TouchScreen
{
public:
    static constexpr int kMaxFingers = 128;

    // False (nothing delivered) for a finger out of range, a begin of a
    // finger already down, a begin the views' multiple-touch or exclusive
    // flags keep out, or a move or end of a finger that is not down.
    bool Begin(int finger, View* view, TouchPoint location, double timestamp);
    bool Move(int finger, TouchPoint location, double timestamp);
    bool End(int finger, TouchPoint location, double timestamp);
    bool Cancel(int finger, double timestamp);
    bool IsDown(int finger) const;
    // Cancels every finger (the view goes away, the run ends).
    void CancelAll(double timestamp);

private:
    bool Finish(int finger, TouchPhase phase, TouchPoint location, double timestamp);
    TouchEvent MakeEvent(const Touch* changed) const;

    std::unique_ptr<Touch> m_Fingers[kMaxFingers];
};
