#include "Platform/OS/Touches.h"

#include "Platform/OS/Views.h"

namespace
{
uint64_t s_NextIdentifier = 1;
} // namespace

Touch::Touch(View* view, TouchPoint location, double timestamp)
    : m_Identifier(s_NextIdentifier++), m_View(view), m_Location(location), m_Previous(location), m_Timestamp(timestamp)
{
}

TouchPoint Touch::Convert(TouchPoint point, const View* view) const
{
    if (view == nullptr || m_View == nullptr || view == m_View)
        return point;
    return TouchPoint{point.x + m_View->GetOriginX() - view->GetOriginX(),
                      point.y + m_View->GetOriginY() - view->GetOriginY()};
}

TouchPoint Touch::LocationInView(const View* view) const
{
    return Convert(m_Location, view);
}

TouchPoint Touch::PreviousLocationInView(const View* view) const
{
    return Convert(m_Previous, view);
}

void Touch::Update(TouchPhase phase, TouchPoint location, double timestamp)
{
    m_Phase = phase;
    m_Previous = m_Location;
    m_Location = location;
    m_Timestamp = timestamp;
}

TouchEvent TouchScreen::MakeEvent(const Touch* changed) const
{
    TouchEvent event;
    event.changed.push_back(changed);
    for (const std::unique_ptr<Touch>& finger : m_Fingers)
        if (finger != nullptr)
            event.all.push_back(finger.get());
    return event;
}

bool TouchScreen::IsDown(int finger) const
{
    return finger >= 0 && finger < kMaxFingers && m_Fingers[finger] != nullptr;
}

bool TouchScreen::Begin(int finger, View* view, TouchPoint location, double timestamp)
{
    if (finger < 0 || finger >= kMaxFingers || m_Fingers[finger] != nullptr || view == nullptr)
        return false;
    // A view without multiple touch keeps its first finger only; an
    // exclusive view's touch keeps every other view's out, and the reverse.
    for (const std::unique_ptr<Touch>& down : m_Fingers)
    {
        if (down == nullptr)
            continue;
        View* other = down->GetView();
        if (other == view ? !view->IsMultipleTouchEnabled() : (other->IsExclusiveTouch() || view->IsExclusiveTouch()))
            return false;
    }
    m_Fingers[finger] = std::make_unique<Touch>(view, location, timestamp);
    Touch* touch = m_Fingers[finger].get();
    touch->GetView()->TouchesBegan(MakeEvent(touch));
    return true;
}

bool TouchScreen::Move(int finger, TouchPoint location, double timestamp)
{
    if (!IsDown(finger))
        return false;
    Touch* touch = m_Fingers[finger].get();
    touch->Update(TouchPhase::kMoved, location, timestamp);
    touch->GetView()->TouchesMoved(MakeEvent(touch));
    return true;
}

bool TouchScreen::Finish(int finger, TouchPhase phase, TouchPoint location, double timestamp)
{
    if (!IsDown(finger))
        return false;
    std::unique_ptr<Touch> touch = std::move(m_Fingers[finger]);
    touch->Update(phase, location, timestamp);
    // The ending touch is still one of the event's touches.
    TouchEvent event = MakeEvent(touch.get());
    event.all.push_back(touch.get());
    if (phase == TouchPhase::kEnded)
        touch->GetView()->TouchesEnded(event);
    else
        touch->GetView()->TouchesCancelled(event);
    return true;
}

bool TouchScreen::End(int finger, TouchPoint location, double timestamp)
{
    return Finish(finger, TouchPhase::kEnded, location, timestamp);
}

bool TouchScreen::Cancel(int finger, double timestamp)
{
    if (!IsDown(finger))
        return false;
    return Finish(finger, TouchPhase::kCancelled, m_Fingers[finger]->LocationInView(nullptr), timestamp);
}

void TouchScreen::CancelAll(double timestamp)
{
    for (int finger = 0; finger < kMaxFingers; ++finger)
        Cancel(finger, timestamp);
}
