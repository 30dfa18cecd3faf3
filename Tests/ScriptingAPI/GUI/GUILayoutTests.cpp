// Layout elements, hints and containers: measuring and placing.
#include "Tests/ScriptingAPI/GUI/GUITestSupport.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Exception.h"

namespace guitest
{
namespace
{

using K = GUILayoutHintKind;

// Passes height as both minimum and maximum, so only the width gets a range.
GUILayoutElement* Element(float minWidth, float maxWidth, float height, GUIStyle* style)
{
    return zelkor::New<GUILayoutElement>(minWidth, maxWidth, height, height, style);
}

// The flag picks the direction: true stacks the children, false sets them side by side. It has to
// be set before the first measure, because the totals depend on it.
GUILayoutContainer* Container(bool vertical)
{
    GUILayoutContainer* container = zelkor::New<GUILayoutContainer>();
    container->isVertical = vertical;
    return container;
}

// The order is left, right, top, bottom, so a call ending in (0, 0, 3, 4) sets 3 above and 4
// below.
void SetOffset(RectOffset* offset, int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
}

TEST_F(GUITest, ASideBySideContainerSharesItsWidthBetweenMinimumAndMaximum)
{
    GUILayoutContainer* row = Container(false);
    GUILayoutElement* first = Element(50, 100, 20, FixedStyle());
    GUILayoutElement* second = Element(50, 100, 20, FixedStyle());
    row->Add(first);
    row->Add(second);
    // Measuring comes before placing: it sums the children's limits, here 50 + 50 and 100 + 100,
    // and placing shares out the room by those sums.
    row->MeasureWidth();
    EXPECT_EQ(row->childMinWidth, 100);
    EXPECT_EQ(row->childMaxWidth, 200);
    // 150 lies halfway between 100 and 200, so each child gets 50 + 0.5 * (100 - 50) = 75, and the
    // second starts where the first ends.
    row->PlaceHorizontally(0, 150); // scale 0.5
    EXPECT_EQ(first->rect.x, 0);
    EXPECT_EQ(first->rect.width, 75);
    EXPECT_EQ(second->rect.x, 75);
    EXPECT_EQ(second->rect.width, 75);

    // With the second stretching, the room beyond both maxima goes to it.
    second->stretchWidth = 1;
    // The count of stretching children comes from measuring, so the pass runs again after the
    // change.
    row->MeasureWidth();
    EXPECT_EQ(row->stretchCountX, 1);
    // The two maxima take 200 of the 300. The 100 left over goes to the one stretching child,
    // which ends at 200, past its own maximum of 100.
    row->PlaceHorizontally(0, 300);
    EXPECT_EQ(first->rect.width, 100);
    EXPECT_EQ(second->rect.x, 100);
    EXPECT_EQ(second->rect.width, 200);
}

TEST_F(GUITest, PositionsRoundHalvesToTheEvenNeighbour)
{
    // 12.5 goes down while 13.5 goes up, so neither rounding halves up nor cutting off the
    // fraction would pass. 12.4 is no tie and checks ordinary rounding.
    for (const auto& [x, placed] : {std::pair{12.5f, 12.0f}, {13.5f, 14.0f}, {-2.5f, -2.0f}, {12.4f, 12.0f}})
    {
        GUILayoutContainer* row = Container(false);
        GUILayoutElement* child = Element(10, 10, 10, FixedStyle());
        row->Add(child);
        row->MeasureWidth();
        row->PlaceHorizontally(x, 10);
        EXPECT_EQ(child->rect.x, placed) << x;
    }
}

TEST_F(GUITest, StackedMarginsCollapseToTheLargerOne)
{
    // The gap between the two children is the larger of 4 below the first and 6 above the second.
    // The 3 at the very top touches no sibling and shows what happens to an outer margin.
    GUIStyle* upper = FixedStyle();
    SetOffset(upper->get_margin(), 0, 0, 3, 4);
    GUIStyle* lower = FixedStyle();
    SetOffset(lower->get_margin(), 0, 0, 6, 0);
    GUILayoutContainer* column = Container(true);
    GUILayoutElement* first = Element(10, 10, 20, upper);
    GUILayoutElement* second = Element(10, 10, 20, lower);
    column->Add(first);
    column->Add(second);
    column->MeasureHeight();
    EXPECT_EQ(column->childMinHeight, 46); // 20 + 6 + 20, not 20 + 10 + 20
    // Without a style of its own the outer margins bubble into the container.
    EXPECT_EQ(column->get_margin()->get_top(), 3);
    // The first child starts at 0, so the margin of 3 that went to the container is not added
    // inside it as well; the second follows at 20 + 6 = 26.
    column->PlaceVertically(0, 46);
    EXPECT_EQ(first->rect.y, 0);
    EXPECT_EQ(second->rect.y, 26);

    // With a style, the outer margins meet its padding instead.
    GUIStyle* box = FixedStyle("box");
    SetOffset(box->get_padding(), 0, 0, 2, 8);
    column->set_style(box);
    column->MeasureHeight();
    // Each edge takes the larger of the padding and the outer margin: max(2, 3) = 3 at the top and
    // max(8, 0) = 8 at the bottom.
    EXPECT_EQ(column->minHeight, 3 + 46 + 8);
    // The children start below the top edge, at 100 + 3 = 103 and then 103 + 20 + 6 = 129.
    column->PlaceVertically(100, column->minHeight);
    EXPECT_EQ(first->rect.y, 103);
    EXPECT_EQ(second->rect.y, 129);
}

TEST_F(GUITest, AVerticalContainerGivesEachChildItsWidthLessMarginsAndPadding)
{
    GUIStyle* box = FixedStyle("box");
    SetOffset(box->get_padding(), 5, 5, 0, 0);
    GUIStyle* indented = FixedStyle();
    SetOffset(indented->get_margin(), 12, 0, 0, 0);
    GUILayoutContainer* column = Container(true);
    column->set_style(box);
    GUILayoutElement* narrow = Element(10, 30, 10, FixedStyle());
    GUILayoutElement* wide = Element(10, 300, 10, indented);
    wide->stretchWidth = 1;
    column->Add(narrow);
    column->Add(wide);
    column->MeasureWidth();
    // On each side a child loses the larger of its margin and the padding, not their sum: 5 on the
    // left for the first and max(12, 5) = 12 for the second. The first would get 100 - 5 - 5 = 90,
    // but its maximum is 30.
    column->PlaceHorizontally(0, 100);
    EXPECT_EQ(narrow->rect.x, 5);
    EXPECT_EQ(narrow->rect.width, 30); // clamped to its maximum
    EXPECT_EQ(wide->rect.x, 12);
    EXPECT_EQ(wide->rect.width, 83); // stretches: 100 - 12 - 5
}

TEST_F(GUITest, AFixedWidthHintFixesTheMeasureUnlessTheChildrenNeedMore)
{
    GUILayoutContainer* container = Container(true);
    container->ApplyHints(Hints({Hint(K::FixedWidth, 120.0f)}));
    // A width hint sets the flag of the other axis; a height hint sets forcePaddingX in the same
    // crosswise way.
    EXPECT_TRUE(container->forcePaddingY);
    EXPECT_FALSE(container->forcePaddingX);
    container->Add(Element(40, 60, 10, FixedStyle()));
    container->MeasureWidth();
    // The child's 40 to 60 fits into 120, so the hint decides both limits and the container does
    // not stretch.
    EXPECT_EQ(container->minWidth, 120);
    EXPECT_EQ(container->maxWidth, 120);
    EXPECT_EQ(container->stretchWidth, 0);

    GUILayoutContainer* crowded = Container(true);
    crowded->ApplyHints(Hints({Hint(K::FixedWidth, 120.0f)}));
    GUIStyle* padded = FixedStyle("padded");
    SetOffset(padded->get_padding(), 15, 15, 0, 0);
    crowded->set_style(padded);
    // Applied again after the style, so the 120 is in force when measuring, whether or not the new
    // style touches the widths.
    crowded->ApplyHints(Hints({Hint(K::FixedWidth, 120.0f)}));
    crowded->Add(Element(100, 100, 10, FixedStyle()));
    crowded->MeasureWidth();
    // The child's 100 plus 15 + 15 of padding needs 130, more than the fixed 120, so both limits
    // grow to 130.
    EXPECT_EQ(crowded->minWidth, 130);
    EXPECT_EQ(crowded->maxWidth, 130);

    // An empty container measures its style's padding.
    GUILayoutContainer* empty = Container(true);
    empty->set_style(padded);
    empty->MeasureWidth();
    empty->MeasureHeight();
    EXPECT_EQ(empty->minWidth, 30);
    EXPECT_EQ(empty->maxWidth, 30);
    // The style has padding on the left and right alone, which leaves no height.
    EXPECT_EQ(empty->minHeight, 0);
}

TEST_F(GUITest, HintsApplyInOrderAndCheckTheirValues)
{
    // One row: a label for failure messages, the hints in the order they apply, and the limits and
    // stretching expected afterwards.
    struct Case
    {
        const char* what;
        std::vector<std::pair<K, float>> hints;
        float minWidth, maxWidth;
        int32_t stretchWidth;
    };
    // Each case starts with both limits at 0. When a hint would put the minimum above the maximum,
    // the later hint wins and pulls the other limit along: 50 then 80 gives 80 and 80, while 80
    // then 50 gives 50 and 50. A maximum or a fixed width also ends the stretching; a minimum does
    // not.
    const Case cases[] = {
        {"min after max", {{K::MaxWidth, 50}, {K::MinWidth, 80}}, 80, 80, 0},
        {"max after min", {{K::MinWidth, 80}, {K::MaxWidth, 50}}, 50, 50, 0},
        {"fixed", {{K::FixedWidth, 33}}, 33, 33, 0},
        {"min alone keeps stretching", {{K::MinWidth, 20}}, 20, 20, 1},
        {"later overrides", {{K::FixedWidth, 10}, {K::FixedWidth, 70}}, 70, 70, 0},
    };
    for (const Case& c : cases)
    {
        GUILayoutHints* hints = GUILayoutHints::New(int32_t(c.hints.size()));
        for (size_t i = 0; i < c.hints.size(); ++i)
            (*hints)[int32_t(i)] = Hint(c.hints[i].first, c.hints[i].second);
        GUILayoutElement* element = zelkor::New<GUILayoutElement>(0, 0, 0, 0, GUIStyle::get_blank(), hints);
        EXPECT_EQ(element->minWidth, c.minWidth) << c.what;
        EXPECT_EQ(element->maxWidth, c.maxWidth) << c.what;
        EXPECT_EQ(element->stretchWidth, c.stretchWidth) << c.what;
    }

    GUILayoutElement* element = Element(5, 5, 5, FixedStyle());
    // The alignment hint is there to show that a plain element takes it without a failure.
    element->ApplyHints(Hints({Hint(K::StretchHeight, int32_t(3)), Hint(K::AlignMiddle, 1.0f)}));
    EXPECT_EQ(element->stretchHeight, 3);
    // A null array is accepted, unlike a null entry within an array, which raises below.
    element->ApplyHints(nullptr);
    // The type of the boxed value has to match exactly, with no conversion: size limits take a
    // float and stretching takes an int32_t, so both the 3 here and the 2.0 below fail the cast.
    EXPECT_THROW(element->ApplyHints(Hints({Hint(K::MinWidth, int32_t(3))})),
                 zelkor::Thrown<System::InvalidCastException>);
    EXPECT_THROW(element->ApplyHints(Hints({Hint(K::StretchWidth, 2.0f)})),
                 zelkor::Thrown<System::InvalidCastException>);
    EXPECT_THROW(element->ApplyHints(Hints({nullptr})), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(element->ApplyHints(Hints({zelkor::New<GUILayoutHint>(K::MaxHeight, nullptr)})),
                 zelkor::Thrown<System::NullReferenceException>);
    // The constructor with hints takes a null style as a fault, the other
    // one as the blank style.
    EXPECT_THROW(zelkor::New<GUILayoutElement>(0, 0, 0, 0, nullptr, nullptr),
                 zelkor::Thrown<System::NullReferenceException>);
    EXPECT_EQ(zelkor::New<GUILayoutElement>(0, 0, 0, 0, nullptr)->get_style(), GUIStyle::get_blank());

    GUILayoutContainer* container = Container(false);
    // Spacing is one more hint that holds an int32_t, while the height limit beside it holds a
    // float.
    container->ApplyHints(Hints({Hint(K::Spacing, int32_t(4)), Hint(K::MaxHeight, 30.0f)}));
    EXPECT_EQ(container->spacing, 4);
    EXPECT_TRUE(container->forcePaddingX);
}

TEST_F(GUITest, AWrappedTextElementTakesItsHeightFromItsPlacedWidth)
{
    GUIStyle* wrapped = FixedStyle("wrapped");
    static_cast<::GUIStyle*>(wrapped->m_Ptr)->wordWrap = true;
    GUIContent* text = zelkor::New<GUIContent>(ZSTR("0123456789")); // 100 points on one line
    GUIWrappedTextElement* capped =
        zelkor::New<GUIWrappedTextElement>(wrapped, text, Hints({Hint(K::MaxHeight, 60.0f)}));
    EXPECT_NE(capped->content, text); // its own copy
    capped->MeasureWidth();
    // The style itself would allow one character of 10 points; the element raises that to 32.
    EXPECT_EQ(capped->minWidth, 32);
    EXPECT_EQ(capped->maxWidth, 100);
    // This has to come before the height is measured, because the wrapping depends on the placed
    // width: 100 points over 25 give 4 lines.
    capped->PlaceHorizontally(0, 25); // four lines
    capped->MeasureHeight();
    EXPECT_EQ(capped->minHeight, 4 * kLineHeight);
    // The hint forces the maximum alone, so the minimum follows the text while the 60 stays as
    // given.
    EXPECT_EQ(capped->maxHeight, 60);

    GUIWrappedTextElement* fixed =
        zelkor::New<GUIWrappedTextElement>(wrapped, text, Hints({Hint(K::MinHeight, 40.0f)}));
    fixed->PlaceHorizontally(0, 25);
    fixed->MeasureHeight();
    // A minimum hint lifts the maximum to 40 too, so both limits are forced and the height of the
    // four lines is not used.
    EXPECT_EQ(fixed->minHeight, 40);
    EXPECT_EQ(fixed->maxHeight, 40);

    EXPECT_THROW(zelkor::New<GUIWrappedTextElement>(wrapped, nullptr, nullptr),
                 zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUITest, HandingOutMoreElementsThanCollectedIsAnArgumentFailure)
{
    GUILayoutContainer* container = Container(true);
    GUILayoutElement* only = Element(1, 1, 1, FixedStyle());
    container->Add(only);
    // Elements come back one per call, in the order they were added, by a cursor that the
    // container keeps.
    EXPECT_EQ(container->NextElement(), only);
    try
    {
        container->NextElement();
        FAIL() << "no failure";
    }
    catch (const zelkor::Thrown<System::ArgumentException>& raised)
    {
        const std::string message = Utf8(raised.Exception()->get_Message());
        // The number in the message counts from 0: the first call took control 0, so the failing
        // one asks for control 1.
        EXPECT_NE(message.find("control 1's"), std::string::npos) << message;
        EXPECT_NE(message.find("only 1 controls"), std::string::npos) << message;
        EXPECT_NE(message.find("Repaint"), std::string::npos) << message;
    }
    // Moves the cursor back to the start without dropping the children, so the same element can be
    // handed out again.
    container->ResetCursor();
    EXPECT_EQ(container->NextElement(), only);

    // A null child is a null reference, in measuring and in the window list.
    container->Add(nullptr);
    EXPECT_THROW(container->MeasureWidth(), zelkor::Thrown<System::NullReferenceException>);
    GUILayoutContainer* windows = Container(true);
    windows->Add(Element(1, 1, 1, FixedStyle()));
    // This list holds a plain element, not null. An entry has to be a container, so the cast
    // fails.
    EXPECT_THROW(GUILayoutUtility::LayoutWindowList(windows), zelkor::Thrown<System::InvalidCastException>);
}

TEST_F(GUITest, TheTextFormsShowTheTree)
{
    GUILayoutContainer* container = Container(true);
    container->Add(Element(1, 2, 3, Style("item")));
    const std::string text = Utf8(container->ToString());
    EXPECT_NE(text.find("-GUILayoutContainer ("), std::string::npos) << text;
    // The child stands on its own line, indented by four spaces. Its width reads 1-2 and its
    // height 3-3, because Element uses one height for both limits.
    EXPECT_NE(text.find("\n    item-GUILayoutElement (0, 0, 0, 0) - W: 1-2+, H: 3-3\n}"), std::string::npos) << text;
    // The level is static and so shared by all elements; if printing did not bring it back to 0,
    // later texts would be indented too far.
    EXPECT_EQ(GUILayoutElement::indentLevel, 0);
}

TEST_F(GUITest, AScrollingContainerShowsABarWhenItsContentIsWider)
{
    GUIScrollContainer* scroll = zelkor::New<GUIScrollContainer>();
    scroll->isVertical = true;
    GUILayoutElement* wide = Element(400, 400, 10, FixedStyle());
    scroll->Add(wide);
    scroll->MeasureWidth();
    EXPECT_EQ(scroll->measuredMinWidth, 400);
    EXPECT_EQ(scroll->minWidth, 32); // it can shrink to a bar's room
    // 100 is less than the content's 400, so the bar shows and the child is laid out at its full
    // 400 inside the view, while the outer rectangle stays at 100.
    scroll->PlaceHorizontally(0, 100);
    EXPECT_TRUE(scroll->showsHorizontalBar);
    EXPECT_EQ(scroll->rect.width, 100);
    EXPECT_EQ(scroll->viewWidth, 400);
    EXPECT_EQ(wide->rect.width, 400);
    // At 500 the content fits, so the view takes the whole width and the bar goes away again.
    scroll->PlaceHorizontally(0, 500);
    EXPECT_FALSE(scroll->showsHorizontalBar);
    EXPECT_EQ(scroll->viewWidth, 500);
    // The bar's style is read once the bar shows.
    scroll->PlaceHorizontally(0, 100);
    // This container was given no bar style, so the read meets null. The width pass has to come
    // first, since it decides whether the bar shows.
    EXPECT_THROW(scroll->MeasureHeight(), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
} // namespace guitest
