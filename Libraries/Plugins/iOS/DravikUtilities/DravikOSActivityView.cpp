/*
 * Keeps at most one overlay object, works out the frames of its box, labels and indicator, and
 * tells the system UI what to show. The exported Show builds the object through NewActivityView,
 * then passes its texts and clamped alpha on; Hide takes the object down and hides the system's
 * overlay. Animations are held as start and end values only, with the last step done in a block
 * queued on the main run loop. The generation number lets such a block recognise that its overlay
 * has since been replaced.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSActivityView.h"

#include "Platform/OS/RunLoop.h"
#include "Platform/OS/ViewControllers.h"
#include "Platform/SystemUI/SystemUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Owns the overlay on screen; null means there is none. Pointers handed out by Current and
// NewActivityView become invalid when this slot is reset or refilled.
std::unique_ptr<DravikOSActivityView>& CurrentSlot()
{
    static std::unique_ptr<DravikOSActivityView> s_Current;
    return s_Current;
}

// Counts overlays so a finished animation can tell whether its overlay is
// still the one on screen.
uint64_t& Generation()
{
    static uint64_t s_Generation = 0;
    return s_Generation;
}

void SetSize(View& view, float width, float height)
{
    view.SetFrame(view.GetOriginX(), view.GetOriginY(), width, height);
}

// Step 4 and 5 of the layout: the label's size from its text.
void SizeLabel(ActivityLabel& label, float indicatorWidth)
{
    float width = 0.0f, height = 0.0f;
    ActivityLabel::MeasureText(label.text, width, height);
    // A text narrower than the indicator gets the indicator's width plus 10: "Wait" measures 32,
    // below 37, and becomes 47, while "Loading" keeps its 56.
    if (width < indicatorWidth)
        width = indicatorWidth + 10.0f;
    // An empty label still has a width of 47 here; its zero height is what LayoutSubviews takes to
    // mean that it is absent.
    if (label.text.empty())
        height = 0.0f;
    SetSize(label, width, height);
}

} // namespace

void ActivityLabel::MeasureText(const std::string& text, float& width, float& height)
{
    // One line of the bold system font: the advance of a code point and the line height.
    constexpr float kAdvance = 8.0f;
    constexpr float kLineHeight = 17.0f;
    size_t codePoints = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // letter adds one advance of 8, not two.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++codePoints;
    width = kAdvance * static_cast<float>(codePoints);
    height = text.empty() ? 0.0f : kLineHeight;
}

// Brings the dimming into 0 to 1: 1.5 gives 1 and -0.2 gives 0. NaN fails every ordered
// comparison, so it passes the first test and is caught only because the second one is negated.
float DravikOSActivityView::ClampAlpha(float alpha)
{
    if (alpha > 1.0f)
        return 1.0f;
    if (!(alpha > 0.0f)) // 0, below it, and NaN
        return 0.0f;
    return alpha;
}

DravikOSActivityView* DravikOSActivityView::Current()
{
    return CurrentSlot().get();
}

DravikOSActivityView* DravikOSActivityView::NewActivityView(const std::string& title, const std::string& message,
                                                            float backgroundAlpha, bool animated)
{
    // The one on screen goes first, without animation.
    if (Current())
        RemoveActivityView();
    CurrentSlot() = std::make_unique<DravikOSActivityView>(title, message, backgroundAlpha);
    // Has to come before SetupView: the animated show captures this number, and a later increase
    // would make its block return early and leave the overlay at alpha 0.
    ++Generation();
    DravikOSActivityView* view = Current();
    view->SetupView(animated);
    return view;
}

void DravikOSActivityView::HideActivityView(bool animated)
{
    DravikOSActivityView* current = Current();
    if (!current)
        return;
    if (animated)
        current->RemoveActivityViewAnimated();
    else
        RemoveActivityView();
}

void DravikOSActivityView::RemoveActivityView()
{
    CurrentSlot().reset(); // the view leaves its parent as it goes
}

DravikOSActivityView::DravikOSActivityView(const std::string& title, const std::string& message, float backgroundAlpha)
    : View(0.0f, 0.0f, false)
{
    // Only remembered here; SetupView does the attaching. Without a root view controller the
    // pointer stays null, and the overlay is given no parent.
    if (ViewController* root = GetWindowRootViewController())
        m_ParentView = root->view();
    m_BackgroundAlpha = ClampAlpha(backgroundAlpha);
    GetLayer().SetOpaque(false);
    ActivityTitle().text = title;
    ActivityMessage().text = message;
}

DravikOSActivityView::~DravikOSActivityView()
{
    // The children go before this view's own teardown reads its subviews.
    m_Title.reset();
    m_Message.reset();
    m_Indicator.reset();
    m_AlertView.reset();
}

View& DravikOSActivityView::AlertView()
{
    // The box, the indicator and both labels are made on first access, which lets the constructor
    // set the texts before anything is attached. Later calls return the same object.
    if (!m_AlertView)
    {
        m_AlertView = std::make_unique<View>(0.0f, 0.0f, false);
        m_AlertView->GetLayer().SetOpaque(false);
    }
    return *m_AlertView;
}

View& DravikOSActivityView::ActivityIndicator()
{
    if (!m_Indicator)
        m_Indicator = std::make_unique<View>(kIndicatorSize, kIndicatorSize, false);
    return *m_Indicator;
}

ActivityLabel& DravikOSActivityView::ActivityTitle()
{
    if (!m_Title)
        m_Title = std::make_unique<ActivityLabel>();
    return *m_Title;
}

ActivityLabel& DravikOSActivityView::ActivityMessage()
{
    if (!m_Message)
        m_Message = std::make_unique<ActivityLabel>();
    return *m_Message;
}

void DravikOSActivityView::SetupView(bool animated)
{
    if (m_ParentView)
        m_ParentView->AddSubview(this);
    // Views are linked by raw pointer while the unique_ptr members keep ownership. The labels and
    // the indicator hang on the box, not on the overlay, so their frames are relative to the box.
    AddSubview(&AlertView());
    AlertView().AddSubview(&ActivityTitle());
    AlertView().AddSubview(&ActivityIndicator());
    AlertView().AddSubview(&ActivityMessage());
    ShowActivityView(animated);
}

void DravikOSActivityView::ShowActivityView(bool animated)
{
    if (!animated)
    {
        m_BoxScale = 1.0f;
        m_Alpha = 1.0f;
        LayoutSubviews();
        return;
    }
    // The start of the animation: invisible and at two and a half times the size. Nothing is laid
    // out yet, because LayoutSubviews returns at a scale other than 1.
    m_Alpha = 0.0f;
    m_BoxScale = 2.5f;
    m_Animating = true;
    // The block captures this number and not the object, which may be gone by the time the block
    // runs.
    const uint64_t generation = Generation();
    RunLoop::DispatchAsyncMain(
        [generation]
        {
            DravikOSActivityView* view = Current();
            // Null means the overlay was removed meanwhile, a different number that another took
            // its place. Either way there is nothing left to finish.
            if (!view || Generation() != generation)
                return;
            // The scale must be back at 1 before LayoutSubviews, which would otherwise return
            // without placing anything.
            view->m_BoxScale = 1.0f;
            view->m_Alpha = 1.0f;
            view->m_Animating = false;
            view->LayoutSubviews();
        });
}

void DravikOSActivityView::RemoveActivityViewAnimated()
{
    // From the natural scale the animation shrinks the box and fades the
    // overlay; what it ends at is set at once.
    m_Animating = true;
    // The overlay stays in the slot until the block runs, so Current still returns it after an
    // animated hide has begun.
    m_BoxScale = 0.25f;
    m_Alpha = 0.0f;
    const uint64_t generation = Generation();
    RunLoop::DispatchAsyncMain(
        [generation]
        {
            // An overlay shown meanwhile is not this one: it stays.
            if (Current() && Generation() == generation)
                RemoveActivityView();
        });
}

ActivityRect DravikOSActivityView::FrameOf(const View& view)
{
    const LayerSize size = view.GetBoundsSize();
    return ActivityRect{view.GetOriginX(), view.GetOriginY(), size.width, size.height};
}

void DravikOSActivityView::LayoutSubviews()
{
    if (m_BoxScale != 1.0f)
        return;
    if (View* parent = GetSuperview())
    {
        const LayerSize bounds = parent->GetBoundsSize();
        SetFrame(0.0f, 0.0f, bounds.width, bounds.height);
    }
    else
        SetFrame(0.0f, 0.0f, 0.0f, 0.0f);

    View& indicator = ActivityIndicator();
    const LayerSize indicatorSize = indicator.GetBoundsSize();
    ActivityLabel& title = ActivityTitle();
    ActivityLabel& message = ActivityMessage();
    SizeLabel(title, indicatorSize.width);
    SizeLabel(message, indicatorSize.width);
    const LayerSize titleSize = title.GetBoundsSize();
    const LayerSize messageSize = message.GetBoundsSize();

    // The indicator's 37 plus a margin of 10 above and below; each label with a height adds that
    // and a gap of 10. Title "Loading" and message "Wait" give 57 + 27 + 27 = 111, and a width of
    // 56 + 30 = 86.
    float boxHeight = indicatorSize.height + 20.0f;
    if (titleSize.height > 0.0f)
        boxHeight += titleSize.height + 10.0f;
    if (messageSize.height > 0.0f)
        boxHeight += messageSize.height + 10.0f;
    const float boxWidth = std::max(titleSize.width, messageSize.width) + 30.0f;
    const LayerSize overlay = GetBoundsSize();
    // Centred and rounded down to whole coordinates: in an overlay of 320 by 480 that box starts
    // at x 117 and y 184, from 184.5.
    AlertView().SetFrame(std::floor((overlay.width - boxWidth) / 2.0f), std::floor((overlay.height - boxHeight) / 2.0f),
                         boxWidth, boxHeight);

    title.SetFrame(std::floor((boxWidth - titleSize.width) / 2.0f), 10.0f, titleSize.width, titleSize.height);
    // Under a title the indicator starts at 17 + 20 = 37, the margin above the title and the gap
    // below it included. Without one it moves up to the margin.
    const float indicatorTop = title.text.empty() ? 10.0f : titleSize.height + 20.0f;
    indicator.SetFrame(std::floor((boxWidth - indicatorSize.width) / 2.0f), indicatorTop, kIndicatorSize,
                       kIndicatorSize);
    // The 47 is the indicator's height and a gap of 10. In the example the message runs from 84 to
    // 101, which leaves the bottom margin of 10.
    message.SetFrame(std::floor((boxWidth - messageSize.width) / 2.0f), indicatorTop + 47.0f, messageSize.width,
                     messageSize.height);
}

extern "C" void DravikOSActivityView_Show(const char* title, const char* message, float alpha, bool animated)
{
    DravikOSActivityView* view =
        DravikOSActivityView::NewActivityView(title ? title : "", message ? message : "", alpha, animated);
    // Read back from the view, so the system UI gets the clamped alpha, and empty strings where
    // null was passed.
    systemui::ShowActivityOverlay(view->ActivityTitle().text, view->ActivityMessage().text, view->GetBackgroundAlpha(),
                                  animated);
}

extern "C" void DravikOSActivityView_Hide(bool animated)
{
    // Tested before hiding, because a hide without animation empties the slot.
    if (!DravikOSActivityView::Current())
        return;
    DravikOSActivityView::HideActivityView(animated);
    systemui::HideActivityOverlay(animated);
}
