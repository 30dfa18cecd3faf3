#pragma once
// The activity overlay: dims the root view controller's view and shows a
// rounded box with a spinning indicator, an optional title above it and an
// optional message below it. At most one is on screen; a new one replaces
// it at once. The show and hide animations end on a later turn of the run
// loop (the platform's default duration). Main thread only.
#include "Platform/OS/Views.h"

#include <memory>
#include <string>

struct ActivityRect
{
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

// A label of the overlay: text, frame and the look all of them share.
class ActivityLabel : public View
{
public:
    ActivityLabel() : View(0.0f, 0.0f, false) {}
    std::string text;
    // Bold system font at the system font size, white on clear, centred,
    // black shadow (0, 1).
    static constexpr float kFontSize = 14.0f;
    // The text's size in the labels' font (one line).
    static void MeasureText(const std::string& text, float& width, float& height);
};

class DravikOSActivityView : public View
{
public:
    // Makes an overlay (replacing the current one) and sets it up.
    static DravikOSActivityView* NewActivityView(const std::string& title, const std::string& message,
                                                 float backgroundAlpha, bool animated);
    static void HideActivityView(bool animated);
    static void RemoveActivityView();
    // The overlay on screen, or null.
    static DravikOSActivityView* Current();
    static float ClampAlpha(float alpha);

    DravikOSActivityView(const std::string& title, const std::string& message, float backgroundAlpha);
    ~DravikOSActivityView() override;

    void SetupView(bool animated);
    void ShowActivityView(bool animated);
    void RemoveActivityViewAnimated();
    void LayoutSubviews();

    View& AlertView();
    View& ActivityIndicator();
    ActivityLabel& ActivityTitle();
    ActivityLabel& ActivityMessage();

    View* GetParentView() const { return m_ParentView; }
    float GetBackgroundAlpha() const { return m_BackgroundAlpha; }
    float GetAlpha() const { return m_Alpha; }
    float GetBoxScale() const { return m_BoxScale; }
    bool IsAnimating() const { return m_Animating; }
    // Frames relative to the overlay (the box) or to the box (its children).
    static ActivityRect FrameOf(const View& view);

    // The box's look.
    static constexpr float kBoxAlpha = 0.6f;
    static constexpr float kBoxCornerRadius = 10.0f;
    static constexpr float kIndicatorSize = 37.0f;

private:
    View* m_ParentView = nullptr;
    float m_BackgroundAlpha = 0.0f;
    float m_Alpha = 1.0f;
    float m_BoxScale = 1.0f;
    bool m_Animating = false;
    std::unique_ptr<View> m_AlertView;
    std::unique_ptr<View> m_Indicator;
    std::unique_ptr<ActivityLabel> m_Title;
    std::unique_ptr<ActivityLabel> m_Message;
};

extern "C"
{
    // alpha: the dimming, clamped to 0..1.
    void DravikOSActivityView_Show(const char* title, const char* message, float alpha, bool animated);
    // Nothing when no overlay is on screen.
    void DravikOSActivityView_Hide(bool animated);
}
