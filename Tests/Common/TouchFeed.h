#pragma once
// Touches for tests, through the real road: fingers on an OS-layer view
// whose points are the screen's pixels (y flipped: the view's origin is
// the top-left corner), handed to the touch pool, and the pool's frame that
// publishes them to scripts and the mouse emulation.
#include "Platform/OS/Touches.h"
#include "Platform/OS/Views.h"
#include "Runtime/Platform/iOS/TouchPool.h"

class TouchFeed
{
public:
    TouchFeed(float width, float height) : m_View(width, height) {}
    ~TouchFeed() { m_Screen.CancelAll(m_Time); }

    // Positions in screen pixels, origin bottom-left.
    void Begin(int finger, float x, float y) { m_Screen.Begin(finger, &m_View, Point(x, y), Tick()); }
    void Move(int finger, float x, float y) { m_Screen.Move(finger, Point(x, y), Tick()); }
    void End(int finger, float x, float y) { m_Screen.End(finger, Point(x, y), Tick()); }
    void Cancel(int finger) { m_Screen.Cancel(finger, Tick()); }
    // A finger at (x, y) in the given phase: begun first when it is not down.
    void Set(int finger, float x, float y, int phase)
    {
        if (phase == kTouchBegan || !m_Screen.IsDown(finger))
            Begin(finger, x, y);
        if (phase == kTouchMoved)
            Move(finger, x, y);
        else if (phase == kTouchEnded)
            End(finger, x, y);
        else if (phase == kTouchCanceled)
            Cancel(finger);
    }
    void Frame() { ProcessTouchFrame(); }
    View& view() { return m_View; }

private:
    class FeedView final : public View
    {
    public:
        FeedView(float width, float height) : View(width, height, false) { SetMultipleTouchEnabled(true); }
        void TouchesBegan(const TouchEvent& event) override { SendTouchesBegan(event); }
        void TouchesMoved(const TouchEvent& event) override { SendTouchesMoved(event); }
        void TouchesEnded(const TouchEvent& event) override { SendTouchesEnded(event); }
        void TouchesCancelled(const TouchEvent& event) override { SendTouchesCancelled(event); }
    };

    TouchPoint Point(float x, float y) const
    {
        return TouchPoint{x, m_View.GetBoundsSize().height - y};
    }
    double Tick() { return m_Time += 1.0 / 60.0; }

    FeedView m_View;
    TouchScreen m_Screen;
    double m_Time = 1.0;
};
