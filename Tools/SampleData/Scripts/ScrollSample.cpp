/*
 * Builds a scroll view out of rects and UI components once the frame count reaches
 * kCanvasGraphicsFrame, then leaves the running of it to those components. Update polls the frame
 * count, and the made flag lets Build run a single time. Build works from the outside in: root,
 * view, viewport, content with its rows, then the bar. Content, viewport and bar are handed to the
 * ScrollRect last, when they exist. BarVisible starts from the scroll field that Build fills.
 */
#include "Tools/SampleData/Scripts/ScrollSample.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/RectTransform.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Layout/LayoutElement.h"
#include "ScriptingAPI/UI/Layout/LayoutFitters.h"
#include "ScriptingAPI/UI/Layout/LayoutGroup.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"
#include "Tools/SampleData/Scripts/CanvasGraphicsSample.h"
#include "Tools/SampleData/Scripts/SampleControls.h"

ZELKOR_REGISTER_CLASS(OrvexSample::ScrollSample, "OrvexSample", "ScrollSample", "OrvexSampleScripts")
{
    ZELKOR_FIELD(made, Private).NotSerialized();
    ZELKOR_FIELD(scroll, Public).NotSerialized();
    ZELKOR_METHOD(Update);
}

namespace OrvexSample
{
namespace
{
constexpr float kViewWidth = 1280.0f;
constexpr float kViewHeight = 720.0f;
// In view points.
constexpr float kRowHeight = 30.0f;
constexpr float kBarWidth = 20.0f;

// A rect filling its parent.
void Stretch(OrvexEngine::RectTransform* rect)
{
    // Anchors in the parent's two corners turn sizeDelta into a difference from the parent's size,
    // so zero means exactly as large.
    rect->set_anchorMin(OrvexEngine::Vector2(0, 0));
    rect->set_anchorMax(OrvexEngine::Vector2(1, 1));
    rect->set_sizeDelta(OrvexEngine::Vector2(0, 0));
    rect->set_anchoredPosition(OrvexEngine::Vector2(0, 0));
}
} // namespace

void ScrollSample::Update()
{
    // The test is for that frame or a later one, so a script that starts updating late still
    // builds.
    if (!made && OrvexEngine::Time::get_frameCount() >= kCanvasGraphicsFrame)
        Build();
}

void ScrollSample::Build()
{
    // Set before the canvas check, so a script whose transform is no RectTransform gives up after
    // one try instead of trying again every frame.
    made = true;
    auto* canvas = zelkor::As<OrvexEngine::RectTransform>(get_transform());
    if (canvas == nullptr)
        return;
    using OrvexEngine::RectTransform;
    using OrvexEngine::Vector2;
    // Screen pixels per view point: the canvas's units are screen pixels.
    const float sx = float(OrvexEngine::Screen::get_width()) / kViewWidth;
    // On a 1920 x 1080 screen both factors are 1.5; a screen of another shape gets two different
    // ones, which stretches the view.
    const float sy = float(OrvexEngine::Screen::get_height()) / kViewHeight;

    // A full-screen root anchored at the canvas's lower left, so the
    // canvas's own rect and pivot do not move the view.
    RectTransform* root = MakeSampleRect(ZSTR("ScrollSample"), canvas, 0, 0, kViewWidth * sx, kViewHeight * sy);
    if (root == nullptr)
        return;
    // The view's top is counted downwards but the rect is placed from the root's lower edge: 720 -
    // 100 - 200 puts it 420 points up.
    RectTransform* view =
        MakeSampleRect(ZSTR("ScrollView"), root, kScrollViewLeft * sx,
                       (kViewHeight - kScrollViewTop - kScrollViewHeight) * sy, kScrollViewWidth * sx,
                       kScrollViewHeight * sy);
    // The drag lands on the view's own hit area.
    view->get_gameObject()->AddComponent<OrvexEngine::CanvasRenderer>();
    view->get_gameObject()->AddComponent<SampleHitArea>();
    scroll = view->get_gameObject()->AddComponent<OrvexEngine::ScrollRect>();

    RectTransform* viewport = MakeSampleRect(ZSTR("Viewport"), view, 0, 0, 0, 0);
    Stretch(viewport);
    // With a centred pivot, losing 20 points of width takes 10 from each side; the shift by half
    // the bar's width moves the left edge back. In points, 300 become 280, spanning 0 to 280, and
    // the bar gets the rest.
    viewport->set_sizeDelta(Vector2(-kBarWidth * sx, 0));
    viewport->set_anchoredPosition(Vector2(-kBarWidth * sx / 2, 0));
    viewport->set_pivot(Vector2(0.5f, 0.5f));

    // The content hangs from the viewport's top edge; its fitter gives it
    // the rows' preferred height.
    RectTransform* content = MakeSampleRect(ZSTR("Content"), viewport, 0, 0, 0, 0);
    // Both anchors and the pivot lie on the top edge, so the content grows downwards and position
    // 0 shows the first row.
    content->set_anchorMin(Vector2(0, 1));
    content->set_anchorMax(Vector2(1, 1));
    content->set_pivot(Vector2(0.5f, 1));
    content->set_sizeDelta(Vector2(0, 0));
    content->set_anchoredPosition(Vector2(0, 0));
    auto* group = content->get_gameObject()->AddComponent<OrvexEngine::VerticalLayoutGroup>();
    group->set_childForceExpandHeight(false);
    auto* fitter = content->get_gameObject()->AddComponent<OrvexEngine::ContentSizeFitter>();
    // Twenty rows of 30 points make the content 600 points tall in a view of 200, so there is
    // something to scroll.
    fitter->set_verticalFit(OrvexEngine::ContentSizeFitter::FitMode::PreferredSize);
    for (int32_t i = 0; i < kScrollRows; ++i)
    {
        RectTransform* row = MakeSampleRect(System::String::Concat(ZSTR("Row"), i + 1),
                                            content, 0, 0, 0, 0);
        // A row has no graphic that could report a size; this element is what gives the layout
        // group its height.
        auto* element = row->get_gameObject()->AddComponent<OrvexEngine::LayoutElement>();
        element->set_preferredHeight(kRowHeight * sy);
    }

    // The bar along the view's right edge: a sliding area and its handle.
    RectTransform* barRect = MakeSampleRect(ZSTR("Scrollbar"), view, 0, 0, 0, 0);
    // The pivot on the right edge makes the bar's width reach inwards, over the strip the viewport
    // left free.
    barRect->set_anchorMin(Vector2(1, 0));
    barRect->set_anchorMax(Vector2(1, 1));
    barRect->set_pivot(Vector2(1, 0.5f));
    barRect->set_sizeDelta(Vector2(kBarWidth * sx, 0));
    barRect->set_anchoredPosition(Vector2(0, 0));
    RectTransform* slidingArea = MakeSampleRect(ZSTR("Sliding Area"), barRect, 0, 0, 0, 0);
    Stretch(slidingArea);
    RectTransform* handle = MakeSampleRect(ZSTR("Handle"), slidingArea, 0, 0, 0, 0);
    Stretch(handle);
    auto* bar = barRect->get_gameObject()->AddComponent<OrvexEngine::Scrollbar>();
    bar->set_handleRect(handle);
    // Value 1 is then at the top, which matches a vertical normalized position of 1 for the
    // content's top.
    bar->set_direction(OrvexEngine::ScrollbarDirection::BottomToTop);

    scroll->set_content(content);
    scroll->set_viewport(viewport);
    scroll->set_horizontal(false);
    scroll->set_vertical(true);
    scroll->set_verticalScrollbar(bar);
    scroll->set_verticalScrollbarVisibility(OrvexEngine::ScrollbarVisibility::AutoHide);
}

bool ScrollSample::BarVisible() const
{
    // Before Build there is no view, and a view may have no bar yet; both cases answer false.
    zelkor::EngineRef<OrvexEngine::ScrollRect> view(scroll);
    OrvexEngine::Scrollbar* bar = view != nullptr ? view->get_verticalScrollbar() : nullptr;
    return bar != nullptr && bar->get_gameObject()->get_activeSelf();
}

} // namespace OrvexSample
